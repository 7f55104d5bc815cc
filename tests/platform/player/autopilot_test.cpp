#include "platform/player/autopilot.hpp"

#include <gtest/gtest.h>

#include "platform/input/input.hpp"
#include "platform/nav/nav.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/physics.hpp"
#include "platform/player/first_person.hpp"
#include "tests/platform/player/test_house_components.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

// A run of the test house: physics, navigation, input with the autopilot as its provider.
class TestHouse {
public:
    explicit TestHouse(uint64_t seed = 1) {
        auto& e = run.engine();
        register_physics_components(e.registry());
        register_nav_components(e.registry());
        if (!e.registry().find("FirstPersonController")) FirstPersonController::register_type(e.registry());
        register_test_house(e.registry());
        install_physics(e);
        install_nav(e);
        InputModule& input = install_input(e, InputConfig{});
        auto pilot = std::make_unique<Autopilot>();
        autopilot = pilot.get();
        autopilot->set_reporter([this](const std::string& l) { run.log().line(l); });
        input.set_provider(std::move(pilot));
        e.begin_run(seed);
        run.load("test_house");
    }
    // Runs frames until the autopilot is idle or failed, at most `limit` game seconds.
    void play(double limit) {
        while (!autopilot->idle() && !autopilot->failed() && run.clock().time() < limit) run.frame();
    }
    SceneObject& player() { return *run.scene().find("player"); }
    bool logged(const std::string& text) const {
        for (auto& l : run.log_texts())
            if (l == text) return true;
        return false;
    }
    GameRun run;
    Autopilot* autopilot = nullptr;
};

TEST(Autopilot, walks_from_the_street_through_a_closed_door_and_up_the_stairs) {
    TestHouse h;
    h.autopilot->walk_to("/markers/upstairs_room", 0.5f);
    h.play(120);
    ASSERT_FALSE(h.autopilot->failed()) << h.autopilot->failure();
    ASSERT_TRUE(h.autopilot->idle());
    Vec3 p = h.player().position();
    EXPECT_NEAR(p.y, 2.4f, 0.1f) << "the player should stand on the upper floor";
    EXPECT_TRUE(h.logged("door opened")) << "the door was opened with the action button";
    EXPECT_TRUE(h.logged("enter door zone by player"));
    EXPECT_TRUE(h.logged("enter upstairs zone by player"));
    EXPECT_TRUE(h.logged("autopilot: walk_to /markers/upstairs_room done"));
}

TEST(Autopilot, turns_to_face_an_object) {
    TestHouse h;
    h.autopilot->face("/markers/patrol_b");
    h.play(10);
    ASSERT_TRUE(h.autopilot->idle()) << h.autopilot->failure();
    auto* fp = h.player().get<FirstPersonController>();
    Vec3 eye = fp->camera->position();
    Vec3 target = h.run.scene().find_path("/markers/patrol_b")->position();
    Vec3 want = (target - eye).normalized();
    EXPECT_GT(dot(fp->camera->forward(), want), 0.999f);
}

TEST(Autopilot, fails_with_a_clear_message_when_it_cannot_get_anywhere) {
    TestHouse h;
    // Walled in: a goal inside the right-hand wall cannot be reached; a bounded time later the step fails.
    h.autopilot->set_step_timeout(20);
    h.autopilot->walk_to(Vec3{5.1f, 0, -8.0f + 20}, 0.3f);
    h.play(60);
    ASSERT_TRUE(h.autopilot->failed());
    EXPECT_NE(h.autopilot->failure().find("walk_to"), std::string::npos) << h.autopilot->failure();
    EXPECT_LT(h.run.clock().time(), 25.0);
}

TEST(TestHouseRun, the_same_seed_gives_the_same_log_twice) {
    auto once = [] {
        TestHouse h(7);
        h.autopilot->walk_to("/markers/upstairs_room", 0.5f);
        h.play(60);
        while (h.run.clock().time() < 40) h.run.frame();
        return h.run.log_lines();
    };
    auto a = once();
    auto b = once();
    EXPECT_GT(a.size(), 20u);
    EXPECT_EQ(a, b);
    bool patrolled = false;
    for (auto& l : a) patrolled = patrolled || l.find("patrol reached patrol_b") != std::string::npos;
    EXPECT_TRUE(patrolled) << "the agent walks its patrol";
}

}  // namespace
}  // namespace pk::test
