/*
 * Checks where a font file is looked for: first the fonts folder of the given data folder, then
 * the system's fonts, and failing both, the path in the data folder is returned although nothing
 * is there. The fixture builds an empty data folder for each test and fills it with dummy files as
 * needed. The last test drives the same lookup through UiSystem, whose font choice is static and
 * so outlives a test.
 */
#include "platform/core/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/ui_system.hpp"

namespace pk {
namespace {

namespace fs = std::filesystem;

// A data folder of its own, removed at the end.
class FontLookup : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pk_fonts_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an interrupted run would otherwise count as shipped fonts.
        fs::remove_all(dir);
        fs::create_directories(dir / "fonts");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path ship(const char* name) {
        fs::path p = dir / "fonts" / name;
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // the path is returned.
        std::ofstream(p) << "not read here";
        return p;
    }
    fs::path dir;
};

TEST_F(FontLookup, a_font_the_data_folder_ships_comes_first) {
    const fs::path shipped = ship("DejaVuSans.ttf");
    EXPECT_EQ(find_font_file(dir, "DejaVuSans.ttf"), shipped);
}

TEST_F(FontLookup, without_one_the_system_font_serves) {
    const fs::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(system))
        GTEST_SKIP() << "no DejaVu fonts on this machine (scripts/setup installs fonts-dejavu-core)";
    EXPECT_EQ(find_font_file(dir, "DejaVuSans.ttf"), system);
    // A folder named like the font is not a font.
    fs::create_directories(dir / "fonts" / "DejaVuSans.ttf");
    EXPECT_EQ(find_font_file(dir, "DejaVuSans.ttf"), system);
}

TEST_F(FontLookup, a_font_found_nowhere_names_the_data_folder) {
    EXPECT_EQ(find_font_file(dir, "NoSuchFont-Regular.ttf"), dir / "fonts" / "NoSuchFont-Regular.ttf");
}

// The UI follows the run's data folder, unless a font was set by hand.
TEST_F(FontLookup, the_ui_takes_the_fonts_of_the_run_data_folder_unless_set_by_hand) {
    UiSystem::set_font_path({});
    const fs::path elsewhere = UiSystem::font_path();
    const fs::path shipped = ship("DejaVuSans.ttf");
    UiSystem::find_fonts(dir);
    EXPECT_EQ(UiSystem::font_path(), shipped);

    // This file is never created: a path set by hand is returned as given.
    const fs::path by_hand = dir / "by_hand.ttf";
    UiSystem::set_font_path(by_hand);
    UiSystem::find_fonts(dir);
    EXPECT_EQ(UiSystem::font_path(), by_hand);

    fs::remove(shipped);
    UiSystem::set_font_path({});
    EXPECT_EQ(UiSystem::font_path(), elsewhere) << "looked up again, where the data folder has none";
    // Points the shared font lookup back at the real data folder, since the temporary one is about
    // to be deleted and later tests in this process use the same state.
    UiSystem::find_fonts(PK_SOURCE_DIR "/data");
}

}  // namespace
}  // namespace pk
