/*
 * Lets agents walk through a house on its navigation mesh, frame by frame, and checks where they
 * get to and how fast. Places are written in house coordinates and turned into world positions by
 * at(), while house_local() goes the other way for checks against walls and floors. A test loads
 * the house with its agents first, then sets a goal, on the agent or through a NavTestWalker, and
 * then runs frames, since the agent moves only while they run. Time limits and distances are
 * worked out from speed and path length, with some slack for starting and turning.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/nav/nav_test_run.hpp"

namespace pk::test {
namespace {

using nlohmann::json;

// Frames of 1/60 s until `done` holds, at most `max_seconds`; returns the seconds taken, or -1.
double run_until(NavRun& r, const std::function<bool()>& done, double max_seconds) {
    const int max_frames = static_cast<int>(max_seconds * 60);
    // The condition is tested before each frame, so one that already holds returns 0, and the last
    // test comes after max_frames frames: 300 for 5 seconds. It runs once per frame, which some
    // callers use to do work of their own in it.
    for (int i = 0; i <= max_frames; ++i) {
        if (done())
            return i / 60.0;
        r.run.frame();
    }
    // Negative, so that a caller's check for at least 0 fails on a timeout.
    return -1;
}

double path_length(const std::vector<Vec3>& path) {
    // Starting from the second point, a path with one point or none has length 0.
    double sum = 0;
    for (size_t i = 1; i < path.size(); ++i)
        sum += distance(path[i - 1], path[i]);
    return sum;
}

class NavAgentTest : public ::testing::Test {
protected:
    HouseLayout h;
    NavRun r;
    Vec3 at(const Vec3& house) const { return house_point(h, house); }
    // Returns a copy, so a stored position stays put while the object walks on.
    Vec3 pos(const std::string& name) { return r.run.object(name).position(); }
};

TEST_F(NavAgentTest, walks_from_the_street_through_the_door_and_up_to_the_upper_floor) {
    // The walker sets the destination every frame, as the teacher's route scripts do.
    r.load_house(
        h, json::array({marker_object("goal", at(k_upstairs)),
                        agent_object("teacher", at(k_street), {{"speed", 1.5}},
                                     json::array({{{"type", "NavTestWalker"}, {"target", "/goal"}}}))}));
    NavAgent& a = r.agent("teacher");
    // The time limits come from the planned way, so they still fit if the house changes.
    const double way = path_length(r.nav().find_path(at(k_street), at(k_upstairs)));
    ASSERT_GT(way, 10.0);
    // way / 1.5 is the time at full speed; the limit is half as much again plus 5 s. A way of 15
    // units takes 10 s at best and may take 20.
    double took = run_until(
        r, [&] { return distance(pos("teacher"), at(k_upstairs)) < 0.1f; }, way / 1.5 * 1.5 + 5);
    ASSERT_GE(took, 0) << "still " << distance(pos("teacher"), at(k_upstairs)) << " away";
    // The lower bound is a tenth under the ideal time, as the walk already counts as done 0.1
    // before the goal.
    EXPECT_GT(took, way / 1.5 * 0.9) << "faster than its speed allows";
    // Its feet are on the upper floor's surface, not floating on the coarser mesh.
    EXPECT_NEAR(pos("teacher").y, 3.0f, 1e-3f);
    // One more second to settle: the walker still sets the same goal every frame, and that must
    // not start the agent off again.
    r.run.advance(1.0);
    EXPECT_FALSE(a.has_path());
    EXPECT_LT(a.velocity().length(), 0.01f);
    EXPECT_LT(distance(pos("teacher"), at(k_upstairs)), 0.05f);
}

TEST_F(NavAgentTest, switched_off_it_stands_still_and_goes_on_when_switched_on) {
    r.load_house(h, json::array({agent_object("teacher", at(k_street), {{"speed", 1.0}})}));
    NavAgent& a = r.agent("teacher");
    a.set_destination(at(k_hall));
    r.run.advance(2.0);
    const Vec3 stopped = pos("teacher");
    // At speed 1 it covers at most 2 units in 2 s; the half unit less leaves room for getting up
    // to speed.
    EXPECT_GT(distance(stopped, at(k_street)), 1.5f);
    a.set_enabled(false);
    r.run.advance(3.0);
    EXPECT_EQ(pos("teacher"), stopped);
    // Switching off takes the agent off the mesh but keeps its destination, so nobody has to set
    // the goal again.
    EXPECT_FALSE(a.on_mesh());
    EXPECT_EQ(a.velocity().length(), 0.0f);
    EXPECT_TRUE(a.has_destination());
    a.set_enabled(true);
    // Checked before any frame runs: switching on puts it back on the mesh at once.
    EXPECT_TRUE(a.on_mesh());
    r.run.frame();
    // A frame at speed 1 is about 0.017 units, so 0.05 allows the step but not a jump.
    EXPECT_LT(distance(pos("teacher"), stopped), 0.05f) << "it goes on from where it stood";
    EXPECT_GE(run_until(
                  r, [&] { return distance(pos("teacher"), at(k_hall)) < 0.1f; }, 15),
              0);
}

TEST_F(NavAgentTest, held_it_stops_at_once_keeping_speed_and_goal_and_shows_the_corners_ahead) {
    r.load_house(h, json::array({agent_object("teacher", at(k_street), {{"speed", 1.0}})}));
    NavAgent& a = r.agent("teacher");
    a.set_destination(at(k_upstairs));
    r.run.advance(1.5);
    // The corners ahead lead on towards the goal: the first is nearer along the way than the goal is.
    Vec3 corners[4];
    const int n = a.next_corners(corners, 4);
    ASSERT_GT(n, 0);
    // The straight line to the first corner cannot be longer than the whole way that is left; the
    // small extra is for rounding.
    EXPECT_LT(distance(pos("teacher"), corners[0]), a.remaining_distance() + 1e-3f);
    EXPECT_EQ(1, a.next_corners(corners, 1)) << "never more than asked for";

    a.hold(true);
    // The resting position is taken one frame after the hold, and from then on it must match
    // exactly.
    r.run.frame();
    const Vec3 held_at = pos("teacher");
    r.run.advance(2.0);
    EXPECT_EQ(pos("teacher"), held_at) << "a held agent stands";
    // Holding works beside the speed and does not set it to zero, so a speed chosen by a script is
    // still there afterwards.
    EXPECT_FLOAT_EQ(1.0f, a.speed);
    EXPECT_TRUE(a.has_destination());
    EXPECT_GT(a.next_corners(corners, 4), 0) << "its way is still known";
    a.hold(false);
    r.run.advance(1.0);
    EXPECT_GT(distance(pos("teacher"), held_at), 0.5f) << "let go, it walks on";
    // Drops the goal along with the path, unlike hold(), which keeps both.
    a.reset_path();
    r.run.advance(0.5);
    EXPECT_EQ(0, a.next_corners(corners, 4)) << "no way without a goal";
}

TEST_F(NavAgentTest, faces_where_it_walks_and_keeps_its_feet_on_the_floor) {
    r.load_house(h, json::array({agent_object("teacher", at({12, 0, -3}), {{"speed", 1.0}})}));
    NavAgent& a = r.agent("teacher");
    // Straight along the street: the agent starts facing world +Z, the street runs along house x.
    a.set_destination(at({-4, 0, -3}));
    r.run.advance(2.0);
    Vec3 v = a.velocity();
    // Stops here if the agent stands still, because a zero velocity has no direction to compare
    // with.
    ASSERT_GT(v.length(), 0.5f);
    Vec3 f = r.run.object("teacher").forward();
    // The dot product of two unit vectors is the cosine of the angle between them; 0.99 allows
    // about 8 degrees.
    EXPECT_GT(dot(f, v.normalized()), 0.99f);
    // The agent turns about the vertical only and never tips forward or back.
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_NEAR(pos("teacher").y, 0.0f, 1e-4f);
}

// At 30 degrees a second, one second must give 30 degrees. That works only because the goal lies
// further round than that from where the agent first faces; otherwise the turn would be over
// early.
TEST_F(NavAgentTest, turning_is_limited_by_angular_speed) {
    r.load_house(
        h, json::array({agent_object("teacher", at({12, 0, -3}), {{"speed", 1.0}, {"angular_speed", 30}})}));
    NavAgent& a = r.agent("teacher");
    const Vec3 before = r.run.object("teacher").forward();
    a.set_destination(at({-4, 0, -3}));
    r.run.advance(1.0);
    // Rounding can push the dot product slightly past 1, where acos gives NaN, so it is clamped
    // first.
    float turned =
        degrees(std::acos(std::clamp(dot(before, r.run.object("teacher").forward()), -1.0f, 1.0f)));
    EXPECT_NEAR(turned, 30.0f, 1.5f);
}

TEST_F(NavAgentTest, agent_switched_on_off_the_mesh_snaps_to_the_nearest_point_within_a_few_units) {
    // The street ends at house x -7; one agent stands 1.5 beyond it and half a unit up, one far away.
    r.load_house(
        h, json::array({agent_object("near", at({-8.5f, 0.5f, -3})), agent_object("far", at({-30, 0, -3}))}));
    // No frame has run yet: the snap happens while the scene loads. The agent lands between -7 and
    // -6, a little inside the end of the street.
    Vec3 near = house_local(h, pos("near"));
    EXPECT_GT(near.x, -7.0f);
    EXPECT_LT(near.x, -6.0f);
    EXPECT_NEAR(near.z, -3.0f, 0.05f);
    EXPECT_NEAR(near.y, 0.0f, 1e-4f);
    EXPECT_TRUE(r.agent("near").on_mesh());

    // This one is 23 units past the end of the street, too far to snap, so it stays where it was
    // placed.
    NavAgent& far = r.agent("far");
    EXPECT_FALSE(far.on_mesh());
    EXPECT_EQ(pos("far"), at({-30, 0, -3}));
    // An agent off the mesh takes a destination but plans no path and does not move.
    far.set_destination(at(k_street));
    r.run.advance(1.0);
    EXPECT_EQ(pos("far"), at({-30, 0, -3}));
    EXPECT_FALSE(far.has_path());
    auto w = r.warnings();
    // One warning in all, although a second of frames went by with the agent off the mesh, and
    // none for the agent that did snap.
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("/far"), std::string::npos) << w[0];
    // Brought near the mesh by someone else, it gets on.
    r.run.object("far").set_position(at({-9, 0, -3}));
    r.run.frame();
    EXPECT_TRUE(far.on_mesh());
    EXPECT_GE(run_until(
                  r, [&] { return distance(pos("far"), at(k_street)) < 0.1f; }, 40),
              0);
}

TEST_F(NavAgentTest, stops_at_its_stopping_distance) {
    r.load_house(h, json::array({agent_object("teacher", at({12, 0, -3}),
                                              {{"speed", 1.0}, {"stopping_distance", 1.0}})}));
    NavAgent& a = r.agent("teacher");
    const Vec3 goal = at({4, 0, -3});
    a.set_destination(goal);
    // The goal is 8 units away and the agent stops 1 short, so 7 units at speed 1 fit easily into
    // 12 s.
    r.run.advance(12.0);
    EXPECT_NEAR(distance(pos("teacher"), goal), 1.0f, 0.1f);
    EXPECT_FALSE(a.has_path());
    // The distance is still measured to the goal itself after the path is finished, so it reads 1
    // and not 0.
    EXPECT_NEAR(a.remaining_distance(), 1.0f, 0.1f);
}

TEST_F(NavAgentTest, speed_bounds_the_walk_and_can_change_every_frame) {
    struct Case {
        float speed;
        float min_way, max_way;  // covered in 2 s
    };
    // Speed times 2 s is the upper bound, and a tenth less is accepted for getting up to speed: at
    // 2.0 that is 3.6 to 4 units.
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.9f, 1.0f}, {2.0f, 3.6f, 4.0f}};
    for (const Case& c : cases) {
        // Each case has a run of its own, so no agent or goal carries over from the case before.
        NavRun run;
        run.load_house(h, json::array({agent_object("teacher", at({12, 0, -3}), {{"speed", c.speed}})}));
        run.agent("teacher").set_destination(at({-4, 0, -3}));
        run.run.advance(2.0);
        float way = distance(run.run.object("teacher").position(), at({12, 0, -3}));
        EXPECT_GE(way, c.min_way) << "speed " << c.speed;
        EXPECT_LE(way, c.max_way + 1e-3f) << "speed " << c.speed;
    }
    // The chase raises the speed from the walker's 0.5 to 0.8 in the middle of a walk.
    r.load_house(h, json::array({agent_object("teacher", at({12, 0, -3}))}));
    NavAgent& a = r.agent("teacher");
    a.set_destination(at({-4, 0, -3}));
    r.run.advance(1.0);
    // The speed is a plain field that is read as the agent walks; changing it needs neither a new
    // destination nor a new path.
    a.speed = 0.8f;
    r.run.advance(1.0);
    EXPECT_NEAR(a.velocity().length(), 0.8f, 0.01f);
}

TEST_F(NavAgentTest, moves_by_the_scaled_frame_time) {
    struct Case {
        double scale;
        float way;  // covered in 2 real seconds at speed 1
    };
    // Scale times 2 s at speed 1 gives the way: 1.5 makes 3 units, and 0 stops the agent
    // altogether.
    const Case cases[] = {{0.0, 0.0f}, {0.5, 1.0f}, {1.5, 3.0f}};
    for (const Case& c : cases) {
        NavRun run;
        run.load_house(h, json::array({agent_object("teacher", at({12, 0, -3}), {{"speed", 1.0}})}));
        run.agent("teacher").set_destination(at({-4, 0, -3}));
        run.run.clock().set_time_scale(c.scale);
        run.run.advance(2.0);
        EXPECT_NEAR(distance(run.run.object("teacher").position(), at({12, 0, -3})), c.way, 0.1f)
            << "time scale " << c.scale;
    }
}

TEST_F(NavAgentTest, warp_puts_it_on_the_nearest_mesh_point_and_it_walks_on_from_there) {
    r.load_house(h, json::array({agent_object("teacher", at(k_street), {{"speed", 1.5}})}));
    NavAgent& a = r.agent("teacher");
    a.set_destination(at(k_upstairs));
    r.run.advance(1.0);
    // The target floats 0.2 above the upper floor at height 3; warp() puts the agent down on the
    // floor and returns true.
    EXPECT_TRUE(a.warp(at({5, 3.2f, 8.0f})));
    EXPECT_NEAR(house_local(h, pos("teacher")).y, 3.0f, 1e-3f);
    EXPECT_LT(distance(pos("teacher"), at({5, 3.0f, 8.0f})), 0.05f);
    // The destination from before the warp still counts. The short limit of 4 s shows that it
    // walks on from the new place.
    EXPECT_GE(run_until(
                  r, [&] { return distance(pos("teacher"), at(k_upstairs)) < 0.1f; }, 4),
              0);
    const Vec3 there = pos("teacher");
    // No mesh is near enough here, so warp() returns false and must leave the agent exactly where
    // it stood.
    EXPECT_FALSE(a.warp(at({-40, 0, -3})));
    EXPECT_EQ(pos("teacher"), there);
}

TEST_F(NavAgentTest, object_moved_by_other_code_walks_on_from_its_new_place) {
    r.load_house(h, json::array({agent_object("teacher", at(k_street), {{"speed", 1.0}})}));
    NavAgent& a = r.agent("teacher");
    a.set_destination(at(k_upstairs));
    r.run.advance(1.0);
    // Sets the object's position directly instead of calling warp(), so the agent has to notice
    // the move by itself in the next frame.
    r.run.object("teacher").set_position(at({8, 0, 2}));  // at the foot of the stairs
    r.run.frame();
    EXPECT_LT(distance(pos("teacher"), at({8, 0, 2})), 0.05f);
    // At speed 1 the length of the way is also its time in seconds, and 4 more are allowed. An
    // agent that went back to its old path would take longer.
    const double rest = path_length(r.nav().find_path(at({8, 0, 2}), at(k_upstairs)));
    EXPECT_GE(run_until(
                  r, [&] { return distance(pos("teacher"), at(k_upstairs)) < 0.1f; }, rest + 4),
              0);
}

TEST_F(NavAgentTest, destination_in_a_sealed_room_leads_only_to_its_wall) {
    r.load_house(h, json::array({agent_object("teacher", at(k_hall), {{"speed", 1.5}})}));
    NavAgent& a = r.agent("teacher");
    a.set_destination(at(k_sealed));
    r.run.advance(8.0);
    // The path ends at the closest point that can be reached, and the agent reports this instead
    // of refusing the goal.
    EXPECT_TRUE(a.path_partial());
    Vec3 p = house_local(h, pos("teacher"));
    // These are the bounds of the sealed room in house coordinates, which is why the position is
    // converted first.
    bool inside = p.x > 1 && p.x < 4 && p.z > 2.5f && p.z < 5.5f;
    EXPECT_FALSE(inside) << p.x << ", " << p.z;
    EXPECT_LT(distance(pos("teacher"), at(k_sealed)), 2.5f) << "it comes as near as the walls allow";
}

TEST_F(NavAgentTest, a_creeping_destination_keeps_the_path_and_is_still_reached) {
    // A goal that moves a hundredth of a unit every frame (a slowly walking player) keeps the planned path
    // while it is followed, and is planned again once the agent gets to the end of it.
    r.load_house(h, json::array({agent_object("teacher", at({12, 0, -3}), {{"speed", 1.0}})}));
    NavAgent& a = r.agent("teacher");
    Vec3 goal = at({6, 0, -3});
    // The difference of two converted points gives the direction in the world, however the house
    // is placed. A hundred steps take the goal from x 6 to x 5.
    const Vec3 step = (at({5, 0, -3}) - at({6, 0, -3})) * 0.01f;
    for (int i = 0; i < 100; ++i) {
        goal += step;
        a.set_destination(goal);
        r.run.frame();
    }
    EXPECT_GE(run_until(
                  r,
                  [&] {
                      // The goal is set again before every frame here too, as a script that
                      // follows someone would do, though it no longer moves.
                      a.set_destination(goal);
                      return distance(pos("teacher"), goal) < 0.05f;
                  },
                  12),
              0);
}

TEST_F(NavAgentTest, a_dozen_agents_pass_one_doorway_without_walking_through_each_other) {
    // From a queue on the street through the front door to places all over the ground floor.
    const Vec3 spots[12] = {{2.6f, 0, 1},    {3.8f, 0, 1}, {7, 0, 2.2f},    {9, 0, 1},
                            {9.2f, 0, 4.5f}, {5, 0, 3.5f}, {6.5f, 0, 3.5f}, {6.5f, 0, 5},
                            {3, 0, 6.5f},    {2, 0, 8.5f}, {3.5f, 0, 8.7f}, {6.5f, 0, 7}};
    json extra = json::array();
    std::vector<Vec3> goals;
    for (int i = 0; i < 12; ++i) {
        std::string n = std::to_string(i);
        goals.push_back(at(spots[i]));
        extra.push_back(marker_object("goal" + n, goals.back()));
        // The queue stands 0.9 apart, from x -3 to 6.9, so nobody starts out closer than the 0.4
        // checked at the end.
        extra.push_back(agent_object("a" + n, at({-3.0f + 0.9f * static_cast<float>(i), 0, -4}),
                                     {{"speed", 1.2}},
                                     json::array({{{"type", "NavTestWalker"}, {"target", "/goal" + n}}})));
    }
    r.load_house(h, extra);
    EXPECT_EQ(r.nav().agent_count(), 12u);
    // Starts far above any real distance, so the first pair measured replaces it.
    float closest = 1e9f;
    double took = run_until(
        r,
        [&] {
            // There is no early return for an agent still on its way, because the inner loop has
            // to measure all 66 pairs in every frame. All twelve must be at their goals in the
            // same frame.
            bool all = true;
            for (int i = 0; i < 12; ++i) {
                Vec3 p = pos("a" + std::to_string(i));
                all = all && distance(p, goals[static_cast<size_t>(i)]) < 0.15f;
                for (int j = i + 1; j < 12; ++j)
                    closest = std::min(closest, distance(p, pos("a" + std::to_string(j))));
            }
            return all;
        },
        40);
    EXPECT_GE(took, 0);
    // Measured between the agents' positions over the whole walk, so a single frame of two agents
    // overlapping in the doorway is enough to fail.
    EXPECT_GT(closest, 0.4f);
}

}  // namespace
}  // namespace pk::test
