#pragma once
// The web addresses the menus open: this game's store page, the developer's page, another game's store
// page and the privacy policy. They come from the settings file alone (keys "store.*" and "links.*"),
// so every screen that opens one opens the same address.

#include <string>

namespace pk {

struct WebLinks {
    std::string store_page;      // "store.page_prefix" followed by "store.app_id"
    std::string developer_page;  // "links.developer_page"
    std::string other_game;      // "links.other_game"
    std::string privacy_policy;  // "links.privacy_policy"
};

// web_links_from (platform/core/web_links.hpp) reads them from the settings.

}  // namespace pk
