#include "platform/core/web_links.hpp"

#include "platform/app/app_services.hpp"
#include "platform/core/settings.hpp"

namespace pk {

WebLinks web_links_from(const Settings& s) {
    WebLinks links;
    const std::string app_id = s.get_string("store.app_id");
    links.store_page = s.get_url("store.page_prefix") + app_id;
    if (app_id.empty() || !is_web_address(links.store_page))
        s.fail("store.app_id",
               "must make a web address after \"store.page_prefix\", found \"" + app_id + "\"");
    links.developer_page = s.get_url("links.developer_page");
    links.other_game = s.get_url("links.other_game");
    links.privacy_policy = s.get_url("links.privacy_policy");
    return links;
}

std::vector<std::string> web_link_setting_keys() {
    return {"store.page_prefix", "store.app_id", "links.developer_page", "links.other_game",
            "links.privacy_policy"};
}

}  // namespace pk
