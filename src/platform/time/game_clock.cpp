#include "platform/time/game_clock.hpp"

#include <algorithm>

namespace pk {

void GameClock::begin_frame(double real_dt) {
    unscaled_delta_ = std::clamp(real_dt, 0.0, k_max_frame);
    delta_ = unscaled_delta_ * time_scale_;
    time_ += delta_;
    real_time_ += unscaled_delta_;
    accumulator_ += delta_;
    ++frame_;
}

bool GameClock::take_fixed_step() {
    // A small tolerance keeps 0.02 + 0.02 + ... from losing a step to rounding.
    if (accumulator_ + 1e-9 < k_fixed_step)
        return false;
    accumulator_ -= k_fixed_step;
    return true;
}

}  // namespace pk
