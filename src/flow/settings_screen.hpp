#pragma once
// The settings screen, shared by the main menu (its settings window) and the pause menu: pages chosen by
// tabs, a row per setting whose buttons step through its choices, a row per rebindable key, and (from the
// main menu) resetting the progress behind a confirmation. Every change goes through PlayerSettings,
// which stores it and applies it at once.

#include <string>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/ui/draw_list.hpp"

namespace pk {
class Button;
class ComponentRegistry;
class PlayerSettings;
class SceneObject;
class Text;
}  // namespace pk

// A row of the settings screen for one choice setting: its value text and the operations its buttons
// call.
class SettingRow : public pk::Component {
public:
    std::string key;  // the setting's store key, "settings.music_volume"
    pk::Text* value = nullptr;

    // Refuses a key that is not a setting, naming the object.
    void created() override;
    void on_enable() override;

    // One choice back, one choice on (a toggle flips either way).
    void decrease();
    void increase();
    // Shows the current value.
    void refresh();

    static void register_type(pk::ComponentRegistry& r);

private:
    void step(int direction);
};

// A row for one rebindable key: pressing its button waits for the next key, which is bound unless
// another action has it (the refusal is shown in `message`).
class KeyBindRow : public pk::Component {
public:
    static constexpr const char* k_waiting = "PRESS A KEY";

    std::string action;  // "forward", "back", "left", "right", "action", "pause"
    pk::Text* value = nullptr;
    pk::Text* message = nullptr;

    // Refuses an unknown action, naming the object.
    void created() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;

    // Waits for the next key.
    void rebind();
    // Shows the bound key.
    void refresh();
    bool waiting() const { return waiting_; }

    static void register_type(pk::ComponentRegistry& r);

private:
    int action_index_ = 0;
    bool waiting_ = false;
};

class SettingsScreen : public pk::Component {
public:
    std::vector<pk::SceneObject*> pages;  // one per tab, in tab order
    std::vector<pk::Button*> tabs;
    pk::UiColor tab_color{0.35f, 0.25f, 0.6f, 1};
    pk::UiColor tab_selected_color{0.95f, 0.6f, 0.1f, 1};
    pk::SceneObject* confirm_panel = nullptr;  // "reset progress?" window, when the screen offers it
    pk::Text* notice = nullptr;                // a line saying what just happened
    pk::SceneObject* back_to = nullptr;        // shown again when the screen closes (the pause panel)

    void on_enable() override;

    // Shows page `index` (0-based) and marks its tab.
    void show_page(int index);
    // Shows the screen (on its first page) over whatever opened it; `close` hides it and shows `back_to`.
    void open();
    void close();
    // Every setting back to its default.
    void restore_defaults();
    // Reset progress: ask, then on yes set every key of the game's own back to 0 (settings stay).
    void ask_reset();
    void confirm_reset();
    void cancel_reset();

    // Sets every progress key that is not a setting back to 0 in one step; returns how many held a value.
    static int reset_progress(pk::ProgressStore& store);

    static void register_type(pk::ComponentRegistry& r);

private:
    void refresh_rows();
    int page_ = 0;
};
