#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pk {

// What the command line asks for; the defaults are a windowed run on the main menu.
struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::filesystem::path> game_data;
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    std::optional<double> seconds;
    std::optional<std::string> scene;
    int mode = 0;
    int level = 0;
    bool autoplay = false;
    bool autoplay_reckless = false;
    bool campaign = false;
    int repeat = 1;
    std::optional<int> campaign_levels;  // --levels: only the campaign's first N levels
    std::optional<std::filesystem::path> log_file;
    std::optional<std::filesystem::path> screenshot;
    std::vector<double> screenshot_at;  // --at: game seconds, rising (none: the first frame)
    bool store_dump = false;
    bool help = false;
    std::optional<std::filesystem::path> settings;
    bool no_vsync = false;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    std::optional<std::pair<int, int>> window_size;            // --window WxH
    std::vector<std::pair<std::string, int>> player_settings;  // --setting KEY=V,...: settings.* store keys
    std::vector<std::string> press;                            // --press PATH,...: buttons pressed in turn

    friend bool operator==(const Options&, const Options&) = default;
};

// A command line that cannot be run; the message names the option and the value at fault.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options parse_options(
    int argc, const char* const* argv);  // reads argv[1..argc); throws UsageError with a clear message
std::string usage_text();                // the --help text, one line per option

}  // namespace pk
