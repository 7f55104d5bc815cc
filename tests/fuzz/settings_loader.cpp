// libFuzzer target: the settings file. Each input is parsed as settings text and every key it holds is
// read through every getter, so the parser, the key walk and each type check see it. Only
// pk::SettingsError may come out; anything else is a finding.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const pk::Settings settings = pk::Settings::from_text(text, "fuzz settings");
        auto keys = settings.keys();
        // Dotted paths the file does not hold, and odd ones, go through the same lookups.
        keys.insert(keys.end(), {"", ".", "..", "ads.", ".ads", "ads..sim", "ads.sim.rewarded.fill_rate"});
        // A refusal is a SettingsError; any other exception escapes and is a finding.
        auto refused_or_read = [](auto&& get) {
            try {
                (void)get();
            } catch (const pk::SettingsError&) {
            }
        };
        for (const std::string& key : keys) {
            (void)settings.has(key);
            refused_or_read([&] { return settings.get_string(key); });
            refused_or_read([&] { return settings.get_bool(key); });
            refused_or_read([&] { return settings.get_double(key); });
            refused_or_read([&] { return settings.get_int(key); });
            refused_or_read([&] { return settings.get_url(key); });
            refused_or_read([&] { return settings.get_double_in(key, 0.0, 1.0); });
        }
        (void)settings.unknown_keys({"ads.sim.rewarded.fill_rate", "urls.more_games"});
        const pk::Settings copy = settings;  // the copy must own its own document
        (void)copy.keys();
    } catch (const pk::SettingsError&) {
        // Not JSON, or not an object at the top: refused with a message.
    }
    return 0;
}
