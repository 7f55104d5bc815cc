#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/physics/physics_run.hpp"

namespace pk::test {
namespace {

using Lines = std::vector<std::string>;

// Two zones overlapping between z = 4 and z = 6, a third one far off, and a moving ball that starts
// outside them all. Each zone and the ball listen.
const char* k_zones = R"({"objects": [
  {"name": "zone_a", "transform": {"position": [0, 0, 4]},
   "components": [{"type": "BoxCollider", "size": [2, 2, 4], "trigger": true}, {"type": "PhysicsListener"}]},
  {"name": "zone_b", "transform": {"position": [0, 0, 6]},
   "components": [{"type": "BoxCollider", "size": [2, 2, 4], "trigger": true}, {"type": "PhysicsListener"}]},
  {"name": "zone_off", "transform": {"position": [0, 0, 20]},
   "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true, "enabled": false},
                  {"type": "PhysicsListener"}]},
  {"name": "ball", "transform": {"position": [0, 0, -5]},
   "components": [{"type": "SphereCollider", "radius": 0.25, "moves": true}, {"type": "PhysicsListener"}]}
]})";

struct Move {
    float z;         // where the ball is put before the step
    bool shown;      // whether the ball is shown during it
    Lines expected;  // the calls of that step
};

struct TriggerCase {
    const char* name;
    std::vector<Move> moves;
};

class PhysicsTriggers : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(PhysicsTriggers, calls_of_each_step) {
    PhysicsRun run;
    run.load(k_zones);
    SceneObject& ball = run.at("/ball");
    run.steps();
    ASSERT_EQ(run.take(), Lines{});
    int i = 0;
    for (const Move& m : GetParam().moves) {
        ball.set_local_position({0, 0, m.z});
        ball.set_shown(m.shown);
        run.steps();
        EXPECT_EQ(run.take(), m.expected) << "step " << i << " (ball at z " << m.z << ")";
        ++i;
    }
}

const Lines k_enter_a{"zone_a:enter:ball", "ball:enter:zone_a"};
const Lines k_enter_b{"zone_b:enter:ball", "ball:enter:zone_b"};
const Lines k_leave_a{"zone_a:leave:ball", "ball:leave:zone_a"};
const Lines k_leave_b{"zone_b:leave:ball", "ball:leave:zone_b"};
Lines both(const Lines& a, const Lines& b) {
    Lines out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsTriggers,
    ::testing::Values(
        TriggerCase{"enter_once_while_inside", {{3, true, k_enter_a}, {3, true, {}}, {2.5f, true, {}}}},
        TriggerCase{"overlapping_zones_each_enter_in_scene_order", {{5, true, both(k_enter_a, k_enter_b)}}},
        TriggerCase{"leaving_one_of_two", {{5, true, both(k_enter_a, k_enter_b)}, {7, true, k_leave_a}}},
        TriggerCase{"leave_before_enter_when_crossing_over",
                    {{3, true, k_enter_a}, {7, true, both(k_leave_a, k_enter_b)}}},
        TriggerCase{"leave_all",
                    {{5, true, both(k_enter_a, k_enter_b)}, {-5, true, both(k_leave_a, k_leave_b)}}},
        TriggerCase{"hiding_sends_no_leave", {{3, true, k_enter_a}, {3, false, {}}, {-5, false, {}}}},
        // Hiding forgets the pair: shown again inside the zone, the ball enters again.
        TriggerCase{"shown_again_inside_enters_again",
                    {{3, true, k_enter_a}, {3, false, {}}, {3, true, k_enter_a}}},
        TriggerCase{"disabled_zone_reports_nothing", {{20, true, {}}, {-5, true, {}}}},
        // A touch counts as inside: zone_a ends at z = 2, the ball reaches z = 1.75 + 0.25.
        TriggerCase{"touching_the_boundary_counts", {{1.75f, true, k_enter_a}, {1.7f, true, k_leave_a}}}),
    [](const ::testing::TestParamInfo<TriggerCase>& i) { return std::string(i.param.name); });

TEST(PhysicsTriggerSteps, moving_object_enters_and_leaves_on_the_steps_it_crosses_the_boundaries) {
    PhysicsRun run;
    // One zone from z = 4 to z = 6; a ball of radius 0.45 moved 0.1 a step from z = 0.
    run.load(scene_of(R"(
      {"name": "zone", "transform": {"position": [0, 0, 5]},
       "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true}, {"type": "PhysicsListener"}]},
      {"name": "ball", "components": [{"type": "SphereCollider", "radius": 0.45, "moves": true}]})"));
    SceneObject& ball = run.at("/ball");
    std::vector<std::pair<int, std::string>> seen;
    for (int k = 0; k <= 80; ++k) {
        ball.set_local_position({0, 0, 0.1f * static_cast<float>(k)});
        run.steps();
        for (auto& line : run.take())
            seen.emplace_back(k, line);
    }
    // The front reaches z = 4 at k = 35.5, the back leaves z = 6 at k = 64.5.
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, std::string>>{{36, "zone:enter:ball"}, {65, "zone:leave:ball"}}));
}

struct ShapePair {
    const char* name;
    const char* zone;   // collider of the zone, centred on the origin, about 4 across
    const char* mover;  // collider of the mover, about 0.5 across
};

class PhysicsTriggerShapes : public ::testing::TestWithParam<ShapePair> {};

TEST_P(PhysicsTriggerShapes, one_enter_and_one_leave_for_a_pass_straight_through) {
    PhysicsRun run;
    run.load(scene_of(std::string(R"({"name": "zone", "components": [)") + GetParam().zone +
                      R"(, {"type": "PhysicsListener"}]},
      {"name": "mover", "transform": {"position": [0, 0.1, -6]}, "components": [)" +
                      GetParam().mover + "]}"));
    SceneObject& mover = run.at("/mover");
    Lines seen;
    for (int k = 0; k <= 240; ++k) {
        // Drifting sideways and turning as it goes, so deep inside it is never at rest.
        float t = static_cast<float>(k);
        mover.set_local_position({0.3f * std::sin(t * 0.2f), 0.1f, -6.0f + 0.05f * t});
        mover.set_local_euler({0, 3.0f * t, 0});
        run.steps();
        for (auto& line : run.take())
            seen.push_back(line + " at " + std::to_string(k));
    }
    ASSERT_EQ(seen.size(), 2u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0].rfind("zone:enter:mover", 0), 0u);
    EXPECT_EQ(seen[1].rfind("zone:leave:mover", 0), 0u);
}

#define PK_ZONE_BOX R"({"type": "BoxCollider", "size": [4, 4, 4], "trigger": true})"
#define PK_ZONE_SPHERE R"({"type": "SphereCollider", "radius": 2, "trigger": true})"
#define PK_ZONE_CAPSULE R"({"type": "CapsuleCollider", "radius": 1.5, "height": 5, "trigger": true})"
#define PK_MOVER_BOX R"({"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "moves": true})"
#define PK_MOVER_SPHERE R"({"type": "SphereCollider", "radius": 0.25, "moves": true})"
#define PK_MOVER_CAPSULE \
    R"({"type": "CapsuleCollider", "radius": 0.25, "height": 1.8, "moves": true, "layer": "player"})"

INSTANTIATE_TEST_SUITE_P(Table, PhysicsTriggerShapes,
                         ::testing::Values(ShapePair{"box_box", PK_ZONE_BOX, PK_MOVER_BOX},
                                           ShapePair{"box_sphere", PK_ZONE_BOX, PK_MOVER_SPHERE},
                                           ShapePair{"box_capsule", PK_ZONE_BOX, PK_MOVER_CAPSULE},
                                           ShapePair{"sphere_box", PK_ZONE_SPHERE, PK_MOVER_BOX},
                                           ShapePair{"sphere_sphere", PK_ZONE_SPHERE, PK_MOVER_SPHERE},
                                           ShapePair{"sphere_capsule", PK_ZONE_SPHERE, PK_MOVER_CAPSULE},
                                           ShapePair{"capsule_box", PK_ZONE_CAPSULE, PK_MOVER_BOX},
                                           ShapePair{"capsule_sphere", PK_ZONE_CAPSULE, PK_MOVER_SPHERE},
                                           ShapePair{"capsule_capsule", PK_ZONE_CAPSULE, PK_MOVER_CAPSULE}),
                         [](const ::testing::TestParamInfo<ShapePair>& i) {
                             return std::string(i.param.name);
                         });

TEST(PhysicsTriggerSteps, zone_hears_every_moving_collider_of_another_object_but_statics_never) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "zone", "components": [{"type": "BoxCollider", "size": [4, 4, 4], "trigger": true},
                                      {"type": "PhysicsListener"}]},
      {"name": "crate", "transform": {"position": [1, 0, 0]},
       "components": [{"type": "BoxCollider"}, {"type": "PhysicsListener"}]},
      {"name": "sensor", "transform": {"position": [0, 0, 10]},
       "components": [{"type": "SphereCollider", "radius": 0.5, "trigger": true, "moves": true},
                      {"type": "SphereCollider", "radius": 0.3, "moves": true},
                      {"type": "PhysicsListener"}]})"));
    run.steps();
    // The crate has stood in the zone from the start and never moves: static against static never reports.
    EXPECT_EQ(run.take(), Lines{});
    // The sensor's zone and its solid both enter (zone against zone counts); the two on the sensor itself
    // overlap each other without a word.
    run.at("/sensor").set_local_position({0, 0, 1});
    run.steps();
    EXPECT_EQ(run.take(),
              (Lines{"zone:enter:sensor", "sensor:enter:zone", "zone:enter:sensor", "sensor:enter:zone"}));
}

TEST(PhysicsTriggerSteps, pairs_at_rest_keep_their_state_and_a_zone_shown_around_a_resting_object_enters) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "lift_zone", "transform": {"position": [0, 0, 10]},
       "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true, "moves": true},
                      {"type": "PhysicsListener"}]},
      {"name": "late_zone", "shown": false,
       "components": [{"type": "SphereCollider", "radius": 1, "trigger": true}, {"type": "PhysicsListener"}]},
      {"name": "ball", "components": [{"type": "SphereCollider", "radius": 0.25, "moves": true}]})"));
    run.steps();
    run.at("/lift_zone").set_local_position({0, 0, 0.5f});
    run.steps();
    EXPECT_EQ(run.take(), Lines{"lift_zone:enter:ball"});
    // Nothing moves: nothing is said, however many steps pass.
    run.steps(20);
    EXPECT_EQ(run.take(), Lines{});
    // The late zone also lies inside the lift zone: zone against zone counts as well.
    run.at("/late_zone").set_shown(true);
    run.steps();
    EXPECT_EQ(run.take(),
              (Lines{"lift_zone:enter:late_zone", "late_zone:enter:lift_zone", "late_zone:enter:ball"}));
    run.steps(5);
    EXPECT_EQ(run.take(), Lines{});
    run.at("/lift_zone").set_local_position({0, 0, 10});
    run.steps();
    EXPECT_EQ(run.take(),
              (Lines{"lift_zone:leave:late_zone", "late_zone:leave:lift_zone", "lift_zone:leave:ball"}));
}

TEST(PhysicsTriggerSteps, components_switched_off_hear_nothing) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true},
                                      {"type": "PhysicsListener", "enabled": false}]},
      {"name": "ball", "transform": {"position": [0, 0, 5]},
       "components": [{"type": "SphereCollider", "radius": 0.25, "moves": true}, {"type": "PhysicsListener"}]})"));
    run.at("/ball").set_local_position({0, 0, 0});
    run.steps();
    EXPECT_EQ(run.take(), Lines{"ball:enter:zone"});
}

TEST(PhysicsTriggerSteps, a_call_that_hides_the_other_object_drops_its_pending_calls) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "trap", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true},
                                      {"type": "PhysicsListener", "hide_other_on_enter": true}]},
      {"name": "zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true},
                                      {"type": "PhysicsListener"}]},
      {"name": "mouse", "transform": {"position": [0, 0, 9]},
       "components": [{"type": "SphereCollider", "radius": 0.2, "moves": true}, {"type": "PhysicsListener"}]})"));
    run.at("/mouse").set_local_position({0, 0, 0});
    run.steps();
    // The trap hides the mouse on entry: the mouse hears nothing, and neither does the second zone.
    EXPECT_EQ(run.take(), Lines{"trap:enter:mouse"});
    run.steps();
    EXPECT_EQ(run.take(), Lines{});
}

TEST(PhysicsContacts, contact_once_per_touch_and_again_after_separating) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "wall", "transform": {"position": [0, 0, 2]},
       "components": [{"type": "BoxCollider", "size": [4, 4, 2]}, {"type": "PhysicsListener"}]},
      {"name": "zone", "transform": {"position": [0, 0, -3]},
       "components": [{"type": "BoxCollider", "size": [1, 1, 1], "trigger": true}]},
      {"name": "pillar", "transform": {"position": [3, 0, 2]},
       "components": [{"type": "BoxCollider", "size": [2, 4, 2]}, {"type": "PhysicsListener"}]},
      {"name": "cart", "transform": {"position": [0, 0, -1]},
       "components": [{"type": "BoxCollider", "size": [1, 1, 1], "moves": true}, {"type": "PhysicsListener"}]})"));
    SceneObject& cart = run.at("/cart");
    run.steps();
    EXPECT_EQ(run.take(), Lines{});
    // The wall's face is at z = 1: the cart's front at 0.9 does not touch it, at 1.05 it does.
    cart.set_local_position({0, 0, 0.4f});
    run.steps();
    EXPECT_EQ(run.take(), Lines{});
    cart.set_local_position({0, 0, 0.55f});
    run.steps();
    EXPECT_EQ(run.take(), (Lines{"wall:contact:cart", "cart:contact:wall"}));
    cart.set_local_position({0, 0, 0.6f});
    run.steps(3);
    EXPECT_EQ(run.take(), Lines{});
    cart.set_local_position({0, 0, -1});
    run.steps();
    EXPECT_EQ(run.take(), Lines{});
    cart.set_local_position({0, 0, 0.7f});
    run.steps();
    EXPECT_EQ(run.take(), (Lines{"wall:contact:cart", "cart:contact:wall"}));
    // A zone is entered, never contacted; the wall and the pillar touch from the start and never say so.
    cart.set_local_position({0, 0, -3});
    run.steps();
    EXPECT_EQ(run.take(), Lines{"cart:enter:zone"});
}

}  // namespace
}  // namespace pk::test
