#include "platform/app/log.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "platform/base/charconv.hpp"

namespace pk {

std::string format_log_seconds(double seconds) {
    // to_chars never consults the locale, unlike printf and iostreams, so a German desktop still logs
    // "12.340". 400 characters hold any finite double in fixed notation.
    std::array<char, 400> buffer{};
    auto [end, ec] =
        pk::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed, 3);
    if (ec != std::errc{}) {
        return "?";
    }
    return std::string(buffer.data(), end);
}

Log::Log(std::function<double()> game_seconds) : game_seconds_(std::move(game_seconds)) {}

Log::~Log() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void Log::open_file(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        const int error = errno;
        throw LogError("cannot open log file '" + path.string() + "': " + std::strerror(error));
    }
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = file;
}

void Log::set_stderr(bool on) {
    std::lock_guard lock(mutex_);
    stderr_ = on;
}

void Log::line(std::string_view text) {
    write_line({}, text);
}

void Log::warning(std::string_view text) {
    write_line("warning: ", text);
}

void Log::set_capture(bool on) {
    std::lock_guard lock(mutex_);
    capture_ = on;
    if (on) {
        captured_.clear();
    }
}

const std::vector<std::string>& Log::captured() const {
    return captured_;
}

void Log::write_line(std::string_view prefix, std::string_view text) {
    // The clock is read under the lock so timestamps never go backwards from one line to the next.
    std::lock_guard lock(mutex_);
    std::string out = format_log_seconds(game_seconds_ ? game_seconds_() : 0.0);
    out.reserve(out.size() + 1 + prefix.size() + text.size() + 1);
    out += ' ';
    out += prefix;
    out += text;
    if (capture_) {
        captured_.push_back(out);
    }
    out += '\n';
    if (file_ != nullptr) {
        // Flushed per line so a crash still leaves everything logged before it.
        std::fwrite(out.data(), 1, out.size(), file_);
        std::fflush(file_);
    }
    if (stderr_) {
        std::fwrite(out.data(), 1, out.size(), stderr);
    }
}

}  // namespace pk
