/*
 * Drives the settings pages: rows that step a value, rows that rebind a key, and the screen that
 * holds them. The rows keep no copy of a setting; they change the scene's PlayerSettings module
 * and then read it back into their text, so the text shows what was really kept. Because of that,
 * a change made elsewhere, such as restoring the defaults, needs a refresh of the rows. Resetting
 * progress goes past the settings to the store and reloads the scene.
 */
#include "flow/settings_screen.hpp"

#include <algorithm>

#include "platform/app/log.hpp"
#include "platform/base/error.hpp"
#include "platform/input/input_module.hpp"
#include "platform/prefs/player_settings.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"

namespace {

// Null when the scene has no such module; callers check for it and then leave the settings and
// their text unchanged.
pk::PlayerSettings* settings_of(pk::Component& c) {
    return c.scene().module<pk::PlayerSettings>();
}

void say(pk::Text* t, std::string s) {
    if (t)
        t->set_text(std::move(s));
}

// Shows the current value in every row under `o`.
void refresh_under(pk::SceneObject& o) {
    // Rows may sit at any depth, so the object itself is checked first and then each child in the
    // same way.
    if (auto* r = o.get<SettingRow>())
        r->refresh();
    if (auto* r = o.get<KeyBindRow>())
        r->refresh();
    for (pk::SceneObject* ch : o.children())
        refresh_under(*ch);
}

}  // namespace

// --- SettingRow --------------------------------------------------------------------------------------

void SettingRow::created() {
    // Fails at creation because refresh dereferences the spec of this key without checking it.
    if (!pk::PlayerSettings::spec(key))
        throw pk::EngineError(object().path() + ": SettingRow key \"" + key + "\" is not a setting");
}

// The value may have changed while the row was hidden, so it is read again each time the row
// appears.
void SettingRow::on_enable() {
    refresh();
}

void SettingRow::refresh() {
    if (auto* s = settings_of(*this))
        say(value, pk::PlayerSettings::format(*pk::PlayerSettings::spec(key), s->get(key)));
}

void SettingRow::step(int direction) {
    if (auto* s = settings_of(*this))
        s->step(key, direction);
    refresh();
}

void SettingRow::decrease() {
    step(-1);
}

void SettingRow::increase() {
    step(+1);
}

void SettingRow::register_type(pk::ComponentRegistry& r) {
    r.add<SettingRow>("SettingRow")
        .field("key", &SettingRow::key)
        .field("value", &SettingRow::value)
        .op("decrease", &SettingRow::decrease)
        .op("increase", &SettingRow::increase);
}

// --- KeyBindRow --------------------------------------------------------------------------------------

void KeyBindRow::created() {
    // Turns the action's name into its index once; the casts to KeyAction further down rely on
    // this index being in range. If no name matches, creation fails instead of leaving the row
    // without an action.
    for (size_t i = 0; i < pk::Keymap::k_actions; ++i)
        if (action == pk::Keymap::action_name(static_cast<pk::KeyAction>(i))) {
            action_index_ = static_cast<int>(i);
            return;
        }
    throw pk::EngineError(object().path() + ": KeyBindRow action \"" + action + "\" is not a key action");
}

void KeyBindRow::on_enable() {
    waiting_ = false;
    refresh();
}

// Hiding the row gives up the wait, so a key pressed later is not taken as the new binding.
void KeyBindRow::on_disable() {
    waiting_ = false;
}

void KeyBindRow::refresh() {
    if (auto* s = settings_of(*this))
        say(value,
            waiting_ ? k_waiting
                     : pk::Keymap::key_name(s->keymap().scancode(static_cast<pk::KeyAction>(action_index_))));
}

// Only starts the wait; update picks up the key on a later frame. Pressing the button again while
// waiting simply starts over.
void KeyBindRow::rebind() {
    if (auto* in = scene().module<pk::InputModule>())
        in->take_pressed_scancode();  // a key pressed before the button does not count
    waiting_ = true;
    say(message, "");
    refresh();
}

void KeyBindRow::update() {
    if (!waiting_)
        return;
    auto* in = scene().module<pk::InputModule>();
    auto* s = settings_of(*this);
    if (!in || !s)
        return;
    std::optional<int> key = in->take_pressed_scancode();
    if (!key)
        return;
    // Cleared before the key is tried, so a refused key ends the wait too and the player has to
    // press the button again. The refresh below then replaces the waiting text with the key now
    // bound, which after a refusal is the old one.
    waiting_ = false;
    auto a = static_cast<pk::KeyAction>(action_index_);
    // bind_key returns a reason when it refuses the key and nothing when it accepts it.
    if (auto refused = s->bind_key(a, *key))
        say(message, "Not changed: " + *refused + ".");
    else
        say(message,
            std::string("Now ") + pk::Keymap::action_name(a) + " is " + pk::Keymap::key_name(*key) + ".");
    refresh();
}

void KeyBindRow::register_type(pk::ComponentRegistry& r) {
    r.add<KeyBindRow>("KeyBindRow")
        .field("action", &KeyBindRow::action)
        .field("value", &KeyBindRow::value)
        .field("message", &KeyBindRow::message)
        .op("rebind", &KeyBindRow::rebind);
}

// --- SettingsScreen ----------------------------------------------------------------------------------

void SettingsScreen::on_enable() {
    // Reopens on the page last shown, with the reset question closed and the old notice cleared.
    show_page(page_);
    if (confirm_panel)
        confirm_panel->set_shown(false);
    say(notice, "");
}

void SettingsScreen::show_page(int index) {
    // With no pages the upper limit below would be -1, under the lower limit 0, which std::clamp
    // does not allow.
    if (pages.empty())
        return;
    // Out-of-range numbers go to the nearest page: with 3 pages, index 5 becomes 2 and -1 becomes
    // 0.
    page_ = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i])
            pages[i]->set_shown(static_cast<int>(i) == page_);
    // Tab i belongs to page i. The tabs have their own loop, so the two lists may differ in
    // length.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i])
            tabs[i]->normal_color = static_cast<int>(i) == page_ ? tab_selected_color : tab_color;
}

void SettingsScreen::open() {
    // Set before the screen is shown, because on_enable shows whichever page this holds.
    page_ = 0;
    object().set_shown(true);
    if (back_to)
        back_to->set_shown(false);
}

void SettingsScreen::close() {
    object().set_shown(false);
    if (back_to)
        back_to->set_shown(true);
}

// Goes through the hidden pages as well, so their rows are already up to date when their tab is
// picked.
void SettingsScreen::refresh_rows() {
    for (pk::SceneObject* page : pages)
        if (page)
            refresh_under(*page);
}

void SettingsScreen::restore_defaults() {
    if (auto* s = settings_of(*this))
        s->restore_defaults();
    refresh_rows();
    say(notice, "Settings are back to their defaults.");
}

void SettingsScreen::ask_reset() {
    if (confirm_panel)
        confirm_panel->set_shown(true);
}

void SettingsScreen::cancel_reset() {
    if (confirm_panel)
        confirm_panel->set_shown(false);
}

// Sets every nonzero entry to 0 except those whose key starts with the settings prefix, and
// returns how many it cleared. For example, a settings entry of 5, another entry of 0 and another
// of 7 give 1: only the 7 is written.
int SettingsScreen::reset_progress(pk::ProgressStore& store) {
    // The keys are gathered first, so nothing is written while the entries are being walked.
    std::vector<std::string> keys;
    for (const auto& [key, value] : store.entries())
        if (!key.starts_with(pk::PlayerSettings::k_prefix) && value != 0)
            keys.push_back(key);
    // One atomic step for all the writes, so that progress is cleared as a whole and not key by
    // key.
    store.atomically([&](pk::StoreTxn& txn) {
        for (const std::string& k : keys)
            txn.set(k, 0);
    });
    return static_cast<int>(keys.size());
}

void SettingsScreen::confirm_reset() {
    int n = reset_progress(store());
    log().line("progress reset: " + std::to_string(n) + " keys cleared");
    // The menu shows balances and unlocks read at its start: arriving afresh shows the fresh state.
    scene().load_scene(scene().name());
}

void SettingsScreen::register_type(pk::ComponentRegistry& r) {
    r.add<SettingsScreen>("SettingsScreen")
        .field("pages", &SettingsScreen::pages)
        .field("tabs", &SettingsScreen::tabs)
        .field("tab_color", &SettingsScreen::tab_color)
        .field("tab_selected_color", &SettingsScreen::tab_selected_color)
        .field("confirm_panel", &SettingsScreen::confirm_panel)
        .field("notice", &SettingsScreen::notice)
        .field("back_to", &SettingsScreen::back_to)
        .op("show_page", &SettingsScreen::show_page)
        .op("open", &SettingsScreen::open)
        .op("close", &SettingsScreen::close)
        .op("restore_defaults", &SettingsScreen::restore_defaults)
        .op("ask_reset", &SettingsScreen::ask_reset)
        .op("confirm_reset", &SettingsScreen::confirm_reset)
        .op("cancel_reset", &SettingsScreen::cancel_reset);
}
