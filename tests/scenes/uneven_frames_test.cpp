// The walkthroughs hold whatever the frame time: each level played by the autopilot from a fresh store at
// steady and uneven frame times between 1/144 s and 1/20 s (as a window's frames come), from the briefing to
// a completed level end.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/scene/scene.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using FrameRun = pk::test::GameDataRun;

constexpr double k_fast = 1.0 / 144.0;
constexpr double k_slow = 1.0 / 20.0;

struct Pattern {
    std::string name;
    // The frame time of frame `i`.
    std::function<double(uint64_t i)> dt;
};

// A repeatable spread between the two bounds, frame by frame (a small linear congruential sequence).
double spread(uint64_t i) {
    const uint64_t x = (i * 6364136223846793005ull + 1442695040888963407ull) >> 33;
    return k_fast + (k_slow - k_fast) * static_cast<double>(x % 1000) / 999.0;
}

std::vector<Pattern> patterns() {
    return {
        {"steady_144", [](uint64_t) { return k_fast; }},
        {"steady_20", [](uint64_t) { return k_slow; }},
        // A fast display that stalls now and then: 1/144 with a 1/20 frame every seventh.
        {"stalls", [](uint64_t i) { return i % 7 == 6 ? k_slow : k_fast; }},
        {"spread", spread},
    };
}

struct Level {
    int mode, level;
};
const Level k_levels[] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}, {3, 4}};

class UnevenFrames : public ::testing::TestWithParam<Pattern> {};

TEST_P(UnevenFrames, every_level_completes) {
    const Pattern& p = GetParam();
    for (const Level& l : k_levels) {
        const std::string name = "m" + std::to_string(l.mode) + "l" + std::to_string(l.level);
        SCOPED_TRACE(name);
        FrameRun run;
        run.start_level(l.mode, l.level);
        pk::Autopilot& pilot = run.install_autopilot();
        pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / (name + ".json"));
        bool ended = false;
        for (uint64_t i = 0; run.clock().time() < 900.0; ++i) {
            run.frame(p.dt(i));
            if (run.scene().name() == "level_end") {
                ended = true;
                break;
            }
            if (pilot.failed())
                break;
        }
        EXPECT_FALSE(pilot.failed()) << run.report_text();
        EXPECT_TRUE(ended) << "no level end after 900 s\n" << run.report_text();
        EXPECT_TRUE(n_level_handeling::level_handeling::is_complete) << "caught\n" << run.report_text();
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, UnevenFrames, ::testing::ValuesIn(patterns()),
                         [](const ::testing::TestParamInfo<Pattern>& i) { return i.param.name; });

}  // namespace
