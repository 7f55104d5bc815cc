/*
 * Checks that settings are read from JSON by dotted key, and that each kind of bad input ends in a
 * SettingsError precise enough to act on. Settings come either from a file through load or from a
 * string through from_text, whose second argument serves as the file name in messages. The first
 * two tests cover good input, the game's real file among it; the last two run tables of failures,
 * one for single keys and one for whole files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/core/settings.hpp"

namespace pk {
namespace {

std::filesystem::path game_settings() {
    return std::filesystem::path(PK_SOURCE_DIR) / "data" / "settings.json";
}

// A file in a fresh temporary folder, removed with the folder.
struct TempFile {
    // The folder name joins the random seed and the running test's name, so it can only be built
    // inside a test, and two of these alive in one test would share a folder.
    explicit TempFile(const std::string& text, const std::string& name = "settings.json") {
        dir = std::filesystem::temp_directory_path() /
              ("pk_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = dir / name;
        // Binary mode writes the text byte for byte, without line-end translation.
        std::ofstream(path, std::ios::binary) << text;
    }
    // The whole folder goes, so both paths are good only while the object lives.
    ~TempFile() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, path;
};

TEST(Settings, game_settings_file_holds_every_address_and_identifier) {
    Settings s = Settings::load(game_settings());
    EXPECT_EQ(s.source(), game_settings().string());
    for (const char* key :
         {"store.page_prefix", "links.developer_page", "links.other_game", "links.privacy_policy"})
        EXPECT_NO_THROW(s.get_url(key)) << key;
    EXPECT_FALSE(s.get_string("store.app_id").empty());
    EXPECT_NO_THROW(s.get_url("store.page_prefix") + s.get_string("store.app_id"));
    EXPECT_EQ(s.get_int("ads.rewarded_refresh_interval"), 20);
    EXPECT_EQ(s.get_double("ads.video_refresh_interval"), 20.0);
    EXPECT_TRUE(s.get_bool("ads.test_mode"));
}

TEST(Settings, getters_read_nested_values_of_their_type) {
    Settings s = Settings::from_text(
        R"({"a": {"b": {"text": "x", "on": true, "n": 3, "f": 2.5, "url": "https://example.com/p?q=1"}}})",
        "t.json");
    EXPECT_EQ(s.get_string("a.b.text"), "x");
    EXPECT_TRUE(s.get_bool("a.b.on"));
    EXPECT_EQ(s.get_int("a.b.n"), 3);
    // A whole number may be read as a double; the reverse is refused when there is a fraction, as
    // the next test shows with 2.5.
    EXPECT_EQ(s.get_double("a.b.n"), 3.0);
    EXPECT_EQ(s.get_double("a.b.f"), 2.5);
    EXPECT_EQ(s.get_url("a.b.url"), "https://example.com/p?q=1");
    EXPECT_TRUE(s.has("a.b"));
    EXPECT_FALSE(s.has("a.c"));
    // Only the leaves are listed, not "a" or "a.b", and in the order of the text rather than
    // alphabetically.
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"a.b.text", "a.b.on", "a.b.n", "a.b.f", "a.b.url"}));
    EXPECT_EQ(s.unknown_keys({"a.b.text", "a.b.on", "a.b.n"}),
              (std::vector<std::string>{"a.b.f", "a.b.url"}));
}

TEST(Settings, missing_or_mistyped_setting_is_an_error_naming_file_and_key) {
    // The raw string needs its own delimiter: the text contains a closing bracket followed by a
    // quote, in alert(1)", which would end a plain raw string there.
    const Settings s = Settings::from_text(
        R"json({"links": {"policy": "javascript:alert(1)", "ftp": "ftp://example.com/x", "page": 7},
            "ads": {"interval": "20", "half": 2.5, "huge": 1e12, "on": 1, "id": 5, "sim": "none"}})json",
        "game/settings.json");
    struct Case {
        std::function<void()> get;
        std::string key, what;
    };
    // Each getter is paired with the key and a fragment of the message it must give. "ads.sim"
    // holds text, so a path going through it counts as missing, not mistyped. 1e12 is whole but
    // too large for an int, so it gets the range message instead of the whole-number one.
    const Case cases[] = {
        {[&] { s.get_string("ads.unit"); }, "ads.unit", "is missing"},
        {[&] { s.get_double("ads.sim.rewarded.fill_rate"); }, "ads.sim.rewarded.fill_rate", "is missing"},
        {[&] { s.get_double("ads.interval"); }, "ads.interval", "must be a number, found text (\"20\")"},
        {[&] { s.get_int("ads.half"); }, "ads.half", "must be a whole number, found a number (2.5)"},
        {[&] { s.get_int("ads.huge"); }, "ads.huge", "out of range"},
        {[&] { s.get_bool("ads.on"); }, "ads.on", "must be true or false, found a number (1)"},
        {[&] { s.get_string("ads.id"); }, "ads.id", "must be text, found a number (5)"},
        {[&] { s.get_url("links.policy"); }, "links.policy",
         "http or https address, found text (\"javascript:alert(1)\")"},
        {[&] { s.get_url("links.ftp"); }, "links.ftp", "http or https address"},
        {[&] { s.get_url("links.page"); }, "links.page", "http or https address, found a number (7)"},
        {[&] { s.get_double_in("ads.half", 0, 1); }, "ads.half", "between 0 and 1, found 2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        try {
            c.get();
            // Reached only when the getter returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const SettingsError& e) {
            // rfind with position 0 can match only at the start, so this tests for a prefix: file,
            // then quoted key, then a space.
            EXPECT_EQ(std::string(e.what()).rfind("game/settings.json: setting \"" + c.key + "\" ", 0), 0u)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
    }
}

TEST(Settings, unreadable_or_broken_file_is_an_error_naming_the_file) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"not JSON", "store: {page_prefix = 1}", "not valid JSON: parse error at line 1, column 1"},
        {"cut short", "{\"store\": {\"app_id\": \"x\"", "not valid JSON"},
        {"not an object", "[1, 2]", "must be one JSON object, found an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroyed at the end of each round, so the next case starts with a new folder under the
        // same name.
        TempFile f(c.text);
        try {
            Settings::load(f.path);
            ADD_FAILURE() << "loaded";
        } catch (const SettingsError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(f.path.string() + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // Only its folder matters here: it makes the missing file the sole reason for the failure.
    TempFile dir("{}");
    const auto missing = dir.dir / "absent.json";
    try {
        Settings::load(missing);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot read settings file " + missing.string()),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace pk
