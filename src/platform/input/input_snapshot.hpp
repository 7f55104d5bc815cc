#pragma once
// What the player did during one frame: touches, mouse, a few keys, the game pads, and the control intents
// the on-screen controls, the keyboard and the pads make of them. Game code reads it through
// `scene.module<InputModule>()->snapshot()`. Positions are window pixels, origin at the top left, +y down.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pk {

enum class TouchPhase : uint8_t { none, began, moved, stationary, ended };

// The keys the game listens to.
enum class Key : uint8_t { w, a, s, d, up, down, left, right, e, space, escape, f11, count };

// The buttons of a game pad, by their place on it: `a` is the lower face button, `b` the right one.
enum class PadButton : uint8_t {
    a,
    b,
    x,
    y,
    back,
    start,
    left_shoulder,
    right_shoulder,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
    count
};

// The sticks of a game pad, each axis -1..1 with +x right and +y down (as the pads report them).
enum class PadAxis : uint8_t { left_x, left_y, right_x, right_y, count };

// Scene-file and recording name of a phase ("began", ...).
const char* touch_phase_name(TouchPhase p);

struct TouchPoint {
    int32_t id = 0;
    TouchPhase phase = TouchPhase::none;
    float x = 0, y = 0;
    constexpr bool operator==(const TouchPoint&) const = default;
};

struct InputSnapshot {
    static constexpr int k_max_touches = 5;

    // Size of the screen the positions refer to.
    float screen_w = 1920, screen_h = 1080;

    // Fingers on the screen this frame, oldest first, including those lifted this frame (phase ended).
    int touch_count = 0;
    std::array<TouchPoint, k_max_touches> touches{};

    // Mouse position, its motion this frame, and the primary (left) button: went down this frame, is held,
    // went up this frame. `mouse_from_touch` marks mouse state that the platform made up from a touch.
    float mouse_x = 0, mouse_y = 0;
    float mouse_dx = 0, mouse_dy = 0;
    bool mouse_down = false, mouse_held = false, mouse_up = false;
    bool mouse_right_held = false;
    bool mouse_from_touch = false;
    // Relative mouse mode: the pointer is captured and only its motion counts.
    bool mouse_relative = false;

    // Keys held, and keys that went down this frame, one bit per Key.
    uint32_t keys_held = 0, keys_down = 0;

    // Game pads: how many are connected, whether one was pulled out this frame, their buttons held and gone
    // down this frame (one bit per PadButton, every pad together), and their sticks (each axis the one of
    // largest tilt among the pads).
    int pad_count = 0;
    bool pad_lost = false;
    uint32_t pad_held = 0, pad_down = 0;
    std::array<float, static_cast<size_t>(PadAxis::count)> pad_axes{};

    // Control intents. move: -1..1, +x right, +y forward. look: degrees this frame, +x turns right,
    // +y looks up. action and pause: pressed this frame.
    float move_x = 0, move_y = 0;
    float look_dx = 0, look_dy = 0;
    bool action_pressed = false, pause_pressed = false;
    // Intents the controls derive from the above (never recorded: a replay derives them again). back: Escape
    // or the pad's B, where a screen has a way back. nav: one step of a menu's focus this frame (-1, 0, 1;
    // +y down), from the D-pad or a flick of the left stick. confirm: the pad's A, which presses the focused
    // button. pad_in_use: the pad was used more recently than the mouse or a finger, so menus show their
    // focus. The controls also set pad_lost when the pad count drops.
    bool back_pressed = false;
    int nav_x = 0, nav_y = 0;
    bool nav_held = false;  // a menu direction is held (stepping this frame or not)
    bool confirm_pressed = false;
    bool pad_in_use = false;

    // Phase of the first touch (none without touches).
    TouchPhase touch_phase() const { return touch_count > 0 ? touches[0].phase : TouchPhase::none; }
    // Position of the first touch (0, 0 without touches).
    float touch_x() const { return touch_count > 0 ? touches[0].x : 0; }
    float touch_y() const { return touch_count > 0 ? touches[0].y : 0; }
    // True while `k` is held.
    bool key_held(Key k) const { return (keys_held >> static_cast<int>(k)) & 1u; }
    // True when `k` went down this frame.
    bool key_down(Key k) const { return (keys_down >> static_cast<int>(k)) & 1u; }
    // Marks `k` held (and, with `went_down`, pressed this frame).
    void press_key(Key k, bool went_down = true) {
        keys_held |= 1u << static_cast<int>(k);
        if (went_down)
            keys_down |= 1u << static_cast<int>(k);
    }
    // True while pad button `b` is held.
    bool pad_button_held(PadButton b) const { return (pad_held >> static_cast<int>(b)) & 1u; }
    // True when pad button `b` went down this frame.
    bool pad_button_down(PadButton b) const { return (pad_down >> static_cast<int>(b)) & 1u; }
    // Marks pad button `b` held (and, with `went_down`, pressed this frame).
    void press_pad_button(PadButton b, bool went_down = true) {
        pad_held |= 1u << static_cast<int>(b);
        if (went_down)
            pad_down |= 1u << static_cast<int>(b);
    }
    // The tilt of stick axis `a`.
    float pad_axis(PadAxis a) const { return pad_axes[static_cast<size_t>(a)]; }
    // Adds a touch (ignored past k_max_touches).
    void add_touch(int32_t id, TouchPhase phase, float x, float y) {
        if (touch_count < k_max_touches)
            touches[touch_count++] = {id, phase, x, y};
    }

    // Field-by-field equality (touches past touch_count are not compared).
    bool operator==(const InputSnapshot& o) const;
};

// One line of text holding every raw field of a snapshot (the derived intents are left out), floats written
// so they read back exactly. The pads' part is written only while a pad is connected or reports anything,
// so a recording without pads reads as it always did.
std::string format_snapshot(const InputSnapshot& s);
// Reads a line written by format_snapshot; throws std::invalid_argument saying what is wrong.
InputSnapshot parse_snapshot(std::string_view line);

}  // namespace pk
