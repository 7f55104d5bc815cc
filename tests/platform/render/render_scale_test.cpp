// The adaptive scale of the 3D view, fed with frame costs that follow the pixels drawn (a fixed part plus a
// part that grows with the square of the percent).

#include "platform/render/render_scale.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pk {
namespace {

// Runs the adaptive mode for `seconds` of 60 frames a second whose cost at percent p is fixed_ms plus
// fill_ms * (p / 100)^2; returns every percent it chose, one per frame.
std::vector<int> run(AdaptiveScale& a, double seconds, double fixed_ms, double fill_ms,
                     bool cut_scene = false, double start = 0) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        double p = a.percent() / 100.0;
        out.push_back(a.add_frame(fixed_ms + fill_ms * p * p, start + i / 60.0, cut_scene));
    }
    return out;
}

TEST(AdaptiveScale, settles_on_a_scale_whose_frames_fit_the_budget_and_comes_back_up_when_they_are_cheap) {
    struct Case {
        const char* what;
        double fixed_ms, fill_ms;
        int lowest, highest;  // where it may settle
    };
    const Case cases[] = {
        {"cheap frames stay at full size", 2, 6, 100, 100},
        {"twice the budget in pixels", 2, 30, 60, 75},
        {"far over the budget: held at the lower limit", 2, 200, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdaptiveScale a;
        run(a, 4, c.fixed_ms, c.fill_ms);
        EXPECT_GE(a.percent(), c.lowest);
        EXPECT_LE(a.percent(), c.highest);
        // Settled: the next seconds change nothing.
        std::vector<int> later = run(a, 2, c.fixed_ms, c.fill_ms, false, 4);
        EXPECT_EQ(later.front(), later.back());
        double p = a.percent() / 100.0;
        if (c.lowest > 50) {
            EXPECT_LE(c.fixed_ms + c.fill_ms * p * p, 1000.0 / 60) << "its frames fit";
        }
    }
    // After a heavy stretch, cheap frames bring it back to full size, a step at a time.
    AdaptiveScale a;
    run(a, 3, 2, 40);
    ASSERT_LT(a.percent(), 100);
    std::vector<int> rising = run(a, 8, 1, 5, false, 3);
    EXPECT_EQ(a.percent(), 100);
    for (size_t i = 1; i < rising.size(); ++i)
        EXPECT_LE(rising[i] - rising[i - 1], AdaptiveScale::k_step);
}

TEST(AdaptiveScale, changes_at_most_once_a_second_during_a_cut_scene_and_keeps_to_its_limits) {
    // Costs that swing between far too slow and far too cheap every half second.
    AdaptiveScale a(AdaptiveScale::Limits{60, 90, 1000.0 / 60});
    EXPECT_EQ(a.percent(), 90) << "starts at its largest";
    std::vector<double> changes;
    int last = a.percent();
    for (int i = 0; i < 60 * 6; ++i) {
        double t = i / 60.0;
        bool slow = static_cast<int>(t * 2) % 2 == 0;
        int p = a.add_frame(slow ? 40 : 2, t, true);
        EXPECT_GE(p, 60);
        EXPECT_LE(p, 90);
        if (p != last)
            changes.push_back(t);
        last = p;
    }
    ASSERT_GE(changes.size(), 2u) << "it does follow the costs";
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_GE(changes[i] - changes[i - 1], AdaptiveScale::k_cut_scene_s - 1e-9) << "change " << i;

    // In play the same swings are followed faster.
    AdaptiveScale b;
    int play_changes = 0;
    last = b.percent();
    for (int i = 0; i < 60 * 6; ++i) {
        double t = i / 60.0;
        int p = b.add_frame(static_cast<int>(t * 2) % 2 == 0 ? 40 : 2, t, false);
        play_changes += p != last;
        last = p;
    }
    EXPECT_GT(play_changes, static_cast<int>(changes.size()));
}

}  // namespace
}  // namespace pk
