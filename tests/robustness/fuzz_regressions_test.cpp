// Inputs the fuzz targets (tests/fuzz/) found, kept so the faults they showed stay fixed. Each case names
// what it did before the fix.

#include <gtest/gtest.h>

#include <string>

#include "platform/base/error.hpp"
#include "platform/core/settings.hpp"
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

}  // namespace
