#pragma once
#include <cstdint>

namespace pk {

// Frame and fixed-step time of a run, all scaled by the global time scale.
class GameClock {
public:
    static constexpr double k_fixed_step = 0.02;      // game seconds per fixed step
    static constexpr double k_max_frame = 1.0 / 3.0;  // longest real frame delta taken into account

    double time_scale() const { return time_scale_; }
    // Sets the global time scale (0.000001 holds the game nearly still; negative values count as 0).
    void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }
    // Scaled delta of the current frame.
    double delta() const { return delta_; }
    // Real delta of the current frame after clamping.
    double unscaled_delta() const { return unscaled_delta_; }
    // Scaled game seconds since the run began.
    double time() const { return time_; }
    // Real (clamped) seconds since the run began.
    double real_time() const { return real_time_; }
    // Number of frames begun in this run.
    uint64_t frame() const { return frame_; }

    // Starts a frame of `real_dt` seconds: clamps, scales, advances time and the fixed-step accumulator.
    void begin_frame(double real_dt);
    // Takes one fixed step out of the accumulator if it holds one.
    bool take_fixed_step();
    // Back to the state at the start of a run.
    void reset() { *this = GameClock{}; }

private:
    double time_scale_ = 1.0;
    double delta_ = 0, unscaled_delta_ = 0, time_ = 0, real_time_ = 0, accumulator_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace pk
