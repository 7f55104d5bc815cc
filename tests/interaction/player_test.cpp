/*
 * Walks the player to the exit of a loaded house and checks which ending follows. With no prank
 * flag raised the exit is only logged; with one raised, the matching row of k_exits tells which
 * cut scene, teacher and delay to expect. Times count from the moment walk_to_exit returns, which
 * is negative when no ending starts. The flags are class-wide, so loading the house has to lower
 * them before a test raises its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "tests/interaction/interaction_run.hpp"

namespace interaction_test {
namespace {

using Lines = std::vector<std::string>;

TEST(Player, exit_before_the_prank_only_logs) {
    InteractionRun run;
    run.load_house(1, 2);
    // Taken after the load, so sounds the house starts by itself are not counted.
    size_t mark = run.audio_mark();
    EXPECT_LT(run.walk_to_exit(), 0);
    EXPECT_EQ(run.count_lines("Enter exit_point"), 1u);
    EXPECT_TRUE(run.at("/player").shown());
    EXPECT_FALSE(run.at("/cut/l2_finalCutScene").shown());
    EXPECT_TRUE(run.at("/teachers/l2_char_Walk").shown());
    EXPECT_EQ(run.plays_since(mark), Lines{});
    // A long wait shows that no cut scene or scene change was merely delayed.
    run.run_for(40);
    EXPECT_EQ(run.scene().name(), "game_play");
    EXPECT_FALSE(level_handeling::is_complete);
}

class PlayerExit : public ::testing::TestWithParam<LevelExit> {};

TEST_P(PlayerExit, prank_done_plays_the_final_cut_scene) {
    const LevelExit& x = GetParam();
    InteractionRun run;
    run.load_house(x.mode, x.level);
    // The music must be playing first, or finding it stopped later would prove nothing.
    ASSERT_TRUE(run.at("/sounds/detectMusic").get<pk::AudioSource>()->is_playing());
    *flags().at(x.prank_flag) = true;
    size_t mark = run.audio_mark();
    const double t0 = run.walk_to_exit();
    ASSERT_GT(t0, 0);

    EXPECT_FALSE(run.at("/player").shown());
    EXPECT_FALSE(run.at("/play_canvas").shown());
    // Goes through all endings, not just the chosen one, so a wrong cut scene started beside the
    // right one fails too. Rows without a teacher have no object to look up.
    for (auto& e : k_exits) {
        EXPECT_EQ(run.at("/cut/" + e.cut_scene).shown_self(), e.cut_scene == x.cut_scene) << e.cut_scene;
        if (!e.teacher.empty()) {
            EXPECT_EQ(run.at("/teachers/" + e.teacher).shown(), e.teacher != x.teacher) << e.teacher;
        }
    }
    EXPECT_EQ(run.plays_since(mark), Lines{"completeSound"});
    // The false asks for a stop event, and a negative time would mean none was found since the
    // mark.
    EXPECT_GE(run.event_time("detectMusic", false, mark), 0) << "the detection music goes on";

    run.run_to(t0 + 0.95);
    // Still negative at 0.95 s and set by 1.05 s: the two checks pin the start to one second after
    // the exit.
    EXPECT_LT(run.event_time("cutsceneMusic", true, mark), 0);
    run.run_to(t0 + 1.05);
    EXPECT_NEAR(run.event_time("cutsceneMusic", true, mark), t0 + 1, 0.02);
    // The prank flag stays raised through the exit.
    EXPECT_TRUE(*flags().at(x.prank_flag));

    // Zero marks an ending that loads no next scene, so the game must still be in play after 45 s.
    if (x.load_next_after == 0) {
        run.run_for(45);
        EXPECT_EQ(run.scene().name(), "game_play");
        EXPECT_FALSE(level_handeling::is_complete);
        return;
    }
    run.run_to(t0 + x.load_next_after - 0.05);
    EXPECT_EQ(run.scene().name(), "game_play");
    EXPECT_FALSE(level_handeling::is_complete);
    run.run_to(t0 + x.load_next_after + 0.05);
    EXPECT_EQ(run.scene().name(), "level_end");
    EXPECT_TRUE(level_handeling::is_complete);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayerExit, ::testing::ValuesIn(k_exits),
                         [](const ::testing::TestParamInfo<LevelExit>& i) { return i.param.prank_flag; });

TEST(Player, first_raised_prank_flag_picks_the_ending) {
    InteractionRun run;
    run.load_house(3, 4);
    // The house is loaded for the book's level, yet the salt ending must win: the order in which
    // the flags are tested decides, not the mode and level.
    Player::is_bookPlaced = true;
    Player::is_saltMixed = true;
    ASSERT_GT(run.walk_to_exit(), 0);
    EXPECT_TRUE(run.at("/cut/l2_finalCutScene").shown());
    EXPECT_FALSE(run.at("/cut/M3_l4_finalCutScene").shown_self());
    EXPECT_TRUE(run.at("/teachers/M3_l4_char_Walk").shown());
}

TEST(Player, attempt_start_drops_the_prank_flags) {
    InteractionRun run;
    run.load_house();
    // Raises every ending's flag between two loads of the same run, so only the second load can
    // have lowered them.
    for (auto& e : k_exits)
        *flags().at(e.prank_flag) = true;
    run.load_house();
    for (auto& e : k_exits)
        EXPECT_FALSE(*flags().at(e.prank_flag)) << e.prank_flag;
}

}  // namespace
}  // namespace interaction_test
