// Inputs the fuzz targets (tests/fuzz/) found, kept so the faults they showed stay fixed. Each case names
// what it did before the fix.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/error.hpp"
#include "platform/core/settings.hpp"
#include "platform/nav/nav_mesh.hpp"
#include "tests/support/game_run.hpp"

namespace {

bool starts_with(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

// A number too large for a double is nlohmann's out_of_range, not its parse_error: it escaped both
// loaders as a bare library exception (std::terminate in the fuzz target, a message naming no file in
// the game).
const char* const overflowing_numbers[] = {"5e555", "-1e400", "{\"ads\": {\"interval\": 1e999}}"};

TEST(FuzzRegressions, number_overflow_in_settings_is_a_settings_error_naming_the_file) {
    for (const char* text : overflowing_numbers) {
        SCOPED_TRACE(text);
        try {
            (void)pk::Settings::from_text(text, "found/settings.json");
            ADD_FAILURE() << "accepted";
        } catch (const pk::SettingsError& e) {
            EXPECT_TRUE(starts_with(e.what(), "found/settings.json: not valid JSON: ")) << e.what();
        }
    }
}

TEST(FuzzRegressions, number_overflow_in_a_scene_is_an_engine_error_naming_the_scene) {
    pk::test::GameRun run;
    const std::string scenes[] = {
        "5e555",
        R"({"objects": [{"name": "a", "transform": {"position": [1e999, 0, 0]}}]})",
    };
    for (const std::string& text : scenes) {
        SCOPED_TRACE(text);
        try {
            run.load_text("overflow", text);
            ADD_FAILURE() << "accepted";
        } catch (const pk::EngineError& e) {
            EXPECT_TRUE(starts_with(e.what(), "scene overflow: not valid JSON: ")) << e.what();
        }
    }
}

// Navigation mesh data the nav_cache target made, each a crash in Detour before the check that now
// refuses it (tests/data/fuzz/nav_cache): a polygon whose detail triangles mark no boundary edge, and
// coordinates so large that Detour's squared distances overflow; both left its nearest-edge search with no
// edge, and it read through a null pointer on the first query.
TEST(FuzzRegressions, crafted_navigation_mesh_data_is_refused_before_detour_sees_it) {
    const std::filesystem::path dir =
        std::filesystem::path(PK_SOURCE_DIR) / "tests" / "data" / "fuzz" / "nav_cache";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        ++files;
        try {
            const pk::NavMesh mesh =
                pk::NavMesh::from_bytes(bytes, pk::NavGeometry{}, pk::NavBuildSettings{});
            ADD_FAILURE() << "accepted";
            (void)mesh.nearest_point({0, 0.5f, 0}, pk::NavMesh::k_snap_extents);
        } catch (const pk::EngineError& e) {
            EXPECT_TRUE(starts_with(e.what(), "navigation mesh data is damaged: ")) << e.what();
        }
    }
    EXPECT_GE(files, 3);
}

}  // namespace
