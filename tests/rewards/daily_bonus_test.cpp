/*
 * Drives the daily bonus through the main menu scene: a claim draws an amount and announces it,
 * and the OK that follows pays it into the stored cash and marks the day as taken. The mark lies
 * under a key made from the local month and day. Tests set the date and store, load the menu,
 * press buttons by path and then read the store, texts and log. The key is fixed when the scene
 * starts, so a changed clock counts only from the next load.
 */
#include "rewards/daily_bonus.hpp"

#include <gtest/gtest.h>

#include <set>

#include "flow/keys/keys.hpp"
#include "rewards/rewarded_video.hpp"
#include "tests/rewards/menu_run.hpp"

namespace menus_test {
namespace {

const std::string k_panel = "/popup_canvas/daily_reward";
const std::string k_claim = "/popup_canvas/daily_reward/window/claim_btn";
const std::string k_next_day = "/popup_canvas/daily_reward/window/next_day";
const std::string k_pop_up = "/popup_canvas/daily_pop_up";
const std::string k_message = "/popup_canvas/daily_pop_up/window/message";
const std::string k_ok = "/popup_canvas/daily_pop_up/window/ok_btn";

// Looks the component up on each call, so the tests hold no reference across a scene load.
daily_bonus& bonus(MenuRun& run) {
    return *run.scene().all_of<daily_bonus>().at(0);
}

// The text is compared in full, so any change to the shown sentence has to be made here too.
std::string message(int coins) {
    return "You Have Win " + std::to_string(coins) + " Coins Come On Next Day To Get More Coins";
}

// Opens the bonus panel from the main menu and claims; returns the amount announced.
int claim(MenuRun& run) {
    // These checks don't stop the test, so after a failed press the value returned is whatever
    // get_coin last held. The menu button can be pressed again while the panel is open, which lets
    // a test claim in a loop.
    EXPECT_TRUE(run.press("/menu_canvas/main_menu_panel/daily_btn"));
    EXPECT_TRUE(run.press(k_claim));
    return bonus(run).get_coin;
}

TEST(DailyBonus, day_key_is_month_and_day_of_the_local_date) {
    struct Case {
        std::tm when;
        const char* key;
    };
    // Months and days are padded to two digits, and the year plays no part. 23:59 on 31 December
    // still gives DB12/31, while 00:00 on 1 January gives DB01/01.
    const Case cases[] = {
        {date(2026, 3, 7), "DB03/07"},        {date(2026, 12, 31, 23, 59), "DB12/31"},
        {date(2027, 1, 1, 0, 0), "DB01/01"},  {date(2028, 2, 29), "DB02/29"},
        {date(2026, 10, 5, 0, 0), "DB10/05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        MenuRun run;
        run.now = c.when;
        run.load("main_menu");
        run.frame();
        EXPECT_EQ(bonus(run).play_pref, c.key);
    }
}

TEST(DailyBonus, claim_then_ok_pays_once_and_closes_the_day) {
    MenuRun run;
    run.store().set(keys::TotalCash, 40);
    run.menu();
    EXPECT_FALSE(run.shown(k_panel));
    // The object's own flag is read because next_day sits inside the hidden panel, where a check
    // that includes the parents would be false in any case.
    EXPECT_FALSE(run.shown_self(k_next_day));
    EXPECT_FALSE(run.shown(k_pop_up));
    EXPECT_EQ(run.count_lines("Day 0"), 1u);

    const int coins = claim(run);
    EXPECT_TRUE(run.shown(k_pop_up));
    EXPECT_EQ(run.text(k_message), message(coins));
    EXPECT_EQ(run.store().get("DB03/07"), 0);  // announced, not yet taken
    ASSERT_TRUE(run.press(k_ok));
    EXPECT_EQ(run.store().get(keys::TotalCash), 40 + coins);
    EXPECT_EQ(run.text(k_wallet_coins), std::to_string(40 + coins));
    EXPECT_FALSE(run.shown(k_pop_up));
    EXPECT_TRUE(run.shown_self(k_next_day));
    EXPECT_EQ(run.store().get("DB03/07"), 1);

    // The claim button now does nothing but log the day's value, for the rest of the day.
    const size_t from = run.log_texts().size();
    ASSERT_TRUE(run.press(k_claim));
    EXPECT_FALSE(run.shown(k_pop_up));
    EXPECT_EQ(run.count_lines("1", from), 1u);
    EXPECT_EQ(run.store().get(keys::TotalCash), 40 + coins);

    // Also after the scene is loaded again that day, later in the evening.
    run.now = date(2026, 3, 7, 23, 50);
    run.menu();
    // The store outlives the scene: the reload finds the 1 under DB03/07 and logs it, and the
    // later hour doesn't alter the key.
    EXPECT_EQ(run.count_lines("Day 1"), 1u);
    EXPECT_TRUE(run.shown_self(k_next_day));
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/daily_btn"));
    ASSERT_TRUE(run.press(k_claim));
    EXPECT_FALSE(run.shown(k_pop_up));

    // The first start on the next date allows a claim again.
    run.now = date(2026, 3, 8, 0, 1);
    run.menu();
    EXPECT_FALSE(run.shown_self(k_next_day));
    const int second = claim(run);
    ASSERT_TRUE(run.press(k_ok));
    EXPECT_EQ(run.store().get(keys::TotalCash), 40 + coins + second);
    EXPECT_EQ(run.store().get("DB03/08"), 1);
}

TEST(DailyBonus, claiming_twice_before_ok_pays_only_the_last_amount) {
    MenuRun run;
    run.menu();
    std::vector<int> drawn;
    for (int i = 0; i < 6; ++i) {
        drawn.push_back(claim(run));
        EXPECT_EQ(run.text(k_message), message(drawn.back()));
    }
    ASSERT_TRUE(run.press(k_ok));
    // Each claim replaced the amount before it and paid nothing, so the cash, which began at 0,
    // equals the sixth draw and not the sum of six.
    EXPECT_EQ(run.store().get(keys::TotalCash), drawn.back());
    EXPECT_FALSE(run.press(k_ok));  // the pop-up is gone
    EXPECT_EQ(run.store().get(keys::TotalCash), drawn.back());
}

TEST(DailyBonus, amount_is_drawn_from_1_to_18) {
    MenuRun run;
    run.menu();
    std::set<int> seen;
    // If the 18 amounts are equally likely, 600 draws miss a given one with a chance of
    // (17/18)^600, about 1e-15, so a missing value points to the range and not to bad luck.
    for (int i = 0; i < 600; ++i) {
        bonus(run).getDailyBonus();
        const int c = bonus(run).get_coin;
        ASSERT_GE(c, 1);
        ASSERT_LE(c, 18);
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 18u);
}

TEST(DailyBonus, menu_left_open_across_midnight_keeps_the_previous_day) {
    MenuRun run;
    run.now = date(2026, 12, 31, 23, 58);
    run.menu();
    run.now = date(2027, 1, 1, 0, 2);
    // The scene was loaded at 23:58, so this claim at 00:02 is booked under DB12/31. DB01/01 stays
    // 0 and allows another claim after the reload below.
    const int coins = claim(run);
    ASSERT_TRUE(run.press(k_ok));
    EXPECT_EQ(run.store().get("DB12/31"), 1);
    EXPECT_EQ(run.store().get("DB01/01"), 0);

    run.menu();
    EXPECT_FALSE(run.shown_self(k_next_day));
    const int again = claim(run);
    ASSERT_TRUE(run.press(k_ok));
    EXPECT_EQ(run.store().get("DB01/01"), 1);
    EXPECT_EQ(run.store().get(keys::TotalCash), coins + again);
}

TEST(DailyBonus, same_month_and_day_of_an_earlier_year_counts_as_taken) {
    MenuRun run;
    run.now = date(2025, 6, 15);
    run.menu();
    const int coins = claim(run);
    ASSERT_TRUE(run.press(k_ok));

    // Both dates give the key DB06/15, so the 1 stored in 2025 blocks the claim.
    run.now = date(2026, 6, 15);
    run.menu();
    EXPECT_TRUE(run.shown_self(k_next_day));
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/daily_btn"));
    ASSERT_TRUE(run.press(k_claim));
    EXPECT_FALSE(run.shown(k_pop_up));
    EXPECT_EQ(run.store().get(keys::TotalCash), coins);
}

TEST(DailyBonus, ok_without_a_wallet_changes_nothing) {
    MenuRun run;
    run.menu();
    claim(run);
    // The wallet's object renamed: the lookup by its fixed name finds nothing.
    run.at("/wallet").set_name("purse");
    ASSERT_TRUE(run.press(k_ok));
    // Without the wallet, OK ends before the pop-up closes, the day is marked or cash changes. The
    // claim stays pending, so a second OK can finish it once the name is restored.
    EXPECT_TRUE(run.shown(k_pop_up));
    EXPECT_FALSE(run.shown_self(k_next_day));
    EXPECT_EQ(run.store().get("DB03/07"), 0);
    EXPECT_EQ(run.store().get(keys::TotalCash), 0);

    run.at("/purse").set_name(std::string(RewardedVideo::k_object_name));
    ASSERT_TRUE(run.press(k_ok));
    EXPECT_EQ(run.store().get("DB03/07"), 1);
}

TEST(DailyBonus, both_menu_buttons_open_the_panel_and_close_hides_it) {
    MenuRun run;
    run.menu();
    EXPECT_FALSE(run.shown(k_panel));
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/daily_reward_landscape/open_btn"));
    EXPECT_TRUE(run.shown(k_panel));
    ASSERT_TRUE(run.press(k_panel + "/window/close_btn"));
    EXPECT_FALSE(run.shown(k_panel));
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/daily_btn"));
    EXPECT_TRUE(run.shown(k_panel));
}

}  // namespace
}  // namespace menus_test
