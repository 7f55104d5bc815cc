/*
 * Works the settings screen by pressing its buttons, then compares the text on the rows with the
 * values in the store and with what the platform modules use. Most of it runs in the shipped main
 * menu through the SettingsMenu fixture, which opens the screen before each test; one test reaches
 * the screen from the pause menu instead, and the last feeds faulty rows to the loader. A press is
 * usually followed by a frame, since key input and scene loads take effect there.
 */
#include "flow/settings_screen.hpp"

#include <gtest/gtest.h>

#include "flow/keys/keys.hpp"
#include "flow/play_ui.hpp"
#include "platform/base/error.hpp"
#include "platform/input/input_module.hpp"
#include "platform/prefs/player_settings.hpp"
#include "platform/ui/ui_system.hpp"
#include "tests/rewards/menu_run.hpp"

namespace menus_test {
namespace {

const std::string k_panel = "/popup_canvas/setting_panel";
const std::string k_window = k_panel + "/window";

class SettingsMenu : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on with the
    // screen still closed.
    void SetUp() override {
        run.menu();
        ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/settings_btn"));
        run.frame();
    }
    // Tabs count from 0: 2 is display, 3 is keys and 4 is game. The ASSERT leaves only this
    // helper, so after a failed press the calling test carries on and may report further failures.
    void tab(int i) {
        ASSERT_TRUE(run.press(k_window + "/tab_" + std::to_string(i)));
        run.frame();
    }
    MenuRun run;
};

TEST_F(SettingsMenu, tabs_show_one_page_and_rows_step_their_setting) {
    ASSERT_TRUE(run.shown(k_panel));
    EXPECT_TRUE(run.shown(k_window + "/page_sound"));
    EXPECT_FALSE(run.shown(k_window + "/page_display"));
    const std::string music = k_window + "/page_sound/music_volume";
    EXPECT_EQ(run.text(music + "/value"), "100%");
    ASSERT_TRUE(run.press(music + "/less"));
    ASSERT_TRUE(run.press(music + "/less"));
    // Each press takes off 10, so two bring 100 down to 80. The store keeps the plain number and
    // the row adds the percent sign.
    EXPECT_EQ(run.text(music + "/value"), "80%");
    EXPECT_EQ(run.store().get("settings.music_volume"), 80);

    tab(2);
    EXPECT_FALSE(run.shown(k_window + "/page_sound"));
    EXPECT_TRUE(run.shown(k_window + "/page_display"));
    const SettingsScreen& screen = *run.at(k_panel).get<SettingsScreen>();
    // One channel is enough to tell the colours apart only as long as tab_color and
    // tab_selected_color differ in red.
    EXPECT_EQ(screen.tabs[2]->normal_color.r, screen.tab_selected_color.r);  // the open page's tab stands out
    EXPECT_EQ(screen.tabs[0]->normal_color.r, screen.tab_color.r);
    const std::string text = k_window + "/page_display/text_size";
    ASSERT_TRUE(run.press(text + "/more"));
    ASSERT_TRUE(run.press(text + "/more"));
    ASSERT_TRUE(run.press(text + "/more"));  // past the last choice: stays
    EXPECT_EQ(run.text(text + "/value"), "LARGEST");
    EXPECT_EQ(run.store().get("settings.text_size"), 150);
    // The stored 150 is a percentage and reaches the UI as a factor, 150 / 100 = 1.5, without a
    // reload of the scene.
    EXPECT_FLOAT_EQ(run.scene().module<pk::UiSystem>()->look().text_scale, 1.5f);
    const std::string scale = k_window + "/page_display/render_scale";
    // AUTO sits before the first number in the list of choices, so one step up from it stores 50.
    EXPECT_EQ(run.text(scale + "/value"), "AUTO");
    ASSERT_TRUE(run.press(scale + "/more"));
    EXPECT_EQ(run.store().get("settings.render_scale"), 50);

    ASSERT_TRUE(run.press(k_window + "/close_btn"));
    EXPECT_FALSE(run.shown(k_panel));
    // The values are those of the next start too.
    run.scene().load_scene("main_menu");
    run.frame();
    // A freshly loaded menu begins with its loading panel shown, so time has to pass before the
    // settings button is pressed again.
    run.advance(6.2);
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/settings_btn"));
    run.frame();
    // This row belongs to the newly loaded scene, so its 80% can only have come from the kept
    // setting and not from the old row.
    EXPECT_EQ(run.text(music + "/value"), "80%");
}

TEST_F(SettingsMenu, a_key_is_rebound_by_the_next_key_pressed_and_a_taken_key_is_refused) {
    tab(3);
    auto& input = *run.scene().module<pk::InputModule>();
    const std::string forward = k_window + "/page_keys/forward/key";
    EXPECT_EQ(run.text(forward + "/value"), "W");
    ASSERT_TRUE(run.press(forward));
    run.frame();
    EXPECT_EQ(run.text(forward + "/value"), "PRESS A KEY");
    // The key is only queued here; the next frame delivers it to the row that is waiting. Until
    // then the row shows its prompt in place of a key name.
    input.queue_key(pk::Keymap::scancode_of("I"), true);
    run.frame();
    EXPECT_EQ(run.text(forward + "/value"), "I");
    EXPECT_EQ(run.store().get("settings.key_forward"), pk::Keymap::scancode_of("I"));
    EXPECT_EQ(run.text(k_window + "/notice"), "Now forward is I.");

    const std::string back = k_window + "/page_keys/back/key";
    ASSERT_TRUE(run.press(back));
    run.frame();
    input.queue_key(pk::Keymap::scancode_of("I"), true);
    run.frame();
    // Refusing a taken key also ends the wait: the row goes back to its old key instead of keeping
    // the prompt.
    EXPECT_EQ(run.text(back + "/value"), "S");
    EXPECT_EQ(run.text(k_window + "/notice"), "Not changed: I is already forward.");
    // Zero means the key was never written. The row still shows S, so an unset binding falls back
    // to its default, and a refusal must not store anything.
    EXPECT_EQ(run.store().get("settings.key_back"), 0);

    tab(4);
    ASSERT_TRUE(run.press(k_window + "/page_game/defaults_btn"));
    // Restoring defaults writes the real scancode of W rather than clearing the entry to 0.
    EXPECT_EQ(run.store().get("settings.key_forward"), pk::Keymap::scancode_of("W"));
    tab(3);
    EXPECT_EQ(run.text(forward + "/value"), "W");
}

TEST_F(SettingsMenu, reset_progress_asks_first_and_keeps_the_settings) {
    // Every value starts away from what a wipe would leave, so both a progress key that survives
    // and a setting that gets lost would show.
    run.store().set(keys::TotalCash, 500);
    run.store().set(keys::HighestLevel, 2);
    run.store().set(keys::Level1Skp, 1);
    run.store().set(keys::Sound, 1);
    run.store().set("settings.music_volume", 30);
    tab(4);
    const std::string confirm = k_window + "/confirm_reset";
    EXPECT_FALSE(run.shown(confirm));
    ASSERT_TRUE(run.press(k_window + "/page_game/reset_btn"));
    EXPECT_TRUE(run.shown(confirm));
    // While it asks, nothing else on the screen can be pressed.
    auto& ui = *run.scene().module<pk::UiSystem>();
    // The tab is still laid out and has a rectangle, yet a hit at its centre must find no button.
    // This asks the UI directly, because calling the button's own handler would bypass whatever
    // covers it.
    auto tab_rect = ui.rect_of(*run.at(k_window + "/tab_0").get<pk::Button>());
    ASSERT_TRUE(tab_rect.has_value());
    EXPECT_EQ(ui.hit_test(run.scene(), tab_rect->centre()).button, nullptr);
    ASSERT_TRUE(run.press(confirm + "/dialog/no_btn"));
    EXPECT_FALSE(run.shown(confirm));
    // Answering no must leave progress alone; the dialog is then opened a second time to try yes.
    EXPECT_EQ(run.store().get(keys::TotalCash), 500);

    ASSERT_TRUE(run.press(k_window + "/page_game/reset_btn"));
    ASSERT_TRUE(run.press(confirm + "/dialog/yes_btn"));
    EXPECT_EQ(run.store().get(keys::TotalCash), 0);
    EXPECT_EQ(run.store().get(keys::HighestLevel), 0);
    EXPECT_EQ(run.store().get(keys::Level1Skp), 0);
    EXPECT_EQ(run.store().get(keys::Sound), 1);  // the sound switch is a setting too
    EXPECT_EQ(run.store().get("settings.music_volume"), 30);
    // The two log checks belong together: a reset line must exist, and it must not report 0 keys,
    // since progress was stored above.
    EXPECT_EQ(run.count_lines("progress reset: 0 keys cleared"), 0u);
    bool logged = false;
    for (auto& l : run.log_texts())
        logged = logged || l.starts_with("progress reset: ");
    EXPECT_TRUE(logged);
    // The menu arrives afresh, as on a first start.
    run.frame();
    run.frame();
    EXPECT_EQ(run.scene().name(), "main_menu");
    // The loading panel showing again proves that the scene was really reloaded; the name alone
    // would be the same without a reload.
    EXPECT_TRUE(run.shown("/loading_canvas/loading_panel"));
}

TEST(SettingsPause, the_pause_menu_opens_the_screen_and_closing_it_returns_there) {
    pk::test::GameRun run{pk::test::game_data_dir()};
    run.store().set(keys::SelectMode, 1);
    run.store().set(keys::SelectLevel, 1);
    run.load("game_play");
    run.advance(1);
    run.scene().all_of<playUI>().at(0)->pause();
    run.frame();
    pk::Button* open = run.scene().find_path("/ui/pause/card/settings_btn")->get<pk::Button>();
    // The handler is called directly below, which works even on a button the player couldn't use,
    // so its being active is checked first.
    ASSERT_TRUE(open && open->active());
    open->on_press.call();
    run.frame();
    pk::SceneObject* screen = run.scene().find_path("/ui/settings/screen");
    EXPECT_TRUE(screen->shown());
    // The pause panel gives way while the settings are open, and closing them must bring it back
    // rather than resume the game.
    EXPECT_FALSE(run.scene().find_path("/ui/pause")->shown());
    // From the pause menu the screen offers no reset of progress.
    EXPECT_EQ(run.scene().find_path("/ui/settings/screen/window/page_game/reset_btn"), nullptr);
    // SettingsScreen runs here with a null confirm_panel, so its code can't take that field for
    // granted; opening and closing must work without it.
    EXPECT_EQ(screen->get<SettingsScreen>()->confirm_panel, nullptr);
    run.scene().find_path("/ui/settings/screen/window/close_btn")->get<pk::Button>()->on_press.call();
    run.frame();
    EXPECT_FALSE(screen->shown());
    EXPECT_TRUE(run.scene().find_path("/ui/pause")->shown());
}

// A misspelt name has to stop the scene with an error that gives the object's path, not leave a
// row that silently does nothing.
TEST(SettingsRows, a_row_naming_no_setting_or_action_is_refused_with_its_path) {
    struct Case {
        const char* component;
        const char* message;
    };
    for (const Case& c : {Case{R"({"type": "SettingRow", "key": "settings.volume"})",
                               "/row: SettingRow key \"settings.volume\" is not a setting"},
                          Case{R"({"type": "KeyBindRow", "action": "jump"})",
                               "/row: KeyBindRow action \"jump\" is not a key action"}}) {
        pk::test::GameRun run;
        try {
            run.load_text(
                "t", std::string(R"({"objects": [{"name": "row", "components": [)") + c.component + "]}]}");
            // The refusal may come from the load or from the first frame, so both stand inside the
            // try; ADD_FAILURE is reached only when neither throws.
            run.frame();
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const std::exception& e) {
            // A substring search, so the error may carry more text around the path and the reason.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace menus_test
