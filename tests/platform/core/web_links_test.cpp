/*
 * Checks how the web addresses are assembled from settings, and that an unusable one is refused
 * with the file and key named. A small valid text is the common base: the first test reads it as
 * it stands and then the game's own file, while the second swaps one fragment at a time so that
 * each failure has a single cause.
 */
#include "platform/core/web_links.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/settings.hpp"

namespace pk {
namespace {

const char* const k_good = R"({
  "store": {"page_prefix": "https://store.example.com/apps/details?id=", "app_id": "com.example.game"},
  "links": {"developer_page": "https://store.example.com/dev", "other_game": "https://store.example.com/other",
            "privacy_policy": "https://www.example.com/privacy.html"}
})";

TEST(WebLinks, every_address_comes_from_its_setting) {
    const WebLinks links = web_links_from(Settings::from_text(k_good, "links.json"));
    // The store page is the only joined address: the prefix followed directly by the app id.
    EXPECT_EQ(links.store_page, "https://store.example.com/apps/details?id=com.example.game");
    EXPECT_EQ(links.developer_page, "https://store.example.com/dev");
    EXPECT_EQ(links.other_game, "https://store.example.com/other");
    EXPECT_EQ(links.privacy_policy, "https://www.example.com/privacy.html");

    // The game's own settings file holds every one of them.
    const Settings game = Settings::load(std::filesystem::path(PK_SOURCE_DIR) / "data" / "settings.json");
    for (const std::string& key : web_link_setting_keys())
        EXPECT_TRUE(game.has(key)) << key;
    EXPECT_NO_THROW(web_links_from(game));
}

TEST(WebLinks, a_missing_or_bad_address_names_the_file_and_the_key) {
    struct Case {
        std::string from, to, key;
    };
    // The developer_page case removes the trailing comma as well, so the text stays valid JSON and
    // only the key is missing. The app id is held to more than being text: an empty one and one
    // with spaces and a semicolon are both refused.
    const Case cases[] = {
        {R"("other_game": "https://store.example.com/other")", R"("other_game": "file:///etc/passwd")",
         "links.other_game"},
        {R"("developer_page": "https://store.example.com/dev",)", "", "links.developer_page"},
        {R"("app_id": "com.example.game")", R"("app_id": "")", "store.app_id"},
        {R"("app_id": "com.example.game")", R"("app_id": "com.example.game; rm -rf ~")", "store.app_id"},
        {R"("app_id": "com.example.game")", R"("app_id": 7)", "store.app_id"},
        {R"("privacy_policy": "https://www.example.com/privacy.html")", R"("privacy_policy": true)",
         "links.privacy_policy"},
    };
    for (const Case& c : cases) {
        // A removed fragment leaves no replacement text to show, so the key labels that case.
        SCOPED_TRACE(c.to.empty() ? c.key + " missing" : c.to);
        std::string text = k_good;
        const size_t at = text.find(c.from);
        // Stops the test if the base text no longer contains the fragment; replacing at npos would
        // throw out_of_range instead.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        try {
            web_links_from(Settings::from_text(text, "links.json"));
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("links.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.key), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace pk
