// The shipped main menu scene: every array the level selection needs has its length, every button does
// something, and the single-instance components sit on objects shown from the start.

#include <gtest/gtest.h>

#include "flow/level_selection.hpp"
#include "flow/main_ui.hpp"
#include "rewards/daily_bonus.hpp"
#include "rewards/rewarded_video.hpp"
#include "tests/rewards/menu_run.hpp"

namespace menus_test {
namespace {

// Counts are read from the live level_selection of the shipped scene, so adding a level to a mode
// means growing every array of that mode's row together. Buttons, locks and layers hold one entry
// per level; videos, stars, both texts and the thresholds hold one fewer.
TEST(MenuScene, level_selection_arrays_have_the_lengths_of_their_modes) {
    MenuRun run;
    run.load("main_menu");
    level_selection& s = *level_selection::Instance.get();
    // Filled by position below. All fields are size_t, so two initializers swapped within a row
    // would still compile and only show up in a misleading failure.
    struct Mode {
        size_t levels;
        size_t buttons, locks, layers, videos, stars, t_video, t_stars, thresholds;
    };
    const Mode modes[] = {
        {3, s.level_btn.size(), s.btns.size(), s.layer.size(), s.video_btn.size(), s.stars_btn.size(),
         s.t_video.size(), s.t_stars.size(), s.i_starsNo.size()},
        {3, s.m2_level_btn.size(), s.m2_lockBtns.size(), s.m2layer.size(), s.m2Video_btn.size(),
         s.m2Stars_btn.size(), s.m2_t_video.size(), s.m2_t_stars.size(), s.m2_i_starsNo.size()},
        {4, s.m3_level_btn.size(), s.m3_lockBtns.size(), s.m3layer.size(), s.m3Video_btn.size(),
         s.m3Stars_btn.size(), s.m3_t_video.size(), s.m3_t_stars.size(), s.m3_i_starsNo.size()},
    };
    for (size_t m = 0; m < 3; ++m) {
        SCOPED_TRACE("mode " + std::to_string(m + 1));
        const Mode& x = modes[m];
        EXPECT_EQ(x.buttons, x.levels);
        EXPECT_EQ(x.locks, x.levels);
        EXPECT_EQ(x.layers, x.levels);
        // Modes of 3 levels must give 2 here and the mode of 4 levels must give 3.
        for (size_t n : {x.videos, x.stars, x.t_video, x.t_stars, x.thresholds})
            EXPECT_EQ(n, x.levels - 1);
    }
    EXPECT_EQ(s.mode_level.size(), 3u);
    for (auto* o : {s.loading, s.mainUI_panel, s.level_Selection_pannel, s.watch_video_popUp})
        EXPECT_NE(o, nullptr);
}

TEST(MenuScene, every_button_is_bound_and_references_are_set) {
    MenuRun run;
    run.load("main_menu");
    size_t buttons = 0;
    for (auto* b : run.scene().all_of<pk::Button>()) {
        ++buttons;
        EXPECT_TRUE(b->on_press.bound()) << b->object().path();
    }
    // The loop above also passes when it finds no buttons at all, so this floor keeps an empty or
    // half-loaded scene from counting as a success.
    EXPECT_GE(buttons, 40u);
    // at(0) throws when the scene holds no main_UI, which ends the test before a reference is made
    // from nothing.
    main_UI& ui = *run.scene().all_of<main_UI>().at(0);
    for (auto* o : {ui.loading_panel, ui.main_menu_panel, ui.exit_panel, ui.setting_panel, ui.mode_Selection,
                    ui.level_Selection, ui.watch_video_panel, ui.daily_reward, ui.daily_reward_landscape,
                    ui.sound_on, ui.soundOff})
        EXPECT_NE(o, nullptr);
    EXPECT_NE(ui.click, nullptr);
    EXPECT_NE(run.scene().find(main_UI::k_music_object), nullptr);
    daily_bonus& bonus = *run.scene().all_of<daily_bonus>().at(0);
    for (auto* o : {bonus.dailyBonus, bonus.pop_up, bonus.pop_up_text, bonus.next_day})
        EXPECT_NE(o, nullptr);
}

// The test runs no frame after load, so a component that set its Instance in an update would fail
// here. ASSERT stops the test before the last line uses an unset Instance.
TEST(MenuScene, single_instances_are_set_before_the_first_frame) {
    MenuRun run;
    run.load("main_menu");
    ASSERT_TRUE(RewardedVideo::Instance);
    ASSERT_TRUE(level_selection::Instance);
    ASSERT_TRUE(ads::AdsCaller::Instance);
    // The wallet is found by its fixed name, as the daily bonus looks for it.
    pk::SceneObject* wallet = run.scene().find(RewardedVideo::k_object_name);
    ASSERT_NE(wallet, nullptr);
    // Comparing addresses proves that the named object carries the very component Instance refers
    // to, not a second wallet beside it.
    EXPECT_EQ(wallet->get<RewardedVideo>(), RewardedVideo::Instance.get());
}

}  // namespace
}  // namespace menus_test
