/*
 * Turns SDL scancodes into the Key values the controls read, trying a table of rebindable actions
 * first and a fixed switch after it. The constant tables and bound_ are all indexed by KeyAction,
 * so their order has to follow that enum. bind() keeps the rule key_of() leans on: no two actions
 * share a scancode, and no action holds a fixed key.
 */
#include "platform/input/keymap.hpp"

#include <SDL2/SDL.h>

namespace pk {

namespace {

// The Key each action sets: the controls read these.
constexpr std::array<Key, Keymap::k_actions> k_action_keys{Key::w, Key::s, Key::a,
                                                           Key::d, Key::e, Key::escape};
constexpr std::array<SDL_Scancode, Keymap::k_actions> k_defaults{
    SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_E, SDL_SCANCODE_ESCAPE};
constexpr std::array<const char*, Keymap::k_actions> k_names{"forward", "back",   "left",
                                                             "right",   "action", "pause"};

// Keys that always mean the same thing, whatever the bindings.
Key fixed_key(int scancode) {
    switch (scancode) {
    case SDL_SCANCODE_UP:
        return Key::up;
    case SDL_SCANCODE_DOWN:
        return Key::down;
    case SDL_SCANCODE_LEFT:
        return Key::left;
    case SDL_SCANCODE_RIGHT:
        return Key::right;
    case SDL_SCANCODE_SPACE:
        return Key::space;
    case SDL_SCANCODE_AC_BACK:
        return Key::escape;  // a phone's back key pauses like Escape
    case SDL_SCANCODE_F11:
        return Key::f11;
    default:
        return Key::count;
    }
}

}  // namespace

Keymap::Keymap() {
    reset();
}

int Keymap::default_scancode(KeyAction a) {
    return k_defaults[static_cast<size_t>(a)];
}

void Keymap::reset() {
    for (size_t i = 0; i < k_actions; ++i)
        bound_[i] = k_defaults[i];
}

// A refusal returns its text before bound_ is touched; success returns nullopt. With the defaults,
// binding back to W gives "W is already forward", while binding forward to W again passes, since
// the loop skips the action itself.
std::optional<std::string> Keymap::bind(KeyAction a, int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES || key_name(scancode) == "?")
        return "key " + std::to_string(scancode) + " is not a key of this keyboard";
    if (fixed_key(scancode) != Key::count)
        return key_name(scancode) + " is kept for its own use";
    for (size_t i = 0; i < k_actions; ++i)
        if (i != static_cast<size_t>(a) && bound_[i] == scancode)
            return key_name(scancode) + " is already " + k_names[i];
    bound_[static_cast<size_t>(a)] = scancode;
    return std::nullopt;
}

Key Keymap::key_of(int scancode) const {
    for (size_t i = 0; i < k_actions; ++i)
        if (bound_[i] == scancode)
            return k_action_keys[i];
    return fixed_key(scancode);
}

std::string Keymap::key_name(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return "?";
    const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    // SDL returns an empty name for a scancode it has no name for; bind() relies on the "?" to
    // refuse it.
    return n && *n ? n : "?";
}

int Keymap::scancode_of(std::string_view name) {
    // SDL needs a terminated string, which a string_view does not promise.
    std::string s(name);
    SDL_Scancode sc = SDL_GetScancodeFromName(s.c_str());
    return sc == SDL_SCANCODE_UNKNOWN ? 0 : static_cast<int>(sc);
}

const char* Keymap::action_name(KeyAction a) {
    return k_names[static_cast<size_t>(a)];
}

}  // namespace pk
