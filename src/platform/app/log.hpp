#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pk {

// Raised when the log file cannot be opened; the message names the file.
class LogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Formats game seconds with exactly three decimals and a '.' separator, whatever the locale ("12.340").
std::string format_log_seconds(double seconds);

// The diagnostic log: one line per message, "<game seconds, 3 decimals> <text>", e.g. "12.340 Level : 1".
// Safe to call from any thread; lines never interleave.
class Log {
public:
    explicit Log(std::function<double()> game_seconds);  // time source: game seconds since the run began
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void open_file(const std::filesystem::path&
                       path);             // also append lines to this file; throws LogError naming the path
    void set_stderr(bool on);             // echo to stderr (on by default)
    void line(std::string_view text);     // writes "12.340 text"
    void warning(std::string_view text);  // writes "12.340 warning: text"
    void set_capture(bool on);            // keeps lines in memory; turning it on starts an empty list
    const std::vector<std::string>& captured()
        const;  // the captured lines without '\n'; read it while no thread logs

private:
    void write_line(std::string_view prefix, std::string_view text);

    std::function<double()> game_seconds_;
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool stderr_ = true;
    bool capture_ = false;
    std::vector<std::string> captured_;
};

}  // namespace pk
