#pragma once
// The web addresses the menus open: this game's store page, the developer's page, another game's store
// page and the privacy policy. They come from the settings file alone (keys "store.*" and "links.*"),
// so every screen that opens one opens the same address.

#include <string>
#include <vector>

namespace pk {

class Settings;

struct WebLinks {
    std::string store_page;      // "store.page_prefix" followed by "store.app_id"
    std::string developer_page;  // "links.developer_page"
    std::string other_game;      // "links.other_game"
    std::string privacy_policy;  // "links.privacy_policy"
};

// The links of `settings`; throws SettingsError naming the file and the key when one is missing or is no
// http or https address (the store page is checked once the application identifier is appended).
WebLinks web_links_from(const Settings& settings);
// Every settings key web_links_from reads.
std::vector<std::string> web_link_setting_keys();

}  // namespace pk
