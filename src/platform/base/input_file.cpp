/*
 * Guards the loading of input files: one function reads a regular file whole up to a size limit,
 * the other scans JSON text for nesting beyond a given depth. Both return nullopt on success and
 * otherwise a message saying what is wrong. The depth scan is a loop with its own stack of open
 * levels, from which it builds a JSON pointer to the offending place; it does not check syntax.
 */
#include "platform/base/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/base/printable.hpp"

namespace pk {

namespace {

// Only exact multiples are shortened, so a limit is never shown rounded: 1048576 gives "1 MiB",
// 1048577 gives "1048577 bytes".
std::string mebibytes(uintmax_t bytes) {
    return bytes % (1024 * 1024) == 0 ? std::to_string(bytes / (1024 * 1024)) + " MiB"
                                      : std::to_string(bytes) + " bytes";
}

// Closes a file descriptor when leaving scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    // A copy would close the same descriptor a second time.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// A key as it stands in a JSON pointer: the JSON escapes decoded, '~' and '/' escaped.
std::string pointer_key(std::string_view raw) {
    std::string key(raw);
    if (raw.find('\\') != std::string_view::npos) {
        try {
            key = nlohmann::json::parse("\"" + key + "\"").get<std::string>();
        } catch (const nlohmann::json::exception&) {
            // A broken escape: the parser reports it; the pointer shows the key as written.
        }
    }
    std::string out;
    // Escaping goes character by character, so the '~' written for a '/' is not escaped again:
    // "a/b" becomes "a~1b".
    for (const char c : key)
        out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

}  // namespace

std::optional<std::string> read_input_file(const std::filesystem::path& file, std::string& text,
                                           uintmax_t limit) {
    // Opened without waiting, so a pipe with no writer cannot hang the game; checked through the open file,
    // so what is checked is what is read.
    const Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return std::string("cannot be opened: ") + std::strerror(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return std::string("cannot be read: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return std::string("is a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return std::string("is not a regular file (a device, pipe or socket)");
    const auto too_big = [&](uintmax_t bytes) {
        return "holds " + std::to_string(bytes) + " bytes, more than the " + mebibytes(limit) +
               " an input file may have";
    };
    if (static_cast<uintmax_t>(st.st_size) > limit)
        return too_big(static_cast<uintmax_t>(st.st_size));
    // Failures up to here leave the caller's text untouched; a failure further down leaves what
    // was read so far.
    text.clear();
    text.reserve(static_cast<size_t>(st.st_size));
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::string("cannot be read: ") + std::strerror(errno);
        if (got == 0)
            break;
        text.append(buffer.data(), static_cast<size_t>(got));
        // The file may grow after fstat, so the limit is enforced again on the bytes really read;
        // text overshoots it by one buffer at most.
        if (text.size() > limit)
            return too_big(text.size());
    }
    return std::nullopt;
}

std::optional<std::string> json_depth_problem(std::string_view text, int max_depth) {
    struct Level {
        bool array;
        size_t index;          // arrays: the element being read
        std::string_view key;  // objects: the member being read, as written between its quotes
    };
    std::vector<Level> open;
    bool expect_key = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t start = ++i;
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. If the text ends in a backslash, i lands one past the end, hence the min
            // below.
            while (i < text.size() && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            // Only the first string after '{' or an object's ',' is a key; string values leave the
            // recorded key alone.
            if (expect_key && !open.empty() && !open.back().array) {
                open.back().key = text.substr(start, std::min(i, text.size()) - start);
                expect_key = false;
            }
        } else if (c == '{' || c == '[') {
            // Tested before the push, so max_depth levels are still allowed. With a limit of 2,
            // {"a":[1,{ stops at the second brace and reports "/a/1".
            if (static_cast<int>(open.size()) >= max_depth) {
                std::string pointer;
                for (const Level& level : open)
                    pointer += "/" + (level.array ? std::to_string(level.index) : pointer_key(level.key));
                return printable(cut_for_message(pointer)) + ": arrays and objects nested more than " +
                       std::to_string(max_depth) + " deep";
            }
            open.push_back({c == '[', 0, {}});
            expect_key = c == '{';
        } else if (c == '}' || c == ']') {
            if (!open.empty())
                open.pop_back();
            expect_key = false;
        } else if (c == ',' && !open.empty()) {
            if (open.back().array)
                ++open.back().index;
            else
                expect_key = true;
        }
    }
    return std::nullopt;
}

}  // namespace pk
