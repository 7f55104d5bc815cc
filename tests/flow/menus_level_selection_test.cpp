/*
 * Runs the main menu scene through MenuRun and checks the level panel of the three modes: which
 * levels can be pressed, which offer stands on the next closed one, and what a watched video or a
 * star balance changes. Most tests seed the store first and then call run.menu(), because the
 * start-up build works from the stored keys. After that they press buttons by scene path, or call
 * the level_selection instance directly, and read back both the store and the scene. An offer is
 * requested with ShowAd and paid after run.watch(), and the build that follows an unlock shows the
 * new state.
 */
#include "flow/level_selection.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "flow/keys/keys.hpp"
#include "flow/mode_selection.hpp"
#include "rewards/rewarded_video.hpp"
#include "tests/rewards/menu_run.hpp"

namespace menus_test {
namespace {

// Indexed by the mode number, 1 to 3. Mode 0 means that no mode is picked yet, so its entry holds
// no levels.
const int k_levels[4] = {0, 3, 3, 4};
// Indexed by mode like k_levels. The stored value is the zero-based index of the highest open
// level: 0 leaves just level 1 open, and k_levels[mode] - 1 means the whole mode is open.
const std::string_view k_unlock[4] = {{}, keys::HighestLevel, keys::HighestLevelM2, keys::HighestLevelM3};

std::string mode_path(int mode) {
    return k_level_panel + "/mode_" + std::to_string(mode);
}
std::string slot(int mode, int level) {
    return mode_path(mode) + "/slot_" + std::to_string(level);
}

// Dereferences the shared instance, so it has to be called after run.menu() has brought the scene
// up.
level_selection& selection() {
    return *level_selection::Instance.get();
}

// Every first-run value of the video counters.
const std::pair<std::string_view, int> k_first_run[] = {
    {keys::Item1TotVideo, 3},   {keys::Item2TotVideo, 5},   {keys::M2Item1TotVideo, 4},
    {keys::M2Item2TotVideo, 6}, {keys::M3Item1TotVideo, 6}, {keys::M3Item2TotVideo, 9},
    {keys::M3Item3TotVideo, 12}};

// What a mode's panel shows after a build.
struct Build {
    // The video and star lists start at level 2, because level 1 is open from the start and has no
    // offer. They are therefore one entry shorter than the others: mode 1 gives three entries for
    // pressable and two for video.
    std::vector<bool> pressable, lock, button_shown, video, star, decoration;
};

// Reads each object's own flag with shown_self, so that a hidden level panel further up does not
// turn the answers to false. The order of the pushes must match the order in which the test fills
// its expected Build.
Build read_build(MenuRun& run, int mode) {
    Build b;
    for (int level = 1; level <= k_levels[mode]; ++level) {
        b.pressable.push_back(run.button(slot(mode, level) + "/level_btn").interactable);
        b.lock.push_back(run.shown_self(slot(mode, level) + "/lock"));
        b.button_shown.push_back(run.shown_self(slot(mode, level) + "/level_btn"));
        // Slots count from 1 but the progress objects count from 0, so level 1 pairs with
        // progress_0.
        b.decoration.push_back(run.shown_self(mode_path(mode) + "/progress_" + std::to_string(level - 1)));
        if (level >= 2) {
            b.video.push_back(run.shown_self(slot(mode, level) + "/video_btn"));
            b.star.push_back(run.shown_self(slot(mode, level) + "/stars_btn"));
        }
    }
    return b;
}

// Goes through (3 + 3 + 4) unlock values times three chkVal values, 30 runs, each with a MenuRun
// of its own so that no state carries over. The expected panel is worked out from the rules below
// and compared list by list.
TEST(LevelSelection, build_for_every_unlock_value_and_offer_state_of_each_mode) {
    for (int mode = 1; mode <= 3; ++mode) {
        const int n = k_levels[mode];
        for (int hl = 0; hl < n; ++hl)
            for (int chk : {0, 1, 2}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " unlock " + std::to_string(hl) + " chkVal " +
                             std::to_string(chk));
                MenuRun run;
                // A counter of 1 marks the first run as done, so start-up does not write the
                // first-run video counters.
                run.store().set(keys::counter, 1);
                run.store().set(keys::SelectMode, mode);
                run.store().set(k_unlock[mode], hl);
                run.store().set(keys::chkVal, chk);
                run.menu();

                // The unlock value counts from 0: with three levels, 2 already means that
                // everything is open and nothing is left to offer.
                const bool all_open = hl >= n - 1;
                Build want;
                for (int i = 0; i < n; ++i) {
                    want.pressable.push_back(i <= hl);
                    // The first closed level carries no lock, since the offer takes its place; the
                    // levels after it do. In mode 3 with unlock 1, levels 1 and 2 can be pressed,
                    // level 3 (i = 2) has no lock, and level 4 (i = 3 > 2) has one.
                    want.lock.push_back(i > hl + 1 || (i == hl + 1 && all_open));
                    want.button_shown.push_back(true);
                    want.decoration.push_back(i == hl);
                    if (i >= 1) {
                        // The offer stands on the level right after the highest open one. chkVal
                        // picks its kind: 0 gives the video button, 1 the stars button, and 2
                        // neither of them.
                        const bool offered = !all_open && i - 1 == hl;
                        want.video.push_back(offered && chk == 0);
                        want.star.push_back(offered && chk == 1);
                    }
                }
                const Build got = read_build(run, mode);
                EXPECT_EQ(got.pressable, want.pressable);
                EXPECT_EQ(got.lock, want.lock);
                EXPECT_EQ(got.button_shown, want.button_shown);
                EXPECT_EQ(got.decoration, want.decoration);
                EXPECT_EQ(got.video, want.video);
                EXPECT_EQ(got.star, want.star);
                // A build that makes an offer flips chkVal for the next build, 0 to 1 and 1 to 0.
                // With the mode fully open, or with chkVal at 2, the value stays as it was.
                const int chk_after = all_open || chk > 1 ? chk : 1 - chk;
                EXPECT_EQ(run.store().get(keys::chkVal), chk_after);
                for (int m = 1; m <= 3; ++m)
                    EXPECT_EQ(run.shown_self(mode_path(m)), m == mode) << "panel of mode " << m;
            }
    }
}

// With no stored mode, start-up still writes the first-run counters and the count texts, but the
// panel build ends early and leaves the scene's buttons and chkVal alone.
TEST(LevelSelection, fresh_install_before_a_mode_is_picked_builds_nothing) {
    MenuRun run;
    run.menu();
    for (auto [key, value] : k_first_run)
        EXPECT_EQ(run.store().get(key), value) << key;
    EXPECT_EQ(run.store().get(keys::counter), 1);
    EXPECT_EQ(run.store().get(keys::SelectMode), 0);
    // The entries are walked because get() answers 0 for an absent key too, so it could not tell
    // "never written" from "written as 0".
    for (auto& [k, v] : run.store().entries())
        EXPECT_NE(k, keys::chkVal);
    for (int mode = 1; mode <= 3; ++mode) {
        EXPECT_FALSE(run.shown_self(mode_path(mode)));
        // The buttons stay as the scene has them: the build stopped before touching them.
        for (int level = 1; level <= k_levels[mode]; ++level)
            EXPECT_TRUE(run.button(slot(mode, level) + "/level_btn").interactable);
    }
    // Texts written at start-up: counters and thresholds.
    EXPECT_EQ(run.text(slot(1, 2) + "/video_btn/count"), "3");
    // Level 4 of mode 3 carries the third offer of that mode, so its text comes from the last
    // first-run value, 12.
    EXPECT_EQ(run.text(slot(3, 4) + "/video_btn/count"), "12");
    // Threshold lists start at level 2, so the index is the level minus 2.
    EXPECT_EQ(run.text(slot(1, 2) + "/stars_btn/count"), std::to_string(selection().i_starsNo[0]));
    EXPECT_EQ(run.text(slot(3, 4) + "/stars_btn/count"), std::to_string(selection().m3_i_starsNo[2]));
}

// With counter already at 1, Item1TotVideo keeps its 1 instead of going back to 3, and
// M3Item3TotVideo stays at 0 instead of becoming 12.
TEST(LevelSelection, first_run_counters_are_written_once) {
    MenuRun run;
    run.store().set(keys::counter, 1);
    run.store().set(keys::Item1TotVideo, 1);
    run.menu();
    EXPECT_EQ(run.store().get(keys::Item1TotVideo), 1);
    EXPECT_EQ(run.store().get(keys::M3Item3TotVideo), 0);
}

// Nothing is seeded, so chkVal reads as 0 and the build after the first pick offers a video. That
// build flips the value to 1, which is why the second visit to the same mode offers stars.
TEST(LevelSelection, fresh_install_mode_1_offers_videos_then_stars_on_level_2) {
    MenuRun run;
    run.menu();
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/play_btn"));
    ASSERT_TRUE(run.press("/menu_canvas/mode_Selection/mode_1_btn"));
    EXPECT_TRUE(run.shown(k_level_panel));
    EXPECT_TRUE(run.shown(mode_path(1)));
    EXPECT_TRUE(run.button(slot(1, 1) + "/level_btn").interactable);
    EXPECT_FALSE(run.button(slot(1, 2) + "/level_btn").interactable);
    // Level 2 cannot be pressed yet, but its lock is off because the video offer stands there;
    // level 3 still has its lock.
    EXPECT_FALSE(run.shown(slot(1, 2) + "/lock"));
    EXPECT_TRUE(run.shown(slot(1, 2) + "/video_btn"));
    EXPECT_EQ(run.text(slot(1, 2) + "/video_btn/count"), "3");
    EXPECT_TRUE(run.shown(slot(1, 3) + "/lock"));

    // Back from the level panel leads straight to the main menu and skips the mode selection, so
    // the second visit has to go through the play button again.
    ASSERT_TRUE(run.press(k_level_panel + "/back_btn"));
    EXPECT_TRUE(run.shown("/menu_canvas/main_menu_panel"));
    EXPECT_FALSE(run.shown(k_level_panel));
    EXPECT_FALSE(run.shown("/menu_canvas/mode_Selection"));
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/play_btn"));
    ASSERT_TRUE(run.press("/menu_canvas/mode_Selection/mode_1_btn"));
    EXPECT_FALSE(run.shown(slot(1, 2) + "/video_btn"));
    EXPECT_TRUE(run.shown(slot(1, 2) + "/stars_btn"));
}

// Start-up has already built mode 1. If the pick were stored after the rebuild, the rebuild would
// still see 1 and show the wrong panel.
TEST(LevelSelection, picking_a_mode_stores_it_before_the_rebuild) {
    MenuRun run;
    run.store().set(keys::SelectMode, 1);
    run.menu();
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/play_btn"));
    ASSERT_TRUE(run.press("/menu_canvas/mode_Selection/mode_3_btn"));
    EXPECT_EQ(run.store().get(keys::SelectMode), 3);
    EXPECT_TRUE(run.shown(mode_path(3)));
    EXPECT_FALSE(run.shown_self(mode_path(1)));
    EXPECT_FALSE(run.shown("/menu_canvas/mode_Selection"));
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/play_btn") == false);  // hidden behind the selection
}

// A watched video for each btn_num: which counter steps, which text shows it, which unlock key opens.
TEST(LevelSelection, video_reward_of_every_button_number) {
    // An empty counter means that the button number steps no video counter; an empty text means
    // there is no count text to compare.
    struct Case {
        int btn_num, mode;
        std::string_view counter;
        std::string text;  // counter text, by path
    };
    // Numbers 0 and 1 serve levels 2 and 3 of mode 1, 3 and 4 those of mode 2, and 5 to 7 levels 2
    // to 4 of mode 3. Number 2 lies between them and pays a star instead. 8 and -1 belong to no
    // offer and must change nothing.
    const Case cases[] = {
        {0, 1, keys::Item1TotVideo, slot(1, 2) + "/video_btn/count"},
        {1, 1, keys::Item2TotVideo, slot(1, 3) + "/video_btn/count"},
        {2, 1, {}, ""},
        {3, 2, keys::M2Item1TotVideo, slot(2, 2) + "/video_btn/count"},
        {4, 2, keys::M2Item2TotVideo, slot(2, 3) + "/video_btn/count"},
        {5, 3, keys::M3Item1TotVideo, slot(3, 2) + "/video_btn/count"},
        {6, 3, keys::M3Item2TotVideo, slot(3, 3) + "/video_btn/count"},
        {7, 3, keys::M3Item3TotVideo, slot(3, 4) + "/video_btn/count"},
        {8, 1, {}, ""},
        {-1, 1, {}, ""},
    };
    // Each case runs twice: from 5 the counter drops to 4 and opens nothing, from 1 it reaches 0
    // and opens the next level.
    for (const Case& c : cases)
        for (int before : {5, 1}) {
            SCOPED_TRACE("btn_num " + std::to_string(c.btn_num) + ", counter at " + std::to_string(before));
            MenuRun run;
            run.store().set(keys::counter, 1);
            // Every counter starts at the same value, so a step on the wrong one shows up in the
            // loop after the video.
            for (auto [key, value] : k_first_run)
                run.store().set(key, before);
            run.store().set(keys::SelectMode, c.mode);
            run.store().set(keys::TotalStars, 2);
            run.menu();
            run.ready_video();
            // Seeded with 1 so that the check after ShowAd proves the key is cleared, not merely
            // absent.
            run.store().set(keys::Coins_Rewarded_Ad, 1);
            // Asking for the video remembers the button number and raises Show_VC_Ad; the counters
            // are checked after watch(), when the reward has been paid.
            selection().ShowAd(c.btn_num);
            EXPECT_EQ(selection().btn_num, c.btn_num);
            EXPECT_EQ(run.store().get(keys::Show_VC_Ad), 1);
            EXPECT_EQ(run.store().get(keys::Coins_Rewarded_Ad), 0);
            EXPECT_EQ(run.store().get(keys::Level_Hint_Rewarded), 0);
            run.watch();
            // SVA holds a finished video's reward until it is handed out, so 0 here means it was
            // taken and cannot be paid twice.
            EXPECT_EQ(run.store().get(keys::SVA), 0);

            for (auto [key, value] : k_first_run)
                EXPECT_EQ(run.store().get(key), key == c.counter ? before - 1 : before) << key;
            if (!c.text.empty()) {
                EXPECT_EQ(run.text(c.text), std::to_string(before - 1));
            }
            // The balance starts at 2, and button number 2 is the one case that adds a star to it.
            EXPECT_EQ(run.store().get(keys::TotalStars), c.btn_num == 2 ? 3 : 2);
            if (c.btn_num == 2) {
                EXPECT_EQ(run.text(k_wallet_stars), "3");
            }
            for (int m = 1; m <= 3; ++m) {
                // An unlock needs a real counter that has just gone from 1 to 0, and it touches
                // the key of that counter's own mode; the other two must stay at 0.
                const bool opens = !c.counter.empty() && before == 1 && m == c.mode;
                EXPECT_EQ(run.store().get(k_unlock[m]), opens ? 1 : 0) << "mode " << m;
            }
        }
}

// The game closed just after a video finished: its reward waits in "SVA", but which offer it was for went
// with the game. It is dropped, and nothing is paid to whichever counter happens to come first.
TEST(LevelSelection, a_reward_left_from_before_a_restart_is_dropped_without_touching_a_counter) {
    MenuRun run;
    run.store().set(keys::counter, 1);
    run.store().set(keys::SelectMode, 1);
    run.store().set(keys::SVA, 1);
    // One video is left on the first counter, so a reward wrongly paid there would show as 0.
    run.store().set(keys::Item1TotVideo, 1);
    run.store().set(keys::HighestLevel, 2);
    run.menu();
    EXPECT_EQ(run.store().get(keys::SVA), 0);
    EXPECT_EQ(run.store().get(keys::HighestLevel), 2);
    EXPECT_EQ(run.store().get(keys::Item1TotVideo), 1);
    EXPECT_EQ(run.store().get(keys::TotalStars), 0);
    // ShowAd was not called in this run, so btn_num still holds the value for "no offer".
    EXPECT_EQ(selection().btn_num, level_selection::k_no_offer);
}

// However a reward reaches a counter, neither the counter nor the mode's unlock key leaves its range.
TEST(LevelSelection, a_video_reward_keeps_every_key_in_its_range) {
    struct Case {
        int btn_num;
        std::string_view counter;
        int counter_before, unlock_before;
        int counter_after, unlock_after;
    };
    // Columns are button number, counter key, counter and unlock before, then counter and unlock
    // after. In the third row a finished video meets a counter of 0, which must not become -1 or
    // open a level.
    const Case cases[] = {
        {1, keys::Item2TotVideo, 1, 2, 0, 2},    // every level of mode 1 open already
        {7, keys::M3Item3TotVideo, 1, 3, 0, 3},  // and of mode 3
        {0, keys::Item1TotVideo, 0, 0, 0, 0},    // no video left to watch
        {1, keys::Item2TotVideo, 1, 1, 0, 2},    // the last video opens the last level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("btn_num " + std::to_string(c.btn_num) + ", counter " +
                     std::to_string(c.counter_before));
        MenuRun run;
        // Button number 7 is the one row of mode 3; the other rows belong to mode 1.
        const std::string_view unlock = c.btn_num == 7 ? keys::HighestLevelM3 : keys::HighestLevel;
        run.store().set(keys::counter, 1);
        run.store().set(keys::SelectMode, c.btn_num == 7 ? 3 : 1);
        run.store().set(c.counter, c.counter_before);
        run.store().set(unlock, c.unlock_before);
        run.menu();
        run.ready_video();
        selection().ShowAd(c.btn_num);
        run.watch();
        // The reward is used up even when it could change neither key, so it does not wait for the
        // next start.
        EXPECT_EQ(run.store().get(keys::SVA), 0);
        EXPECT_EQ(run.store().get(c.counter), c.counter_after);
        EXPECT_EQ(run.store().get(unlock), c.unlock_after);
    }
}

// The first build offers a video on level 2 and leaves chkVal at 1. When the last video raises the
// unlock to 1, the panel is rebuilt at once and, with chkVal at 1, puts stars on level 3 while
// level 4 keeps its lock.
TEST(LevelSelection, last_video_opens_the_level_and_moves_the_offer_on) {
    MenuRun run;
    run.store().set(keys::counter, 1);
    run.store().set(keys::SelectMode, 3);
    run.store().set(keys::M3Item1TotVideo, 1);
    run.store().set(keys::M3Item2TotVideo, 9);
    run.menu();
    ASSERT_TRUE(run.shown_self(slot(3, 2) + "/video_btn"));
    run.ready_video();
    selection().ShowAd(5);
    run.watch();
    EXPECT_EQ(run.store().get(keys::HighestLevelM3), 1);
    EXPECT_TRUE(run.button(slot(3, 2) + "/level_btn").interactable);
    EXPECT_FALSE(run.shown_self(slot(3, 2) + "/video_btn"));
    EXPECT_FALSE(run.shown_self(slot(3, 2) + "/lock"));
    // The build that opened the level flipped the offer: stars now, on level 3.
    EXPECT_TRUE(run.shown_self(slot(3, 3) + "/stars_btn"));
    EXPECT_FALSE(run.shown_self(slot(3, 3) + "/lock"));
    EXPECT_TRUE(run.shown_self(slot(3, 4) + "/lock"));
}

// One star below the threshold opens a window and unlocks nothing; exactly the threshold unlocks
// the level and leaves the balance untouched.
TEST(LevelSelection, star_offer_is_a_minimum_balance_not_a_price) {
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        MenuRun run;
        run.store().set(keys::counter, 1);
        run.store().set(keys::SelectMode, mode);
        // Starts the build on the stars side, so level 2 shows its stars button without a first
        // visit to use up the video offer.
        run.store().set(keys::chkVal, 1);
        run.menu();
        const std::vector<int>* lists[4] = {nullptr, &selection().i_starsNo, &selection().m2_i_starsNo,
                                            &selection().m3_i_starsNo};
        // Entry 0 is the threshold of level 2, the offer that stands while the unlock value is 0.
        const int threshold = (*lists[mode])[0];
        ASSERT_TRUE(run.shown_self(slot(mode, 2) + "/stars_btn"));

        run.store().set(keys::TotalStars, threshold - 1);
        // After run.menu() the level panel is not the one on screen, so it is shown by hand before
        // its buttons are pressed.
        run.at(k_level_panel).set_shown(true);
        ASSERT_TRUE(run.press(slot(mode, 2) + "/stars_btn"));
        EXPECT_TRUE(run.shown("/popup_canvas/watch_video_popUp"));
        EXPECT_EQ(run.store().get(k_unlock[mode]), 0);
        ASSERT_TRUE(run.press("/popup_canvas/watch_video_popUp/window/close_btn"));
        EXPECT_FALSE(run.shown("/popup_canvas/watch_video_popUp"));

        // The refused try did not rebuild the panel, so the same stars button is still there for
        // the second press.
        run.store().set(keys::TotalStars, threshold);
        ASSERT_TRUE(run.press(slot(mode, 2) + "/stars_btn"));
        EXPECT_FALSE(run.shown("/popup_canvas/watch_video_popUp"));
        EXPECT_EQ(run.store().get(k_unlock[mode]), 1);
        EXPECT_EQ(run.store().get(keys::TotalStars), threshold);
        EXPECT_TRUE(run.button(slot(mode, 2) + "/level_btn").interactable);
    }
}

// A balance of 1000 is above every threshold, so a missing mode is the one thing left that can
// stop the unlock. No window may open either.
TEST(LevelSelection, star_offer_without_a_mode_does_nothing) {
    MenuRun run;
    run.store().set(keys::TotalStars, 1000);
    run.menu();
    selection().buy_star(0);
    EXPECT_FALSE(run.shown_self("/popup_canvas/watch_video_popUp"));
    for (int m = 1; m <= 3; ++m)
        EXPECT_EQ(run.store().get(k_unlock[m]), 0);
}

TEST(LevelSelection, shipped_thresholds_rise_within_and_across_modes) {
    MenuRun run;
    run.menu();
    // The lists are joined in mode order, so the strict rise is also checked where one mode ends
    // and the next begins. Two offers in modes 1 and 2 and three in mode 3 make seven.
    std::vector<int> all;
    for (auto* list : {&selection().i_starsNo, &selection().m2_i_starsNo, &selection().m3_i_starsNo})
        all.insert(all.end(), list->begin(), list->end());
    ASSERT_EQ(all.size(), 7u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_GT(all[i], 0);
        if (i) {
            EXPECT_GT(all[i], all[i - 1]) << "threshold " << i;
        }
    }
    // Two stars a level: no threshold asks for more than the levels before it can pay, picked up and paid
    // again at completion (4 a level).
    const int levels_before[7] = {1, 2, 3, 4, 6, 7, 8};
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_LE(all[i], 4 * levels_before[i]) << "threshold " << i;
}

TEST(LevelSelection, picking_a_level_stores_it_and_loads_game_play_after_5_seconds) {
    MenuRun run;
    run.store().set(keys::SelectMode, 1);
    run.store().set(keys::HighestLevel, 2);
    // A stand-alone scene with a single object is enough here, since the test asks which scene is
    // running and not what it holds.
    run.engine().scenes().add_scene_text("game_play", R"({"objects": [{"name": "house"}]})");
    run.menu();
    run.at(k_level_panel).set_shown(true);
    ASSERT_TRUE(run.press(slot(1, 3) + "/level_btn"));
    EXPECT_EQ(run.store().get(keys::SelectLevel), 3);
    EXPECT_TRUE(run.shown("/loading_canvas/level_loading"));
    // The two steps bracket the delay: at 4.9 seconds the menu is still running, at 5.1 the new
    // scene has taken over.
    run.advance(4.9);
    EXPECT_EQ(run.scene().name(), "main_menu");
    run.advance(0.2);
    EXPECT_EQ(run.scene().name(), "game_play");
    // The facade came along.
    EXPECT_TRUE(ads::AdsCaller::Instance);
}

TEST(LevelSelection, picking_a_level_without_a_gameplay_scene_says_so) {
    // A data folder holding the main menu and nothing else.
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path data = fs::temp_directory_path() / ("menus_no_game_play_" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "scenes");
    fs::create_directories(data / "prefabs");
    fs::copy_file(pk::test::game_data_dir() / "scenes" / "main_menu.json",
                  data / "scenes" / "main_menu.json");
    // Removes the folder on every way out, including an ASSERT that returns early. It is declared
    // before the MenuRun, so it is destroyed after it and the folder outlives the run that reads
    // it.
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{data};

    MenuRun run(data);
    run.store().set(keys::SelectMode, 2);
    run.menu();
    run.at(k_level_panel).set_shown(true);
    ASSERT_TRUE(run.press(slot(2, 1) + "/level_btn"));
    run.advance(6);
    EXPECT_EQ(run.scene().name(), "main_menu");
    size_t warnings = 0;
    // rfind with position 0 matches at the start of the line only, and the comparison adds 1 or 0
    // to the count.
    for (auto& line : run.log_texts())
        warnings += line.rfind("warning: cannot load scene \"game_play\"", 0) == 0;
    EXPECT_EQ(warnings, 1u);
}

// With no unlock stored, level 2 has an offer and level 3 a lock, and neither press may go
// through. SelectLevel staying at 0 and the absent loading screen show that nothing was started.
TEST(LevelSelection, locked_level_cannot_be_picked) {
    MenuRun run;
    run.store().set(keys::SelectMode, 1);
    run.menu();
    run.at(k_level_panel).set_shown(true);
    EXPECT_FALSE(run.press(slot(1, 2) + "/level_btn"));
    EXPECT_FALSE(run.press(slot(1, 3) + "/level_btn"));
    EXPECT_EQ(run.store().get(keys::SelectLevel), 0);
    EXPECT_FALSE(run.shown("/loading_canvas/level_loading"));
}

}  // namespace
}  // namespace menus_test
