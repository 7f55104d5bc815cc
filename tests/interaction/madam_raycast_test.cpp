/*
 * Sets eyes, a player's box and sometimes a blocker on one line along Z, runs a frame or more, and
 * checks what the sight leaves behind. The results are two static flags, one on pathFollower and
 * one on l2_charWalk, and the log lines. The flags outlive a scene, so the tests rely on a new
 * TeacherRun and its load starting them low.
 */
#include "interaction/sight/madam_raycast.hpp"

#include <gtest/gtest.h>

#include "teacher/path_follower.hpp"
#include "tests/teacher/teacher_run.hpp"

namespace teacher_test {
namespace {

// Eyes at (0, 1, 0) looking along +Z; the player's box (0.5 deep) centred at `player_z`; a wall or a
// door (or nothing) across the way at z = 3.
json sight_scene(int distance, float player_z, const std::string& blocker) {
    json objects = json::array();
    objects.push_back(
        at(object("eyes", json::array({{{"type", "madam_raycast"}, {"distance", distance}}})), 0, 1, 0));
    // The near face lies 0.25 before the centre, so player_z 5 is met at distance 4.75 and
    // player_z 5.25 at exactly 5.
    objects.push_back(tagged(at(object("player", json::array({{{"type", "BoxCollider"},
                                                               {"size", {0.5, 0.5, 0.5}},
                                                               {"moves", true},
                                                               {"layer", "player"}}})),
                                0, 1, player_z),
                             "Player"));
    // The wall's near face is at z = 2.9, between the eyes and a player at 5. An empty blocker
    // matches neither branch and leaves the way open.
    if (blocker == "wall")
        objects.push_back(
            at(object("wall", json::array({{{"type", "BoxCollider"}, {"size", {4, 3, 0.2}}}})), 0, 1, 3));
    if (blocker == "door")
        objects.push_back(tagged(
            at(object("door1",
                      json::array({{{"type", "BoxCollider"}, {"size", {1, 2, 0.1}}, {"moves", true}}})),
               0, 1, 3),
            "door1"));
    return objects;
}

TEST(madam_raycast, sees_the_player_only_when_he_is_the_nearest_thing_within_reach) {
    struct Case {
        const char* what;
        int distance;
        float player_z;
        const char* blocker;
        bool seen;
    };
    // A reach of 4 stops short of the face at 4.75, while a reach of 5 still counts a face at
    // exactly 5. With reach 0 even a face at 0.25 is missed.
    const Case cases[] = {
        {"in plain sight", 10, 5, "", true},
        {"behind a wall", 10, 5, "wall", false},
        {"behind a closed door", 10, 5, "door", false},
        {"farther than the sight reaches", 4, 5, "", false},
        {"exactly at the sight's end", 5, 5.25f, "", true},
        {"no sight at all", 0, 0.5f, "", false},
    };
    for (const auto& c : cases) {
        // The first case leaves both flags true and the second expects them false, so the run
        // cannot be shared between cases.
        TeacherRun run;
        run.load_objects(sight_scene(c.distance, c.player_z, c.blocker));
        run.frame();
        run.frame();
        EXPECT_EQ(pathFollower::is_player_detected, c.seen) << c.what;
        EXPECT_EQ(l2_charWalk::is_player_detected, c.seen) << c.what;
        // Only whether a sighting was logged matters here, not how often over the two frames.
        EXPECT_EQ(run.count_lines("Player Detected") > 0, c.seen) << c.what;
        // This line, with a space after the colon, comes once in two frames whether or not the
        // player is seen. The sighting's own line is "Name :eyes", without that space.
        EXPECT_EQ(run.count_lines("Name : eyes"), 1u) << c.what;
    }
}

TEST(madam_raycast, a_sighting_logs_the_eyes_the_distance_and_the_detection_in_that_order) {
    TeacherRun run;
    run.load_objects(sight_scene(10, 5, ""));
    run.frame();
    auto lines = run.log_texts();
    auto it = std::find(lines.begin(), lines.end(), "Name :eyes");
    ASSERT_NE(it, lines.end());
    // Makes sure two more lines follow the name before they are read through the iterator.
    ASSERT_GE(lines.end() - it, 3);
    EXPECT_EQ(*(it + 1), "Dist :4.75");
    EXPECT_EQ(*(it + 2), "Player Detected");
}

TEST(madam_raycast, any_pair_of_eyes_raises_the_flags_and_none_lowers_them) {
    TeacherRun run;
    json objects = sight_scene(10, 5, "");
    json back =
        at(object("back_eyes", json::array({{{"type", "madam_raycast"}, {"distance", 10}}})), 0, 1, 0);
    // Half a turn about Y makes these eyes look along -Z, away from the player at z = 5.
    back["transform"]["rotation"] = {0, 180, 0};
    objects.push_back(back);
    run.load_objects(objects);
    run.frame();
    EXPECT_TRUE(pathFollower::is_player_detected);
    EXPECT_EQ(run.count_lines("Name :back_eyes"), 0u) << "the eyes looking away saw nothing";
    // Out of sight again: only the walkers lower the flags.
    run.at("/player").set_position({0, 1, -50});
    // The player at z = -50 is now on the side the back eyes face, but beyond their reach of 10,
    // so neither pair sees him and the flags must simply persist.
    run.advance(0.5);
    EXPECT_TRUE(pathFollower::is_player_detected);
    EXPECT_TRUE(l2_charWalk::is_player_detected);
    EXPECT_EQ(run.count_lines("Name :back_eyes"), 0u);
}

}  // namespace
}  // namespace teacher_test
