// Play is never silent for long: the autopilot plays mode 1 level 1 (no teacher: only the player's own
// sounds) and mode 1 level 2 (her steps too) from the hand-over to the exit, and the sound record shows no
// stretch without a new sound longer than a few seconds; the teacher's steps grow louder as she nears.
// Rendered as a device would, the mix of a whole level has no stretch of digital silence at all while he
// plays, her steps are heard from her side, and the effects volume governs everything but the music.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/keys/keys.hpp"
#include "interaction/footsteps.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/recording_audio.hpp"
#include "platform/core/engine.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/prefs/player_settings.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/scene.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using SoundRun = pk::test::GameDataRun;

// The longest time between two sounds that start while the player has the controls, and the number of
// steps heard; with the mix rendered, the longest digital silence and the loudest sample while he played,
// and how her steps sat against her side of him.
struct Quiet {
    double longest = 0;
    int steps = 0;
    double silence = -1;
    float peak = 0;
    int her_steps_left = 0, her_steps_right = 0, her_steps_wrong_side = 0;
};

// Where she is against the player's eyes: -1 left, 1 right, 0 ahead or behind (within 30 degrees of it)
// or nearly overhead or underfoot (a floor up or down, within a metre and a half).
int side_of(const pk::SceneObject& eyes, pk::Vec3 at) {
    const pk::Vec3 d = at - eyes.position(), r = eyes.right();
    const float len = std::hypot(d.x, d.z);
    if (len < 1.5f)
        return 0;
    const float side = (d.x * r.x + d.z * r.z) / len;
    return side > 0.5f ? 1 : side < -0.5f ? -1 : 0;
}

// The sources of her steps, if the level has her walking.
std::vector<const pk::AudioSource*> her_steps(pk::Scene& scene, int mode, int level) {
    const std::string walker =
        mode == 1 ? "/teachers/l" + std::to_string(level) + "_teacher_walk"
                  : "/teachers/M" + std::to_string(mode) + "l" + std::to_string(level) + "_teacher_walk";
    std::vector<const pk::AudioSource*> out;
    for (const char* s : {"/teacher/steps/hard", "/teacher/steps/soft"})
        if (const pk::SceneObject* o = scene.find_path(walker + s))
            out.push_back(o->get<pk::AudioSource>());
    return out;
}

Quiet play_level(int mode, int level, const std::string& walkthrough, bool render = false,
                 int effects_volume = 100) {
    SoundRun run;
    run.start_level(mode, level);
    run.scene().module<pk::PlayerSettings>()->set(pk::PlayerSettings::effects_volume, effects_volume);
    pk::RecordingAudio& out = run.audio_record();
    if (render)
        out.capture_mix(true);
    pk::Autopilot& pilot = run.install_autopilot();
    pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / walkthrough);
    const pk::AudioSystem& audio = *run.scene().module<pk::AudioSystem>();
    const std::vector<const pk::AudioSource*> hers = her_steps(run.scene(), mode, level);
    Quiet q;
    double from = -1, to = -1;
    for (int i = 0; i < 60 * 600 && run.scene().name() == "game_play"; ++i) {
        run.frame();
        EXPECT_FALSE(pilot.failed()) << run.report_text();
        if (pilot.failed())
            break;
        const pk::SceneObject* player = run.scene().find_path("/player");
        if (player && player->shown() && from < 0) {
            from = run.clock().time();
            out.reset_measures();
        }
        if (player && !player->shown() && from >= 0 && to < 0) {
            to = run.clock().time();
            q.silence = out.longest_silence();
            q.peak = out.peak();
        }
        // While he plays, each of her steps that sounds is panned to the side she is on.
        const pk::SceneObject* eyes = run.scene().find_path("/player/eyes");
        if (from < 0 || to >= 0 || !eyes)
            continue;
        for (const pk::AudioSource* step : hers) {
            if (!step->is_playing() || step->play_position() > 1.0 / 60)
                continue;
            const int side = side_of(*eyes, step->object().position());
            const float pan = audio.mixer().pan(step->voice_id());
            if (side == 0)
                continue;
            (side < 0 ? q.her_steps_left : q.her_steps_right)++;
            if ((side < 0) != (pan < -0.3f) || (side > 0) != (pan > 0.3f)) {
                ++q.her_steps_wrong_side;
                ADD_FAILURE() << "at " << run.clock().time() << " s her step on side " << side << " has pan "
                              << pan;
            }
        }
    }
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

TEST(PlaySound, the_mix_is_never_digitally_silent_while_he_plays) {
    // Before the ambience the rendered mix of level 1-1 fell to exact silence between his steps and
    // sounds: 1.7 s at the longest, eight times over half a second.
    const Quiet l1 = play_level(1, 1, "m1l1.json", true);
    EXPECT_EQ(l1.silence, 0.0);
    EXPECT_GT(l1.peak, 0.05f);
}

TEST(PlaySound, her_steps_are_heard_from_her_side) {
    const Quiet l2 = play_level(1, 2, "m1l2.json", true);
    EXPECT_GT(l2.her_steps_left, 0) << "she was never heard walking on his left";
    EXPECT_GT(l2.her_steps_right, 0) << "she was never heard walking on his right";
    EXPECT_EQ(l2.her_steps_wrong_side, 0);
    EXPECT_LT(l2.silence, 0.5);
}

TEST(PlaySound, the_effects_volume_governs_ambience_and_steps_but_not_the_music) {
    SoundRun run;
    run.start_level(1, 1);
    auto& settings = *run.scene().module<pk::PlayerSettings>();
    settings.set(pk::PlayerSettings::effects_volume, 0);
    settings.set(pk::PlayerSettings::music_volume, 100);
    pk::RecordingAudio& out = run.audio_record();
    out.capture_mix(true);
    pk::Autopilot& pilot = run.install_autopilot();
    pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / "m1l1.json");
    bool playing = false, ended = false;
    int steps = 0;
    for (int i = 0; i < 60 * 600 && run.scene().name() == "game_play" && !ended; ++i) {
        run.frame();
        const pk::SceneObject* player = run.scene().find_path("/player");
        if (player && player->shown() && !playing) {
            playing = true;
            out.reset_measures();
            out.clear();
        }
        if (playing && player && !player->shown())
            ended = true;
    }
    ASSERT_TRUE(ended) << run.report_text();
    for (const pk::AudioEvent& e : out.events())
        steps += e.play && e.clip == "footstep";
    // He walked the whole level, the ambience played under it, and not a sample was heard.
    EXPECT_GT(steps, 30);
    EXPECT_GT(out.captured_seconds(), 20.0);
    EXPECT_EQ(out.peak(), 0.0f);
    // The level's music after the exit is on its own volume.
    out.reset_measures();
    run.advance(4);
    EXPECT_GT(out.peak(), 0.05f);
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
