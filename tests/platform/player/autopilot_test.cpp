/*
 * Plays a small test house with an autopilot feeding the game's input, and checks where the player
 * or the teacher ends up, what the log says and how failures are worded. Each test queues its
 * steps on the autopilot first; they make progress only while frames run, mostly through `play`.
 * The autopilot's reports go into the run's own log, so a test can look up its steps and the
 * house's events in the same place. Tests that need an untouched start build a fresh house.
 */
#include "platform/player/autopilot.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.hpp"
#include "platform/nav/nav.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/physics.hpp"
#include "platform/player/first_person.hpp"
#include "tests/platform/player/test_house_components.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

// A game run of the test house, the autopilot feeding its input.
class TestHouse {
public:
    explicit TestHouse(uint64_t seed = 1) {
        auto& e = run.engine();
        register_test_house(e.registry());
        auto& input = *static_cast<InputModule*>(e.context().module_by_type.at(typeid(InputModule)));
        auto pilot = std::make_unique<Autopilot>();
        // The raw pointer has to be taken before the unique_ptr is moved into the input module
        // below; after that this class only borrows the autopilot.
        autopilot = pilot.get();
        // The callback captures `this`, so a TestHouse must stay where it was built while its
        // autopilot can still report.
        autopilot->set_reporter([this](const std::string& l) { run.log().line(l); });
        input.set_provider(std::move(pilot));
        e.begin_run(seed);
        run.load("test_house");
    }
    // Runs frames until the autopilot is idle or failed, at most `limit` game seconds.
    void play(double limit) {
        // `limit` is a reading of the game clock, not a duration: after an advance of 1 s,
        // `play(30)` runs at most 29 s more. Reaching it raises no failure, so callers check
        // `idle()` or `failed()` themselves.
        while (!autopilot->idle() && !autopilot->failed() && run.clock().time() < limit)
            run.frame();
    }
    SceneObject& player() { return *run.scene().find("player"); }
    // Matches a whole log text, not a part of one.
    bool logged(const std::string& text) const {
        for (auto& l : run.log_texts())
            if (l == text)
                return true;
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
    // Neither failed nor idle would mean that `play` ran into its 120 s limit with the walk
    // unfinished.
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
    // For unit vectors a dot product of 0.999 is an angle of about 2.6 degrees. The direction is
    // measured from the camera, not from the player's origin.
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
    // The step's own 20 s timeout must end the walk, well before the 60 s limit of `play`; 5 s are
    // left as slack.
    EXPECT_LT(h.run.clock().time(), 25.0);
}

TEST(Autopilot, once_the_game_takes_the_player_away_mid_walk_the_steps_that_move_him_are_left_undone) {
    TestHouse h;
    h.autopilot->walk_to("/markers/upstairs_room", 0.5f);
    h.autopilot->face("/markers/patrol_b");
    h.autopilot->walk_to("/markers/patrol_a", 0.5f);
    h.autopilot->wait(2);
    // One second gets the first walk under way, so it is cut short while the two steps behind it
    // have not begun.
    h.run.advance(1.0);
    h.player().set_shown(false);  // caught, say
    h.play(30);
    ASSERT_FALSE(h.autopilot->failed()) << h.autopilot->failure();
    EXPECT_TRUE(h.autopilot->idle());
    EXPECT_TRUE(h.logged("autopilot: walk_to /markers/upstairs_room done (the player was taken away)"));
    EXPECT_TRUE(h.logged("autopilot: face /markers/patrol_b skipped (the player was taken away)"));
    EXPECT_TRUE(h.logged("autopilot: walk_to /markers/patrol_a skipped (the player was taken away)"));
    // One second before the hiding plus the wait of 2 s makes about 3 s; skipping the wait too
    // would end near 1 s.
    EXPECT_GT(h.run.clock().time(), 2.9) << "the wait after them still ran";

    // A player who was never there is still an error.
    TestHouse none;
    // Hidden before the first frame, so here no step has ever had a player to lose.
    none.player().set_shown(false);
    none.autopilot->walk_to("/markers/patrol_a", 0.5f);
    none.play(10);
    ASSERT_TRUE(none.autopilot->failed());
    EXPECT_NE(none.autopilot->failure().find("no shown object tagged"), std::string::npos);
}

// The test house's teacher walks from patrol_a to patrol_b and back; the waits watch her.
TEST(Autopilot, wait_clear_holds_while_she_is_near_or_coming_and_goes_on_once_she_walks_away) {
    TestHouse h;
    const Vec3 b = h.run.scene().find_path("/markers/patrol_b")->position();
    // At the start she stands 6 away but walks straight at the place: not clear yet.
    h.autopilot->wait_clear("/teacher", b, 2.0f, 60);
    h.play(60);
    ASSERT_TRUE(h.autopilot->idle()) << h.autopilot->failure();
    EXPECT_TRUE(h.logged("patrol reached patrol_b")) << "it went on before she had been there";
    SceneObject& her = *h.run.scene().find_path("/teacher");
    const Vec3 at = her.position();
    EXPECT_GT(std::hypot(at.x - b.x, at.z - b.z), 2.0f);
    // Dot product of her heading with the way to the place, on the ground plane: heading (0, 1)
    // with the place at offset (0, -2.5) gives -2.5, so it lies behind her. Zero means it is
    // exactly to her side.
    EXPECT_LE(her.forward().x * (b.x - at.x) + her.forward().z * (b.z - at.z), 0.0f) << "she still faces it";
    EXPECT_LT(h.run.clock().time(), 40.0) << "it waited on after she had gone";
}

TEST(Autopilot, wait_clear_without_facing_and_on_another_floor_goes_on_at_once) {
    struct Case {
        Vec3 point;
        bool facing;
    };
    // She starts at patrol_a walking towards patrol_b: 6 away on her floor, or a floor up from anywhere.
    const Case cases[] = {{{-3, 0, 3}, false}, {{-3, 2.4f, -3}, true}};
    for (const Case& c : cases) {
        // A new house for each case puts her back at the start of her patrol.
        TestHouse h;
        h.autopilot->wait_clear("/teacher", c.point, 2.0f, 60, c.facing);
        // Two frames are far too few for her to walk away or for the 60 s timeout to pass, so
        // being idle after them means the wait did not hold.
        h.run.frame();
        h.run.frame();
        EXPECT_TRUE(h.autopilot->idle()) << c.point.y << " " << h.autopilot->failure();
    }
}

TEST(Autopilot, wait_near_goes_on_when_she_arrives_and_a_timeout_fails_clearly) {
    TestHouse h;
    const Vec3 b = h.run.scene().find_path("/markers/patrol_b")->position();
    h.autopilot->wait_near("/teacher", b, 1.0f, 60);
    h.play(60);
    ASSERT_TRUE(h.autopilot->idle()) << h.autopilot->failure();
    const Vec3 at = h.run.scene().find_path("/teacher")->position();
    // Measured right after `play` stops, before another frame can carry her on.
    EXPECT_LE(std::hypot(at.x - b.x, at.z - b.z), 1.0f);

    // Where she never goes: the step fails once its time is up, saying where she is.
    TestHouse far;
    far.autopilot->wait_near("/teacher", Vec3{4, 0, 4}, 1.0f, 5);
    // This step must never run: the failure before it ends `play`, which is why the clock below
    // reads about 5 s and not 6.
    far.autopilot->wait(1);
    far.play(30);
    ASSERT_TRUE(far.autopilot->failed());
    EXPECT_NE(far.autopilot->failure().find("wait_near /teacher"), std::string::npos)
        << far.autopilot->failure();
    EXPECT_NE(far.autopilot->failure().find("she never came for 5 s; she is at ("), std::string::npos)
        << far.autopilot->failure();
    EXPECT_NEAR(far.run.clock().time(), 5.0, 0.1);

    TestHouse missing;
    missing.autopilot->wait_clear("/nobody", Vec3{}, 1.0f, 5);
    missing.play(10);
    // The text tells a missing object apart from a wait that merely ran out of time.
    EXPECT_NE(missing.autopilot->failure().find("no object at /nobody"), std::string::npos);
}

TEST(TestHouseRun, the_same_seed_gives_the_same_log_twice) {
    auto once = [] {
        TestHouse h(7);
        h.autopilot->walk_to("/markers/upstairs_room", 0.5f);
        h.play(60);
        // Both runs go on to at least 40 s after the walk is over, so the comparison also covers
        // the teacher's patrol.
        while (h.run.clock().time() < 40)
            h.run.frame();
        return h.run.log_lines();
    };
    auto a = once();
    auto b = once();
    // Two empty logs would be equal as well; this makes sure there is something to compare.
    EXPECT_GT(a.size(), 20u);
    EXPECT_EQ(a, b);
    bool patrolled = false;
    for (auto& l : a)
        patrolled = patrolled || l.find("patrol reached patrol_b") != std::string::npos;
    EXPECT_TRUE(patrolled) << "the agent walks its patrol";
}

}  // namespace
}  // namespace pk::test
