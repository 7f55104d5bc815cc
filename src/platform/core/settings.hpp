#pragma once
// The game's settings file (data/settings.json, or the file given by --settings): web addresses, ad
// identifiers, refresh intervals and the ad simulators' behaviour. Keys are dotted paths into the JSON
// objects ("ads.sim.rewarded.fill_rate"). Every getter checks presence and type and throws SettingsError
// naming the file and the key, so a bad file stops the game with a message instead of a quiet default.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pk {

// A settings file that cannot be read or parsed, or a setting that is missing or of the wrong type.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    // Reads and parses `path`; throws SettingsError naming the file when it cannot be read or is not JSON.
    static Settings load(const std::filesystem::path& path);
    // Parses `text`; `source` names it in every error (a file name, or "built-in settings").
    static Settings from_text(std::string_view text, std::string source);

    Settings(const Settings&);
    Settings& operator=(const Settings&);
    Settings(Settings&&) noexcept;
    Settings& operator=(Settings&&) noexcept;
    ~Settings();

    // The file or name the settings came from.
    const std::string& source() const { return source_; }
    // True when `key` is present (of any type).
    bool has(std::string_view key) const;

    // The text at `key`; throws SettingsError when missing or not text.
    std::string get_string(std::string_view key) const;
    // The true/false at `key`; throws SettingsError when missing or not a boolean.
    bool get_bool(std::string_view key) const;
    // The number at `key`; throws SettingsError when missing or not a number.
    double get_double(std::string_view key) const;
    // The whole number at `key` within 32 bits; throws SettingsError when missing, fractional or too large.
    int get_int(std::string_view key) const;
    // The http or https address at `key`; throws SettingsError when missing, not text or any other address.
    std::string get_url(std::string_view key) const;
    // The number at `key`, which must lie in [min, max]; throws SettingsError naming the range otherwise.
    double get_double_in(std::string_view key, double min, double max) const;

    // Throws SettingsError "<source>: setting "<key>" <what>": for checks the getters cannot make.
    [[noreturn]] void fail(std::string_view key, std::string_view what) const;

    // Every leaf key of the file (values that are not objects), in file order, as dotted paths.
    std::vector<std::string> keys() const;
    // The leaf keys that are not in `known`: candidates for an "unknown setting" warning.
    std::vector<std::string> unknown_keys(const std::vector<std::string>& known) const;

private:
    Settings(std::unique_ptr<nlohmann::ordered_json> doc, std::string source);
    const nlohmann::ordered_json* find(std::string_view key) const;
    const nlohmann::ordered_json& require(std::string_view key) const;
    [[noreturn]] void wrong_type(std::string_view key, const nlohmann::ordered_json& v,
                                 std::string_view wanted) const;

    std::unique_ptr<nlohmann::ordered_json> doc_;
    std::string source_;
};

}  // namespace pk
