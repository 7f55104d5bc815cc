/*
 * Sets up the state that a finished attempt leaves behind and checks what the level-end screen
 * makes of it. EndRun::arrive() writes the store keys and the static score, completion and star
 * values first, then loads the fixture scene and runs one frame, after which payout and unlock are
 * done. The tests read the store and the text widgets, or call the screen's buttons and follow the
 * scene change. The statics outlive a run, so arrive() sets them anew.
 */
#include "flow/level_end.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "flow/controller/level_handeling.hpp"
#include "interaction/camera_raycast.hpp"
#include "platform/core/settings.hpp"
#include "tests/flow/flow_run.hpp"

namespace flow_test {
namespace {

using n_level_handeling::level_handeling;

constexpr int k_cash_before = 50;
constexpr int k_stars_before = 7;  // already holds the stars picked up during the attempt

class EndRun : public FlowRun {
public:
    // Arrives in "level_end" as a level attempt would leave it.
    void arrive(int mode, int level, bool complete, int highest = 0, int stars = 0, int cash = k_cash_before,
                int total_stars = k_stars_before) {
        store().set("SelectMode", mode);
        store().set("SelectLevel", level);
        store().set("TotalCash", cash);
        store().set("TotalStars", total_stars);
        const char* unlock_keys[] = {"HighestLevel", "HighestLevelM2", "HighestLevelM3"};
        // Mode 0 stands for no mode picked and has no unlock key; without the guard it would index
        // the array at -1.
        if (mode >= 1 && mode <= 3)
            store().set(unlock_keys[mode - 1], highest);
        // Statics, not part of the scene: they must be in place before it loads, since the payout
        // is already made when arrive() returns.
        level_handeling::i_score = 100;
        level_handeling::is_complete = complete;
        camera_raycast::i_stars = stars;
        engine().scenes().add_scene_text("game_play", R"({"objects": [{"name": "house"}]})");
        load_text("level_end", level_end_scene());
        frame();
    }
    level_end& end() { return *scene().all_of<level_end>().at(0); }
    int unlock(int mode) {
        const char* unlock_keys[] = {"HighestLevel", "HighestLevelM2", "HighestLevelM3"};
        return store().get(unlock_keys[mode - 1]);
    }
};

TEST(LevelEnd, pays_and_unlocks_by_mode_and_level) {
    struct Case {
        const char* name;
        int mode, level;
        bool complete;
        int highest_before, highest_after;
        bool doubled;
        int cash_after;
        const char* coin_text;
    };
    // The unlock key keeps the highest level won: winning level 2 turns 1 into 2, while replaying
    // level 1 leaves 2 alone. The last level opens nothing, so level 3 leaves the key at 2 in
    // modes 1 and 2 but raises it to 3 in mode 3, which has four levels.
    const Case cases[] = {
        {"first level of a fresh mode 1", 1, 1, true, 0, 1, false, 150, "100"},
        {"replay of an unlocked level", 1, 1, true, 1, 1, false, 150, "100"},
        {"replay never lowers the key", 1, 1, true, 2, 2, false, 150, "100"},
        {"mode 1 level 2", 1, 2, true, 1, 2, false, 150, "100"},
        {"mode 1 last level", 1, 3, true, 2, 2, false, 150, "100"},
        {"mode 2 level 1", 2, 1, true, 0, 1, false, 150, "100"},
        {"mode 2 last level", 2, 3, true, 2, 2, false, 150, "100"},
        {"mode 3 level 3", 3, 3, true, 2, 3, false, 150, "100"},
        {"mode 3 last level", 3, 4, true, 3, 3, false, 150, "100"},
        {"doubled coins", 1, 2, true, 1, 2, true, 350, "200"},
        {"failed attempt", 2, 2, false, 1, 1, false, 50, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRun run;
        run.arrive(c.mode, c.level, c.complete, c.highest_before);
        // double_coin() pays 200 on top of the 100 already paid, so 50 becomes 150 and then 350.
        if (c.doubled)
            run.end().double_coin();

        EXPECT_EQ(run.shown("/level_complete"), c.complete);
        EXPECT_EQ(run.shown("/level_fail"), !c.complete);
        EXPECT_EQ(run.unlock(c.mode), c.highest_after);
        // arrive() writes just the played mode's key, so a non-zero value here means the unlock
        // went to the wrong mode.
        for (int other = 1; other <= 3; ++other)
            if (other != c.mode) {
                EXPECT_EQ(run.unlock(other), 0) << "mode " << other;
            }
        EXPECT_EQ(run.store().get("TotalCash"), c.cash_after);
        EXPECT_EQ(run.text("/t_totalCoins"), std::to_string(c.cash_after));
        EXPECT_EQ(run.text("/level_complete/t_coin"), c.coin_text);
        EXPECT_EQ(run.store().get("TotalStars"), k_stars_before);
        EXPECT_EQ(run.text("/t_totalStars"), std::to_string(k_stars_before));
        // Reads the button's own flag, because in the failed case the panel around it is hidden
        // while the button itself is still switched on.
        EXPECT_EQ(run.at("/level_complete/double_cash").shown_self(), !c.doubled);
        if (c.complete) {
            EXPECT_EQ(run.count_lines("Selected Level " + std::to_string(c.level)), 1u);
            EXPECT_EQ(run.count_lines("Highest Level 0"), 1u);  // hl before the key is read
        } else {
            EXPECT_EQ(run.count_lines("Selected Level " + std::to_string(c.level)), 0u);
        }
    }
}

TEST(LevelEnd, stars_of_the_attempt_are_paid_again_and_once_more_with_doubled_coins) {
    for (bool doubled : {false, true}) {
        SCOPED_TRACE(doubled ? "doubled" : "plain");
        EndRun run;
        run.arrive(1, 1, true, 0, 3);
        if (doubled)
            run.end().double_coin();
        // The attempt picked up 3 stars: 7 becomes 10 on arrival and 13 after doubling, while
        // t_star goes on showing 3.
        const int stars_after = k_stars_before + 3 + (doubled ? 3 : 0);
        EXPECT_EQ(run.text("/level_complete/t_star"), "3");
        EXPECT_EQ(run.store().get("TotalStars"), stars_after);
        EXPECT_EQ(run.text("/t_totalStars"), std::to_string(stars_after));
        EXPECT_EQ(run.store().get("TotalCash"), k_cash_before + (doubled ? 300 : 100));
    }
    {
        SCOPED_TRACE("failed");
        EndRun run;
        run.arrive(1, 1, false, 0, 3);
        EXPECT_EQ(run.store().get("TotalStars"), k_stars_before);
    }
}

// Balances near the top of their range stop there, on the screen and in the store, instead of wrapping
// round to a large negative number.
TEST(LevelEnd, payout_holds_balances_at_the_top_of_their_range) {
    constexpr int top = std::numeric_limits<int>::max();
    for (bool doubled : {false, true}) {
        SCOPED_TRACE(doubled ? "doubled" : "plain");
        EndRun run;
        // Cash has room for 60 and is paid 100; stars have room for 1 and are paid 2. Both reach
        // the limit on arrival, and the doubled run then adds to balances already there.
        run.arrive(1, 1, true, 0, 2, top - 60, top - 1);
        if (doubled)
            run.end().double_coin();
        EXPECT_EQ(run.store().get("TotalCash"), top);
        EXPECT_EQ(run.store().get("TotalStars"), top);
        EXPECT_EQ(run.text("/t_totalCoins"), std::to_string(top));
        EXPECT_EQ(run.text("/t_totalStars"), std::to_string(top));
    }
}

TEST(LevelEnd, next_retry_and_menu_lead_on) {
    struct Case {
        const char* name;
        const char* op;
        int mode, level;
        int select_level_after;
        bool loading;             // the loading screen, then "game_play" 5 s later
        const char* scene_after;  // at once (next frame) when there is no loading screen
    };
    const Case cases[] = {
        {"next after mode 1 level 1", "next", 1, 1, 2, true, "game_play"},
        {"next after mode 3 level 3", "next", 3, 3, 4, true, "game_play"},
        {"next after mode 1 last level", "next", 1, 3, 3, false, "main_menu"},
        {"next after mode 2 last level", "next", 2, 3, 3, false, "main_menu"},
        {"next after mode 3 last level", "next", 3, 4, 4, false, "main_menu"},
        {"next with no mode picked", "next", 0, 1, 1, false, "level_end"},
        {"retry", "retry", 2, 2, 2, true, "game_play"},
        {"menu", "menu", 1, 2, 2, false, "main_menu"},
        {"loadMenu", "loadMenu", 1, 2, 2, false, "main_menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRun run;
        run.arrive(c.mode, c.level, true, 0);
        run.end().type().op(c.op).call(run.end(), 0);
        // The next operation raises SelectLevel only when the mode has a further level, as from 1
        // to 2; after the last level it stays and the menu follows.
        EXPECT_EQ(run.store().get("SelectLevel"), c.select_level_after);
        EXPECT_EQ(run.shown("/loading"), c.loading);
        if (c.loading) {
            const double t = run.clock().time();
            // Still in level_end three frames short of the 5 s, and in the new scene three frames
            // past it.
            run.run_to(t + 5 - 0.05);
            EXPECT_EQ(run.scene().name(), "level_end");
            run.run_to(t + 5 + 0.05);
        } else {
            // A scene asked for without the loading screen arrives with the next frame; with no
            // mode picked, level_end stays.
            run.frame();
        }
        EXPECT_EQ(run.scene().name(), c.scene_after);
    }
}

TEST(LevelEnd, other_game_link_opens_the_address_of_the_settings) {
    EndRun run;
    run.arrive(1, 1, true);
    // Despite its name this call opens the web address held in the app's links, here the one the
    // run was set up with.
    run.end().show_GameAds();
    pk::WebLinks links;
    links.other_game = "https://example.org/other-game";
    run.engine().app().set_links(links);
    run.end().show_GameAds();
    // A run set up without the settings has nothing to open.
    run.engine().app().set_links({});
    run.end().show_GameAds();
    const pk::Settings settings = pk::Settings::load(pk::test::game_data_dir() / "settings.json");
    EXPECT_EQ(run.opened, (std::vector<std::string>{settings.get_url("links.other_game"),
                                                    "https://example.org/other-game"}));
}

}  // namespace
}  // namespace flow_test
