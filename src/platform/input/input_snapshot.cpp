/*
 * Compares snapshots, and turns them into one line of text and back. The writer puts fixed
 * sections behind keywords (screen, touches, mouse, keys, intent and an optional pad), and the
 * reader walks the same sections in the same order, so a change to the layout on one side needs
 * the same change on the other. Flags travel as small numbers whose bit values both sides share.
 * The reader cuts the line into words first, then takes them one by one and throws
 * std::invalid_argument at the first that does not fit.
 */
#include "platform/input/input_snapshot.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/base/charconv.hpp"

namespace pk {

namespace {

// Indexed by the value of TouchPhase, so the order must follow the enum. The words also stand in
// recordings, so renaming one makes existing files unreadable.
constexpr const char* k_phase_names[] = {"none", "began", "moved", "stationary", "ended"};

// Bits of the mouse-button and intent-flag numbers of a recording line.
constexpr unsigned m_down = 1, m_held = 2, m_up = 4, m_right = 8, m_touch = 16, m_relative = 32;
// These bit values are part of the recording format. The reader refuses mouse numbers from 64 and
// intent numbers from 4, so a new bit also needs those limits raised.
constexpr unsigned i_action = 1, i_pause = 2;

// Each put writes its separating space first, so keywords are appended with a leading space and
// the line ends without one.
void put(std::string& out, float f) {
    char buf[32];
    auto r = pk::to_chars(buf, buf + sizeof buf, f);
    out.push_back(' ');
    out.append(buf, r.ptr);
}

// Callers cast flags and bit sets to uint64_t because a plain unsigned would convert equally well
// to all three overloads and the call would be ambiguous.
void put(std::string& out, uint64_t u) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, u);
    out.push_back(' ');
    out.append(buf, r.ptr);
}

void put(std::string& out, int32_t i) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.push_back(' ');
    out.append(buf, r.ptr);
}

// Reads the space-separated words of a line one at a time, saying which word was wrong.
class Words {
public:
    // Runs of spaces, tabs and carriage returns count as one separator, so no empty words arise.
    // The words are views into the given text, which must outlive this object.
    explicit Words(std::string_view s) {
        size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
                ++i;
            size_t b = i;
            while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r')
                ++i;
            if (i > b)
                words_.push_back(s.substr(b, i - b));
        }
    }
    std::string_view next(const char* what) {
        if (pos_ >= words_.size())
            throw std::invalid_argument(std::string("line ends before ") + what);
        return words_[pos_++];
    }
    // The keyword is quoted before it goes to next(), so a short line reports, for example, line
    // ends before "mouse".
    void expect(const char* keyword) {
        std::string quoted = "\"";
        quoted.append(keyword).push_back('"');
        auto w = next(quoted.c_str());
        if (w != keyword)
            throw std::invalid_argument("expected \"" + std::string(keyword) + "\", found \"" +
                                        std::string(w) + "\"");
    }
    // Infinity and NaN are refused along with half-read words. A NaN would also make a snapshot
    // unequal to itself.
    float number(const char* what) {
        auto w = next(what);
        float f = 0;
        auto r = pk::from_chars(w.data(), w.data() + w.size(), f);
        if (r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(f))
            throw std::invalid_argument(std::string(what) + " is \"" + std::string(w) + "\", not a number");
        return f;
    }
    // The type sets the accepted range: an unsigned T refuses "-1", and a value too large for T is
    // an error instead of wrapping round.
    template <class T>
    T integer(const char* what) {
        auto w = next(what);
        T v{};
        auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        if (r.ec != std::errc() || r.ptr != w.data() + w.size())
            throw std::invalid_argument(std::string(what) + " is \"" + std::string(w) + "\", not an integer");
        return v;
    }
    // True when the next word is `keyword`.
    bool next_is(std::string_view keyword) const { return pos_ < words_.size() && words_[pos_] == keyword; }
    // Must come after the last field has been read, since whatever words remain by then are
    // treated as an error.
    void finish() {
        if (pos_ < words_.size())
            throw std::invalid_argument("unexpected \"" + std::string(words_[pos_]) +
                                        "\" at the end of the line");
    }

private:
    std::vector<std::string_view> words_;
    size_t pos_ = 0;
};

}  // namespace

// A value outside the enum gives "?", which parse_snapshot refuses as an unknown phase.
const char* touch_phase_name(TouchPhase p) {
    auto i = static_cast<size_t>(p);
    return i < std::size(k_phase_names) ? k_phase_names[i] : "?";
}

bool InputSnapshot::operator==(const InputSnapshot& o) const {
    if (touch_count != o.touch_count)
        return false;
    for (int i = 0; i < touch_count; ++i)
        if (!(touches[i] == o.touches[i]))
            return false;
    // Fields are listed by hand, so a new one has to be added here or differences in it go
    // unnoticed. The derived intents count as well, although format_snapshot omits them: a
    // snapshot with back_pressed set does not equal the one parsed from its own line.
    return screen_w == o.screen_w && screen_h == o.screen_h && mouse_x == o.mouse_x && mouse_y == o.mouse_y &&
           mouse_dx == o.mouse_dx && mouse_dy == o.mouse_dy && mouse_down == o.mouse_down &&
           mouse_held == o.mouse_held && mouse_up == o.mouse_up && mouse_right_held == o.mouse_right_held &&
           mouse_from_touch == o.mouse_from_touch && mouse_relative == o.mouse_relative &&
           keys_held == o.keys_held && keys_down == o.keys_down && move_x == o.move_x && move_y == o.move_y &&
           look_dx == o.look_dx && look_dy == o.look_dy && action_pressed == o.action_pressed &&
           pause_pressed == o.pause_pressed && pad_count == o.pad_count && pad_held == o.pad_held &&
           pad_down == o.pad_down && pad_axes == o.pad_axes && back_pressed == o.back_pressed &&
           nav_x == o.nav_x && nav_y == o.nav_y && nav_held == o.nav_held &&
           confirm_pressed == o.confirm_pressed && pad_in_use == o.pad_in_use && pad_lost == o.pad_lost;
}

std::string format_snapshot(const InputSnapshot& s) {
    std::string out = "screen";
    put(out, s.screen_w);
    put(out, s.screen_h);
    out += " touches";
    // The count comes first because it tells the reader how many groups of id, phase, x and y
    // follow.
    put(out, static_cast<int32_t>(s.touch_count));
    for (int i = 0; i < s.touch_count; ++i) {
        const TouchPoint& t = s.touches[i];
        put(out, t.id);
        out.push_back(' ');
        out += touch_phase_name(t.phase);
        put(out, t.x);
        put(out, t.y);
    }
    out += " mouse";
    put(out, s.mouse_x);
    put(out, s.mouse_y);
    put(out, s.mouse_dx);
    put(out, s.mouse_dy);
    // A frame in which the left button goes down and is held gives 1 + 2 = 3, and 3 + 16 = 19 when
    // a touch caused it.
    unsigned mb = (s.mouse_down ? m_down : 0u) | (s.mouse_held ? m_held : 0u) | (s.mouse_up ? m_up : 0u) |
                  (s.mouse_right_held ? m_right : 0u) | (s.mouse_from_touch ? m_touch : 0u) |
                  (s.mouse_relative ? m_relative : 0u);
    put(out, static_cast<uint64_t>(mb));
    out += " keys";
    put(out, static_cast<uint64_t>(s.keys_held));
    put(out, static_cast<uint64_t>(s.keys_down));
    out += " intent";
    put(out, s.move_x);
    put(out, s.move_y);
    put(out, s.look_dx);
    put(out, s.look_dy);
    put(out, static_cast<uint64_t>((s.action_pressed ? i_action : 0u) | (s.pause_pressed ? i_pause : 0u)));
    // pad_lost is tested separately below because pulling out the only pad leaves the count at 0,
    // and the loss would otherwise go unrecorded.
    const bool any_axis = std::any_of(s.pad_axes.begin(), s.pad_axes.end(), [](float a) { return a != 0; });
    if (s.pad_count != 0 || s.pad_lost || s.pad_held != 0 || s.pad_down != 0 || any_axis) {
        out += " pad";
        put(out, static_cast<int32_t>(s.pad_count));
        put(out, static_cast<uint64_t>(s.pad_lost ? 1 : 0));
        put(out, static_cast<uint64_t>(s.pad_held));
        put(out, static_cast<uint64_t>(s.pad_down));
        for (float a : s.pad_axes)
            put(out, a);
    }
    return out;
}

InputSnapshot parse_snapshot(std::string_view line) {
    Words w(line);
    InputSnapshot s;
    w.expect("screen");
    s.screen_w = w.number("the screen width");
    s.screen_h = w.number("the screen height");
    w.expect("touches");
    int n = w.integer<int>("the touch count");
    // Checked before the loop, which indexes the fixed array of touches with this count.
    if (n < 0 || n > InputSnapshot::k_max_touches)
        throw std::invalid_argument("touch count " + std::to_string(n) + " is outside 0.." +
                                    std::to_string(InputSnapshot::k_max_touches));
    s.touch_count = n;
    for (int i = 0; i < n; ++i) {
        TouchPoint& t = s.touches[i];
        t.id = w.integer<int32_t>("a touch id");
        auto ph = w.next("a touch phase");
        bool found = false;
        // The position of the matching name is the value of the phase.
        for (size_t k = 0; k < std::size(k_phase_names); ++k)
            if (ph == k_phase_names[k]) {
                t.phase = static_cast<TouchPhase>(k);
                found = true;
            }
        if (!found)
            throw std::invalid_argument("unknown touch phase \"" + std::string(ph) + "\"");
        t.x = w.number("a touch x");
        t.y = w.number("a touch y");
    }
    w.expect("mouse");
    s.mouse_x = w.number("the mouse x");
    s.mouse_y = w.number("the mouse y");
    s.mouse_dx = w.number("the mouse dx");
    s.mouse_dy = w.number("the mouse dy");
    auto mb = w.integer<unsigned>("the mouse buttons");
    // The six mouse bits add up to 63, so 64 is the first number with a bit that has no meaning
    // here.
    if (mb >= 64)
        throw std::invalid_argument("mouse buttons " + std::to_string(mb) + " has unknown bits");
    // Any bit left by the mask becomes true: 19 sets mouse_down, mouse_held and mouse_from_touch,
    // and leaves the other three false.
    s.mouse_down = mb & m_down;
    s.mouse_held = mb & m_held;
    s.mouse_up = mb & m_up;
    s.mouse_right_held = mb & m_right;
    s.mouse_from_touch = mb & m_touch;
    s.mouse_relative = mb & m_relative;
    w.expect("keys");
    s.keys_held = w.integer<uint32_t>("the keys held");
    s.keys_down = w.integer<uint32_t>("the keys pressed");
    // With 12 keys this is 4095, so 4096 is the first value refused. The shift needs Key::count to
    // stay below 32.
    constexpr uint32_t all_keys = (1u << static_cast<int>(Key::count)) - 1;
    if ((s.keys_held | s.keys_down) & ~all_keys)
        throw std::invalid_argument("keys have unknown bits");
    w.expect("intent");
    s.move_x = w.number("the move x");
    s.move_y = w.number("the move y");
    s.look_dx = w.number("the look dx");
    s.look_dy = w.number("the look dy");
    auto ib = w.integer<unsigned>("the intent flags");
    if (ib >= 4)
        throw std::invalid_argument("intent flags " + std::to_string(ib) + " has unknown bits");
    s.action_pressed = ib & i_action;
    s.pause_pressed = ib & i_pause;
    // Only peeks, because the section is optional. Without it the pad fields keep their defaults,
    // and any other word here is reported by finish().
    if (w.next_is("pad")) {
        w.expect("pad");
        int pads = w.integer<int>("the pad count");
        if (pads < 0 || pads > 16)
            throw std::invalid_argument("pad count " + std::to_string(pads) + " is outside 0..16");
        s.pad_count = pads;
        auto lost = w.integer<unsigned>("the pad lost flag");
        if (lost > 1)
            throw std::invalid_argument("pad lost flag " + std::to_string(lost) + " is not 0 or 1");
        s.pad_lost = lost == 1;
        s.pad_held = w.integer<uint32_t>("the pad buttons held");
        s.pad_down = w.integer<uint32_t>("the pad buttons pressed");
        constexpr uint32_t all_buttons = (1u << static_cast<int>(PadButton::count)) - 1;
        if ((s.pad_held | s.pad_down) & ~all_buttons)
            throw std::invalid_argument("pad buttons have unknown bits");
        // Reads as many axes as the array holds, in the order they were written, so adding a
        // PadAxis makes existing lines with a pad section too short.
        for (float& a : s.pad_axes) {
            a = w.number("a pad stick axis");
            if (a < -1 || a > 1)
                throw std::invalid_argument("a pad stick axis of " + std::to_string(a) + " is outside -1..1");
        }
    }
    w.finish();
    return s;
}

}  // namespace pk
