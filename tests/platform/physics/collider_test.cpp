/*
 * Checks how colliders and motors described in scene JSON enter the physics world, what shape they
 * take there and when they leave it again. Faulty objects come first, in a table: loading each one
 * must throw an EngineError that names the object. The other tests load valid scenes and read the
 * result back through component fields, collider counts and raycasts, where a hit distance serves
 * as the measure of a shape's size. Every test builds its own PhysicsRun, so no collider carries
 * over from one to the next.
 */
#include <string>

#include "platform/base/error.hpp"
#include "tests/platform/physics/physics_run.hpp"

namespace pk::test {
namespace {

// One object that must be refused. `message` is searched for inside the error text, so wording
// around it may change without breaking the row.
struct BadField {
    const char* name;
    const char* object;   // one scene object, as JSON
    const char* message;  // what the error must say
};

class PhysicsColliderErrors : public ::testing::TestWithParam<BadField> {};

TEST_P(PhysicsColliderErrors, refused_at_load_naming_object_and_value) {
    const BadField& c = GetParam();
    PhysicsRun run;
    try {
        // The object is nested under "house" so that the error has to give the full path, such as
        // /house/wall, and not just the object's own name.
        run.load(scene_of(std::string(R"({"name": "house", "children": [)") + c.object + "]}"));
        // FAIL records the failure and returns from the test, so a scene that loads by mistake
        // can't end up in the catch below.
        FAIL() << "the scene loaded";
    } catch (const EngineError& e) {
        // Prints the whole message on a mismatch. An exception of another type isn't caught here
        // and fails the test through gtest.
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// Rows cover unknown words, numbers out of range and a motor lacking its capsule. The hidden and
// the disabled object show that checking doesn't wait until a collider takes part in the world.
// Zero is refused for a sphere's radius, while the messages for box size and capsule height only
// rule out negative values. Row names become test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsColliderErrors,
    ::testing::Values(
        BadField{"unknown_layer",
                 R"({"name": "wall", "components": [{"type": "BoxCollider", "layer": "walls"}]})",
                 "/house/wall: BoxCollider: unknown layer \"walls\""},
        BadField{"layer_words_are_lower_case",
                 R"({"name": "wall", "components": [{"type": "BoxCollider", "layer": "World"}]})",
                 "/house/wall: BoxCollider: unknown layer \"World\""},
        BadField{"unknown_nav",
                 R"({"name": "floor", "components": [{"type": "BoxCollider", "nav": "floor"}]})",
                 "/house/floor: BoxCollider: unknown nav \"floor\""},
        BadField{"hidden_object_checked_too",
                 R"({"name": "star", "shown": false,
                     "components": [{"type": "SphereCollider", "layer": "stars"}]})",
                 "/house/star: SphereCollider: unknown layer \"stars\""},
        BadField{
            "disabled_collider_checked_too",
            R"({"name": "lamp", "components": [{"type": "CapsuleCollider", "enabled": false, "nav": "no"}]})",
            "/house/lamp: CapsuleCollider: unknown nav \"no\""},
        BadField{"negative_box",
                 R"({"name": "b", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]})",
                 "/house/b: BoxCollider: size [1, -2, 1] must not be negative"},
        BadField{"zero_sphere", R"({"name": "s", "components": [{"type": "SphereCollider", "radius": 0}]})",
                 "/house/s: SphereCollider: radius 0 must be positive"},
        BadField{"negative_capsule_height",
                 R"({"name": "c", "components": [{"type": "CapsuleCollider", "height": -1}]})",
                 "/house/c: CapsuleCollider: height -1 must not be negative"},
        BadField{"motor_without_capsule",
                 R"({"name": "player", "components": [{"type": "BoxCollider"}, {"type": "CharacterMotor"}]})",
                 "/house/player: CharacterMotor: needs a CapsuleCollider"},
        BadField{"motor_negative_step",
                 R"({"name": "player", "components": [{"type": "CapsuleCollider"},
                                                       {"type": "CharacterMotor", "step_height": -0.1}]})",
                 "/house/player: CharacterMotor: step_height"}),
    [](const ::testing::TestParamInfo<BadField>& i) { return std::string(i.param.name); });

// Layer and nav are words in the JSON; layer_id() and nav_use() give them back as enum values,
// which the other physics code can compare.
TEST(PhysicsColliders, fields_reach_the_components_and_words_parse) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "b", "components": [{"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0],
                                    "trigger": true, "layer": "prop", "nav": "walkable", "moves": true}]},
      {"name": "s", "components": [{"type": "SphereCollider", "radius": 0.25, "layer": "character", "nav": "obstacle"}]},
      {"name": "c", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "layer": "player"},
                                   {"type": "CharacterMotor", "speed": 3, "step_height": 0.3, "gravity": 5}]})"));
    auto* b = run.at("/b").get<BoxCollider>();
    EXPECT_EQ(b->size, (Vec3{1, 2, 3}));
    EXPECT_EQ(b->center, (Vec3{0, 1, 0}));
    EXPECT_TRUE(b->trigger);
    EXPECT_TRUE(b->moves);
    EXPECT_EQ(b->layer_id(), Layer::Prop);
    EXPECT_EQ(b->nav_use(), NavUse::Walkable);
    auto* s = run.at("/s").get<SphereCollider>();
    // Exact comparison is fine for these floats: they are only stored, not computed, so 0.3 in the
    // JSON must arrive as the float 0.3f.
    EXPECT_EQ(s->radius, 0.25f);
    EXPECT_EQ(s->layer_id(), Layer::Character);
    EXPECT_EQ(s->nav_use(), NavUse::Obstacle);
    auto* c = run.at("/c").get<CapsuleCollider>();
    EXPECT_EQ(c->height, 1.7f);
    EXPECT_EQ(c->layer_id(), Layer::Player);
    // The motor sits beside a capsule because a CharacterMotor without one is refused at load.
    auto* m = run.at("/c").get<CharacterMotor>();
    EXPECT_EQ(m->speed, 3.0f);
    EXPECT_EQ(m->step_height, 0.3f);
    EXPECT_EQ(m->gravity, 5.0f);
}

// The cupboard stands in front of the back wall on one line, so the name of the nearest hit tells
// whether the cupboard is in the world. No frame runs between a switch and its check: disabling
// and hiding must take effect at once.
TEST(PhysicsColliders, in_the_world_only_while_enabled_and_shown) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "room", "children": [
        {"name": "cupboard", "transform": {"position": [0, 0, 3.5]}, "components": [{"type": "BoxCollider"}]}]},
      {"name": "back_wall", "transform": {"position": [0, 0, 9.5]}, "components": [{"type": "BoxCollider"}]})"));
    PhysicsWorld& w = run.world();
    auto* cupboard = run.at("/room/cupboard").get<BoxCollider>();
    // Casts a new ray on each call, and turns an empty hit into a name so that a failed check
    // prints something readable.
    auto nearest = [&] {
        auto hit = w.raycast({0, 0, 0}, {0, 0, 1});
        return hit ? hit->object->name() : std::string("nothing");
    };
    // The room has no collider of its own, so only its child and the back wall count.
    EXPECT_EQ(w.collider_count(), 2u);
    EXPECT_EQ(nearest(), "cupboard");
    cupboard->set_enabled(false);
    EXPECT_FALSE(w.contains(*cupboard));
    EXPECT_EQ(nearest(), "back_wall");
    cupboard->set_enabled(true);
    EXPECT_EQ(nearest(), "cupboard");
    // Hiding the parent takes the child's collider out as well.
    run.at("/room").set_shown(false);
    EXPECT_EQ(w.collider_count(), 1u);
    EXPECT_EQ(nearest(), "back_wall");
    run.at("/room").set_shown(true);
    EXPECT_EQ(nearest(), "cupboard");
    // Destroyed at the end of the frame: out of the world for good.
    run.at("/room").destroy();
    // The cupboard goes with its parent, so from here on the checks ask the world and leave the
    // `cupboard` pointer alone.
    run.steps();
    EXPECT_EQ(w.collider_count(), 1u);
    EXPECT_EQ(nearest(), "back_wall");
}

// The shelf's scale of 2 also stretches its children's positions: local x of 5 and 10 become 10
// and 20 in the world, which is where the rays for the book and the vase start.
TEST(PhysicsColliders, shape_follows_the_scale_of_the_object_and_its_parents) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "shelf", "transform": {"position": [0, 0, 10], "scale": [2, 2, 2]}, "children": [
        {"name": "pot", "transform": {"position": [0, 0, 0], "scale": [1, 1, 0.5]},
         "components": [{"type": "SphereCollider", "radius": 0.5}]},
        {"name": "book", "transform": {"position": [5, 0, 0], "scale": [1, 1, 3]},
         "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
        {"name": "vase", "transform": {"position": [10, 0, 0]},
         "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 2}]}]})"));
    PhysicsWorld& w = run.world();
    // A sphere takes the largest axis of its scale: radius 0.5 x 2 = 1.
    auto pot = w.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(pot);
    // The centre is at z = 10, so the surface is at 9. Taking the Z axis alone (2 x 0.5 = 1) would
    // give a radius of 0.5 and a distance of 9.5.
    EXPECT_NEAR(pot->distance, 9.0f, 1e-4f);
    // Box extents scale per axis: 1 x 2 x 3 = 6 deep, so the face is 3 in front of the centre.
    auto book = w.raycast({10, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(book);
    EXPECT_NEAR(book->distance, 7.0f, 1e-4f);
    // A capsule's height scales with Y (2 x 2 = 4 tall), its radius with X and Z (0.5): its top is at y = 2.
    auto vase_top = w.raycast({20, 10, 10}, {0, -1, 0});
    ASSERT_TRUE(vase_top);
    // The ray starts at y = 10 and comes down on the top at y = 2.
    EXPECT_NEAR(vase_top->distance, 8.0f, 1e-4f);
    auto vase_side = w.raycast({20, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(vase_side);
    EXPECT_NEAR(vase_side->distance, 9.5f, 1e-4f);
}

// A collider on a surviving object has to leave the old scene's world and join the new one, while
// the old wall must vanish with its scene.
TEST(PhysicsColliders, object_kept_across_a_load_moves_to_the_new_scenes_world) {
    PhysicsRun run;
    run.load(scene_of(R"(
      {"name": "player", "survive_loads": true, "transform": {"position": [0, 0, 3]},
       "components": [{"type": "CapsuleCollider", "radius": 0.5, "moves": true}]},
      {"name": "old_wall", "transform": {"position": [0, 0, 8]}, "components": [{"type": "BoxCollider"}]})"));
    run.engine().scenes().add_scene_text("next", scene_of(R"(
      {"name": "new_wall", "transform": {"position": [5, 0, 8]}, "components": [{"type": "BoxCollider"}]})"));
    run.engine().load_scene("next");
    // The world belongs to the scene, so it is fetched after the load; a reference taken earlier
    // would point at the old scene's world.
    PhysicsWorld& w = run.world();
    // The player and the new wall. No frame has run yet, so the load itself must have moved the
    // player's collider.
    EXPECT_EQ(w.collider_count(), 2u);
    auto player = w.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(player);
    EXPECT_EQ(player->object->name(), "player");
    EXPECT_NEAR(player->distance, 2.5f, 1e-4f);
    run.steps(2);
    // This ray starts behind the player, whose capsule ends at z = 3.5, and runs through the spot
    // where the old wall stood. The new wall is out of its way at x = 5.
    EXPECT_FALSE(w.raycast({0, 0, 4}, {0, 0, 1}));
}

}  // namespace
}  // namespace pk::test
