/*
 * Checks the log through everything it puts out: the captured lines, stderr and an appended file.
 * A Log is built from a callable that gives the time, so a test chooses the seconds that start
 * each line. Most tests switch the stderr echo off and capture on before writing, then compare
 * whole lines. Tests that need a real file take their folder from the LogFile fixture and read the
 * file back while the log still has it open.
 */
#include "platform/app/log.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <clocale>
#include <fstream>
#include <locale>
#include <set>
#include <sstream>
#include <thread>

namespace pk {
namespace {

// Binary mode keeps line endings as written, so expectations can compare exact bytes. A file that
// can't be opened gives an empty string, which then shows up as a mismatch.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder per test, named by process so parallel test processes never share it.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pk_log_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers of a run that never reached TearDown go
        // first. The log appends, and an old file here would change the expected contents.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};

// A locale that writes one half as "0,5", as a German desktop would.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: a stream using this locale writes 1234.5 as "1.234,5".
    std::string do_grouping() const override { return "\3"; }
};

// Rounding goes to the nearest thousandth and carries: 59.9996 becomes 60.000, not 59.1000. Large
// values stay plain seconds, with no minutes, days or digit grouping.
TEST(Log, seconds_have_three_decimals) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "0.000"},    {12.34, "12.340"},   {2.5, "2.500"},          {1234.5678, "1234.568"},
        {0.0004, "0.000"}, {59.9996, "60.000"}, {86400.25, "86400.250"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_log_seconds(c.seconds), c.text) << c.seconds;
    }
}

TEST(Log, lines_and_warnings_carry_the_game_time) {
    double now = 12.34;
    // The clock captures now by reference, so assigning to now changes the time of later lines
    // only.
    Log log([&now] { return now; });
    log.set_stderr(false);
    log.set_capture(true);
    log.line("Level : 1");
    now = 15.0;
    log.warning("no ad loaded");
    // Empty text still makes a line: the time and the space after it.
    log.line("");
    EXPECT_EQ(log.captured(),
              (std::vector<std::string>{"12.340 Level : 1", "15.000 warning: no ad loaded", "15.000 "}));
}

TEST(Log, text_is_written_exactly_as_given) {
    // Format directives, escapes and UTF-8 must reach the log untouched, never interpreted.
    const std::string texts[] = {"100% done %s %d %n", "back\\slash \"quoted\" {braces}",
                                 "caf\xc3\xa9 \xe2\x98\x85", "tab\there"};
    Log log([] { return 1.0; });
    log.set_stderr(false);
    log.set_capture(true);
    for (const std::string& text : texts) {
        log.line(text);
    }
    // Stops here if a line is missing or was split in two, since the loop below indexes captured()
    // by position.
    ASSERT_EQ(log.captured().size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(log.captured()[i], "1.000 " + texts[i]);
    }
}

TEST(Log, time_ignores_the_locale) {
    // The locale owns the new facet and deletes it with its last copy. Making it global affects
    // streams created from here on, which is how a stream inside the log would pick up the comma.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // The C locale too, where the machine has one with a decimal comma.
    const std::string previous_c = std::setlocale(LC_ALL, nullptr);
    // The first installed locale wins. With none installed the C locale stays as it was, and only
    // the C++ half is tested.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            break;
        }
    }
    Log log([] { return 1234.5; });
    log.set_stderr(false);
    log.set_capture(true);
    log.line("x");
    const std::string formatted = format_log_seconds(0.25);
    // Both locales go back before any expectation runs: at(0) throws on an empty capture, and the
    // comma would then leak into later tests.
    std::setlocale(LC_ALL, previous_c.c_str());
    std::locale::global(previous);
    EXPECT_EQ(log.captured().at(0), "1234.500 x");
    EXPECT_EQ(formatted, "0.250");
}

TEST(Log, capture_restarts_empty_and_stops_when_off) {
    Log log([] { return 0.0; });
    log.set_stderr(false);
    log.set_capture(true);
    log.line("first");
    log.set_capture(false);
    log.line("not kept");
    // Switching capture off keeps the lines already taken; it is switching it on again that
    // empties them.
    EXPECT_EQ(log.captured(), (std::vector<std::string>{"0.000 first"}));
    log.set_capture(true);
    log.line("second");
    EXPECT_EQ(log.captured(), (std::vector<std::string>{"0.000 second"}));
}

TEST(Log, stderr_echo_is_on_by_default_and_can_be_turned_off) {
    Log log([] { return 3.0; });
    ::testing::internal::CaptureStderr();
    log.line("scene game_play");
    log.set_stderr(false);
    log.line("quiet");
    // Ends the redirection and returns what was written since CaptureStderr. One line is expected,
    // because the second came after the echo was turned off.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "3.000 scene game_play\n");
}

TEST_F(LogFile, appends_to_the_file_and_flushes_each_line) {
    const auto path = dir / "run.log";
    {
        // The inner scope closes this stream, so its text is in the file before the log opens it
        // for appending.
        std::ofstream earlier(path, std::ios::binary);
        earlier << "0.000 earlier run\n";
    }
    double now = 0.5;
    Log log([&now] { return now; });
    log.set_stderr(false);
    log.open_file(path);
    log.line("Level : 2");
    // Read while the log is still open: a crash right now must not lose the line.
    EXPECT_EQ(read_file(path), "0.000 earlier run\n0.500 Level : 2\n");
    now = 7.125;
    log.warning("store locked");
    EXPECT_EQ(read_file(path), "0.000 earlier run\n0.500 Level : 2\n7.125 warning: store locked\n");
}

TEST_F(LogFile, unopenable_file_names_the_path) {
    Log log([] { return 0.0; });
    // The fixture creates dir but not missing_folder, so the open fails for want of a parent
    // folder.
    const auto path = dir / "missing_folder" / "run.log";
    try {
        log.open_file(path);
        // Reached only if open_file returns normally; it ends the test as failed.
        FAIL() << "opening " << path << " should fail";
    } catch (const LogError& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    // The log still works without the file.
    log.set_stderr(false);
    log.set_capture(true);
    log.line("still here");
    EXPECT_EQ(log.captured().size(), 1U);
}

TEST_F(LogFile, lines_from_many_threads_never_interleave) {
    const auto path = dir / "threads.log";
    Log log([] { return 1.5; });
    log.set_stderr(false);
    log.set_capture(true);
    log.open_file(path);
    constexpr int threads = 4;
    constexpr int lines_per_thread = 500;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&log, t] {
            for (int i = 0; i < lines_per_thread; ++i) {
                // Alternates the two calls, so that line and warning compete with each other as
                // well as with themselves.
                if (i % 2 == 0) {
                    log.line("thread " + std::to_string(t) + " line " + std::to_string(i));
                } else {
                    log.warning("thread " + std::to_string(t) + " line " + std::to_string(i));
                }
            }
        });
    }
    for (auto& worker : workers) {
        // All writers must be done before captured() is read, as the checks below walk it without
        // any lock.
        worker.join();
    }
    std::set<std::string> expected;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < lines_per_thread; ++i) {
            // Thread and line number make each text unique, giving 4 * 500 = 2000 entries. Sets
            // are compared because the order between threads is not fixed.
            expected.insert(std::string(i % 2 == 0 ? "1.500 " : "1.500 warning: ") + "thread " +
                            std::to_string(t) + " line " + std::to_string(i));
        }
    }
    const std::set<std::string> captured(log.captured().begin(), log.captured().end());
    // The count is checked apart from the contents, since a set would hide a line stored twice.
    EXPECT_EQ(log.captured().size(), expected.size());
    EXPECT_EQ(captured, expected);

    std::istringstream file(read_file(path));
    std::set<std::string> written;
    size_t count = 0;
    // Two lines torn into each other would give text that is not in expected, or a count other
    // than 2000.
    for (std::string line; std::getline(file, line); ++count) {
        written.insert(line);
    }
    EXPECT_EQ(count, expected.size());
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace pk
