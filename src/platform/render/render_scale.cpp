#include "platform/render/render_scale.hpp"

#include <algorithm>
#include <cmath>

namespace pk {

AdaptiveScale::AdaptiveScale(const Limits& limits) : limits_(limits), percent_(limits.max_percent) {}

void AdaptiveScale::reset() {
    percent_ = limits_.max_percent;
    sum_ms_ = 0;
    frames_ = 0;
    since_.reset();
    last_change_.reset();
}

int AdaptiveScale::add_frame(double cost_ms, double now, bool cut_scene) {
    if (!since_)
        since_ = now;
    sum_ms_ += cost_ms;
    ++frames_;
    if (frames_ < k_min_frames || now - *since_ < k_settle_s)
        return percent_;
    const double mean = sum_ms_ / frames_;
    sum_ms_ = 0;
    frames_ = 0;
    since_ = now;
    // Most of a frame's cost under a fill-bound renderer grows with its pixels, the square of the percent:
    // aim at four fifths of the budget, so small swings do not push it over again.
    const double aim = 0.8 * limits_.budget_ms;
    int next = percent_;
    if (mean > 0.92 * limits_.budget_ms) {
        double fit = percent_ * std::sqrt(aim / mean);
        next = std::min(percent_ - k_step, static_cast<int>(std::floor(fit / k_step)) * k_step);
    } else if (mean < 0.6 * limits_.budget_ms) {
        // Up one step, when the frames at the larger size would still fit the aim.
        int up = percent_ + k_step;
        double ratio = static_cast<double>(up) / percent_;
        if (mean * ratio * ratio < aim)
            next = up;
    }
    next = std::clamp(next, limits_.min_percent, limits_.max_percent);
    // In a cut scene a change waits until the last one is a second old; the frames judged stay recent.
    if (cut_scene && last_change_ && now - *last_change_ < k_cut_scene_s)
        return percent_;
    if (next != percent_) {
        percent_ = next;
        last_change_ = now;
    }
    return percent_;
}

}  // namespace pk
