// The campaign driver on the real scenes: from a fresh store it reaches each level through the main menu's
// buttons and the level end's, as a player does, and says clearly when the way to a level is barred.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flow/keys/keys.hpp"
#include "main/autoplay.hpp"
#include "platform/store/progress_store.hpp"
#include "tests/support/game_run.hpp"

namespace pk {
namespace {

struct Campaign {
    std::vector<LevelResult> results;
    std::vector<std::string> steps;   // the autopilot's lines
    std::vector<std::string> scenes;  // every scene the run went through, in order

    bool stepped(const std::string& line) const {
        for (auto& s : steps)
            if (s == line)
                return true;
        return false;
    }
};

// Plays `levels` `rounds` times from a fresh store, walkthroughs from `walkthroughs`, for at most `limit`
// game seconds.
Campaign play(test::GameRun& run, std::vector<CampaignLevel> levels, int rounds, double limit,
              const std::filesystem::path& walkthroughs = test::game_data_dir(), double menu_limit = 60) {
    Campaign c;
    CampaignDriver driver(run.engine(), walkthroughs, false, std::move(levels), rounds);
    driver.set_reporter([&](const std::string& line) { c.steps.push_back(line); });
    driver.set_menu_limit(menu_limit);
    driver.begin();
    while (!driver.done() && run.clock().time() < limit) {
        run.frame();
        const std::string name = run.scene().name();
        if (c.scenes.empty() || c.scenes.back() != name)
            c.scenes.push_back(name);
        if (auto r = driver.poll())
            c.results.push_back(*r);
    }
    EXPECT_TRUE(driver.done()) << "the campaign was still going after " << limit << " s";
    return c;
}

const char* k_play = "autopilot: tap /menu_canvas/main_menu_panel/play_btn done";
const char* k_mode1 = "autopilot: tap /menu_canvas/mode_Selection/mode_1_btn done";
const char* k_slot1 = "autopilot: tap /menu_canvas/level_Selection/mode_1/slot_1/level_btn done";
const char* k_next = "autopilot: tap /canvas/level_complete/card/next_btn done";
const char* k_home = "autopilot: tap /canvas/level_complete/card/menu_btn done";

TEST(CampaignDriver, first_two_levels_from_a_fresh_store_go_through_the_menus_and_the_next_button) {
    test::GameRun run(test::game_data_dir());
    Campaign c = play(run, {{1, 1}, {1, 2}}, 1, 600);
    ASSERT_EQ(c.results.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(c.results[i].complete) << format_result(c.results[i]);
        EXPECT_EQ(c.results[i].mode, 1);
        EXPECT_EQ(c.results[i].level, static_cast<int>(i) + 1);
    }
    // The menus chose level 1, the level end's next button level 2: no scene was loaded behind the game's
    // back.
    EXPECT_TRUE(c.stepped(k_play));
    EXPECT_TRUE(c.stepped(k_mode1));
    EXPECT_TRUE(c.stepped(k_slot1));
    EXPECT_TRUE(c.stepped(k_next));
    EXPECT_EQ(c.scenes,
              (std::vector<std::string>{"main_menu", "game_play", "level_end", "game_play", "level_end"}));
    // Both levels paid, and completing level 2 unlocked level 3 as it does for a player.
    EXPECT_EQ(run.store().get(keys::TotalCash), c.results[0].coins + c.results[1].coins);
    EXPECT_EQ(run.store().get(keys::HighestLevel), 2);
}

TEST(CampaignDriver, a_second_round_goes_home_from_the_level_end_and_through_the_menus_again) {
    test::GameRun run(test::game_data_dir());
    Campaign c = play(run, {{1, 1}}, 2, 600);
    ASSERT_EQ(c.results.size(), 2u);
    EXPECT_TRUE(c.results[0].complete) << format_result(c.results[0]);
    EXPECT_TRUE(c.results[1].complete) << format_result(c.results[1]);
    EXPECT_TRUE(c.stepped(k_home));
    EXPECT_EQ(c.scenes, (std::vector<std::string>{"main_menu", "game_play", "level_end", "main_menu",
                                                  "game_play", "level_end"}));
}

TEST(CampaignDriver, a_locked_level_fails_with_the_reason_and_ends_the_campaign) {
    // A fresh store has only level 1 open: the campaign cannot start at level 2, and must not cheat its way
    // in.
    test::GameRun run(test::game_data_dir());
    Campaign c = play(run, {{1, 2}, {1, 3}}, 1, 120, test::game_data_dir(), 30);
    ASSERT_EQ(c.results.size(), 1u);
    EXPECT_FALSE(c.results[0].complete);
    EXPECT_EQ(c.results[0].level, 2);
    EXPECT_NE(c.results[0].reason.find("locked"), std::string::npos) << c.results[0].reason;
    EXPECT_EQ(c.scenes, std::vector<std::string>{"main_menu"});
}

TEST(CampaignDriver, a_level_without_a_walkthrough_fails_naming_the_file) {
    // The menus still reach the level; only then is its walkthrough needed.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() /
                                        ("pk_campaign_no_walkthroughs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    test::GameRun run(test::game_data_dir());
    Campaign c = play(run, {{1, 1}}, 1, 120, empty);
    ASSERT_EQ(c.results.size(), 1u);
    EXPECT_FALSE(c.results[0].complete);
    EXPECT_NE(c.results[0].reason.find((empty / "walkthroughs" / "m1l1.json").string()), std::string::npos)
        << c.results[0].reason;
    EXPECT_EQ(c.scenes, (std::vector<std::string>{"main_menu", "game_play"}));
    std::filesystem::remove_all(empty);
}

TEST(CampaignDriver, the_campaign_is_every_level_of_the_three_modes_in_order) {
    const std::vector<CampaignLevel> all = campaign_levels();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front(), (CampaignLevel{1, 1}));
    EXPECT_EQ(all[3], (CampaignLevel{2, 1}));
    EXPECT_EQ(all[6], (CampaignLevel{3, 1}));
    EXPECT_EQ(all.back(), (CampaignLevel{3, 4}));
}

}  // namespace
}  // namespace pk
