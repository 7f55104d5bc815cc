#include <gtest/gtest.h>

#include <string>

#include "tests/interaction/interaction_run.hpp"

namespace interaction_test {
namespace {

// The first level's seated teacher ends it: trap in her hand at 2 s, crying from 3 s, level end at 8 s.
json seated_teacher() {
    json teacher = object("seated",
                          json::array({{{"type", "l1_charSit"}, {"trapinHand", "trap"}, {"cry_sound", "cry"}},
                                       animator(true, json::array({"is_trap"}))}),
                          json::array({hidden(object("trap")), sound("cry", "crying")}));
    return json::array({teacher});
}

TEST(L1CharSit, seated_teacher_ends_the_first_level_8_s_after_she_shows) {
    InteractionRun run;
    run.load_house(1, 1, json::array(), seated_teacher());
    Player::is_ratTrap_placed = true;
    size_t mark = run.audio_mark();
    const double t0 = run.walk_to_exit();
    ASSERT_GT(t0, 0);
    pk::SceneObject& seated = run.at("/cut/cut_scene_on/seated");
    ASSERT_TRUE(seated.shown());

    run.run_to(t0 + 1.95);
    EXPECT_FALSE(run.at("/cut/cut_scene_on/seated/trap").shown());
    run.run_to(t0 + 2.05);
    EXPECT_TRUE(run.at("/cut/cut_scene_on/seated/trap").shown());
    EXPECT_FALSE(seated.get<pk::Animator>()->get_bool("is_trap"));
    run.run_to(t0 + 2.95);
    EXPECT_LT(run.event_time("cry", true, mark), 0);
    run.run_to(t0 + 3.07);
    EXPECT_TRUE(seated.get<pk::Animator>()->get_bool("is_trap"));
    // Each wait resumes on the first frame at or after it is due, so two waits may each add a frame.
    EXPECT_NEAR(run.event_time("cry", true, mark), t0 + 3, 2.5 / 60);

    run.run_to(t0 + 7.95);
    EXPECT_EQ(run.scene().name(), "game_play");
    EXPECT_FALSE(level_handeling::is_complete);
    run.run_to(t0 + 8.07);
    EXPECT_EQ(run.scene().name(), "level_end");
    EXPECT_TRUE(level_handeling::is_complete);
}

TEST(L1CharSit, hiding_her_stops_the_script) {
    InteractionRun run;
    run.load_house(1, 1, json::array(), seated_teacher());
    pk::SceneObject& cut = run.at("/cut/cut_scene_on");
    cut.set_shown(true);
    const double t0 = run.clock().time();
    run.run_to(t0 + 2.5);
    cut.set_shown(false);
    run.run_to(t0 + 10);
    EXPECT_EQ(run.scene().name(), "game_play");
    EXPECT_FALSE(level_handeling::is_complete);
    EXPECT_FALSE(run.at("/cut/cut_scene_on/seated").get<pk::Animator>()->get_bool("is_trap"));
}

}  // namespace
}  // namespace interaction_test
