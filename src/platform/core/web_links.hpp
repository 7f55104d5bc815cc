#pragma once
// The menus' web addresses read from the settings file (keys "store.*" and "links.*").

#include <string>
#include <vector>

#include "platform/app/web_links.hpp"

namespace pk {

class Settings;

// The links of `settings`; throws SettingsError naming the file and the key when one is missing or is no
// http or https address (the store page is checked once the application identifier is appended).
WebLinks web_links_from(const Settings& settings);
// Every settings key web_links_from reads.
std::vector<std::string> web_link_setting_keys();

}  // namespace pk
