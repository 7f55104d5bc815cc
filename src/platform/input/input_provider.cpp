/*
 * Plays back, queues and records the raw input of single frames. The recorder writes each snapshot
 * as one numbered text line between a header and a closing count, and the replay parses the whole
 * recording in its constructor, so a damaged one fails before the first frame is fed. Both leave
 * the snapshot part of a line to format_snapshot and parse_snapshot and deal only with the frame
 * number and time themselves. The queue and the replay hand out one stored frame per fill, and
 * leave the snapshot as it came once they run dry.
 */
#include "platform/input/input_provider.hpp"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/base/charconv.hpp"
#include "platform/base/error.hpp"
#include "platform/base/input_file.hpp"

namespace pk {

namespace {

constexpr std::string_view k_magic = "prankster-input";

// std::getline keeps the carriage return of a CRLF line, which would otherwise cling to the last
// word and make "1\r" fail as a number.
std::string_view trim_cr(std::string_view s) {
    if (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    return s;
}

// Splits off the first space-separated word of `s`.
std::string_view take_word(std::string_view& s) {
    // An empty result means that no word is left, which the parser uses to refuse extra words. The
    // rest keeps its leading spaces, which the next call skips.
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) {
        s = {};
        return {};
    }
    size_t e = s.find(' ', b);
    std::string_view w = s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    s = e == std::string_view::npos ? std::string_view{} : s.substr(e);
    return w;
}

template <class T>
bool to_number(std::string_view w, T& out) {
    // The number must fill the whole word, so "12x" is refused instead of being read as 12.
    auto r = pk::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

}  // namespace

void QueuedInput::tap(float x, float y, int32_t id) {
    InputSnapshot down;
    down.add_touch(id, TouchPhase::began, x, y);
    InputSnapshot up;
    up.add_touch(id, TouchPhase::ended, x, y);
    push(down);
    push(up);
}

void QueuedInput::fill(InputSnapshot& snapshot, Scene&) {
    if (frames_.empty())
        return;
    // The assignment below replaces every field, including the size, so the module's size is saved
    // first and put back after.
    float w = snapshot.screen_w, h = snapshot.screen_h;
    snapshot = frames_.front();
    snapshot.screen_w = w;
    snapshot.screen_h = h;
    frames_.pop_front();
}

InputRecorder::InputRecorder(std::filesystem::path file) : file_(std::move(file)) {
    out_.open(file_, std::ios::out | std::ios::trunc);
    if (!out_)
        throw EngineError("cannot create the input recording " + file_.string());
    out_ << k_magic << ' ' << k_version << '\n';
}

InputRecorder::~InputRecorder() {
    try {
        finish();
    } catch (...) {
        // A destructor cannot report; finish() is the place that throws.
    }
}

void InputRecorder::write(const InputSnapshot& s, double dt) {
    if (finished_)
        return;
    char buf[32];
    // A stream would round the time to six digits by default, so it is formatted separately.
    auto r = pk::to_chars(buf, buf + sizeof buf, dt);
    out_ << "frame " << frames_ << " dt " << std::string_view(buf, static_cast<size_t>(r.ptr - buf)) << ' '
         << format_snapshot(s) << '\n';
    if (!out_)
        throw EngineError("cannot write the input recording " + file_.string());
    // Counted only after a successful write, so the next line's number and the closing count match
    // the lines before them.
    ++frames_;
}

void InputRecorder::finish() {
    if (finished_)
        return;
    // Set before anything can throw, so the destructor does not try again after a failed finish.
    finished_ = true;
    out_ << "end " << frames_ << '\n';
    out_.close();
    // Checked after the close because closing flushes the buffered text, and that can fail too.
    if (!out_)
        throw EngineError("cannot write the input recording " + file_.string());
}

ReplayInput::ReplayInput(std::filesystem::path file) : file_(std::move(file)) {
    std::string text;
    if (const auto why = read_input_file(file_, text))
        throw EngineError("cannot open the input recording " + file_.string() + ": it " + *why);
    std::istringstream in(text);
    parse(in);
}

ReplayInput::ReplayInput(const std::string& text, std::filesystem::path source) : file_(std::move(source)) {
    std::istringstream in(text);
    parse(in);
}

void ReplayInput::parse(std::istream& in) {
    std::string raw;
    size_t line_no = 0;
    // Every call throws, and the code after each check relies on that. The line number is captured
    // by reference, so the message names the line being read.
    auto fail = [&](const std::string& what) -> void {
        throw EngineError(file_.string() + ":" + std::to_string(line_no) + ": " + what);
    };

    ++line_no;
    if (!std::getline(in, raw))
        fail("empty file, expected the header \"prankster-input 1\"");
    {
        std::string_view rest = trim_cr(raw);
        std::string_view magic = take_word(rest);
        std::string_view ver = take_word(rest);
        int v = 0;
        if (magic != k_magic || !to_number(ver, v) || !take_word(rest).empty())
            fail("not an input recording (expected the header \"prankster-input 1\")");
        if (v != InputRecorder::k_version)
            fail("recording version " + std::to_string(v) + " is not supported (this build reads version " +
                 std::to_string(InputRecorder::k_version) + ")");
    }

    bool ended = false;
    while (std::getline(in, raw)) {
        ++line_no;
        std::string_view rest = trim_cr(raw);
        if (ended)
            fail("text after the closing \"end\" line");
        std::string_view kw = take_word(rest);
        if (kw == "end") {
            uint64_t n = 0;
            if (!to_number(take_word(rest), n) || !take_word(rest).empty())
                fail("expected \"end\" and the frame count");
            // Frames count from 0, so a file whose last line is "frame 2" must close with "end 3".
            if (n != frames_.size())
                fail("the closing line counts " + std::to_string(n) + " frames but the file holds " +
                     std::to_string(frames_.size()));
            ended = true;
            continue;
        }
        if (kw != "frame")
            fail(kw.empty() ? "empty line" : "expected \"frame\", found \"" + std::string(kw) + "\"");
        uint64_t index = 0;
        if (!to_number(take_word(rest), index))
            fail("expected the frame number after \"frame\"");
        // The number must equal the count of frames read so far, which catches lost, repeated and
        // reordered lines.
        if (index != frames_.size())
            fail("frame " + std::to_string(index) + " where frame " + std::to_string(frames_.size()) +
                 " was expected");
        double dt = 0;
        if (take_word(rest) != "dt" || !to_number(take_word(rest), dt) || !std::isfinite(dt) || dt < 0)
            fail("expected \"dt\" and the frame time");
        try {
            frames_.push_back({dt, parse_snapshot(rest)});
        } catch (const std::invalid_argument& e) {
            fail(e.what());
        }
    }
    // The number is raised by one so that the error points to where the closing line was expected.
    if (!ended) {
        ++line_no;
        fail("the recording stops without its closing \"end\" line (cut short?)");
    }
}

void ReplayInput::fill(InputSnapshot& snapshot, Scene&) {
    if (next_ >= frames_.size())
        return;
    // Unlike the queue, this also brings back the recorded screen size, which the recorded
    // positions refer to. It moves next_ on, so next_dt() must be read before this call to get the
    // time of the frame it feeds.
    snapshot = frames_[next_++].snapshot;
}

}  // namespace pk
