/*
 * Checks the main menu from its loading screen onward: the panels it opens and closes, the sound
 * switch, the exit question and the web links. run.menu() goes past the loading screen, while
 * tests about the arrival itself call run.load() and step the clock by hand. Presses go through
 * scene paths, with direct calls on main_UI where a test needs a method by itself. Results are
 * read from panel visibility, stored keys, the count of played sounds and the list of opened
 * addresses.
 */
#include "flow/main_ui.hpp"

#include <gtest/gtest.h>

#include "flow/keys/keys.hpp"
#include "flow/mode_selection.hpp"
#include "platform/core/settings.hpp"
#include "tests/rewards/menu_run.hpp"

namespace menus_test {
namespace {

const std::string k_main = "/menu_canvas/main_menu_panel";
const std::string k_loading = "/loading_canvas/loading_panel";
const std::string k_landscape = "/menu_canvas/main_menu_panel/daily_reward_landscape";
const std::string k_settings = "/popup_canvas/setting_panel";
// Each button shows the current state, not the action: sound_on is visible while sound is on, and
// pressing it switches the sound off. sound_off works the other way round.
const std::string k_sound_on = "/popup_canvas/setting_panel/window/page_sound/sound_on";
const std::string k_sound_off = "/popup_canvas/setting_panel/window/page_sound/soundOff";
const std::string k_exit = "/popup_canvas/exit_panel";
const std::string k_modes = "/menu_canvas/mode_Selection";

// Looks the component up in the running scene at each call, so no pointer is held across a scene
// load.
main_UI& ui(MenuRun& run) {
    return *run.scene().all_of<main_UI>().at(0);
}

// Reads the audio source itself and not the Sound key, because the two can differ until the switch
// is pressed.
float music_volume(MenuRun& run) {
    return run.at("/bg_music").get<pk::AudioSource>()->volume;
}

TEST(MainUI, loading_screen_holds_the_menu_for_6_seconds) {
    MenuRun run;
    run.clock().set_time_scale(0.000001);  // as the pause menu leaves it
    run.load("main_menu");
    run.frame();  // the components start
    // The first frame has to bring the time scale back to normal, whatever the previous scene left
    // behind.
    EXPECT_EQ(run.clock().time_scale(), 1.0);
    EXPECT_EQ(run.store().get(keys::ControlSelect), 1);
    // 5.8 seconds is still inside the wait and the next step reaches 6.05, just past it. The daily
    // reward panel lies under the main panel and must appear together with it.
    run.advance(5.8);
    EXPECT_TRUE(run.shown(k_loading));
    EXPECT_FALSE(run.shown(k_main));
    EXPECT_FALSE(run.shown(k_landscape));
    run.advance(0.25);
    EXPECT_FALSE(run.shown(k_loading));
    EXPECT_TRUE(run.shown(k_main));
    EXPECT_TRUE(run.shown(k_landscape));
}

TEST(MainUI, every_arrival_writes_ControlSelect_and_the_first_run_counters) {
    MenuRun run;
    run.load("main_menu");
    run.advance(8);
    EXPECT_EQ(run.store().get(keys::ControlSelect), 1);
    EXPECT_EQ(run.store().get(keys::counter), 1);
    EXPECT_EQ(run.store().get(keys::Item1TotVideo), 3);
    EXPECT_EQ(run.store().get(keys::M3Item3TotVideo), 12);
    // A second visit of the run goes through the loading screen again; the facade stays the first one.
    ads::AdsCaller* facade = ads::AdsCaller::Instance.get();
    // Cleared so that the 1 read after the reload can come only from the second arrival.
    run.store().set(keys::ControlSelect, 0);
    run.scene().load_scene("main_menu");
    run.frame();  // loaded at the end of this frame
    run.frame();  // started in this one
    EXPECT_EQ(run.store().get(keys::ControlSelect), 1);
    EXPECT_TRUE(run.shown(k_loading));
    // The same address means that the second load did not put a new facade in place of the first.
    EXPECT_EQ(ads::AdsCaller::Instance.get(), facade);
    run.advance(6.1);
    EXPECT_TRUE(run.shown(k_main));
}

// Sound is not stored at first and reads as 0, which counts as off.
TEST(MainUI, clicks_are_silent_until_sound_is_switched_on) {
    MenuRun run;
    run.menu();
    ASSERT_TRUE(run.press(k_main + "/settings_btn"));
    EXPECT_TRUE(run.shown(k_settings));
    EXPECT_TRUE(run.shown(k_sound_off));
    EXPECT_FALSE(run.shown(k_sound_on));
    ui(run).click_sound();
    EXPECT_EQ(run.plays_of("click"), 0u);

    // Pressing the "off" button turns sound on: the key becomes 1, the music goes to full volume
    // and the two buttons change places.
    ASSERT_TRUE(run.press(k_sound_off));
    EXPECT_EQ(run.store().get(keys::Sound), 1);
    EXPECT_FLOAT_EQ(music_volume(run), 1.0f);
    EXPECT_TRUE(run.shown(k_sound_on));
    EXPECT_FALSE(run.shown(k_sound_off));
    ASSERT_TRUE(run.press(k_settings + "/window/close_btn"));
    EXPECT_FALSE(run.shown(k_settings));
    ASSERT_TRUE(run.press(k_main + "/play_btn"));
    // The count adds up over the whole test. One click is heard between switching sound on and
    // this line, and the presses that follow, up to the switch back off, add none.
    EXPECT_EQ(run.plays_of("click"), 1u);

    ASSERT_TRUE(run.press(k_modes + "/back_btn"));
    ASSERT_TRUE(run.press(k_main + "/settings_btn"));
    ASSERT_TRUE(run.press(k_sound_on));
    EXPECT_EQ(run.store().get(keys::Sound), 0);
    EXPECT_FLOAT_EQ(music_volume(run), 0.0f);
    EXPECT_TRUE(run.shown(k_sound_off));
    // With Sound back at 0 the direct call must not play, so the count stays at 1.
    ui(run).click_sound();
    EXPECT_EQ(run.plays_of("click"), 1u);
}

// A stored 0 does not silence the music at start: it plays at the scene's volume of 0.6 until the
// switch is pressed.
TEST(MainUI, sound_setting_is_not_applied_at_start) {
    MenuRun run;
    run.store().set(keys::Sound, 0);
    run.menu();
    EXPECT_FLOAT_EQ(music_volume(run), 0.6f);  // as the scene sets it
    EXPECT_GE(run.plays_of("bg_music"), 1u);
}

// The switch shows the stored state at every arrival, whichever way the scene sets it; the music's
// volume stays as the scene sets it all the same.
TEST(MainUI, sound_switch_shows_what_Sound_holds_at_start) {
    for (const int sound : {1, 0}) {
        SCOPED_TRACE("Sound " + std::to_string(sound));
        MenuRun run;
        run.store().set(keys::Sound, sound);
        run.menu();
        ASSERT_TRUE(run.press(k_main + "/settings_btn"));
        EXPECT_EQ(run.shown(k_sound_on), sound == 1);
        EXPECT_EQ(run.shown(k_sound_off), sound == 0);
        EXPECT_FLOAT_EQ(music_volume(run), 0.6f);
        // And the shown button still does what it says.
        ASSERT_TRUE(run.press(sound == 1 ? k_sound_on : k_sound_off));
        // One press flips the stored value, 1 to 0 or 0 to 1.
        EXPECT_EQ(run.store().get(keys::Sound), 1 - sound);
    }
}

// Sound is on here so that the clicks can be counted: one for the exit button and one for "no".
// Neither may request a quit; that takes "yes" after the question is opened again.
TEST(MainUI, exit_asks_first_and_yes_quits) {
    MenuRun run;
    run.store().set(keys::Sound, 1);
    run.menu();
    ASSERT_TRUE(run.press(k_main + "/exit_btn"));
    EXPECT_TRUE(run.shown(k_exit));
    EXPECT_EQ(run.plays_of("click"), 1u);
    ASSERT_TRUE(run.press(k_exit + "/window/no_btn"));
    EXPECT_FALSE(run.shown(k_exit));
    EXPECT_EQ(run.plays_of("click"), 2u);
    EXPECT_FALSE(run.engine().app().quit_requested());
    ASSERT_TRUE(run.press(k_main + "/exit_btn"));
    ASSERT_TRUE(run.press(k_exit + "/window/yes_btn"));
    EXPECT_TRUE(run.engine().app().quit_requested());
}

// Covers both orders. Opening the settings over the exit question leaves the settings alone on
// screen, and closing them after the question was asked again leaves neither.
TEST(MainUI, settings_close_the_exit_question) {
    MenuRun run;
    run.menu();
    ui(run).exit();
    ui(run).show_setting();
    EXPECT_TRUE(run.shown(k_settings));
    EXPECT_FALSE(run.shown(k_exit));
    ui(run).exit();
    ui(run).hide_setting();
    EXPECT_FALSE(run.shown(k_settings));
    EXPECT_FALSE(run.shown(k_exit));
}

TEST(MainUI, links_open_the_addresses_of_the_settings) {
    // The expected addresses are read separately from the same settings file that ships with the
    // game data, so the test follows it when it changes.
    const pk::Settings settings = pk::Settings::load(pk::test::game_data_dir() / "settings.json");
    MenuRun run;
    run.menu();
    ASSERT_TRUE(run.press(k_main + "/rate_btn"));
    ASSERT_TRUE(run.press(k_main + "/more_btn"));
    ASSERT_TRUE(run.press(k_main + "/other_game_btn"));
    ASSERT_TRUE(run.press(k_main + "/settings_btn"));
    ASSERT_TRUE(run.press(k_settings + "/window/privacy_btn"));
    // Listed in the order of the presses above, so the comparison also catches a missing, repeated
    // or swapped link. The store page is the prefix followed by the app id.
    const std::vector<std::string> want = {
        settings.get_url("store.page_prefix") + settings.get_string("store.app_id"),
        settings.get_url("links.developer_page"), settings.get_url("links.other_game"),
        settings.get_url("links.privacy_policy")};
    EXPECT_EQ(run.opened, want);

    // Read when pressed, from the run's settings: the scene keeps no copy of its own.
    pk::WebLinks other;
    other.store_page = "https://example.org/store/this-game";
    other.developer_page = "https://example.org/developer";
    other.other_game = "https://example.org/store/other-game";
    other.privacy_policy = "https://example.org/privacy";
    run.engine().app().set_links(other);
    // Drops the first four addresses so that the next comparison sees the new ones alone.
    run.opened.clear();
    // The settings window is still open from the first round, so privacy comes first this time; it
    // is closed before the main menu's own buttons are pressed.
    ASSERT_TRUE(run.press(k_settings + "/window/privacy_btn"));
    ASSERT_TRUE(run.press(k_settings + "/window/close_btn"));
    ASSERT_TRUE(run.press(k_main + "/rate_btn"));
    ASSERT_TRUE(run.press(k_main + "/more_btn"));
    ASSERT_TRUE(run.press(k_main + "/other_game_btn"));
    EXPECT_EQ(run.opened, (std::vector<std::string>{other.privacy_policy, other.store_page,
                                                    other.developer_page, other.other_game}));
}

// This panel belongs to the add-coins button and is a different object from the watch_video_popUp
// that a refused star offer opens.
TEST(MainUI, watch_video_window_opens_and_closes) {
    MenuRun run;
    run.menu();
    const std::string panel = "/popup_canvas/watch_video_panel";
    EXPECT_FALSE(run.shown(panel));
    ASSERT_TRUE(run.press("/top_canvas/top_bar/add_coins_btn"));
    EXPECT_TRUE(run.shown(panel));
    ASSERT_TRUE(run.press(panel + "/window/close_btn"));
    EXPECT_FALSE(run.shown(panel));
}

// The main panel and the mode selection replace each other, so exactly one of the two is visible
// after either press.
TEST(MainUI, mode_selection_back_returns_to_the_menu) {
    MenuRun run;
    run.menu();
    ASSERT_TRUE(run.press(k_main + "/play_btn"));
    EXPECT_FALSE(run.shown(k_main));
    EXPECT_TRUE(run.shown(k_modes));
    ASSERT_TRUE(run.press(k_modes + "/back_btn"));
    EXPECT_TRUE(run.shown(k_main));
    EXPECT_FALSE(run.shown(k_modes));
}

TEST(MainUI, loading_screen_covers_the_buttons_beneath) {
    MenuRun run;
    run.load("main_menu");
    run.advance(1);
    // The menu is hidden and the loading backdrop takes every press.
    EXPECT_FALSE(run.press(k_main + "/play_btn"));
    // Checked separately because the press above would fail on the hidden menu alone and so proves
    // nothing about the backdrop.
    EXPECT_TRUE(run.at(k_loading + "/backdrop").get<pk::Image>()->blocks_pointer);
}

}  // namespace
}  // namespace menus_test
