/*
 * Turns the command line into a checked Options value and builds the help text from the same table
 * of options. parse_options looks each argument's name up in that table, learns there whether a
 * value belongs to it, and hands both to apply, which converts the text and stores it. Rules that
 * span several options wait for check_combinations after the last argument, so options may come in
 * any order. Every refusal goes through fail as a UsageError, so a caller gets either a complete
 * Options or an exception, never a half-read one.
 */
#include "main/options.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/base/charconv.hpp"
#include "platform/base/printable.hpp"

namespace pk {

namespace {

// Decides how parse_options treats "=": a flag refuses even an empty "--headless=", while a value
// option must get non-empty text, after "=" or as the next argument.
enum class Kind { flag, value };

// Shortest headless frame: a thousand frames a game second. Shorter ones make a run that never ends in
// practice (1e-9 would take years of frames for one level).
constexpr double k_min_dt = 0.001;

// Levels of a whole campaign: three in each of the first two modes, four in the third.
constexpr int k_campaign_length = 10;

// One row of the table. The views point at string literals, so they stay valid for the whole run
// and may be kept in sets or returned by pointer.
struct OptionInfo {
    // Without the leading dashes; apply compares against exactly this spelling.
    std::string_view name;
    Kind kind;
    // Placeholder for the help and for "needs a value" messages; empty for flags, which makes
    // usage_text leave it out.
    std::string_view argument;
    std::string_view help;
};

// The order of the rows is the order of the help lines. A new row also needs a branch in apply,
// which silently does nothing for a name it does not know; ranges quoted in the help are plain
// text and must be kept in step with the checks by hand.
constexpr std::array options_table{
    OptionInfo{"headless", Kind::flag, "", "run without a window, as fast as the machine allows"},
    OptionInfo{"data-dir", Kind::value, "DIR", "keep the saved progress in DIR"},
    OptionInfo{"game-data", Kind::value, "DIR",
               "read scenes, prefabs and settings from DIR instead of the game's data"},
    OptionInfo{"seed", Kind::value, "N",
               "seed of the random numbers, a non-negative 64-bit integer (default 1)"},
    OptionInfo{"dt", Kind::value, "S", "frame time of headless runs in seconds, 0.001 to 1/3 (default 1/60)"},
    OptionInfo{"seconds", Kind::value, "S", "stop after S seconds of game time"},
    OptionInfo{"scene", Kind::value, "NAME", "start in the scene NAME"},
    OptionInfo{"mode", Kind::value, "M", "start a level of mode M (1 to 3); needs --level"},
    OptionInfo{"level", Kind::value, "L", "start level L (1 to 3, or 1 to 4 in mode 3); needs --mode"},
    OptionInfo{"autoplay", Kind::flag, "", "let the autopilot play"},
    OptionInfo{"autoplay-reckless", Kind::flag, "", "let the autopilot play without caution"},
    OptionInfo{"campaign", Kind::flag, "", "play the levels one after another, from the main menu"},
    OptionInfo{"levels", Kind::value, "N", "with --campaign: play only its first N levels (1 to 10)"},
    OptionInfo{"repeat", Kind::value, "N", "play N times (at least 1, default 1)"},
    OptionInfo{"log", Kind::value, "FILE", "also append the log to FILE"},
    OptionInfo{"screenshot", Kind::value, "FILE.png", "save a screenshot to FILE.png"},
    OptionInfo{
        "at", Kind::value, "S[,S...]",
        "take the screenshot at S seconds of game time (several: FILE-1.png, ...); needs --screenshot"},
    OptionInfo{"store-dump", Kind::flag, "", "print the saved progress"},
    OptionInfo{"help", Kind::flag, "", "print this help"},
    OptionInfo{"settings", Kind::value, "FILE", "read the settings from FILE"},
    OptionInfo{"no-vsync", Kind::flag, "", "do not wait for the display between frames"},
    OptionInfo{"record", Kind::value, "FILE", "record the input to FILE"},
    OptionInfo{"replay", Kind::value, "FILE", "replay the input recorded in FILE"},
    OptionInfo{"window", Kind::value, "WxH", "open the window at W x H pixels (default 1280x720)"},
    OptionInfo{"setting", Kind::value, "KEY=V,...",
               "store player settings first (keys starting with settings., e.g. settings.text_size=150)"},
    OptionInfo{"press", Kind::value, "PATH,...",
               "press these buttons (scene paths) one after another as each can be pressed"},
};

// Exact match only, so a shortened "--head" is unknown. The pointer leads into the constant table
// and never dangles; null means no such option.
const OptionInfo* find_option(std::string_view name) {
    for (const OptionInfo& info : options_table) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

// Being noreturn, it lets callers go straight on after a failed check, as parse_options does when
// it uses info after the null test.
[[noreturn]] void fail(const std::string& message) {
    throw UsageError(message);
}

// An argument as an error message shows it: escaped, and cut when long, so a message stays one short line.
std::string in_quotes(std::string_view text) {
    // The cut is made on the raw text, before escaping, so it cannot fall inside an escape that
    // printable adds.
    return "'" + printable(cut_for_message(text)) + "'";
}

// Whole value as a finite number, or a UsageError; from_chars keeps "0.5" meaning one half in every locale.
double parse_number(std::string_view option, std::string_view value) {
    double number = 0.0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = pk::from_chars(value.data(), end, number);
    // Tested before the general failure, so a number too large for a double is not reported as
    // "not a number".
    if (ec == std::errc::result_out_of_range) {
        fail("--" + std::string(option) + ": " + in_quotes(value) + " is out of range");
    }
    // Comparing ptr with end refuses trailing text: "1.5s" stops at the "s".
    if (ec != std::errc{} || ptr != end) {
        fail("--" + std::string(option) + ": " + in_quotes(value) + " is not a number");
    }
    // A NaN must not get through: ordering comparisons with it are false, so a test such as
    // `seconds < 0.0` in apply would accept it.
    if (!std::isfinite(number)) {
        fail("--" + std::string(option) + ": " + in_quotes(value) + " is not a finite number");
    }
    return number;
}

// Whole value as an integer in [low, high], or a UsageError that states the range.
int parse_int(std::string_view option, std::string_view value, int low, int high, std::string_view range) {
    int number = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, number);
    // Overflow is let through here when the digits reach the end, so "99999999999" gets the range
    // message below, while "99999999999x" is called not an integer.
    if ((ec != std::errc{} && ec != std::errc::result_out_of_range) || ptr != end) {
        fail("--" + std::string(option) + ": " + in_quotes(value) + " is not an integer");
    }
    // The overflow test cannot be dropped: from_chars then leaves number at 0, which lies inside
    // the full int range used for --level and --setting.
    if (ec == std::errc::result_out_of_range || number < low || number > high) {
        fail("--" + std::string(option) + " must be " + std::string(range) + ", got " + in_quotes(value));
    }
    return number;
}

// from_chars takes no minus sign for an unsigned type, so "-1" is refused instead of wrapping
// round to a huge seed. Overflow and stray text share one message, as it states the whole range.
uint64_t parse_seed(std::string_view value) {
    uint64_t number = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, number);
    if (ec != std::errc{} || ptr != end) {
        fail("--seed must be a non-negative 64-bit integer (0 to 18446744073709551615), got " +
             in_quotes(value));
    }
    return number;
}

// Looks at the last path component only and needs something before the extension: "shots/a.PNG"
// passes, "shots/.png" does not. The case folding covers ASCII letters alone and so does not
// depend on the locale.
bool ends_with_png(const std::string& file) {
    const std::string name = std::filesystem::path(file).filename().string();
    if (name.size() <= 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension == ".png";
}

// Splits "a,b,c" at commas; an empty part is an error.
std::vector<std::string_view> split_list(std::string_view option, std::string_view value) {
    // The parts are views into value, so they last only as long as the text behind it.
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The "<=" gives a trailing comma one more turn: for "a," start becomes 2, equal to the size,
    // and the empty part is refused. For "a" start also becomes 2, past the size of 1, and the
    // loop ends.
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string_view::npos)
            comma = value.size();
        std::string_view part = value.substr(start, comma - start);
        if (part.empty())
            fail("--" + std::string(option) + ": empty item in " + in_quotes(value));
        parts.push_back(part);
        start = comma + 1;
    }
    return parts;
}

// Expects a name from the table, and an empty value for flags. What is stored is converted or
// copied, so Options keeps no view of argv.
void apply(Options& options, std::string_view name, std::string_view value) {
    if (name == "headless") {
        options.headless = true;
    } else if (name == "autoplay") {
        options.autoplay = true;
    } else if (name == "autoplay-reckless") {
        options.autoplay_reckless = true;
    } else if (name == "campaign") {
        options.campaign = true;
    } else if (name == "store-dump") {
        options.store_dump = true;
    } else if (name == "help") {
        options.help = true;
    } else if (name == "no-vsync") {
        options.no_vsync = true;
    } else if (name == "data-dir") {
        options.data_dir = std::filesystem::path(value);
    } else if (name == "game-data") {
        options.game_data = std::filesystem::path(value);
    } else if (name == "seed") {
        options.seed = parse_seed(value);
    } else if (name == "dt") {
        const double dt = parse_number(name, value);
        // Both ends are allowed. Written as a negated "inside the range", the test would also
        // refuse a NaN.
        if (!(dt >= k_min_dt && dt <= 1.0 / 3.0)) {
            fail("--dt must be at least 0.001 and at most 1/3 (0.333...) seconds, got " + in_quotes(value));
        }
        options.dt = dt;
    } else if (name == "seconds") {
        const double seconds = parse_number(name, value);
        if (seconds < 0.0) {
            fail("--seconds must be 0 or more, got " + in_quotes(value));
        }
        options.seconds = seconds;
    } else if (name == "at") {
        std::vector<double> times;
        // Splits by hand, leaving an empty part to parse_number. For "1,2.5" the first turn reads
        // "1" and sets begin to 2; the second finds no comma, reads "2.5" and breaks.
        for (size_t begin = 0;;) {
            const size_t comma = value.find(',', begin);
            const std::string_view one =
                value.substr(begin, comma == std::string_view::npos ? value.npos : comma - begin);
            const double at = parse_number(name, one);
            if (at < 0.0) {
                fail("--at must be 0 or more, got " + in_quotes(one));
            }
            // Strictly rising, so a repeated time as in "2,2" is refused too. This keeps the order
            // that Options promises for screenshot_at.
            if (!times.empty() && at <= times.back()) {
                fail("--at times must rise, got " + in_quotes(value));
            }
            times.push_back(at);
            if (comma == std::string_view::npos)
                break;
            begin = comma + 1;
        }
        options.screenshot_at = std::move(times);
    } else if (name == "scene") {
        options.scene = std::string(value);
    } else if (name == "mode") {
        options.mode = parse_int(name, value, 1, 3, "from 1 to 3");
    } else if (name == "level") {
        // The range depends on the mode, which may come later: checked once every option has been read.
        options.level = parse_int(name, value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max(), "from 1 to 3 (1 to 4 in mode 3)");
    } else if (name == "repeat") {
        options.repeat = parse_int(name, value, 1, std::numeric_limits<int>::max(), "1 or more");
    } else if (name == "levels") {
        // CampaignSession resizes its level list to this number; one above the list's length would
        // add blank entries instead of cutting it. The range text repeats k_campaign_length and
        // must change with it.
        options.campaign_levels = parse_int(name, value, 1, k_campaign_length, "from 1 to 10");
    } else if (name == "log") {
        options.log_file = std::filesystem::path(value);
    } else if (name == "screenshot") {
        if (!ends_with_png(std::string(value))) {
            fail("--screenshot needs a file name ending in .png, got " + in_quotes(value));
        }
        options.screenshot = std::filesystem::path(value);
    } else if (name == "settings") {
        options.settings = std::filesystem::path(value);
    } else if (name == "record") {
        options.record = std::filesystem::path(value);
    } else if (name == "replay") {
        options.replay = std::filesystem::path(value);
    } else if (name == "window") {
        // Splits at the first lower-case x: "800x600" gives 800 and 600, while "800x600x2" leaves
        // "600x2" for the height, which parse_int refuses.
        const size_t x = value.find('x');
        if (x == std::string_view::npos)
            fail("--window needs WIDTHxHEIGHT, got " + in_quotes(value));
        const int w = parse_int(name, value.substr(0, x), 200, 16384, "WIDTHxHEIGHT, each from 200 to 16384");
        const int h =
            parse_int(name, value.substr(x + 1), 200, 16384, "WIDTHxHEIGHT, each from 200 to 16384");
        options.window_size = std::make_pair(w, h);
    } else if (name == "setting") {
        for (std::string_view item : split_list(name, value)) {
            // Splits at the first "=": "settings.text_size=150" gives the key "settings.text_size"
            // and 150, and a second "=" would land in the number and be refused.
            const size_t eq = item.find('=');
            if (eq == std::string_view::npos || !item.starts_with("settings."))
                fail("--setting needs settings.NAME=VALUE, got " + in_quotes(item));
            const int v = parse_int(name, item.substr(eq + 1), std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max(), "an integer");
            // Items keep their order, and BasicSession stores them in that order before the
            // services start.
            options.player_settings.emplace_back(std::string(item.substr(0, eq)), v);
        }
    } else if (name == "press") {
        // Order matters, as ButtonPresser works through the list from the front. A comma always
        // separates, so a path containing one cannot be given.
        for (std::string_view item : split_list(name, value)) {
            if (!item.starts_with("/"))
                fail("--press needs scene paths starting with /, got " + in_quotes(item));
            options.press.emplace_back(item);
        }
    }
}

// Asks which options were given rather than comparing with defaults, so an option set to its
// default value still counts as given.
void check_combinations(const Options& options, const std::set<std::string_view>& given) {
    const bool has_mode = given.contains("mode");
    const bool has_level = given.contains("level");
    if (has_mode && !has_level) {
        fail("--mode needs --level");
    }
    if (has_level && !has_mode) {
        fail("--level needs --mode");
    }
    // Testing the level alone is enough: past the two checks above, mode and level are either both
    // present or both absent.
    if (has_level && given.contains("scene")) {
        fail("--level cannot be used with --scene");
    }
    // Mode 3 has a fourth level: "--level 4 --mode 3" passes, while "--level 4 --mode 2" fails
    // with the range 1 to 3. Without a level the number goes unused.
    const int last_level = options.mode == 3 ? 4 : 3;
    if (has_level && (options.level < 1 || options.level > last_level)) {
        fail("--level must be from 1 to " + std::to_string(last_level) + " in mode " +
             std::to_string(options.mode) + ", got '" + std::to_string(options.level) + "'");
    }
    if (given.contains("levels") && !given.contains("campaign")) {
        fail("--levels needs --campaign");
    }
    if (given.contains("at") && !given.contains("screenshot")) {
        fail("--at needs --screenshot");
    }
}

}  // namespace

Options parse_options(int argc, const char* const* argv) {
    Options options;
    // Holds the table's own names, compared by content, and later tells check_combinations what
    // was given.
    std::set<std::string_view> seen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with("--") || arg == "--") {
            // Only picks the message: "-x" looks like a mistyped option, while "-", "--" and
            // "file" are reported as stray arguments.
            if (arg.starts_with("-") && arg.size() > 1 && arg != "--") {
                fail("unknown option " + in_quotes(arg) + " (options start with --; see --help)");
            }
            fail("unexpected argument " + in_quotes(arg) + " (every value follows its option; see --help)");
        }
        const std::string_view body = arg.substr(2);
        // Only the first "=" separates, so "--setting=settings.a=1" keeps "settings.a=1" as its
        // value. With no "=", equals is npos and the substr below takes the whole body.
        const size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const OptionInfo* info = find_option(name);
        if (info == nullptr) {
            fail("unknown option " + in_quotes("--" + std::string(name)) + " (see --help)");
        }
        // insert reports false for a name already present. Flags count as well, so a second
        // "--headless" is an error.
        if (!seen.insert(info->name).second) {
            fail("option --" + std::string(name) + " is given more than once");
        }
        std::string_view value;
        if (info->kind == Kind::flag) {
            if (equals != std::string_view::npos) {
                fail("option --" + std::string(name) + " takes no value, got " +
                     in_quotes(body.substr(equals + 1)));
            }
        } else if (equals != std::string_view::npos) {
            value = body.substr(equals + 1);
            if (value.empty()) {
                fail("option --" + std::string(name) + " needs a value " + std::string(info->argument));
            }
        } else {
            // A following option is never taken as the value: "--log --headless" lacks the file name.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--") || argv[i + 1][0] == '\0') {
                fail("option --" + std::string(name) + " needs a value " + std::string(info->argument));
            }
            // Moves i past the value so the loop does not read it as an option. A single dash is
            // let through, so "--seconds -5" reaches apply and gets its range message; a value
            // starting with "--" has to be written as "--log=--name".
            value = argv[++i];
        }
        apply(options, info->name, value);
    }
    // Has to follow the loop, since the level's range depends on a mode that may come after it.
    check_combinations(options, seen);
    return options;
}

std::string usage_text() {
    std::string text = "usage: prankster [options]\n";
    for (const OptionInfo& info : options_table) {
        std::string left = "  --" + std::string(info.name);
        if (!info.argument.empty()) {
            left += " " + std::string(info.argument);
        }
        // Help starts at column 28: "  --seed N" has 10 characters and gets 18 spaces. A longer
        // left part gets one space, so the two never run together.
        if (left.size() < 28) {
            left.append(28 - left.size(), ' ');
        } else {
            left += ' ';
        }
        text += left + std::string(info.help) + "\n";
    }
    return text;
}

}  // namespace pk
