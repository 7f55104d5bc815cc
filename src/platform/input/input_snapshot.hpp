#pragma once
// What the player did during one frame: touches, mouse, a few keys, and the control intents the on-screen
// controls and the keyboard make of them. Game code reads it through
// `scene.module<InputModule>()->snapshot()`. Positions are window pixels, origin at the top left, +y down.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pk {

enum class TouchPhase : uint8_t { none, began, moved, stationary, ended };

// The keys the game listens to.
enum class Key : uint8_t { w, a, s, d, up, down, left, right, e, space, escape, f11, count };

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

    // Control intents. move: -1..1, +x right, +y forward. look: degrees this frame, +x turns right,
    // +y looks up. action and pause: pressed this frame.
    float move_x = 0, move_y = 0;
    float look_dx = 0, look_dy = 0;
    bool action_pressed = false, pause_pressed = false;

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
    // Adds a touch (ignored past k_max_touches).
    void add_touch(int32_t id, TouchPhase phase, float x, float y) {
        if (touch_count < k_max_touches)
            touches[touch_count++] = {id, phase, x, y};
    }

    // Field-by-field equality (touches past touch_count are not compared).
    bool operator==(const InputSnapshot& o) const;
};

// One line of text holding every field of a snapshot, floats written so they read back exactly.
std::string format_snapshot(const InputSnapshot& s);
// Reads a line written by format_snapshot; throws std::invalid_argument saying what is wrong.
InputSnapshot parse_snapshot(std::string_view line);

}  // namespace pk
