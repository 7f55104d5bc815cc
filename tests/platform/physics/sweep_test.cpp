#include <cmath>
#include <string>

#include "tests/platform/physics/physics_run.hpp"

namespace pk::test {
namespace {

// A capsule 1.8 tall and 0.3 wide, as the player's.
constexpr float k_radius = 0.3f, k_height = 1.8f;

struct Drop {
    const char* name;
    const char* box;  // the BoxCollider object, named "box"
    Vec3 from;        // the capsule's centre before the drop of 2 units
};

// A straight drop is solved in closed form; a drop slanted by a hair goes through Bullet's own search. Both
// must meet the same boxes at the same place: on the face, on an edge or corner (rounded by the box's
// margin), on a box turned about the vertical or tilted, on a thin box, and past the edge.
class PhysicsSweepDrops : public ::testing::TestWithParam<Drop> {};

TEST_P(PhysicsSweepDrops, a_straight_drop_meets_what_a_slanted_one_meets) {
    PhysicsRun run;
    run.load(scene_of(GetParam().box));
    run.steps();
    const Vec3 from = GetParam().from;
    auto straight =
        run.world().sweep_capsule(k_radius, k_height, from, from - Vec3{0, 2, 0}, k_all_layers, nullptr);
    auto slanted =
        run.world().sweep_capsule(k_radius, k_height, from, from + Vec3{1e-5f, -2, 0}, k_all_layers, nullptr);
    ASSERT_EQ(straight.has_value(), slanted.has_value());
    if (!straight)
        return;
    EXPECT_EQ(straight->collider, slanted->collider);
    // Bullet stops its search up to 1e-3 short of contact: 5e-4 of a drop of 2.
    EXPECT_NEAR(straight->fraction, slanted->fraction, 6e-4f);
    EXPECT_NEAR(straight->normal.x, slanted->normal.x, 0.02f);
    EXPECT_NEAR(straight->normal.y, slanted->normal.y, 0.02f);
    EXPECT_NEAR(straight->normal.z, slanted->normal.z, 0.02f);
    EXPECT_NEAR((straight->point - slanted->point).length(), 0.0f, 0.02f);
}

// The box's top is at y = 0.5 unless said otherwise; the capsule's lowest point starts at y = 1.4 - 0.3.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsSweepDrops,
    ::testing::Values(Drop{"onto_the_face",
                           R"({"name": "box", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})",
                           {0.3f, 2, -0.2f}},
                      Drop{"onto_an_edge",
                           R"({"name": "box", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})",
                           {1.2f, 2, 0}},
                      Drop{"onto_a_corner",
                           R"({"name": "box", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})",
                           {1.12f, 2, -1.1f}},
                      Drop{"past_the_edge",
                           R"({"name": "box", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})",
                           {1.4f, 2, 0}},
                      Drop{"turned_about_the_vertical",
                           R"({"name": "box", "transform": {"rotation": [0, 30, 0]},
                 "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})",
                           {1.0f, 2, 0.6f}},
                      Drop{"tilted",
                           R"({"name": "box", "transform": {"rotation": [20, 0, 0]},
                           "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})",
                           {0.2f, 2.5f, 0.3f}},
                      Drop{"thin_and_scaled",
                           R"({"name": "box", "transform": {"position": [0, 0.45, 0], "scale": [2, 1, 1]},
                                    "components": [{"type": "BoxCollider", "size": [1, 0.1, 2]}]})",
                           {-0.9f, 2, 0.5f}},
                      Drop{"too_far_below",
                           R"({"name": "box", "transform": {"position": [0, -3, 0]},
                                  "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})",
                           {0, 2, 0}}),
    [](const ::testing::TestParamInfo<Drop>& i) { return std::string(i.param.name); });

struct Walk {
    const char* name;
    const char* box;  // the BoxCollider object, named "box"
    Vec3 from;        // the capsule's centre before a level walk of 2 units along `along`
    Vec3 along;
    bool line;  // the capsule's side meets a face or an upright edge: the touch is a vertical line, not a
                // point
};

// A level walk is solved in closed form; one slanted by a hair goes through Bullet's own search. Both must
// meet the same boxes at the same place: a face, a corner head on and at a slant, a box turned about the
// vertical, one below the capsule's straight side (a step, met by its lower cap) and one above (a shelf, met
// by its upper cap), a tilted box, a thin scaled one; and both must pass a corner just out of reach and a box
// beyond the walk. Where the side meets a face or an upright edge, the point is at the top of that line: what
// the motor compares with the height of a step.
class PhysicsSweepWalks : public ::testing::TestWithParam<Walk> {};

TEST_P(PhysicsSweepWalks, a_level_walk_meets_what_a_slanted_one_meets) {
    PhysicsRun run;
    run.load(scene_of(GetParam().box));
    run.steps();
    const Vec3 from = GetParam().from, to = from + GetParam().along.normalized() * 2.0f;
    auto level = run.world().sweep_capsule(k_radius, k_height, from, to, k_all_layers, nullptr);
    auto slanted =
        run.world().sweep_capsule(k_radius, k_height, from, to + Vec3{0, 1e-5f, 0}, k_all_layers, nullptr);
    ASSERT_EQ(level.has_value(), slanted.has_value());
    if (!level)
        return;
    EXPECT_EQ(level->collider, slanted->collider);
    EXPECT_NEAR(level->fraction, slanted->fraction, 6e-4f);
    EXPECT_NEAR(level->normal.x, slanted->normal.x, 0.02f);
    EXPECT_NEAR(level->normal.y, slanted->normal.y, 0.02f);
    EXPECT_NEAR(level->normal.z, slanted->normal.z, 0.02f);
    EXPECT_NEAR(level->point.x, slanted->point.x, 0.02f);
    EXPECT_NEAR(level->point.z, slanted->point.z, 0.02f);
    if (!GetParam().line) {
        EXPECT_NEAR(level->point.y, slanted->point.y, 0.02f);
        return;
    }
    // The line runs from the lower to the upper of the capsule's straight side and the box, both clipped.
    const Collider& box = *level->collider;
    const float box_top = box.object().position().y + box.object().lossy_scale().y * 0.5f * 3.0f;
    const float side_top = from.y + k_height * 0.5f - k_radius;
    EXPECT_NEAR(level->point.y, std::min(box_top, side_top), 1e-3f);
}

// A capsule 1.8 tall stands with its centre at y = 1 on a floor at 0.1; the boxes are 3 tall unless said
// otherwise.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsSweepWalks,
    ::testing::Values(
        Walk{"into_a_wall",
             R"({"name": "box", "transform": {"position": [1.5, 1.5, 0]},
                 "components": [{"type": "BoxCollider", "size": [0.2, 3, 4]}]})",
             {0, 1, 0.3f},
             {1, 0, 0},
             true},
        Walk{"into_a_wall_at_a_slant",
             R"({"name": "box", "transform": {"position": [1.5, 1.5, 0]},
                 "components": [{"type": "BoxCollider", "size": [0.2, 3, 4]}]})",
             {0, 1, -0.5f},
             {1, 0, 0.7f},
             true},
        Walk{"onto_a_corner",
             R"({"name": "box", "transform": {"position": [1.5, 1.5, 0.65]},
                 "components": [{"type": "BoxCollider", "size": [1, 3, 1]}]})",
             {0, 1, 0},
             {1, 0, 0},
             true},
        Walk{"past_a_corner",
             R"({"name": "box", "transform": {"position": [1.5, 1.5, 0.86]},
                 "components": [{"type": "BoxCollider", "size": [1, 3, 1]}]})",
             {0, 1, 0},
             {1, 0, 0},
             false},
        Walk{"turned_about_the_vertical",
             R"({"name": "box", "transform": {"position": [1.5, 1.5, 0.2], "rotation": [0, 30, 0]},
                 "components": [{"type": "BoxCollider", "size": [1, 3, 1]}]})",
             {0, 1, 0},
             {1, 0, 0.1f},
             true},
        Walk{"onto_a_step",
             R"({"name": "box", "transform": {"position": [1.5, 0.2, 0]},
                 "components": [{"type": "BoxCollider", "size": [1, 0.2, 2]}]})",
             {0, 1, 0},
             {1, 0, 0},
             false},
        Walk{"under_a_shelf",
             R"({"name": "box", "transform": {"position": [1.5, 1.95, 0]},
                 "components": [{"type": "BoxCollider", "size": [1, 0.2, 2]}]})",
             {0, 1, 0},
             {1, 0, 0},
             false},
        Walk{"into_a_tilted_box",
             R"({"name": "box", "transform": {"position": [1.5, 1.5, 0], "rotation": [20, 0, 0]},
                 "components": [{"type": "BoxCollider", "size": [1, 3, 1]}]})",
             {0, 1, 0},
             {1, 0, 0},
             false},
        Walk{"into_a_thin_scaled_box",
             R"({"name": "box", "transform": {"position": [1.2, 1.5, 0.1], "scale": [1, 1, 2]},
                 "components": [{"type": "BoxCollider", "size": [0.05, 3, 1]}]})",
             {0, 1, 0},
             {1, 0, 0},
             true},
        Walk{"short_of_a_box_beyond_the_walk",
             R"({"name": "box", "transform": {"position": [2.9, 1.5, 0]},
                 "components": [{"type": "BoxCollider", "size": [1, 3, 1]}]})",
             {0, 1, 0},
             {1, 0, 0},
             false}),
    [](const ::testing::TestParamInfo<Walk>& i) { return std::string(i.param.name); });

TEST(PhysicsSweeps, only_the_nearest_box_of_a_drop_counts_and_ignored_ones_are_skipped) {
    PhysicsRun run;
    run.load(scene_of(R"({"name": "low", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]},
      {"name": "high", "transform": {"position": [0, 0.8, 0]},
       "components": [{"type": "BoxCollider", "size": [0.5, 0.2, 0.5]}]},
      {"name": "prop", "transform": {"position": [0, 1.0, 0]},
       "components": [{"type": "BoxCollider", "size": [0.5, 0.2, 0.5], "layer": "prop"}]})"));
    run.steps();
    const Vec3 from{0, 2.5f, 0};
    auto world_only = run.world().sweep_capsule(k_radius, k_height, from, from - Vec3{0, 2, 0},
                                                layer_bit(Layer::World), nullptr);
    ASSERT_TRUE(world_only);
    EXPECT_EQ(&world_only->collider->object(), &run.at("/high"));
    // Lowest point 1.6 down to the top of "high" at 0.9.
    EXPECT_NEAR(world_only->fraction * 2, 0.7f, 1e-4f);
    auto any =
        run.world().sweep_capsule(k_radius, k_height, from, from - Vec3{0, 2, 0}, k_all_layers, nullptr);
    ASSERT_TRUE(any);
    EXPECT_EQ(&any->collider->object(), &run.at("/prop"));
    auto ignoring = run.world().sweep_capsule(k_radius, k_height, from, from - Vec3{0, 2, 0},
                                              layer_bit(Layer::World), &run.at("/high"));
    ASSERT_TRUE(ignoring);
    EXPECT_EQ(&ignoring->collider->object(), &run.at("/low"));
}

TEST(PhysicsSweeps, solids_version_moves_only_with_solids_of_the_asked_layers) {
    PhysicsRun run;
    run.load(scene_of(R"({"name": "door", "components": [{"type": "BoxCollider", "moves": true}]},
      {"name": "zone", "components": [{"type": "BoxCollider", "trigger": true, "moves": true}]},
      {"name": "crate", "components": [{"type": "BoxCollider", "layer": "prop", "moves": true}]},
      {"name": "wall", "shown": false, "components": [{"type": "BoxCollider"}]})"));
    run.steps();
    const LayerMask world = layer_bit(Layer::World);
    uint64_t v = run.world().solids_version(world);
    uint64_t props = run.world().solids_version(layer_bit(Layer::Prop));
    run.at("/zone").set_local_position({1, 0, 0});
    run.at("/crate").set_local_position({1, 0, 0});
    run.steps();
    EXPECT_EQ(run.world().solids_version(world), v);
    EXPECT_NE(run.world().solids_version(layer_bit(Layer::Prop)), props);
    run.at("/door").set_local_position({1, 0, 0});
    run.world().sync_moving();
    EXPECT_NE(run.world().solids_version(world), v);
    v = run.world().solids_version(world);
    run.at("/wall").set_shown(true);
    EXPECT_NE(run.world().solids_version(world), v);
    v = run.world().solids_version(world);
    run.at("/wall").set_shown(false);
    EXPECT_NE(run.world().solids_version(world), v);
}

}  // namespace
}  // namespace pk::test
