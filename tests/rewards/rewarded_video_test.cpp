/*
 * Follows a rewarded video from the request to the paid balance in the main menu. A button press
 * or ShowAd marks in the store which reward is wanted, and after the video completes the wallet
 * pays 100 coins or one star and clears the mark. Where a video should play, ready_video has to
 * come before the request and watch after it, so that the payment has arrived when the balances
 * are checked.
 */
#include "rewards/rewarded_video.hpp"

#include <gtest/gtest.h>

#include "flow/keys/keys.hpp"
#include "flow/level_selection.hpp"
#include "tests/rewards/menu_run.hpp"

namespace menus_test {
namespace {

const std::string k_watch_coins = "/popup_canvas/watch_video_panel/window/watch_btn";
const std::string k_watch_star = "/popup_canvas/watch_video_popUp/window/watch_btn";

// Instance is dereferenced unchecked, so a scene with the wallet must be loaded before this is
// called.
RewardedVideo& wallet() {
    return *RewardedVideo::Instance.get();
}

TEST(RewardedVideo, completed_coins_video_adds_exactly_100_coins_once) {
    MenuRun run;
    run.store().set(keys::TotalCash, 50);
    run.menu();
    EXPECT_EQ(run.text(k_wallet_coins), "50");
    run.ready_video();
    // Opens the panel that holds the watch button; press refuses a button that isn't shown, so
    // this has to come first.
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/coins_offer/watch_btn"));
    ASSERT_TRUE(run.press(k_watch_coins));
    // The coin request is marked and the other two are at 0, so the completed video can be booked
    // in one way only.
    EXPECT_EQ(run.store().get(keys::Coins_Rewarded_Ad), 1);
    EXPECT_EQ(run.store().get(keys::Level_Hint_Rewarded), 0);
    EXPECT_EQ(run.store().get(keys::Show_VC_Ad), 0);
    EXPECT_EQ(run.ads().rewarded_sim().ads_shown(), 1);

    run.watch();
    EXPECT_EQ(run.store().get(keys::TotalCash), 150);
    EXPECT_EQ(run.store().get(keys::CRA), 0);
    EXPECT_EQ(run.store().get(keys::Coins_Rewarded_Ad), 0);
    EXPECT_EQ(run.text(k_wallet_coins), "150");
    EXPECT_EQ(wallet().i_cash, 150);

    // A mark left behind would pay again in a later frame and turn 150 into 250.
    run.advance(30);
    EXPECT_EQ(run.store().get(keys::TotalCash), 150);
}

TEST(RewardedVideo, neither_network_ready_does_nothing_and_keeps_the_request) {
    MenuRun run;
    run.store().set(keys::TotalCash, 50);
    run.menu();
    ASSERT_FALSE(ads::AdsCaller::Instance->Admob_Rewarded_Ad->is_loaded());
    wallet().ShowAd();
    run.advance(30);
    EXPECT_EQ(run.ads().rewarded_sim().ads_shown(), 0);
    EXPECT_EQ(run.ads().video_sim().videos_shown(), 0);
    EXPECT_EQ(run.store().get(keys::TotalCash), 50);
    EXPECT_EQ(run.store().get(keys::CRA), 0);
    // The request stays marked although no video started. Since none completed, CRA is still 0 and
    // nothing is paid.
    EXPECT_EQ(run.store().get(keys::Coins_Rewarded_Ad), 1);
    EXPECT_EQ(run.text(k_wallet_coins), "50");
}

TEST(RewardedVideo, video_that_does_not_complete_pays_nothing) {
    for (pk::AdOutcome outcome : {pk::AdOutcome::skipped, pk::AdOutcome::failed}) {
        SCOPED_TRACE(std::string(pk::to_string(outcome)));
        MenuRun run;
        run.menu();
        run.ready_video(outcome);
        wallet().ShowAd();
        run.watch();
        // Skipped and failed videos still count as shown, but the request remains at 1 and the
        // cash at 0.
        EXPECT_EQ(run.ads().rewarded_sim().ads_shown(), 1);
        EXPECT_EQ(run.store().get(keys::TotalCash), 0);
        EXPECT_EQ(run.store().get(keys::Coins_Rewarded_Ad), 1);
    }
}

// The last request before a video completes is the one paid.
TEST(RewardedVideo, later_request_takes_over_the_reward) {
    struct Case {
        const char* what;
        std::vector<std::string> presses;
        int cash, stars;
    };
    const Case cases[] = {
        {"coins only", {k_watch_coins}, 100, 0},
        {"coins, then the star video", {k_watch_coins, k_watch_star}, 0, 1},
        {"star video, then coins", {k_watch_star, k_watch_coins}, 100, 0},
        {"star video only", {k_watch_star}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRun run;
        run.menu();
        run.ready_video();
        // Both panels are forced open, as the cases press either button first and press needs it
        // shown.
        run.at("/popup_canvas/watch_video_panel").set_shown(true);
        run.at("/popup_canvas/watch_video_popUp").set_shown(true);
        // No time passes between the presses, so the second lands before the first video has
        // completed. Coins and then star therefore ends with 0 coins and 1 star.
        for (auto& p : c.presses)
            ASSERT_TRUE(run.press(p));
        run.watch();
        EXPECT_EQ(run.store().get(keys::TotalCash), c.cash);
        EXPECT_EQ(run.store().get(keys::TotalStars), c.stars);
        EXPECT_EQ(run.text(k_wallet_coins), std::to_string(c.cash));
        EXPECT_EQ(run.text(k_wallet_stars), std::to_string(c.stars));
    }
}

TEST(RewardedVideo, two_completed_videos_after_one_request_pay_once) {
    MenuRun run;
    run.menu();
    run.ready_video();
    wallet().ShowAd();
    run.watch();
    run.ready_video();
    // Shown without a new request. The first payment cleared the coin mark, so this video finds
    // nothing to pay and the cash stays at 100, not 200.
    ads::AdsCaller::Instance->Show_Admob_Rewarded_Ad();
    run.watch();
    EXPECT_EQ(run.ads().rewarded_sim().ads_shown(), 2);
    EXPECT_EQ(run.store().get(keys::TotalCash), 100);
}

TEST(RewardedVideo, reward_left_waiting_is_paid_in_the_first_frame) {
    MenuRun run;
    run.store().set(keys::TotalCash, 20);
    run.store().set(keys::TotalStars, 4);
    run.store().set(keys::CRA, 1);
    // Uses load because menu would run on for 6.1 seconds, and the payment would be over before
    // the first texts could be read.
    run.load("main_menu");
    // Created with the stored balance; paid in the first frame it runs.
    EXPECT_EQ(run.text(k_wallet_coins), "20");
    EXPECT_EQ(run.text(k_wallet_stars), "4");
    run.frame();
    EXPECT_EQ(run.text(k_wallet_coins), "120");
    EXPECT_EQ(run.store().get(keys::TotalCash), 120);
    EXPECT_EQ(run.store().get(keys::CRA), 0);
}

TEST(RewardedVideo, balances_are_read_fresh_at_every_change) {
    MenuRun run;
    run.menu();
    run.store().set(keys::TotalCash, 77);
    // Adding 0 still refreshes the text and i_cash from the store, which was changed without the
    // wallet; a remembered balance would give 0.
    wallet().show_coin_text(0);
    EXPECT_EQ(run.text(k_wallet_coins), "77");
    EXPECT_EQ(wallet().i_cash, 77);
    EXPECT_EQ(run.store().get(keys::TotalCash), 77);

    run.store().set(keys::TotalStars, 9);
    wallet().show_stars_text(3);
    EXPECT_EQ(run.text(k_wallet_stars), "12");
    EXPECT_EQ(wallet().i_cash, 12);  // the balance changed last, stars this time
    // A negative amount is taken off the stored coins, 77 - 7 = 70. Starting from i_cash, which
    // holds the 12 stars here, would give 5.
    wallet().show_coin_text(-7);
    EXPECT_EQ(run.store().get(keys::TotalCash), 70);
    EXPECT_EQ(wallet().i_cash, 70);
}

}  // namespace
}  // namespace menus_test
