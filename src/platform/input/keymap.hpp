#pragma once
// Which keyboard key does what. Six actions can be moved to another key; the arrows, Space (action), the
// phone's back key (pause) and F11 always keep their meaning, so a player who rebinds badly can still walk
// and pause. Keys are platform scancodes (positions on the keyboard, not letters), stored as integers.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/input_snapshot.hpp"

namespace pk {

enum class KeyAction : uint8_t { forward, back, left, right, action, pause, count };

class Keymap {
public:
    static constexpr size_t k_actions = static_cast<size_t>(KeyAction::count);

    // The default layout: W, S, A, D, E and Escape.
    Keymap();

    // The scancode bound to `a`.
    int scancode(KeyAction a) const { return bound_[static_cast<size_t>(a)]; }
    // The default scancode of `a`.
    static int default_scancode(KeyAction a);
    // Binds `a` to `scancode`. Refused (nullopt, nothing changes) with the reason when the key is unknown,
    // is kept for another use, or is bound to another action: the reason names the key and that action.
    std::optional<std::string> bind(KeyAction a, int scancode);
    // Every action back to its default key.
    void reset();

    // What a key press means: the Key the controls read for a scancode, or Key::count when none.
    Key key_of(int scancode) const;

    // The key's name as printed on a keyboard ("W", "Escape"); "?" for an unknown one.
    static std::string key_name(int scancode);
    // The scancode of a key name, or 0 when there is none.
    static int scancode_of(std::string_view name);
    // The action's name in the store and on the screen ("forward").
    static const char* action_name(KeyAction a);

private:
    std::array<int, k_actions> bound_{};
};

}  // namespace pk
