/*
 * Keeps a player's integer settings in step across three places: values_ in memory, the progress
 * store and the modules that use them. The constructor starts from the table's fallbacks, lays the
 * stored values over them and applies the result. Later changes take the same path: memory first,
 * then the store, then apply. values_ runs parallel to the table, so a setting's position in the
 * table is its index there. The install function finds the target modules and connects captions to
 * audio.
 */
#include "platform/prefs/player_settings.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/app/log.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input_module.hpp"
#include "platform/prefs/captions.hpp"
#include "platform/render/renderer.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace pk {

namespace {

// Both ends are included when the step lands on `to`: range(60, 160, 20) gives 60, 80, 100, 120,
// 140, 160. The step must be positive, because the loop ends only when x passes `to`.
std::vector<int> range(int from, int to, int step) {
    std::vector<int> v;
    for (int x = from; x <= to; x += step)
        v.push_back(x);
    return v;
}

// Built on first use and never changed, so pointers and references into it stay valid. Each
// fallback has to be one of its row's choices, because step() looks the current value up among
// them.
const std::vector<SettingSpec>& table() {
    static const std::vector<SettingSpec> t{
        {PlayerSettings::music_volume, range(0, 100, 10), 100, SettingFormat::percent},
        {PlayerSettings::effects_volume, range(0, 100, 10), 100, SettingFormat::percent},
        {PlayerSettings::captions, {0, 1}, 0, SettingFormat::on_off},
        {PlayerSettings::look_sensitivity,
         {25, 50, 75, 100, 125, 150, 200, 250, 300},
         100,
         SettingFormat::percent},
        {PlayerSettings::invert_look, {0, 1}, 0, SettingFormat::on_off},
        {PlayerSettings::joystick_size, range(60, 160, 20), 100, SettingFormat::percent},
        {PlayerSettings::joystick_opacity, range(20, 100, 20), 100, SettingFormat::percent},
        {PlayerSettings::joystick_side, {0, 1}, 0, SettingFormat::side},
        {PlayerSettings::text_size, {100, 125, 150}, 100, SettingFormat::text_size},
        {PlayerSettings::high_contrast, {0, 1}, 0, SettingFormat::on_off},
        {PlayerSettings::render_scale, {0, 50, 60, 70, 80, 90, 100}, 0, SettingFormat::render_scale},
        {PlayerSettings::shadows, {0, 1}, 1, SettingFormat::on_off},
    };
    return t;
}

// Throws for an unknown key, so get, set and step fail before they change anything.
size_t index_of(std::string_view key) {
    const auto& t = table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].key == key)
            return i;
    throw std::invalid_argument("unknown setting \"" + std::string(key) + "\"");
}

std::string choices_text(const SettingSpec& s) {
    std::string out;
    for (int c : s.choices)
        out += (out.empty() ? "" : ", ") + std::to_string(c);
    return out;
}

}  // namespace

PlayerSettings::PlayerSettings(ProgressStore& store, Log& log, SettingTargets targets)
    : store_(store), log_(log), to_(targets) {
    // One slot per table row must exist before load() writes by index; a setting the store lacks
    // keeps this fallback.
    for (const SettingSpec& s : table())
        values_.push_back(s.fallback);
    load();
    apply();
}

std::span<const SettingSpec> PlayerSettings::specs() {
    return table();
}

// Returns null where index_of throws, which lets load() go on to try the key as a key binding.
const SettingSpec* PlayerSettings::spec(std::string_view key) {
    for (const SettingSpec& s : table())
        if (s.key == key)
            return &s;
    return nullptr;
}

std::string PlayerSettings::key_binding_key(KeyAction a) {
    return std::string(k_prefix) + "key_" + Keymap::action_name(a);
}

// The comparison is strict, so a tie goes to the earlier choice: a look sensitivity of 175 lies 25
// from both 150 and 200 and becomes 150. The list of choices must not be empty.
int PlayerSettings::nearest(const SettingSpec& s, int value) {
    int best = s.choices.front();
    for (int c : s.choices)
        if (std::abs(static_cast<long>(c) - value) < std::abs(static_cast<long>(best) - value))
            best = c;
    return best;
}

void PlayerSettings::load() {
    // Walks what is stored rather than the table, so leftover or misspelled settings keys get a
    // warning too.
    for (const auto& [key, value] : store_.entries()) {
        if (!key.starts_with(k_prefix))
            continue;
        if (const SettingSpec* s = spec(key)) {
            // A stored music volume of 73 becomes 70 with a warning. Only memory is corrected
            // here; the store keeps 73 until the setting is next saved.
            int v = nearest(*s, value);
            if (v != value)
                log_.warning(key + ": stored value " + std::to_string(value) + " is not one of " +
                             choices_text(*s) + "; using " + std::to_string(v));
            values_[index_of(key)] = v;
            continue;
        }
        bool binding = false;
        for (size_t i = 0; i < Keymap::k_actions; ++i) {
            auto a = static_cast<KeyAction>(i);
            if (key != key_binding_key(a))
                continue;
            binding = true;
            // bind returns a reason when it refuses, and the warning then names the key the action
            // still has.
            if (auto refused = keymap_.bind(a, value))
                log_.warning(key + ": stored key " + std::to_string(value) + " ignored (" + *refused +
                             "); using " + Keymap::key_name(keymap_.scancode(a)));
        }
        if (!binding)
            log_.warning(key + ": unknown setting, ignored");
    }
}

int PlayerSettings::get(std::string_view key) const {
    return values_[index_of(key)];
}

// A StoreError ends here as a warning, so callers go on to apply the value.
void PlayerSettings::save(std::string_view key, int value) {
    // A store that cannot be written keeps what it had; the setting still holds for this run.
    try {
        store_.set(key, value);
    } catch (const StoreError& e) {
        log_.warning(std::string(key) + ": not saved (" + e.what() + ")");
    }
}

int PlayerSettings::set(std::string_view key, int value) {
    size_t i = index_of(key);
    // Snapping to a listed choice keeps values_ limited to values that step() can find again.
    int v = nearest(table()[i], value);
    values_[i] = v;
    save(key, v);
    apply();
    return v;
}

int PlayerSettings::step(std::string_view key, int direction) {
    size_t i = index_of(key);
    const SettingSpec& s = table()[i];
    auto it = std::find(s.choices.begin(), s.choices.end(), values_[i]);
    auto at = static_cast<long>(it - s.choices.begin());
    long n = static_cast<long>(s.choices.size());
    // With two choices the index flips whatever the direction: 0 becomes 1 and 1 becomes 0.
    // Otherwise only the sign of direction counts and the index is clamped: text size 150 is at
    // index 2 of 3, so +1 gives 3, cut back to 2.
    long next = n == 2 ? 1 - at : std::clamp(at + (direction > 0 ? 1 : direction < 0 ? -1 : 0), 0L, n - 1);
    return set(key, s.choices[static_cast<size_t>(next)]);
}

std::string PlayerSettings::format(const SettingSpec& s, int value) {
    switch (s.format) {
    case SettingFormat::percent:
        return std::to_string(value) + "%";
    case SettingFormat::on_off:
        return value ? "ON" : "OFF";
    case SettingFormat::side:
        return value ? "RIGHT" : "LEFT";
    case SettingFormat::text_size:
        // Thresholds rather than exact matches: 100 reads NORMAL, 125 LARGE and 150 LARGEST.
        return value >= 150 ? "LARGEST" : value >= 125 ? "LARGE" : "NORMAL";
    case SettingFormat::render_scale:
        return value == 0 ? "AUTO" : std::to_string(value) + "%";
    }
    return std::to_string(value);
}

std::optional<std::string> PlayerSettings::bind_key(KeyAction a, int scancode) {
    // Leaving here on a refusal keeps the store and the modules on the old key.
    if (auto refused = keymap_.bind(a, scancode))
        return refused;
    save(key_binding_key(a), scancode);
    apply();
    return std::nullopt;
}

// Writes the defaults over the stored values instead of removing the keys. The keymap is reset
// first because the second loop saves the scancodes it then holds. Saving directly, not through
// set(), means the modules are updated once, at the end.
void PlayerSettings::restore_defaults() {
    keymap_.reset();
    for (size_t i = 0; i < table().size(); ++i) {
        values_[i] = table()[i].fallback;
        save(table()[i].key, values_[i]);
    }
    for (size_t i = 0; i < Keymap::k_actions; ++i) {
        auto a = static_cast<KeyAction>(i);
        save(key_binding_key(a), keymap_.scancode(a));
    }
    apply();
}

// Pushes the whole set whichever value changed, and skips targets that are null. Percentages
// become factors here: 150 turns into 1.5.
void PlayerSettings::apply() {
    if (to_.input) {
        PlayerControls& c = to_.input->control_settings().player;
        c.look_sensitivity = static_cast<float>(get(look_sensitivity)) / 100.0f;
        c.invert_look = get(invert_look) != 0;
        c.joystick_scale = static_cast<float>(get(joystick_size)) / 100.0f;
        c.joystick_opacity = static_cast<float>(get(joystick_opacity)) / 100.0f;
        // A joystick on the right (1) means left-handed; the user interface gets the same flag
        // below, so both must follow this one setting.
        c.left_handed = get(joystick_side) != 0;
        to_.input->keymap() = keymap_;
    }
    if (to_.ui) {
        UiLook look;
        look.text_scale = static_cast<float>(get(text_size)) / 100.0f;
        look.high_contrast = get(high_contrast) != 0;
        look.left_handed = get(joystick_side) != 0;
        to_.ui->set_look(look);
    }
    if (to_.captions)
        to_.captions->set_enabled(get(captions) != 0);
    if (to_.renderer)
        to_.renderer->set_player_choices(get(render_scale), get(shadows) != 0);
    if (to_.audio) {
        to_.audio->set_bus_volume(AudioBus::music, static_cast<float>(get(music_volume)) / 100.0f);
        to_.audio->set_bus_volume(AudioBus::effect, static_cast<float>(get(effects_volume)) / 100.0f);
    }
}

// Call this after the input, user interface, audio and renderer modules have been added: the list
// is searched once, and a module added later gets no settings.
PlayerSettings& install_player_settings(Engine& engine, const std::filesystem::path& captions) {
    SettingTargets to;
    for (EngineModule* m : engine.context().modules) {
        if (auto* i = dynamic_cast<InputModule*>(m))
            to.input = i;
        if (auto* u = dynamic_cast<UiSystem*>(m))
            to.ui = u;
        if (auto* a = dynamic_cast<AudioSystem*>(m))
            to.audio = a;
        if (auto* r = dynamic_cast<Renderer*>(m))
            to.renderer = r;
    }
    auto table = std::make_unique<Captions>();
    // A data folder without a table (a test's) simply has no captions.
    if (std::filesystem::exists(captions))
        table->set_table(Captions::read_table(captions));
    // The target must be set before PlayerSettings is built, since its constructor already applies
    // the stored captions choice. The play listener keeps this raw pointer, so the Captions module
    // has to live as long as audio can call it.
    Captions* lines = to.captions = &engine.add_module(std::move(table));
    if (to.audio)
        to.audio->set_play_listener(
            [lines](Scene& scene, const SoundEvent& e) { lines->heard(scene, e.clip, e.from); });
    return engine.add_module(std::make_unique<PlayerSettings>(engine.store(), engine.log(), to));
}

}  // namespace pk
