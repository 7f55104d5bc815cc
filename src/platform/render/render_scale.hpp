#pragma once
// The share of the window the 3D view is drawn at before it is stretched to the window (the UI is always
// drawn at full size), and the adaptive mode that picks it from what frames cost: it lowers the scale when
// frames miss the 60 fps budget and raises it again when they have time to spare, within its limits, and
// during a cut scene changes it at most once a second so the picture does not pump while the player watches.

#include <optional>

namespace pk {

// The player's choice of scale: 0 adaptive, else a percent of the window from 50 to 100.
struct RenderScaleSetting {
    static constexpr int k_adaptive = 0;
    static constexpr int k_min_percent = 50;
    static constexpr int k_max_percent = 100;
};

class AdaptiveScale {
public:
    struct Limits {
        int min_percent = RenderScaleSetting::k_min_percent;
        int max_percent = RenderScaleSetting::k_max_percent;
        double budget_ms = 1000.0 / 60;  // what a frame may cost
    };

    AdaptiveScale() : AdaptiveScale(Limits{}) {}
    explicit AdaptiveScale(const Limits& limits);
    // Takes what one frame cost (milliseconds, drawn at the current percent) at `now` (seconds, any clock
    // that only goes forward); returns the percent to draw the next frames at.
    int add_frame(double cost_ms, double now, bool cut_scene);
    // The percent to draw at now.
    int percent() const { return percent_; }
    // Starts again from the largest percent, forgetting what frames cost.
    void reset();

    // Frames are judged over at least this many of them, and this long, before the percent changes.
    static constexpr int k_min_frames = 8;
    static constexpr double k_settle_s = 0.25;
    // During a cut scene the percent changes at most once in this long.
    static constexpr double k_cut_scene_s = 1.0;
    // Percents move in steps of this size.
    static constexpr int k_step = 5;

private:
    Limits limits_;
    int percent_;
    double sum_ms_ = 0;
    int frames_ = 0;
    std::optional<double> since_;        // when the frames being judged began
    std::optional<double> last_change_;  // when the percent last changed
};

}  // namespace pk
