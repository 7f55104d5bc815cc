// The levels whose final cut scene ends itself: the teacher really walks her route on the navigation
// mesh, falls for the prank, and her script loads the level end (with the level complete) before the
// player avatar's own timer would.

#include <gtest/gtest.h>

#include "flow/controller/level_handeling.hpp"
#include "tests/teacher/teacher_run.hpp"

namespace teacher_test {
namespace {

using n_level_handeling::level_handeling;

struct EndCase {
    const char* type;
    json fields;    // besides path
    int waypoints;  // 1 unit apart
    double after;   // seconds from her reaction to the level end
    double avatar;  // the player avatar's level-end timer of that level, from the cut scene's start
};

class ScriptEndsLevel : public ::testing::TestWithParam<EndCase> {};

TEST_P(ScriptEndsLevel, before_the_player_avatar_timer) {
    const EndCase c = GetParam();
    TeacherRun run;
    json comp = c.fields;
    comp["type"] = c.type;
    comp["path"] = route_paths(c.waypoints);
    json sounds =
        json::array({sound("Crying", "crying"), sound("crying", "crying"), sound("vomiting", "vomit")});
    json objects = json::array(
        {floor_object(), route_object(c.waypoints, 1),
         object("teacher", json::array({{{"type", "NavAgent"}, {"speed", 0.5}}, animator(), comp})),
         object("cam", json::array({{{"type", "camera_follow"}}})), object("bowl"), hidden(object("in_hand")),
         object("sounds", json::array(), sounds)});
    run.load_objects(objects);
    const double shown_at = run.clock().time();
    double stopped_at = -1;
    while (!run.at_level_end() && run.clock().time() < shown_at + c.avatar) {
        run.frame();
        // She reacts: bends down to cry, or sits down to eat.
        if (stopped_at < 0 && !run.at_level_end() &&
            (run.param("/teacher", "is_pick") || run.param("/teacher", "is_sit_on_chair")))
            stopped_at = run.clock().time();
    }
    ASSERT_TRUE(run.at_level_end()) << "the avatar's timer would have ended the level first";
    ASSERT_GT(stopped_at, shown_at + 2 * (c.waypoints - 1)) << "she walked her route";
    const double ended = run.clock().time();
    EXPECT_NEAR(ended - stopped_at, c.after, 0.12);
    EXPECT_LT(ended - shown_at, c.avatar);
    EXPECT_TRUE(level_handeling::is_complete);
}

const json k_crying = {{"camera", "/cam"}, {"Crying", "/sounds/Crying"}};
const json k_eating = {{"camera", "/cam"},
                       {"crying", "/sounds/crying"},
                       {"vomiting", "/sounds/vomiting"},
                       {"bowl_on_table", "/bowl"},
                       {"bowl_in_hand", "/in_hand"}};
const json k_pizza = {{"camera", "/cam"},
                      {"crying", "/sounds/crying"},
                      {"vomiting", "/sounds/vomiting"},
                      {"pizza_on_table", "/bowl"},
                      {"pizza_in_hand", "/in_hand"}};

INSTANTIATE_TEST_SUITE_P(Levels, ScriptEndsLevel,
                         ::testing::Values(EndCase{"l2_pathFollowerEnd", k_eating, 3, 7.5, 38},
                                           EndCase{"l3_pathFollowerEnd", k_crying, 2, 5, 12},
                                           EndCase{"M2l1_pathFollowerEnd", k_crying, 2, 5, 22},
                                           EndCase{"M2l2_pathFollowerEnd", k_pizza, 3, 7.5, 22},
                                           EndCase{"M2l3_pathFollowerEnd", k_crying, 3, 5, 12}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace teacher_test
