// The simulated video card over the main menu: shown with its countdown while a video plays, gone after it,
// and its close control ends the video early.

#include <gtest/gtest.h>

#include "ads/ads_caller.hpp"
#include "tests/rewards/menu_run.hpp"

namespace {
using menus_test::MenuRun;

TEST(AdCard, shows_a_countdown_while_a_video_plays_and_goes_when_it_ends) {
    MenuRun run;
    run.menu();
    EXPECT_FALSE(run.shown("/ads/ad_canvas/video_card"));
    run.ready_video();
    ads::AdsCaller::Instance->Show_Admob_Rewarded_Ad();
    run.advance(0.1);
    ASSERT_TRUE(run.shown("/ads/ad_canvas/video_card"));
    EXPECT_EQ(run.text("/ads/ad_canvas/video_card/countdown").rfind("Reward in ", 0), 0u);
    run.watch();
    EXPECT_FALSE(run.shown("/ads/ad_canvas/video_card"));
}

TEST(AdCard, the_close_control_ends_the_video_early) {
    MenuRun run;
    run.menu();
    run.ready_video();
    ads::AdsCaller::Instance->Show_Admob_Rewarded_Ad();
    run.advance(0.1);
    ASSERT_TRUE(run.press("/ads/ad_canvas/video_card/close"));
    run.advance(0.1);
    EXPECT_FALSE(run.shown("/ads/ad_canvas/video_card"));
}

}  // namespace
