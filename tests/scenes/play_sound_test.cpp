// Play is never silent for long: the autopilot plays mode 1 level 1 (no teacher: only the player's own
// sounds) and mode 1 level 2 (her steps too) from the hand-over to the exit, and the sound record shows no
// stretch without a new sound longer than a few seconds; the teacher's steps grow louder as she nears.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/keys/keys.hpp"
#include "interaction/footsteps.hpp"
#include "platform/audio/recording_audio.hpp"
#include "platform/core/engine.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/scene/scene.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using SoundRun = pk::test::GameDataRun;

// The longest time between two sounds that start while the player has the controls, and the number of
// steps heard.
struct Quiet {
    double longest = 0;
    int steps = 0;
};

Quiet play_level(int mode, int level, const std::string& walkthrough) {
    SoundRun run;
    run.start_level(mode, level);
    pk::Autopilot& pilot = run.install_autopilot();
    pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / walkthrough);
    double from = -1, to = -1;
    for (int i = 0; i < 60 * 600 && run.scene().name() == "game_play"; ++i) {
        run.frame();
        EXPECT_FALSE(pilot.failed()) << run.report_text();
        if (pilot.failed())
            break;
        const pk::SceneObject* player = run.scene().find_path("/player");
        if (player && player->shown() && from < 0)
            from = run.clock().time();
        if (player && !player->shown() && from >= 0 && to < 0)
            to = run.clock().time();
    }
    Quiet q;
    EXPECT_GT(from, 0) << "the player never had the controls";
    EXPECT_GT(to, from) << "the player never reached the exit";
    double last = from;
    for (const pk::AudioEvent& e : run.audio_record().events()) {
        if (!e.play || e.time < from || e.time > to)
            continue;
        q.longest = std::max(q.longest, e.time - last);
        last = e.time;
        if (e.clip == "footstep")
            ++q.steps;
    }
    q.longest = std::max(q.longest, to - last);
    return q;
}

TEST(PlaySound, no_long_silence_while_playing) {
    // Without the steps the record holds 19.8 s without a new sound in level 1-1 (up the stairs and across
    // her room nothing sounded) and 146 s in level 1-2 (waiting behind a door for her round).
    const Quiet l1 = play_level(1, 1, "m1l1.json");
    EXPECT_GT(l1.steps, 30);
    EXPECT_LT(l1.longest, 4.0);
    const Quiet l2 = play_level(1, 2, "m1l2.json");
    EXPECT_GT(l2.steps, 30);
    EXPECT_LT(l2.longest, 6.0);
}

TEST(PlaySound, her_steps_are_louder_the_nearer_she_is) {
    footsteps f;
    f.near = 2.5f;
    f.far = 16.0f;
    EXPECT_FLOAT_EQ(1.0f, f.falloff(0.5f));
    EXPECT_FLOAT_EQ(1.0f, f.falloff(2.5f));
    EXPECT_GT(f.falloff(6.0f), f.falloff(10.0f));
    EXPECT_GT(f.falloff(10.0f), 0.0f);
    EXPECT_FLOAT_EQ(0.0f, f.falloff(16.0f));
    EXPECT_FLOAT_EQ(0.0f, f.falloff(40.0f));
}

}  // namespace
