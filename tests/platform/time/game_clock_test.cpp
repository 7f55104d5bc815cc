/*
 * Checks how a game clock turns real frame times into scaled time and fixed steps, feeding it
 * made-up frame lengths so that no real time passes.
 */
#include "platform/time/game_clock.hpp"

#include <gtest/gtest.h>

namespace pk {
namespace {

TEST(GameClock, frame_delta_is_clamped_then_scaled) {
    struct Case {
        double real, scale, expected_delta;
    };
    // The cap comes before the scale: 1.0 s is cut to 1/3 s, and -1 becomes 0.
    for (Case c : {Case{0.016, 1, 0.016}, Case{1.0, 1, 1.0 / 3.0}, Case{0.1, 0.5, 0.05},
                   Case{0.1, 0.000001, 1e-7}, Case{-1, 1, 0}}) {
        GameClock clock;
        clock.set_time_scale(c.scale);
        clock.begin_frame(c.real);
        EXPECT_NEAR(clock.delta(), c.expected_delta, 1e-12) << c.real << " x " << c.scale;
        EXPECT_NEAR(clock.time(), c.expected_delta, 1e-12);
    }
}

TEST(GameClock, fixed_steps_come_from_an_accumulator_of_scaled_time) {
    GameClock clock;
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        clock.begin_frame(1.0 / 60.0);
        // A 1/60 s frame is shorter than a step, so the first yields none and its remainder
        // carries over.
        while (clock.take_fixed_step())
            ++steps;
    }
    EXPECT_EQ(steps, 50);  // one second of 0.02 s steps
    // Ten real seconds now add only 0.00001 s, far short of another step.
    clock.set_time_scale(0.000001);
    for (int i = 0; i < 600; ++i) {
        clock.begin_frame(1.0 / 60.0);
        while (clock.take_fixed_step())
            ++steps;
    }
    EXPECT_EQ(steps, 50);
}

}  // namespace
}  // namespace pk
