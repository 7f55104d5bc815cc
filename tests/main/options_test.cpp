/*
 * Feeds argument lists to parse_options and checks what comes back: an Options value for a good
 * command line, a UsageError with a telling message for a bad one. The two large tests are tables,
 * so a new option or rule usually means a new row and not a new test. parse() builds the argv for
 * them, while joined(), show() and describe() only turn arguments and results into text for
 * failure messages. The last test ties the help text to the parser in both directions, so an
 * option has to be kept in step in both places.
 */
#include "main/options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

namespace pk {
namespace {

// Takes the arguments without the program name, which it puts in front as argv[0]. A UsageError
// from parse_options passes through to the caller.
Options parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"prankster"};
    for (const std::string& arg : args) {
        // The pointers are borrowed from `args`, which outlives the call. No null pointer closes
        // the array as it would in main, so argc alone marks the end.
        argv.push_back(arg.c_str());
    }
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

// For messages only: arguments are joined by single spaces without quotes, so one that holds a
// space looks like two.
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += (text.empty() ? "" : " ") + arg;
    }
    return text;
}

// An unset option prints as "-", which keeps it apart from one that is set to 0.
template <typename T>
std::string show(const std::optional<T>& value) {
    std::ostringstream out;
    if (value) {
        out << *value;
    } else {
        out << "-";
    }
    return out.str();
}

// Times print as "[ 20 47.5 130 ]", and an empty list as "[ ]".
std::string show(const std::vector<double>& values) {
    std::ostringstream out;
    out << "[";
    for (double v : values)
        out << " " << v;
    out << " ]";
    return out.str();
}

// Every field on one line, so a failing case shows what differs.
std::string describe(const Options& o) {
    // A field added to Options belongs here too; otherwise two values that differ only in it would
    // print the same in a failing case.
    std::ostringstream out;
    // 17 significant digits tell any two different doubles apart, so a dt that is off in its last
    // bit still shows.
    out.precision(17);
    out << "headless=" << o.headless << " data_dir=" << show(o.data_dir) << " seed=" << o.seed
        << " dt=" << o.dt << " seconds=" << show(o.seconds) << " scene=" << show(o.scene)
        << " mode=" << o.mode << " level=" << o.level << " autoplay=" << o.autoplay
        << " reckless=" << o.autoplay_reckless << " campaign=" << o.campaign
        << " levels=" << show(o.campaign_levels) << " repeat=" << o.repeat << " log=" << show(o.log_file)
        << " screenshot=" << show(o.screenshot) << " at=" << show(o.screenshot_at)
        << " store_dump=" << o.store_dump << " help=" << o.help << " settings=" << show(o.settings)
        << " no_vsync=" << o.no_vsync << " record=" << show(o.record) << " replay=" << show(o.replay);
    return out.str();
}

TEST(Options, no_arguments_give_the_defaults) {
    const Options options = parse({});
    // Compares the whole struct with a default one. The checks after it pin the actual defaults,
    // which this line alone would let change unnoticed.
    EXPECT_EQ(options, Options{});
    EXPECT_EQ(options.seed, 1U);
    // Exact equality is meant: the same division gives the same double.
    EXPECT_EQ(options.dt, 1.0 / 60.0);
    EXPECT_EQ(options.repeat, 1);
    EXPECT_FALSE(options.headless);
}

TEST(Options, good_command_lines) {
    // Each row holds the arguments and a function that changes a default Options into the expected
    // one. Fields that a row does not touch must keep their defaults, so an option that also sets
    // something else fails its row.
    const struct {
        // Several rows sit on a limit: 18446744073709551615 is the largest 64-bit seed, 1e-3 the
        // smallest dt, and 0.3333333333333333 reads as the same double as 1.0 / 3.0, the largest.
        // "--log=a=b.log" is split at its first '=' only, and "-odd-name" is taken as a value
        // because it starts with a single dash.
        std::vector<std::string> args;
        std::function<void(Options&)> expect;
    } cases[] = {
        {{"--headless"}, [](Options& o) { o.headless = true; }},
        {{"--headless", "--autoplay", "--autoplay-reckless", "--campaign", "--store-dump", "--help",
          "--no-vsync"},
         [](Options& o) {
             o.headless = o.autoplay = o.autoplay_reckless = o.campaign = o.store_dump = o.help = o.no_vsync =
                 true;
         }},
        {{"--data-dir", "/tmp/pk data"}, [](Options& o) { o.data_dir = "/tmp/pk data"; }},
        {{"--data-dir=rel/dir"}, [](Options& o) { o.data_dir = "rel/dir"; }},
        {{"--seed", "0"}, [](Options& o) { o.seed = 0; }},
        {{"--seed=18446744073709551615"}, [](Options& o) { o.seed = 18446744073709551615ULL; }},
        {{"--dt", "0.02"}, [](Options& o) { o.dt = 0.02; }},
        {{"--dt=1e-3"}, [](Options& o) { o.dt = 0.001; }},
        {{"--dt", "0.3333333333333333"}, [](Options& o) { o.dt = 1.0 / 3.0; }},
        {{"--seconds", "0"}, [](Options& o) { o.seconds = 0.0; }},
        {{"--seconds=90.5"}, [](Options& o) { o.seconds = 90.5; }},
        {{"--scene", "main_menu"}, [](Options& o) { o.scene = "main_menu"; }},
        {{"--mode", "1", "--level", "3"}, [](Options& o) { o.mode = 1, o.level = 3; }},
        {{"--level=2", "--mode=2"}, [](Options& o) { o.mode = 2, o.level = 2; }},
        {{"--mode", "3", "--level", "4"}, [](Options& o) { o.mode = 3, o.level = 4; }},
        {{"--repeat", "25"}, [](Options& o) { o.repeat = 25; }},
        {{"--campaign", "--levels", "6"}, [](Options& o) { o.campaign = true, o.campaign_levels = 6; }},
        {{"--levels=10", "--campaign"}, [](Options& o) { o.campaign = true, o.campaign_levels = 10; }},
        {{"--log", "out/run.log"}, [](Options& o) { o.log_file = "out/run.log"; }},
        {{"--screenshot", "shot.png"}, [](Options& o) { o.screenshot = "shot.png"; }},
        {{"--screenshot=dir/SHOT.PNG", "--at", "2.5"},
         [](Options& o) { o.screenshot = "dir/SHOT.PNG", o.screenshot_at = {2.5}; }},
        {{"--screenshot", "tour.png", "--at", "20,47.5,130"},
         [](Options& o) {
             // The comma operator makes two assignments in one statement; the braces around the
             // times build the whole list anew.
             o.screenshot = "tour.png", o.screenshot_at = {20, 47.5, 130};
         }},
        {{"--at", "0", "--screenshot", "a.png"},
         [](Options& o) { o.screenshot = "a.png", o.screenshot_at = {0.0}; }},
        {{"--settings", "my settings.json"}, [](Options& o) { o.settings = "my settings.json"; }},
        {{"--record", "input.rec"}, [](Options& o) { o.record = "input.rec"; }},
        {{"--replay=input.rec"}, [](Options& o) { o.replay = "input.rec"; }},
        {{"--log=a=b.log"}, [](Options& o) { o.log_file = "a=b.log"; }},
        {{"--scene", "-odd-name"}, [](Options& o) { o.scene = "-odd-name"; }},
        {{"--headless", "--seed", "42",           "--dt",    "0.05",       "--seconds", "120",
          "--mode",     "3",      "--level",      "1",       "--autoplay", "--log",     "run.log",
          "--data-dir", "store",  "--screenshot", "end.png", "--at",       "119"},
         [](Options& o) {
             o.headless = true, o.seed = 42, o.dt = 0.05, o.seconds = 120.0, o.mode = 3, o.level = 1;
             o.autoplay = true, o.log_file = "run.log", o.data_dir = "store", o.screenshot = "end.png";
             o.screenshot_at = {119.0};
         }},
    };
    for (const auto& c : cases) {
        // A fresh default for each row, so no row sees what another one set.
        Options expected;
        c.expect(expected);
        // A good line that is refused is reported with its arguments, and the loop goes on to the
        // next row.
        try {
            const Options actual = parse(c.args);
            EXPECT_EQ(actual, expected) << joined(c.args) << "\n  got      " << describe(actual)
                                        << "\n  expected " << describe(expected);
        } catch (const UsageError& error) {
            ADD_FAILURE() << joined(c.args) << ": " << error.what();
        }
    }
}

TEST(Options, bad_command_lines_name_the_option_and_value) {
    // `message` is only a part of the expected text, so a row may give just the piece that
    // matters, such as "got '-0.01'".
    const struct {
        // Limits are tried from just outside: 0.34 is above 1/3, 0.000999 below 0.001, and
        // 18446744073709551616 is one more than the largest seed. The highest level depends on the
        // mode, so 4 is refused in mode 1 but is good in mode 3. The three modes have 3 + 3 + 4 =
        // 10 levels, which is the upper limit of --levels.
        std::vector<std::string> args;
        // Values are quoted as they were given, apart from control bytes, which appear as text
        // such as \x1b, and very long values, which are shortened with their full size stated.
        std::string message;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-h"}, "unknown option '-h'"},
        {{"--"}, "unexpected argument '--'"},
        {{"main_menu"}, "unexpected argument 'main_menu'"},
        {{"--headless", "extra"}, "unexpected argument 'extra'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--log"}, "--log needs a value FILE"},
        {{"--log="}, "--log needs a value"},
        {{"--log", ""}, "--log needs a value"},
        {{"--scene", "--headless"}, "--scene needs a value"},
        {{"--headless=yes"}, "--headless takes no value, got 'yes'"},
        {{"--dt", "0.5x"}, "--dt: '0.5x' is not a number"},
        {{"--dt", "abc"}, "--dt: 'abc' is not a number"},
        {{"--dt", " 0.1"}, "--dt: ' 0.1' is not a number"},
        {{"--dt", "0,02"}, "--dt: '0,02' is not a number"},
        {{"--dt", "0"}, "--dt must be at least 0.001 and at most 1/3"},
        {{"--dt", "-0.01"}, "got '-0.01'"},
        {{"--dt", "0.34"}, "--dt must be at least 0.001 and at most 1/3 (0.333...) seconds, got '0.34'"},
        {{"--dt", "1e-9"}, "--dt must be at least 0.001 and at most 1/3 (0.333...) seconds, got '1e-9'"},
        {{"--dt", "0.000999"}, "got '0.000999'"},
        {{"--dt", "5e-324"}, "got '5e-324'"},
        // Arguments reach the message escaped and cut short.
        {{"--scene", "a", "x\x1b]0;owned\x07\ny"}, "unexpected argument 'x\\x1b]0;owned\\x07\\x0ay'"},
        {{"--dt", std::string(100000, '9')}, "(100000 bytes in all)' is out of range"},
        {{"--dt", "nan"}, "--dt: 'nan' is not a finite number"},
        {{"--dt", "inf"}, "--dt: 'inf' is not a finite number"},
        {{"--seconds", "-1"}, "--seconds must be 0 or more, got '-1'"},
        {{"--seconds", "infinity"}, "--seconds: 'infinity' is not a finite number"},
        {{"--seconds", "1e999"}, "--seconds: '1e999' is out of range"},
        {{"--seconds", "10s"}, "--seconds: '10s' is not a number"},
        {{"--screenshot", "a.png", "--at", "-0.5"}, "--at must be 0 or more, got '-0.5'"},
        {{"--screenshot", "a.png", "--at", "NaN"}, "--at: 'NaN' is not a finite number"},
        {{"--screenshot", "a.png", "--at", "5,2"}, "--at times must rise, got '5,2'"},
        {{"--screenshot", "a.png", "--at", "1,1"}, "--at times must rise, got '1,1'"},
        {{"--screenshot", "a.png", "--at", "1,,2"}, "--at: '' is not a number"},
        {{"--screenshot", "a.png", "--at", "3,-1"}, "--at must be 0 or more, got '-1'"},
        {{"--seed", "-1"}, "--seed must be a non-negative 64-bit integer"},
        {{"--seed", "18446744073709551616"}, "got '18446744073709551616'"},
        {{"--seed", "12abc"},
         "--seed must be a non-negative 64-bit integer (0 to 18446744073709551615), got '12abc'"},
        {{"--seed", "1.0"}, "got '1.0'"},
        {{"--mode", "0", "--level", "1"}, "--mode must be from 1 to 3, got '0'"},
        {{"--mode", "4", "--level", "1"}, "--mode must be from 1 to 3, got '4'"},
        {{"--mode", "two", "--level", "1"}, "--mode: 'two' is not an integer"},
        {{"--mode", "99999999999", "--level", "1"}, "--mode must be from 1 to 3, got '99999999999'"},
        {{"--mode", "1", "--level", "4"}, "--level must be from 1 to 3 in mode 1, got '4'"},
        {{"--mode", "2", "--level", "0"}, "--level must be from 1 to 3 in mode 2, got '0'"},
        {{"--mode", "3", "--level", "5"}, "--level must be from 1 to 4 in mode 3, got '5'"},
        {{"--level", "1.5", "--mode", "1"}, "--level: '1.5' is not an integer"},
        {{"--mode", "1"}, "--mode needs --level"},
        {{"--level", "1"}, "--level needs --mode"},
        {{"--scene", "game_play", "--mode", "1", "--level", "1"}, "--level cannot be used with --scene"},
        {{"--at", "3"}, "--at needs --screenshot"},
        {{"--screenshot", "shot.jpg"}, "--screenshot needs a file name ending in .png, got 'shot.jpg'"},
        {{"--screenshot", "shot"}, "ending in .png, got 'shot'"},
        {{"--screenshot", "dir/.png"}, "ending in .png, got 'dir/.png'"},
        {{"--screenshot", "shot.png.txt"}, "ending in .png"},
        {{"--repeat", "0"}, "--repeat must be 1 or more, got '0'"},
        {{"--repeat", "-3"}, "--repeat must be 1 or more, got '-3'"},
        {{"--campaign", "--levels", "0"}, "--levels must be from 1 to 10, got '0'"},
        {{"--campaign", "--levels", "11"}, "--levels must be from 1 to 10, got '11'"},
        {{"--levels", "3"}, "--levels needs --campaign"},
        {{"--headless", "--headless"}, "--headless is given more than once"},
        {{"--seed", "1", "--seed=2"}, "--seed is given more than once"},
        {{"--log", "a.log", "--log", "b.log"}, "--log is given more than once"},
    };
    for (const auto& c : cases) {
        try {
            const Options options = parse(c.args);
            // Reached only when parse() did not throw; printing the accepted options shows how the
            // bad line was read.
            ADD_FAILURE() << joined(c.args) << " was accepted: " << describe(options);
        } catch (const UsageError& error) {
            // The find is a substring search. Only UsageError is caught here, so another kind of
            // exception would end the test as a failure instead of passing for a refusal.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << joined(c.args) << "\n  message  " << error.what() << "\n  expected " << c.message;
        }
    }
}

TEST(Options, numbers_ignore_the_locale) {
    // A decimal-comma locale must not change how "0.05" reads.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null for a locale that is not installed, so the names are tried in turn
    // and the first one present is taken. With none of them present the test still runs.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            break;
        }
    }
    const std::locale previous_global = std::locale::global(std::locale::classic());
    double dt = 0.0;
    // Catching the error here lets the code below put the locales back; leaving early would hand a
    // changed locale to the tests that follow.
    try {
        dt = parse({"--dt", "0.05"}).dt;
    } catch (const UsageError& error) {
        ADD_FAILURE() << error.what();
    }
    // The C++ locale goes back first, because setting a named one also sets the C locale; the
    // setlocale after it then has the last word.
    std::locale::global(previous_global);
    std::setlocale(LC_ALL, previous.c_str());
    // Checked after the locales are restored. If parse() threw, dt is still 0.0 and this fails as
    // well.
    EXPECT_EQ(dt, 0.05);
}

TEST(Options, usage_lists_every_option_on_its_own_line) {
    const std::string text = usage_text();
    for (const char* option :
         {"--headless",    "--data-dir DIR", "--seed N",   "--dt S",          "--seconds S",
          "--scene NAME",  "--mode M",       "--level L",  "--autoplay",      "--autoplay-reckless",
          "--campaign",    "--repeat N",     "--levels N", "--log FILE",      "--screenshot FILE.png",
          "--at S[,S...]", "--store-dump",   "--help",     "--settings FILE", "--no-vsync",
          "--record FILE", "--replay FILE"}) {
        // A new stream for each option, since the last loop has read the previous one to its end.
        std::istringstream lines(text);
        int found = 0;
        for (std::string line; std::getline(lines, line);) {
            // The space at the end matters: without it "  --autoplay" would also match the line of
            // "--autoplay-reckless" and be counted twice.
            const std::string with_space = "  " + std::string(option) + " ";
            // rfind(text, 0) looks only at position 0, so an option mentioned in the middle of
            // another one's description does not count.
            found += line.rfind(with_space, 0) == 0 ? 1 : 0;
        }
        // Exactly one: 0 means the option is missing from the help or its value is named
        // differently, 2 that it is listed twice.
        EXPECT_EQ(found, 1) << option << " in\n" << text;
    }
    // Every option in the help is one the parser knows.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Headings and continuation lines do not start with two spaces and a dash pair, so they
        // are passed over.
        if (line.rfind("  --", 0) != 0) {
            continue;
        }
        // Cuts the name out between the two leading spaces and the next space. In "  --seed N"
        // that space is at 8, so 8 - 2 = 6 characters from position 2 give "--seed".
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        try {
            // "x" stands in for a value, whether or not the option takes one. Some options accept
            // it and others refuse it or call it unexpected, and each of these outcomes is fine.
            parse({name, "x"});
        } catch (const UsageError& error) {
            // Only this one complaint counts, as it means that the help lists a name the parser
            // does not have.
            EXPECT_EQ(std::string(error.what()).find("unknown option"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace pk
