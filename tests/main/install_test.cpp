// The game installs like any other: `cmake --install` lays out the executable, the data, the desktop
// entry and the icons under a prefix, and the installed copy plays a level with the source tree out of
// sight (a private mount hides it from the game's process).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

int run(const std::string& cmd) {
    return std::system(cmd.c_str());
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Install, the_installed_game_finds_its_data_under_its_prefix_and_plays_a_level) {
    const fs::path build = fs::path(PK_PRANKSTER_EXE).parent_path();
    const fs::path prefix = fs::path(testing::TempDir()) / "pk_install_prefix";
    fs::remove_all(prefix);
    ASSERT_EQ(run("cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "' --strip > '" +
                  (prefix.string() + ".log") + "' 2>&1"),
              0)
        << slurp(prefix.string() + ".log");

    for (const char* f :
         {"bin/prankster", "share/prankster/data/scenes/main_menu.json", "share/prankster/data/settings.json",
          "share/prankster/data/captions.json", "share/applications/prankster.desktop",
          "share/icons/hicolor/48x48/apps/prankster.png", "share/icons/hicolor/128x128/apps/prankster.png",
          "share/icons/hicolor/256x256/apps/prankster.png",
          "share/icons/hicolor/scalable/apps/prankster.svg"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    EXPECT_EQ(
        run("desktop-file-validate '" + (prefix / "share/applications/prankster.desktop").string() + "'"), 0);
    // No path of the build machine is built into the game.
    EXPECT_EQ(slurp(prefix / "bin/prankster").find(std::string(PK_SOURCE_DIR) + "/data"), std::string::npos);

    const fs::path save = prefix / "save";
    const fs::path out = prefix / "play.log";
    const std::string game = "'" + (prefix / "bin/prankster").string() +
                             "' --headless --mode 1 --level 1 --autoplay --data-dir '" + save.string() + "'";
    // The source tree is hidden under an empty file system for the game's process only.
    const std::string hidden = "unshare -m sh -c \"mount -t tmpfs tmpfs '" + std::string(PK_SOURCE_DIR) +
                               "' && cd / && SDL_AUDIODRIVER=dummy " + game + "\" > '" + out.string() +
                               "' 2>&1";
    ASSERT_EQ(run(hidden), 0) << slurp(out);
    EXPECT_NE(slurp(out).find("result: complete mode=1 level=1"), std::string::npos) << slurp(out);
    fs::remove_all(prefix);
}

}  // namespace
