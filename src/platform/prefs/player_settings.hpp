#pragma once
// The player's own settings: volumes, look, joystick, text size, contrast, captions, graphics and the
// keyboard layout. Each is an integer in the progress store under a key starting with "settings.", which
// no key of the game's own can collide with. They are read once when the run starts (a bad stored value
// is clamped or ignored with a log line naming the key, never fatal), written when the player changes
// one, and pushed to the modules they affect at once.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/frame_hooks.hpp"
#include "platform/input/keymap.hpp"

namespace pk {

class InputModule;
class Log;
class ProgressStore;
class Renderer;
class UiSystem;

// How a setting's value reads on the screen.
enum class SettingFormat { percent, on_off, side, text_size, render_scale };

// One setting with a fixed list of choices, in the order the screen steps through them.
struct SettingSpec {
    std::string_view key;  // store key, "settings.music_volume"
    std::vector<int> choices;
    int fallback;  // the value before the player changed it
    SettingFormat format;
};

class PlayerSettings : public EngineModule {
public:
    static constexpr std::string_view k_prefix = "settings.";

    // Keys of the choice settings.
    static constexpr std::string_view music_volume = "settings.music_volume";
    static constexpr std::string_view effects_volume = "settings.effects_volume";
    static constexpr std::string_view captions = "settings.captions";
    static constexpr std::string_view look_sensitivity = "settings.look_sensitivity";
    static constexpr std::string_view invert_look = "settings.invert_look";
    static constexpr std::string_view joystick_size = "settings.joystick_size";
    static constexpr std::string_view joystick_opacity = "settings.joystick_opacity";
    static constexpr std::string_view joystick_side = "settings.joystick_side";  // 0 left, 1 right
    static constexpr std::string_view text_size = "settings.text_size";          // percent
    static constexpr std::string_view high_contrast = "settings.high_contrast";
    // Read by the renderer: percent of the window for the 3D view (0 adaptive), and shadows on or off.
    static constexpr std::string_view render_scale = "settings.render_scale";
    static constexpr std::string_view shadows = "settings.shadows";

    // Settings read from `store` now; they go to `input`, `ui` and `renderer` (any may be null) right away
    // and whenever one changes. Problems with stored values are logged to `log`.
    PlayerSettings(ProgressStore& store, Log& log, InputModule* input, UiSystem* ui,
                   Renderer* renderer = nullptr);

    // Every choice setting, in the order the screen shows them.
    static std::span<const SettingSpec> specs();
    // The choice setting stored under `key`, or null.
    static const SettingSpec* spec(std::string_view key);
    // Store key of a key binding ("settings.key_forward").
    static std::string key_binding_key(KeyAction a);

    // Current value of a choice setting; throws std::invalid_argument for an unknown key.
    int get(std::string_view key) const;
    // Sets a choice setting to the choice nearest `value`, stores and applies it; returns what was set.
    int set(std::string_view key, int value);
    // Moves a choice setting `direction` choices on (+1 next, -1 previous), stopping at the ends; toggles
    // (two choices) flip either way. Returns the new value.
    int step(std::string_view key, int direction);
    // The value as the screen shows it ("80%", "ON", "AUTO", "LARGE").
    static std::string format(const SettingSpec& s, int value);

    // The keyboard layout as set.
    const Keymap& keymap() const { return keymap_; }
    // Binds an action to a key, stores and applies it; the reason when refused (a conflict), nothing changed.
    std::optional<std::string> bind_key(KeyAction a, int scancode);
    // Every setting and key binding back to its default, stored and applied.
    void restore_defaults();

    // Pushes the current values to the modules.
    void apply();

private:
    void load();
    void save(std::string_view key, int value);
    static int nearest(const SettingSpec& s, int value);
    ProgressStore& store_;
    Log& log_;
    InputModule* input_;
    UiSystem* ui_;
    Renderer* renderer_;
    std::vector<int> values_;  // by spec index
    Keymap keymap_;
};

// Adds PlayerSettings to the run, wired to the run's input and user-interface modules when present.
PlayerSettings& install_player_settings(class Engine& engine);

}  // namespace pk
