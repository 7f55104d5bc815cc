/*
 * Drives delayed calls, repeating calls and coroutine routines of one component through simulated
 * game time and checks when they run. The fixture loads a scene holding a single object, "w", and
 * each test schedules work on its component, advances the run's clock and reads a shared journal
 * of strings. Operations and routines append to that journal as they run, so its size and order
 * show what fired and when. The checks also cover work that must not run: cancelled, held back by
 * the time scale, or tied to a hidden or destroyed object.
 */
#include <gtest/gtest.h>

#include "platform/base/error.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scheduler.hpp"
#include "tests/support/game_run.hpp"
#include "tests/support/recorder.hpp"

namespace pk::test {
namespace {

// A component whose operations schedule further calls and run routines, as the game's typewriter and
// walkers do.
class Clockwork : public Component {
public:
    // Static, so the journal can still be read after a test has destroyed the component; SetUp
    // empties it between tests.
    static inline std::vector<std::string> seen;
    int typed = 0;
    int limit = 5;
    void type_next() {
        seen.push_back("char@" + std::to_string(static_cast<int>(std::lround(time().time() * 1000))));
        // With limit 5 the fifth call does not schedule another, so the chain ends by itself.
        if (++typed < limit)
            invoke("type_next", 0.06);
    }
    void ping() { seen.push_back("ping"); }
    void pong() { seen.push_back("pong"); }
    void stop_self() {
        seen.push_back("stop");
        cancel_invoke("stop_self");
    }
    Routine steps() {
        seen.push_back("step0");
        co_await wait(2.5);
        seen.push_back("step1");
        co_await next_frame();
        seen.push_back("step2");
        co_await wait(1.0);
        seen.push_back("step3");
    }
    Routine hides_itself() {
        seen.push_back("before");
        co_await wait(0.1);
        // Hiding the object ends the routine only at its next wait, so "never" must not be
        // reached.
        object().set_shown(false);
        seen.push_back("after-hide");  // the rest of the step still runs
        co_await wait(0.1);
        seen.push_back("never");
    }
    static void register_type(ComponentRegistry& r) {
        r.add<Clockwork>("Clockwork")
            .op("type_next", &Clockwork::type_next)
            .op("ping", &Clockwork::ping)
            .op("pong", &Clockwork::pong)
            .op("stop_self", &Clockwork::stop_self);
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The type must be registered before the scene text names it.
        Clockwork::register_type(run.engine().registry());
        Clockwork::seen.clear();
        run.load_text("t", R"({"objects": [{"name": "w", "components": [{"type": "Clockwork"}]}]})");
        // Borrowed from the scene: once a test destroys the object, w must not be used again.
        w = run.scene().find("w")->get<Clockwork>();
    }
    GameRun run;
    Clockwork* w = nullptr;
};

TEST_F(SchedulerTest, chained_calls_keep_their_rhythm_whatever_the_frame_rate) {
    // 0.06 s per character at 60 fps and at 24 fps: each call is due exactly 0.06 after the previous one's
    // due time, so the n-th character appears on the first frame at or after n * 0.06.
    for (double dt : {1.0 / 60.0, 1.0 / 24.0}) {
        // The clock runs on between the two frame rates, so only the journal and counter are reset
        // and t0 is subtracted below.
        Clockwork::seen.clear();
        w->typed = 0;
        double t0 = run.clock().time();
        w->invoke("type_next", 0);
        run.advance(0.5, dt);
        ASSERT_EQ(Clockwork::seen.size(), 5u) << dt;
        for (size_t i = 0; i < 5; ++i) {
            // "char@" is five characters long, so "char@120" gives 120 ms. The 1e-3 slack below
            // absorbs the rounding to milliseconds. At 24 fps character 1, due at 0.06, appears at
            // 0.083; counting the next 0.06 from there would put character 2 at 0.167, past its
            // limit of about 0.163.
            double fired = std::stoi(Clockwork::seen[i].substr(5)) / 1000.0 - t0;
            EXPECT_GE(fired + 1e-3, i * 0.06) << "char " << i << " at dt " << dt;
            EXPECT_LT(fired, i * 0.06 + dt + 1e-3) << "char " << i << " at dt " << dt;
        }
    }
}

TEST_F(SchedulerTest, due_calls_run_by_due_time_then_by_order_of_scheduling) {
    w->invoke("pong", 0.5);
    w->invoke("ping", 0.5);
    // Scheduled last but due first; the two calls due at 0.5 then keep their order, pong before
    // ping.
    w->invoke("pong", 0.2);
    run.advance(1.0);
    EXPECT_EQ(Clockwork::seen, (std::vector<std::string>{"pong", "pong", "ping"}));
}

TEST_F(SchedulerTest, tiny_time_scale_holds_calls_back_until_it_is_restored) {
    w->invoke("ping", 1.0);
    run.clock().set_time_scale(0.000001);
    // At this scale 30 seconds of frames add only 0.00003 s of game time, so the call stays
    // pending.
    run.advance(30.0);
    EXPECT_TRUE(Clockwork::seen.empty());
    EXPECT_TRUE(w->is_invoking("ping"));
    run.clock().set_time_scale(1.0);
    run.advance(0.9);
    EXPECT_TRUE(Clockwork::seen.empty());
    run.advance(0.2);
    EXPECT_EQ(Clockwork::seen, (std::vector<std::string>{"ping"}));
}

TEST_F(SchedulerTest, repeating_calls_fire_at_first_delay_then_every_period_until_cancelled) {
    w->invoke_repeating("ping", 5.0, 20.0);
    run.advance(4.9);
    EXPECT_EQ(Clockwork::seen.size(), 0u);
    run.advance(0.2);
    EXPECT_EQ(Clockwork::seen.size(), 1u);
    run.advance(40.0);  // t = 45.1: fired at 5, 25, 45
    EXPECT_EQ(Clockwork::seen.size(), 3u);
    w->cancel_invoke("ping");
    // Runs to t = 85.1; without the cancel the call would have fired again at 65 and 85.
    run.advance(40.0);
    EXPECT_EQ(Clockwork::seen.size(), 3u);
}

TEST_F(SchedulerTest, a_repeating_call_can_cancel_itself) {
    w->invoke_repeating("stop_self", 0.1, 0.1);
    run.advance(1.0);
    EXPECT_EQ(Clockwork::seen, (std::vector<std::string>{"stop"}));
    EXPECT_FALSE(w->is_invoking("stop_self"));
}

TEST_F(SchedulerTest, calls_still_run_on_hidden_objects_but_are_dropped_with_their_component) {
    w->invoke("ping", 0.5);
    run.scene().find("w")->set_shown(false);
    run.advance(1.0);
    EXPECT_EQ(Clockwork::seen, (std::vector<std::string>{"ping"}));
    w->invoke("ping", 0.5);
    run.scene().find_path("/w")->destroy();
    run.advance(1.0);
    EXPECT_EQ(Clockwork::seen.size(), 1u);
    // The call is removed from the queue, not merely skipped when due.
    EXPECT_EQ(run.engine().scheduler().pending_calls(), 0u);
}

TEST_F(SchedulerTest, unknown_operation_names_fail_when_the_call_is_made) {
    try {
        w->invoke("showStrin", 1.0);
        FAIL() << "no error";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), "Clockwork has no operation \"showStrin\"");
    }
}

TEST_F(SchedulerTest, routine_first_step_runs_when_begun_and_waits_in_game_time) {
    w->begin(w->steps());
    EXPECT_EQ(Clockwork::seen, (std::vector<std::string>{"step0"}));
    run.advance(2.4);
    EXPECT_EQ(Clockwork::seen.size(), 1u);
    // Goes frame by frame to stop on the very frame that resumes the routine; the bound of 3 ends
    // the loop if it never does.
    while (Clockwork::seen.size() < 2 && run.clock().time() < 3)
        run.frame();
    EXPECT_NEAR(run.clock().time(), 2.5, 1.0 / 60.0 + 1e-9);
    EXPECT_EQ(Clockwork::seen.back(), "step1");
    run.frame();
    EXPECT_EQ(Clockwork::seen.back(), "step2");
    run.clock().set_time_scale(0.000001);
    run.advance(10);
    EXPECT_EQ(Clockwork::seen.back(), "step2");
    run.clock().set_time_scale(1);
    run.advance(1.1);
    EXPECT_EQ(Clockwork::seen.back(), "step3");
    EXPECT_EQ(w->routine_count(), 0u);
}

TEST_F(SchedulerTest, routine_ends_for_good_when_its_object_is_hidden_even_from_inside_a_step) {
    w->begin(w->hides_itself());
    run.advance(0.5);
    // Showing the object again must not revive the routine.
    run.scene().find_path("/w")->set_shown(true);
    run.advance(0.5);
    EXPECT_EQ(Clockwork::seen, (std::vector<std::string>{"before", "after-hide"}));
    EXPECT_EQ(w->routine_count(), 0u);
    EXPECT_EQ(run.engine().scheduler().pending_routines(), 0u);
}

TEST_F(SchedulerTest, routines_stop_when_the_component_is_destroyed) {
    w->begin(w->steps());
    // "step0" is already in the journal, since begin runs the first step at once.
    run.scene().find_path("/w")->destroy();
    run.advance(5.0);
    EXPECT_EQ(Clockwork::seen, (std::vector<std::string>{"step0"}));
    EXPECT_EQ(run.engine().scheduler().pending_routines(), 0u);
}

}  // namespace
}  // namespace pk::test
