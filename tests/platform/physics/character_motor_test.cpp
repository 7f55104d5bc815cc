#include <string>

#include "tests/platform/physics/physics_run.hpp"

namespace pk::test {
namespace {

// A capsule 1.8 tall and 0.3 wide standing with its feet at the object's origin.
std::string player_at(float x, float y, float z) {
    return R"({"name": "player", "tag": "Player", "transform": {"position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + ", " + std::to_string(z) + R"(]},
       "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0],
                       "layer": "player"},
                      {"type": "CharacterMotor"}]})";
}

// A floor whose top is at y = 0.
const char* k_floor = R"({"name": "floor", "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

class PhysicsCharacter : public ::testing::Test {
protected:
    void load(const std::string& objects) {
        run.load(scene_of(objects));
        player = &run.at("/player");
        motor = player->get<CharacterMotor>();
        run.steps();  // components start
    }
    // Seconds of fixed steps.
    void walk_for(float seconds) { run.steps(static_cast<int>(seconds / 0.02f + 0.5f)); }
    Vec3 pos() const { return player->position(); }

    PhysicsRun run;
    SceneObject* player = nullptr;
    CharacterMotor* motor = nullptr;
};

TEST_F(PhysicsCharacter, falls_to_the_floor_and_stands_on_it) {
    load(std::string(k_floor) + "," + player_at(0, 3, 0));
    EXPECT_FALSE(motor->grounded());
    run.steps(10);
    EXPECT_FALSE(motor->grounded());
    EXPECT_LT(motor->vertical_speed(), -1.0f);
    EXPECT_LT(pos().y, 3.0f);
    walk_for(1.5f);
    EXPECT_TRUE(motor->grounded());
    EXPECT_NEAR(pos().y, CharacterMotor::k_skin, 0.005f);
    // Standing still stays put, step after step.
    Vec3 rest = pos();
    walk_for(1);
    EXPECT_EQ(pos(), rest);
    EXPECT_TRUE(motor->grounded());
}

TEST_F(PhysicsCharacter, slides_along_a_wall_it_walks_into_at_an_angle) {
    // The wall's face is at z = 2; walking diagonally into it keeps the sideways part of the walk.
    load(std::string(k_floor) + "," + player_at(0, 0, 0) + R"(,
      {"name": "wall", "transform": {"position": [0, 1.5, 2.5]},
       "components": [{"type": "BoxCollider", "size": [30, 3, 1]}]})");
    motor->move({1, 0, 1});
    walk_for(3);
    EXPECT_NEAR(pos().z, 2.0f - 0.3f - CharacterMotor::k_skin, 0.01f);
    EXPECT_NEAR(pos().x, 3.0f, 0.05f);
    EXPECT_TRUE(motor->grounded());
    EXPECT_NEAR(pos().y, CharacterMotor::k_skin, 0.005f);
}

TEST_F(PhysicsCharacter, climbs_a_staircase_of_low_steps_to_the_upper_floor) {
    // Five steps of 0.2 rising along +Z from z = 1, each 0.3 deep, then the upper floor at y = 1.
    std::string stairs;
    for (int i = 0; i < 5; ++i) {
        float top = 0.2f * static_cast<float>(i + 1);
        stairs += R"(,{"name": "step)" + std::to_string(i) + R"(", "transform": {"position": [0, )" +
                  std::to_string(top / 2) + ", " + std::to_string(1.15f + 0.3f * static_cast<float>(i)) +
                  R"(]}, "components": [{"type": "BoxCollider", "size": [2, )" + std::to_string(top) +
                  R"(, 0.3]}]})";
    }
    load(std::string(k_floor) + "," + player_at(0, 0, 0) + stairs + R"(,
      {"name": "upper_floor", "transform": {"position": [0, 0.5, 5]},
       "components": [{"type": "BoxCollider", "size": [2, 1, 5]}]})");
    motor->walk({0, 0, 1});
    EXPECT_EQ(motor->intent(), (Vec3{0, 0, 2}));
    walk_for(2.5f);
    EXPECT_GT(pos().z, 4.0f);
    EXPECT_NEAR(pos().y, 1.0f + CharacterMotor::k_skin, 0.005f);
    EXPECT_TRUE(motor->grounded());
    // And back down again without leaving the stairs.
    motor->walk({0, 0, -1});
    walk_for(2.5f);
    EXPECT_LT(pos().z, 0.5f);
    EXPECT_NEAR(pos().y, CharacterMotor::k_skin, 0.005f);
    EXPECT_TRUE(motor->grounded());
}

TEST_F(PhysicsCharacter, a_step_higher_than_step_height_stops_the_walk) {
    load(std::string(k_floor) + "," + player_at(0, 0, 0) + R"(,
      {"name": "ledge", "transform": {"position": [0, 0.25, 3]},
       "components": [{"type": "BoxCollider", "size": [4, 0.5, 2]}]})");
    motor->move({0, 0, 1});
    walk_for(3);
    EXPECT_NEAR(pos().z, 2.0f - 0.3f - CharacterMotor::k_skin, 0.01f);
    EXPECT_NEAR(pos().y, CharacterMotor::k_skin, 0.005f);
}

TEST_F(PhysicsCharacter, closed_door_blocks_the_doorway_until_it_opens) {
    // A wall across z = 3 with a doorway 1.2 wide at x = 0, and a door that closes it.
    load(std::string(k_floor) + "," + player_at(0, 0, 0) + R"(,
      {"name": "wall_left", "transform": {"position": [-5.6, 1.5, 3]},
       "components": [{"type": "BoxCollider", "size": [10, 3, 0.2]}]},
      {"name": "wall_right", "transform": {"position": [5.6, 1.5, 3]},
       "components": [{"type": "BoxCollider", "size": [10, 3, 0.2]}]},
      {"name": "door", "transform": {"position": [0, 1.2, 3]},
       "components": [{"type": "BoxCollider", "size": [1.2, 2.4, 0.1], "moves": true}]})");
    motor->move({0, 0, 1.5f});
    walk_for(3);
    EXPECT_NEAR(pos().z, 2.95f - 0.3f - CharacterMotor::k_skin, 0.01f);
    // The door swings open about its hinge side: the way is free.
    SceneObject& door = run.at("/door");
    door.set_local_position({-0.6f, 1.2f, 3.6f});
    door.set_local_euler({0, 90, 0});
    walk_for(2);
    EXPECT_GT(pos().z, 4.0f);
    EXPECT_NEAR(pos().x, 0.0f, 0.01f);
}

struct Blocker {
    const char* name;
    const char* components;
    bool blocks;
};

class PhysicsCharacterLayers : public ::testing::TestWithParam<Blocker> {};

TEST_P(PhysicsCharacterLayers, only_solid_world_colliders_block) {
    PhysicsRun run;
    run.load(scene_of(std::string(k_floor) + "," + player_at(0, 0, 0) +
                      R"(, {"name": "thing", "transform": {"position": [0, 0.9, 2]}, "components": [)" +
                      GetParam().components + "]}"));
    auto* motor = run.at("/player").get<CharacterMotor>();
    run.steps();
    motor->move({0, 0, 2});
    run.steps(100);
    float z = run.at("/player").position().z;
    if (GetParam().blocks)
        EXPECT_LT(z, 1.5f);
    else
        EXPECT_NEAR(z, 4.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsCharacterLayers,
    ::testing::Values(Blocker{"world_box", R"({"type": "BoxCollider"})", true},
                      Blocker{"world_sphere", R"({"type": "SphereCollider", "radius": 0.5})", true},
                      Blocker{"moving_world_capsule", R"({"type": "CapsuleCollider", "moves": true})", true},
                      Blocker{"prop", R"({"type": "BoxCollider", "layer": "prop"})", false},
                      Blocker{"star", R"({"type": "SphereCollider", "layer": "prop", "radius": 0.3})", false},
                      Blocker{"teacher",
                              R"({"type": "CapsuleCollider", "layer": "character", "moves": true})", false},
                      Blocker{"world_zone", R"({"type": "BoxCollider", "trigger": true})", false},
                      Blocker{"switched_off_wall", R"({"type": "BoxCollider", "enabled": false})", false}),
    [](const ::testing::TestParamInfo<Blocker>& i) { return std::string(i.param.name); });

TEST_F(PhysicsCharacter, walking_into_the_teacher_is_a_contact) {
    load(std::string(k_floor) + "," + player_at(0, 0, 0) + R"(,
      {"name": "teacher", "transform": {"position": [0, 0.9, 2]},
       "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "layer": "character",
                       "moves": true}, {"type": "PhysicsListener"}]})");
    run.take();
    motor->move({0, 0, 1});
    walk_for(2);
    EXPECT_EQ(run.take(), std::vector<std::string>{"teacher:contact:player"});
}

TEST_F(PhysicsCharacter, door_closing_on_the_player_pushes_it_out) {
    load(std::string(k_floor) + "," + player_at(0, 0, 3) + R"(,
      {"name": "door", "transform": {"position": [0, 1.2, 6]},
       "components": [{"type": "BoxCollider", "size": [1.2, 2.4, 0.1], "moves": true}]})");
    run.steps(50);
    run.at("/door").set_local_position({0, 1.2f, 3.1f});
    run.steps(3);
    // The door's near face is at z = 3.05: the capsule ends up in front of it.
    EXPECT_LT(pos().z, 3.05f - 0.3f + 0.001f);
    EXPECT_TRUE(motor->grounded());
}

// A motor standing still on the ground spares its steps; anything that changes what it stands on, or moves
// it, must still be felt on the next step.
TEST_F(PhysicsCharacter, standing_still_still_feels_the_ground_move_go_and_the_object_being_moved) {
    load(R"({"name": "platform", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "size": [4, 1, 4], "moves": true}]},
           {"name": "ramp", "transform": {"position": [10, 0, 0], "rotation": [20, 0, 0]},
             "components": [{"type": "BoxCollider", "size": [4, 0.2, 4]}]},
           {"name": "below", "transform": {"position": [0, -5.5, 0]},
             "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},)" +
         player_at(0, 0.5f, 0));
    walk_for(1);
    ASSERT_TRUE(motor->grounded());
    EXPECT_NEAR(pos().y, CharacterMotor::k_skin, 0.005f);
    const Vec3 rest = pos();
    walk_for(0.5f);
    EXPECT_EQ(pos(), rest);

    // The platform sinks by 0.3 (more than a step's fall in one step): the motor falls after it and lands.
    run.at("/platform").set_local_position({0, -0.8f, 0});
    run.steps();
    EXPECT_LT(pos().y, rest.y);
    walk_for(1);
    EXPECT_TRUE(motor->grounded());
    EXPECT_NEAR(pos().y, -0.3f + CharacterMotor::k_skin, 0.005f);

    // The platform goes: the motor falls to the floor below.
    run.at("/platform").set_shown(false);
    run.steps(3);
    EXPECT_FALSE(motor->grounded());
    walk_for(2);
    EXPECT_TRUE(motor->grounded());
    EXPECT_NEAR(pos().y, -5 + CharacterMotor::k_skin, 0.005f);

    // Put on the ramp from above, it drops onto it and stands there without creeping down it.
    player->set_position({10, 2, 0});
    walk_for(1);
    ASSERT_TRUE(motor->grounded());
    const Vec3 on_ramp = pos();
    EXPECT_GT(on_ramp.y, -0.5f);
    walk_for(1);
    EXPECT_EQ(pos(), on_ramp);
    // And walks off it again when asked.
    motor->move({0, 0, 2});
    walk_for(0.5f);
    EXPECT_GT(pos().z, on_ramp.z + 0.5f);
}

TEST(PhysicsCharacterRuns, the_same_walk_ends_at_the_same_bits) {
    auto walk = [] {
        PhysicsRun run;
        run.load(scene_of(std::string(k_floor) + "," + player_at(0, 2, 0) + R"(,
          {"name": "pillar", "transform": {"position": [0.4, 1, 3]}, "components": [{"type": "BoxCollider"}]},
          {"name": "block", "transform": {"position": [-1, 0.1, 5]},
           "components": [{"type": "BoxCollider", "size": [3, 0.2, 1]}]})"));
        auto* motor = run.at("/player").get<CharacterMotor>();
        run.steps();
        motor->move({0.1f, 0, 1.7f});
        run.steps(150);
        motor->move({-1.3f, 0, -0.2f});
        run.steps(50);
        return run.at("/player").position();
    };
    Vec3 a = walk(), b = walk();
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace pk::test
