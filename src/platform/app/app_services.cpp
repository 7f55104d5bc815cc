/*
 * Checks web addresses and hands the accepted ones to the desktop, and serves the game's quit
 * flag, date text and random numbers. An address passes through is_web_address, which tests
 * scheme, characters and escapes before is_authority and is_host_name look at the host. After
 * that, open_url gives it either to the installed opener or to launch_browser, which forks twice
 * and learns of a failed exec through a pipe. Failures on the way become log warnings and a false
 * result. The clock and the opener are replaceable functions held by AppServices.
 */
#include "platform/app/app_services.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/printable.hpp"

namespace pk {

namespace {

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters RFC 3986 allows literally in a URL, less "$'()": xdg-open is itself a shell script and desktop
// launchers have mishandled those before, while a link of ours never needs them unescaped. '%' is checked
// separately as the start of an escape.
bool is_url_char(char c) {
    if (is_alpha(c) || is_digit(c)) {
        return true;
    }
    // The view's length leaves out the literal's terminating NUL, so a NUL byte inside an address
    // is refused too.
    return std::string_view("-._~:/?#[]@!&*+,;=").find(c) != std::string_view::npos;
}

// Only `text` is folded to lower case, so `prefix` must already be lower case or it can't match.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool is_host_name(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    // This tests the shape only: "[]" is too short and fails, while "[:]" passes without being a
    // real address.
    if (host.front() == '[') {
        // An IPv6 literal: hex digits, ':' and '.' (for an embedded IPv4 tail) between brackets.
        if (host.size() < 3 || host.back() != ']') {
            return false;
        }
        for (char c : host.substr(1, host.size() - 2)) {
            if (!is_hex(c) && c != ':' && c != '.') {
                return false;
            }
        }
        return true;
    }
    for (char c : host) {
        if (!is_alpha(c) && !is_digit(c) && c != '-' && c != '.' && c != '_') {
            return false;
        }
    }
    return true;
}

// Checks the part between "//" and the path: [userinfo@]host[:port].
bool is_authority(std::string_view authority) {
    // The last '@' ends the userinfo, so for "a@b@host" the name tested is "host".
    const size_t at = authority.rfind('@');
    std::string_view host_port = at == std::string_view::npos ? authority : authority.substr(at + 1);
    std::string_view host = host_port;
    const size_t bracket = host_port.rfind(']');
    const size_t colon = host_port.rfind(':');
    // A colon inside the brackets belongs to the IPv6 literal. In "[::1]" the last colon (2) lies
    // before the bracket (4), so there is no port; in "[::1]:80" it is at 5 and the host is
    // "[::1]". An empty port, as in "host:", passes.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = host_port.substr(0, colon);
        for (char c : host_port.substr(colon + 1)) {
            if (!is_digit(c)) {
                return false;
            }
        }
    }
    return is_host_name(host);
}

// Starts xdg-open with the address as its only argument, never through a shell. The launcher is started from
// a child that exits at once, so it is adopted by init and never left as a zombie of ours; a close-on-exec
// pipe tells whether the exec itself worked. Returns an empty string on success, otherwise what went wrong.
std::string launch_browser(const std::string& url) {
    std::array<int, 2> report{};
    if (pipe2(report.data(), O_CLOEXEC) != 0) {
        return std::string("pipe failed: ") + std::strerror(errno);
    }
    // Built before fork: the child of a threaded program may only call async-signal-safe functions.
    std::string program = "xdg-open";
    std::array<char*, 3> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};

    const pid_t child = fork();
    if (child < 0) {
        // Saved first because close() may overwrite errno.
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return std::string("fork failed: ") + std::strerror(error);
    }
    if (child == 0) {
        close(report[0]);
        const pid_t launcher = fork();
        if (launcher < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            // _exit skips the exit handlers and stdio buffers copied from the parent, which would
            // otherwise run or be flushed twice.
            _exit(1);
        }
        if (launcher == 0) {
            // Returns only on failure. On success close-on-exec shuts the pipe's write end, and
            // the parent reads end of file.
            execvp(argv[0], argv.data());
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        _exit(0);
    }

    // The parent's own write end must go first, or the read below would never see end of file
    // after a successful exec.
    close(report[1]);
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    // Reaps the short-lived first child; its exit status isn't needed, as the pipe carries the
    // result.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof error)) {
        return std::string("cannot start xdg-open: ") + std::strerror(error);
    }
    return {};
}

// The width includes the minus sign: -5 at width 4 has length 2, so two zeros go after the sign,
// giving "-005". Longer values are never cut.
void append_padded(std::string& out, int value, int width) {
    std::array<char, 16> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    const auto length = static_cast<int>(end - digits.data());
    if (ec == std::errc{} && value < 0) {
        out += '-';
        out.append(static_cast<size_t>(width > length ? width - length : 0), '0');
        out.append(digits.data() + 1, end);
        return;
    }
    out.append(static_cast<size_t>(width > length ? width - length : 0), '0');
    out.append(digits.data(), end);
}

std::tm real_local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

bool is_web_address(std::string_view url) {
    std::string_view rest;
    if (starts_with_ignoring_case(url, "https://")) {
        rest = url.substr(8);
    } else if (starts_with_ignoring_case(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '%') {
            // Both hex digits must exist: "%4" at the end fails as 0 + 2 >= 2, while "%41" has
            // size 3 and goes on.
            if (i + 2 >= rest.size() || !is_hex(rest[i + 1]) || !is_hex(rest[i + 2])) {
                return false;
            }
            i += 2;
        } else if (!is_url_char(c)) {
            return false;
        }
    }
    const size_t end_of_authority = rest.find_first_of("/?#");
    return is_authority(rest.substr(0, end_of_authority));
}

AppServices::AppServices(Log& log) : log_(log), clock_(real_local_now) {}

bool AppServices::open_url(std::string_view url) {
    if (!is_web_address(url)) {
        log_.warning("refused to open web address " + quote_for_message(url));
        return false;
    }
    const std::string address(url);
    if (opener_) {
        if (!opener_(address)) {
            log_.warning("could not open web address \"" + address + "\"");
            return false;
        }
        return true;
    }
    const std::string failure = launch_browser(address);
    if (!failure.empty()) {
        // The address can be logged as it is, since the check has already ruled out quotes and
        // control characters.
        log_.warning("could not open web address \"" + address + "\": " + failure);
        return false;
    }
    // True means xdg-open was started, not that a page was shown.
    return true;
}

void AppServices::set_url_opener(std::function<bool(const std::string&)> opener) {
    opener_ = std::move(opener);
}

void AppServices::quit() {
    quit_.store(true);
}

bool AppServices::quit_requested() const {
    return quit_.load();
}

std::string AppServices::local_date(std::string_view pattern) const {
    // Read once, so all fields come from the same moment. Setting an empty clock function falls
    // back to the real time.
    const std::tm now = clock_ ? clock_() : real_local_now();
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const std::string_view rest = pattern.substr(i);
        // Matching is case-sensitive and runs left to right, so "MMM" in December gives "12M".
        if (rest.starts_with("yyyy")) {
            append_padded(out, now.tm_year + 1900, 4);
            i += 4;
        } else if (rest.starts_with("MM")) {
            // tm_mon counts from 0, so December is 11 + 1 = 12.
            append_padded(out, now.tm_mon + 1, 2);
            i += 2;
        } else if (rest.starts_with("dd")) {
            append_padded(out, now.tm_mday, 2);
            i += 2;
        } else if (rest.starts_with("HH")) {
            append_padded(out, now.tm_hour, 2);
            i += 2;
        } else if (rest.starts_with("mm")) {
            append_padded(out, now.tm_min, 2);
            i += 2;
        } else if (rest.starts_with("ss")) {
            append_padded(out, now.tm_sec, 2);
            i += 2;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

void AppServices::set_clock(std::function<std::tm()> local_now) {
    clock_ = std::move(local_now);
}

int AppServices::random_int(int min, int max) {
    // A reversed range returns min without drawing, leaving the sequence where it was.
    return random_.between(min, max);
}

void AppServices::seed(uint64_t seed) {
    random_ = Pcg32(seed);
}

}  // namespace pk
