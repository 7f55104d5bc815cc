/*
 * Checks what a ray hits, how far away, and what it passes through. A table of cases shares one
 * scene of parallel lanes: each case fires a ray along +Z in its own lane and compares the nearest
 * hit with an expected name and distance. The edge tests after it cover the length of the
 * direction, rays through screen points, and objects moved after loading. Boxes mostly sit at half
 * units, so a box 1 deep has its front face on a whole number.
 */
#include <cmath>
#include <limits>
#include <optional>

#include "tests/platform/physics/physics_run.hpp"

namespace pk::test {
namespace {

// Passed as the ray's length to ask for no limit. Such a ray still ends somewhere: the table
// expects a face at 5000 to be hit and one at 20000 to be missed.
constexpr float k_inf = std::numeric_limits<float>::infinity();

// Lanes along +Z, 10 units apart in X, each holding the colliders one kind of case needs.
const char* k_lanes = R"({"objects": [
  {"name": "reach_box", "transform": {"position": [0, 0, 2.5]},
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},

  {"name": "wall", "transform": {"position": [10, 0, 3.5]},
   "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
  {"name": "behind_wall", "transform": {"position": [10, 0, 6.5]},
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},

  {"name": "hidden_box", "shown": false, "transform": {"position": [20, 0, 2.5]},
   "components": [{"type": "BoxCollider"}]},
  {"name": "behind_hidden", "transform": {"position": [20, 0, 5.5]},
   "components": [{"type": "BoxCollider"}]},

  {"name": "zone", "transform": {"position": [30, 0, 2.5]},
   "components": [{"type": "BoxCollider", "trigger": true}]},
  {"name": "behind_zone", "transform": {"position": [30, 0, 5.5]},
   "components": [{"type": "BoxCollider"}]},

  {"name": "switched_off", "transform": {"position": [40, 0, 2.5]},
   "components": [{"type": "BoxCollider", "enabled": false}]},
  {"name": "behind_switched_off", "transform": {"position": [40, 0, 5.5]},
   "components": [{"type": "BoxCollider"}]},

  {"name": "player", "transform": {"position": [50, 0, 0]},
   "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 2, "layer": "player"}]},
  {"name": "wall_ahead_of_player", "transform": {"position": [50, 0, 4.5]},
   "components": [{"type": "BoxCollider"}]},

  {"name": "teacher", "transform": {"position": [60, 0, 3]},
   "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "layer": "character"}],
   "children": [{"name": "head", "transform": {"position": [0, 0.4, 0.1]},
                 "components": [{"type": "SphereCollider", "radius": 0.2}]}]},
  {"name": "behind_teacher", "transform": {"position": [60, 0, 6.5]},
   "components": [{"type": "BoxCollider"}]},

  {"name": "ball", "transform": {"position": [70, 0, 3]},
   "components": [{"type": "SphereCollider", "radius": 0.5}]},

  {"name": "big", "transform": {"position": [80, 0, 4], "scale": [2, 2, 2]},
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},

  {"name": "turned", "transform": {"position": [90, 0, 4], "rotation": [0, 90, 0]},
   "components": [{"type": "BoxCollider", "size": [1, 1, 3]}]},

  {"name": "offset", "transform": {"position": [100, 0, 4]},
   "components": [{"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0, 2]}]},

  {"name": "far_box", "transform": {"position": [110, 0, 5000.5]},
   "components": [{"type": "BoxCollider"}]},
  {"name": "too_far_box", "transform": {"position": [120, 0, 20000.5]},
   "components": [{"type": "BoxCollider"}]}
]})";

// One ray and its expected result. The direction isn't stored because the table's rays all run
// along +Z.
struct RayCase {
    const char* name;
    Vec3 origin;
    float max;
    const char* ignore;    // path of the object to skip, or null
    const char* expected;  // name of the object hit, or null for no hit
    // From the origin to the surface hit, not to the object's centre; not looked at when
    // `expected` is null.
    float distance;
};

class PhysicsRaycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(PhysicsRaycast, nearest_solid_hit) {
    const RayCase& c = GetParam();
    PhysicsRun run;
    run.load(k_lanes);
    // at() throws when the path doesn't exist, so a misspelt `ignore` fails the case instead of
    // quietly ignoring nothing.
    const SceneObject* ignore = c.ignore ? &run.at(c.ignore) : nullptr;
    auto hit = run.world().raycast(c.origin, {0, 0, 1}, c.max, ignore);
    if (!c.expected) {
        // The message may read `hit` because gtest evaluates it only when the check fails, and
        // then there is a hit.
        EXPECT_FALSE(hit.has_value()) << "hit " << hit->object->name() << " at " << hit->distance;
        return;
    }
    // Must be an ASSERT: the lines below read the hit and can't run on an empty one.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), c.expected);
    // The teacher and its head each carry a collider, so the hit must pair the collider with the
    // object that owns it, not with the parent.
    EXPECT_EQ(hit->collider, hit->object->get<Collider>());
    // Long rays lose float precision in proportion to their length.
    float tolerance = 1e-4f + c.distance * 1e-6f;
    // At distance 2 the allowance is about 0.0001; at 5000 it grows to 0.0001 + 0.005 = 0.0051.
    EXPECT_NEAR(hit->distance, c.distance, tolerance);
    EXPECT_NEAR(hit->point.z, c.origin.z + c.distance, tolerance);
    // The normal points back towards the ray's start. Each ray meets its surface head on, the
    // round shapes included, so Z alone is enough.
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

// Distances follow from the lanes. The reach box is centred at 2.5 and 1 deep, so its face is at
// 2.0, and a ray of exactly that length still hits. A shape that contains the start isn't
// reported: the ray from inside the head is inside the teacher's capsule too, and goes on to the
// box face at 6, which is 6 - 3.1 = 2.9 away. The turned box is 3 deep before its rotation and 1
// deep after it, giving 4 - 0.5 = 3.5.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsRaycast,
    ::testing::Values(
        RayCase{"reach_exactly_met", {0, 0, 0}, 2.0f, nullptr, "reach_box", 2.0f},
        RayCase{"just_beyond_reach", {0, 0, 0}, 1.99f, nullptr, nullptr, 0},
        RayCase{"unlimited", {0, 0, 0}, k_inf, nullptr, "reach_box", 2.0f},
        RayCase{"wall_hides_what_is_behind", {10, 0, 0}, k_inf, nullptr, "wall", 3.0f},
        RayCase{"hidden_object_not_hit", {20, 0, 0}, k_inf, nullptr, "behind_hidden", 5.0f},
        RayCase{"trigger_not_hit", {30, 0, 0}, k_inf, nullptr, "behind_zone", 5.0f},
        RayCase{"disabled_collider_not_hit", {40, 0, 0}, k_inf, nullptr, "behind_switched_off", 5.0f},
        RayCase{"start_inside_capsule", {50, 0.3f, 0}, k_inf, nullptr, "wall_ahead_of_player", 4.0f},
        RayCase{"start_inside_head_sees_through_own_body",
                {60, 0.4f, 3.1f},
                k_inf,
                nullptr,
                "behind_teacher",
                2.9f},
        RayCase{"ignored_object_and_children", {60, 0, 0}, k_inf, "/teacher", "behind_teacher", 6.0f},
        RayCase{"capsule_from_outside", {60, 0, 0}, k_inf, nullptr, "teacher", 2.6f},
        RayCase{"sphere", {70, 0, 0}, k_inf, nullptr, "ball", 2.5f},
        RayCase{"object_scale", {80, 0, 0}, k_inf, nullptr, "big", 3.0f},
        RayCase{"object_rotation", {90, 0, 0}, k_inf, nullptr, "turned", 3.5f},
        RayCase{"collider_center_offset", {100, 0, 0}, k_inf, nullptr, "offset", 5.5f},
        RayCase{"unlimited_reaches_far", {110, 0, 0}, k_inf, nullptr, "far_box", 5000.0f},
        RayCase{"unlimited_is_ten_thousand", {120, 0, 0}, k_inf, nullptr, nullptr, 0},
        RayCase{"zero_length_sees_nothing", {0, 0, 0}, 0.0f, nullptr, nullptr, 0}),
    [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

// The limit and the distance are in world units whatever the direction's length. If the 7 counted,
// the box at 2 would be reported at 2/7.
TEST(PhysicsRaycastEdges, direction_need_not_be_unit_and_zero_direction_sees_nothing) {
    PhysicsRun run;
    run.load(k_lanes);
    auto hit = run.world().raycast({0, 0, 0}, {0, 0, 7}, 2.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2.0f, 1e-4f);
    // A zero vector can't be made unit length, so the answer has to be no hit.
    EXPECT_FALSE(run.world().raycast({0, 0, 0}, {0, 0, 0}));
}

// Screen points run from 0 to 1, with (0, 0) at the top left and y growing downwards. The
// arguments after the rotation are vertical field, aspect, x, y and reach.
TEST(PhysicsRaycastEdges, screen_point_rays_leave_the_camera_through_that_point) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "ahead", "transform": {"position": [0, 0, 5.5]}, "components": [{"type": "BoxCollider"}]},
      {"name": "upper_left", "transform": {"position": [-3, 3, 3]}, "components": [{"type": "BoxCollider"}]},
      {"name": "lower_left", "transform": {"position": [-3, -3, 3]}, "components": [{"type": "BoxCollider"}]})"));
    Vec3 cam{0, 0, 0};
    // Without rotation the camera looks along +Z, with +Y up and +X to the right.
    Quat rot{};
    // 90 degrees of vertical field and a square screen: the corners are 45 degrees off in both axes.
    auto centre = run.world().raycast_screen(cam, rot, 90, 1, 0.5f, 0.5f, 100);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->object->name(), "ahead");
    EXPECT_NEAR(centre->distance, 5.0f, 1e-4f);
    // This corner's ray runs along (-1, 1, 1), straight through the centre of the box at (-3, 3,
    // 3).
    auto top_left = run.world().raycast_screen(cam, rot, 90, 1, 0, 0, 100);
    ASSERT_TRUE(top_left);
    EXPECT_EQ(top_left->object->name(), "upper_left");
    auto bottom_left = run.world().raycast_screen(cam, rot, 90, 1, 0, 1, 100);
    ASSERT_TRUE(bottom_left);
    EXPECT_EQ(bottom_left->object->name(), "lower_left");
    // The top right corner holds no box, so a hit here would mean that left and right were mixed
    // up.
    EXPECT_FALSE(run.world().raycast_screen(cam, rot, 90, 1, 1, 0, 100));
    // The camera turned half round looks at nothing of these.
    EXPECT_FALSE(run.world().raycast_screen(cam, Quat::euler({0, 180, 0}), 90, 1, 0.5f, 0.5f, 100));
    // A wide screen spreads the rays sideways: at aspect 2 a quarter of the way across is 45 degrees left.
    EXPECT_FALSE(run.world().raycast_screen(cam, rot, 90, 1, 0.25f, 0, 100));
    // A quarter across is halfway from the centre to the left edge, and 0.5 x 2 = 1, so the ray is
    // (-1, 1, 1) again. At aspect 1 it was (-0.5, 1, 1), which at the box's depth has only reached
    // x = -1.75 at most, short of its side at -2.5.
    auto wide = run.world().raycast_screen(cam, rot, 90, 2, 0.25f, 0, 100);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->object->name(), "upper_left");
}

// Both objects are moved the same way, and only `moves` differs. No frame runs before the rays, so
// the query itself must see the door's new place.
TEST(PhysicsRaycastEdges, moving_collider_is_hit_where_its_object_is_now) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "door", "transform": {"position": [0, 0, 3.5]},
       "components": [{"type": "BoxCollider", "moves": true}]},
      {"name": "table", "transform": {"position": [5, 0, 3.5]},
       "components": [{"type": "BoxCollider"}]})"));
    run.at("/door").set_local_position({0, 0, 6.5});
    run.at("/table").set_local_position({5, 0, 6.5});
    auto door = run.world().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(door);
    // Centre at 6.5 less half a unit of depth.
    EXPECT_NEAR(door->distance, 6.0f, 1e-4f);
    // A static collider stays where it was placed.
    auto table = run.world().raycast({5, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(table);
    // Still the face of the loaded position, 3.5 - 0.5, though the object itself is now at 6.5.
    EXPECT_NEAR(table->distance, 3.0f, 1e-4f);
    // A new scale reshapes a moving collider.
    run.at("/door").set_local_scale({1, 1, 3});
    auto scaled = run.world().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(scaled);
    // Three deep around 6.5, so the front face comes forward to 6.5 - 1.5 = 5.
    EXPECT_NEAR(scaled->distance, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace pk::test
