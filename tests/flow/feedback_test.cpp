// The screens' feedback in the game's own scenes: "+N" beside a balance that is paid into, the claimed look
// of the daily bonus, the notice of a link that could not open, and the caught sequence's caption.

#include "flow/feedback.hpp"

#include <gtest/gtest.h>

#include <string>

#include "flow/keys/keys.hpp"
#include "flow/main_ui.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"
#include "tests/rewards/menu_run.hpp"

namespace menus_test {
namespace {

const std::string k_coins_gain = "/top_canvas/coins_gain";
const std::string k_stars_gain = "/top_canvas/stars_gain";
const std::string k_notice = "/top_canvas/link_notice";
const std::string k_claim = "/popup_canvas/daily_reward/window/claim_btn";

TEST(Feedback, a_paid_balance_shows_its_gain_then_fades_away) {
    MenuRun run;
    run.store().set(keys::TotalCash, 40);
    run.store().set(keys::TotalStars, 3);
    run.menu();
    // What the store held when the scene came is no gain.
    EXPECT_FALSE(run.shown(k_coins_gain));
    EXPECT_FALSE(run.shown(k_stars_gain));

    run.store().set(keys::TotalCash, 140);
    run.frame();
    ASSERT_TRUE(run.shown(k_coins_gain));
    EXPECT_EQ("+100", run.text(k_coins_gain));
    EXPECT_FALSE(run.shown(k_stars_gain));
    const float fresh = run.at(k_coins_gain).get<pk::Text>()->color.a;
    run.advance(1.5);
    EXPECT_TRUE(run.shown(k_coins_gain));
    EXPECT_LT(run.at(k_coins_gain).get<pk::Text>()->color.a, fresh);
    run.advance(1.0);
    EXPECT_FALSE(run.shown(k_coins_gain));

    // A spend shows as what it took.
    run.store().set(keys::TotalStars, 1);
    run.frame();
    EXPECT_EQ("-2", run.text(k_stars_gain));
}

TEST(Feedback, the_claim_button_looks_claimed_once_the_bonus_is_taken_and_still_answers) {
    MenuRun run;
    run.menu();
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/daily_btn"));
    const pk::UiColor fresh = run.button(k_claim).normal_color;
    EXPECT_EQ("CLAIM", run.text(k_claim + "/label"));
    ASSERT_TRUE(run.press(k_claim));
    run.frame();
    // Announced only: not yet taken.
    EXPECT_EQ("CLAIM", run.text(k_claim + "/label"));
    ASSERT_TRUE(run.press("/popup_canvas/daily_pop_up/window/ok_btn"));
    run.frame();
    EXPECT_EQ("CLAIMED", run.text(k_claim + "/label"));
    EXPECT_NE(fresh.b, run.button(k_claim).normal_color.b);
    // The bonus still hears the press and notes the day, as before.
    const size_t from = run.log_texts().size();
    ASSERT_TRUE(run.press(k_claim));
    EXPECT_EQ(1u, run.count_lines("1", from));

    // The next start that day is claimed from the first frame on.
    run.menu();
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/daily_btn"));
    run.frame();
    EXPECT_EQ("CLAIMED", run.text(k_claim + "/label"));
}

TEST(Feedback, a_link_that_cannot_open_says_so_for_a_while) {
    MenuRun run;
    run.menu();
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/other_game_btn"));
    run.frame();
    EXPECT_FALSE(run.shown(k_notice)) << "an address that opens says nothing";

    run.engine().app().set_url_opener([](const std::string&) { return false; });
    for (const char* button :
         {"/menu_canvas/main_menu_panel/other_game_btn", "/menu_canvas/main_menu_panel/more_btn",
          "/menu_canvas/main_menu_panel/rate_btn"}) {
        SCOPED_TRACE(button);
        run.advance(4.0);
        ASSERT_FALSE(run.shown(k_notice));
        ASSERT_TRUE(run.press(button));
        run.frame();
        EXPECT_TRUE(run.shown(k_notice));
        EXPECT_EQ(std::string(k_link_failed), run.text(k_notice));
    }
    run.advance(3.5);
    EXPECT_FALSE(run.shown(k_notice));
}

}  // namespace
}  // namespace menus_test
