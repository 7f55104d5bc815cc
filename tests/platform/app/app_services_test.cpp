/*
 * Tests the services an application uses outside the scene: opening web addresses, asking to quit,
 * formatting the local date and drawing random numbers. The opener and the clock are replaced by
 * functions supplied by the test, so most checks touch nothing outside the process. The browser
 * launch tests are the exception: they run the built-in launcher against a script placed on PATH.
 * Warnings are captured from the log and compared as text.
 */
#include "platform/app/app_services.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace pk {
namespace {

using namespace std::string_literals;

class AppServicesTest : public ::testing::Test {
protected:
    // The log's clock is fixed at 4.0, which makes every captured line start with "4.000" and lets
    // tests compare whole lines.
    AppServicesTest() : log([] { return 4.0; }), app(log) {
        log.set_stderr(false);
        log.set_capture(true);
    }

    // Must stay above app: members are built in the order they are declared, and app is
    // constructed from log.
    Log log;
    AppServices app;
};

TEST(WebAddress, accepts_only_plain_http_and_https) {
    const struct {
        // A std::string and not a char pointer, so the case with an embedded zero byte keeps the
        // text after it.
        std::string url;
        bool ok;
    } cases[] = {
        {"http://example.com", true},
        {"https://example.com", true},
        {"https://example.com/a?b=c&d", true},
        {"HTTPS://X.ORG", true},
        {"Http://example.com:8080/path#top", true},
        {"https://user@example.com/", true},
        {"https://[::1]:8443/", true},
        {"https://example.com/a%20b", true},
        {"https://example.com?q=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"http://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"https://user@/", false},
        {"https://example.com:80x/", false},
        {"http://exa mple.com", false},
        {"ftp://x", false},
        {"example.com", false},
        {"", false},
        {"https:example.com", false},
        {" https://example.com", false},
        {"https://example.com\n", false},
        {"https://example.com\nrm -rf ~", false},
        {"https://example.com\r", false},
        {"https://exa\tmple.com", false},
        {"https://example.com\0.evil"s, false},
        {"https://example.com/\x7f", false},
        {";rm -rf /", false},
        {"https://example.com; rm -rf /", false},
        {"https://example.com/`rm -rf ~`", false},
        {"https://example.com/$(reboot)", false},
        {"https://example.com/$HOME", false},
        {"https://example.com/it's", false},
        {"https://example.com/a|b", false},
        {"https://example.com/\"quoted\"", false},
        {"https://exa;mple.com/", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://ex\xc3\xa4mple.com/", false},
        {"https://example.com\\@evil.org", false},
    };
    // The scheme may be in any letter case and the host must not be empty. A port must be digits,
    // and a percent sign needs two hex digits after it. Spaces, control characters, non-ASCII
    // bytes, quotes, backticks, dollar signs, pipes and backslashes are refused. A semicolon is
    // refused in the host, though a later test has one accepted in the query.
    for (const auto& c : cases) {
        EXPECT_EQ(is_web_address(c.url), c.ok) << '"' << c.url << '"';
    }
}

TEST_F(AppServicesTest, opener_receives_accepted_addresses_verbatim) {
    std::vector<std::string> opened;
    app.set_url_opener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(app.open_url("https://example.com/a?b=c&d"));
    EXPECT_TRUE(app.open_url("HTTP://X.ORG/"));
    // The upper-case scheme and host arrive unchanged: checking an address must not rewrite it.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a?b=c&d", "HTTP://X.ORG/"}));
    EXPECT_TRUE(log.captured().empty());
}

TEST_F(AppServicesTest, refused_address_warns_with_its_name_and_never_reaches_the_opener) {
    int calls = 0;
    app.set_url_opener([&calls](const std::string&) {
        ++calls;
        return true;
    });
    EXPECT_FALSE(app.open_url("file:///etc/passwd"));
    EXPECT_FALSE(app.open_url("https://example.com\nrm -rf ~"));
    // Refusal happens before the opener is called, so false here does not come from a failed
    // launch.
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(log.captured().size(), 2U);
    EXPECT_EQ(log.captured()[0], "4.000 warning: refused to open web address \"file:///etc/passwd\"");
    // A control character is shown escaped, so the warning stays on one line.
    EXPECT_EQ(log.captured()[1],
              "4.000 warning: refused to open web address \"https://example.com\\x0arm -rf ~\"");
}

TEST_F(AppServicesTest, failing_opener_warns_and_returns_false) {
    app.set_url_opener([](const std::string&) { return false; });
    EXPECT_FALSE(app.open_url("https://example.com/"));
    // A valid address whose opener reports failure leaves one warning, worded differently from a
    // refusal.
    ASSERT_EQ(log.captured().size(), 1U);
    EXPECT_NE(log.captured()[0].find("warning: could not open web address \"https://example.com/\""),
              std::string::npos);
}

// Puts a stand-in xdg-open first on PATH so the real launcher runs without starting a browser.
class BrowserLaunch : public AppServicesTest {
protected:
    void SetUp() override {
        // The process id and test name keep folders apart when tests run in parallel, and the
        // removal below clears anything left by an earlier process with the same id.
        dir = std::filesystem::temp_directory_path() /
              ("pk_launch_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "bin");
        const char* path = std::getenv("PATH");
        // getenv may return null, and a std::string must not be built from a null pointer.
        old_path = path != nullptr ? path : "";
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a changed PATH would carry over into
        // later tests.
        setenv("PATH", old_path.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    void install_recording_opener() {
        // The script writes to args.part and then renames it within the same folder, so a reader
        // waiting for args never sees a half-written record.
        const auto script = dir / "bin" / "xdg-open";
        std::ofstream out(script);
        // Records the argument count and each argument on its own line, then marks the record complete.
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << (dir / "args.part").string() << "'\nmv '"
            << (dir / "args.part").string() << "' '" << (dir / "args").string() << "'\n";
        // Closing writes out the buffer and releases the file; Linux refuses to execute a file
        // that is still open for writing.
        out.close();
        chmod(script.c_str(), 0755);
    }
    // Waits at most 1000 times 10 ms, about 10 s. If no record appears the result is an empty
    // string, so the test fails on the comparison instead of hanging.
    std::string wait_for_record() const {
        // The launcher runs detached; give it a generous while to write its record.
        const auto record = dir / "args";
        for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir;
    std::string old_path;
};

TEST_F(BrowserLaunch, starts_xdg_open_with_the_address_as_one_argument) {
    install_recording_opener();
    // The script's folder goes first so that it is found before an installed xdg-open. The old
    // PATH stays behind it because the script itself needs mv.
    setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
    // Characters a shell would act on must arrive untouched: no shell is involved.
    const std::string url = "https://example.com/a?b=c&d=e;f*g#top";
    EXPECT_TRUE(app.open_url(url));
    // The leading 1 is the argument count, which shows the address was not split at & or ;.
    EXPECT_EQ(wait_for_record(), "1\n" + url + "\n");
    EXPECT_TRUE(log.captured().empty());
}

TEST_F(BrowserLaunch, missing_launcher_warns_and_returns_false) {
    // PATH holds only the empty folder, so an xdg-open installed on the machine cannot be found.
    setenv("PATH", (dir / "bin").c_str(), 1);
    EXPECT_FALSE(app.open_url("https://example.com/"));
    ASSERT_EQ(log.captured().size(), 1U);
    EXPECT_NE(
        log.captured()[0].find("could not open web address \"https://example.com/\": cannot start xdg-open"),
        std::string::npos)
        << log.captured()[0];
}

TEST_F(AppServicesTest, quit_is_requested_once_asked) {
    EXPECT_FALSE(app.quit_requested());
    // Quit is called from another thread, and the join makes sure the call has finished before the
    // flag is read.
    std::thread([this] { app.quit(); }).join();
    EXPECT_TRUE(app.quit_requested());
}

TEST_F(AppServicesTest, local_date_follows_the_pattern) {
    app.set_clock([] {
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, so the formatter has to add both offsets
        // back.
        t.tm_year = 2023 - 1900;
        t.tm_mon = 11;  // December
        t.tm_mday = 2;
        t.tm_hour = 9;
        t.tm_min = 5;
        t.tm_sec = 3;
        return t;
    });
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"MM/dd", "12/02"},
        {"yyyy-MM-dd HH:mm:ss", "2023-12-02 09:05:03"},
        {"dd.MM.yyyy", "02.12.2023"},
        {"HHmm", "0905"},
        {"yyyyMMdd", "20231202"},
        {"", ""},
        {"date: M/d yy", "date: M/d yy"},
        {"yyyyy", "2023y"},
        {"MMM", "12M"},
    };
    // Only yyyy, MM, dd, HH, mm and ss are replaced, with letter case separating months from
    // minutes. Anything left over is copied: "yyyyy" gives the year and a y, "MMM" gives 12 and an
    // M, and a single M or d stays as it is.
    for (const auto& c : cases) {
        EXPECT_EQ(app.local_date(c.pattern), c.text) << c.pattern;
    }
}

TEST_F(AppServicesTest, local_date_reads_the_clock_each_time) {
    int hour = 22;
    // Captured by reference, so changing hour later changes what the clock returns. A date cached
    // by the first call would still say 22.
    app.set_clock([&hour] {
        std::tm t{};
        t.tm_year = 124;
        t.tm_mday = 1;
        t.tm_hour = hour;
        return t;
    });
    EXPECT_EQ(app.local_date("HH"), "22");
    hour = 23;
    EXPECT_EQ(app.local_date("HH"), "23");
}

TEST_F(AppServicesTest, same_seed_gives_the_same_numbers_on_every_platform) {
    // Drawn once from seed 1 and kept: a change here means saved runs and logs no longer replay.
    const std::vector<int> expected{60, 4, 80, 50, 57, 10, 68, 78, 13, 46, 35, 33, 51, 45, 77, 90};
    // Standard library distributions may turn the same engine output into different numbers on
    // different platforms, so the way random_int maps to its range is part of what this list
    // fixes.
    app.seed(1);
    std::vector<int> drawn(expected.size());
    for (int& value : drawn) {
        value = app.random_int(0, 99);
    }
    EXPECT_EQ(drawn, expected);
}

TEST_F(AppServicesTest, reseeding_restarts_the_sequence_and_default_seed_is_one) {
    const auto draw = [this] {
        std::vector<int> drawn(20);
        for (int& value : drawn) {
            value = app.random_int(-1000, 1000);
        }
        return drawn;
    };
    // Drawn before any call to seed, so matching the sequence after seed(1) shows what the default
    // is.
    const std::vector<int> first = draw();
    app.seed(1);
    EXPECT_EQ(draw(), first);
    app.seed(2);
    EXPECT_NE(draw(), first);
}

TEST_F(AppServicesTest, random_int_bounds) {
    // With the bounds reversed the lower argument comes back, and a range of one value gives that
    // value.
    EXPECT_EQ(app.random_int(5, 4), 5);
    EXPECT_EQ(app.random_int(7, 7), 7);
    for (int i = 0; i < 200; ++i) {
        const int value = app.random_int(-2, 2);
        // Both ends belong to the range. The loop checks only that no draw leaves it, not that
        // each value turns up.
        EXPECT_GE(value, -2);
        EXPECT_LE(value, 2);
    }
}

}  // namespace
}  // namespace pk
