// Sounds with a place in the world: the pan law, the mixer's two channels, and voices that follow their
// object or stay where they were played while the ears move.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/recording_audio.hpp"
#include "platform/scene/scene.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

struct PanCase {
    const char* name;
    Vec3 forward;  // the ears at the origin look this way
    Vec3 from;
    float pan;  // spatial_pan
};

void PrintTo(const PanCase& c, std::ostream* os) {
    *os << c.name;
}

class PanLaw : public ::testing::TestWithParam<PanCase> {};

TEST_P(PanLaw, the_side_of_a_sound_sets_its_pan_and_the_gains_keep_its_power) {
    const PanCase& c = GetParam();
    const float pan = spatial_pan({{0, 1.6f, 0}, c.forward}, c.from);
    EXPECT_NEAR(pan, c.pan, 1e-3f);
    const PanGains g = pan_gains(pan);
    // Equal power at every pan, 1 and 1 in the middle.
    EXPECT_NEAR(g.left * g.left + g.right * g.right, 2.0f, 1e-4f);
    // Gentle: hard to one side the other ear still hears it, ten decibels down at most.
    EXPECT_GT(std::min(g.left, g.right), 0.3f * std::max(g.left, g.right));
    if (pan > 0.01f) {
        EXPECT_GT(g.right, g.left);
    }
    if (pan < -0.01f) {
        EXPECT_GT(g.left, g.right);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Around, PanLaw,
    ::testing::Values(PanCase{"ahead", {0, 0, 1}, {0, 1.6f, 6}, 0},
                      PanCase{"behind", {0, 0, 1}, {0, 1.6f, -6}, 0},
                      PanCase{"right", {0, 0, 1}, {6, 1.6f, 0}, 1},
                      PanCase{"left", {0, 0, 1}, {-6, 1.6f, 0}, -1},
                      PanCase{"ahead_right", {0, 0, 1}, {4, 1.6f, 4}, 0.7071f},
                      PanCase{"behind_left", {0, 0, 1}, {-4, 1.6f, -4}, -0.7071f},
                      PanCase{"a_floor_up_on_the_right", {0, 0, 1}, {3, 4.8f, 0}, 1},
                      PanCase{"turned_east_then_south_is_right", {1, 0, 0}, {0, 1.6f, -6}, 1},
                      PanCase{"looking_down_still_has_sides", {0, -0.9f, 0.1f}, {-6, 0, 0}, -1},
                      PanCase{"at_the_ears_is_everywhere", {0, 0, 1}, {0, 1.6f, 0}, 0},
                      PanCase{"half_a_metre_right_drifts_to_the_middle", {0, 0, 1}, {0.5f, 1.6f, 0}, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanLaw, pans_beyond_the_ends_are_clamped_and_the_ends_are_mirrors) {
    EXPECT_FLOAT_EQ(pan_gains(3).left, pan_gains(1).left);
    EXPECT_FLOAT_EQ(pan_gains(-7).right, pan_gains(-1).right);
    EXPECT_NEAR(pan_gains(1).left, pan_gains(-1).right, 1e-6f);
    EXPECT_FLOAT_EQ(pan_gains(0).left, 1.0f);
    EXPECT_FLOAT_EQ(pan_gains(0).right, 1.0f);
}

TEST(MixerPan, a_panned_voice_is_louder_on_its_side_and_a_new_pan_glides_in) {
    AudioClip tone{"tone", true, std::vector<float>(256, 0.25f)};
    Mixer m;
    VoiceStart right;
    right.loop = true;
    right.pan = 1;
    m.play(1, tone, right);
    std::vector<float> out(16 * 2);
    m.render(out.data(), 16);
    const PanGains g = pan_gains(1);
    EXPECT_FLOAT_EQ(out[0], 0.25f * g.left);
    EXPECT_FLOAT_EQ(out[1], 0.25f * g.right);
    m.set_pan(1, -1);
    m.render(out.data(), 16);
    // From right to left over the block, no jump: the first frame is still near the old side.
    EXPECT_GT(out[1], out[0]);
    EXPECT_NEAR(out[30], 0.25f * g.right, 1e-6f);
    EXPECT_NEAR(out[31], 0.25f * g.left, 1e-6f);
    EXPECT_FLOAT_EQ(m.pan(1), -1);
}

TEST(MixerPan, a_pitch_and_a_delay_change_when_and_how_fast_the_clip_plays) {
    AudioClip ramp{"ramp", false, {0, 1, 2, 3, 4, 5, 6, 7}};
    Mixer m;
    VoiceStart how;
    how.pitch = 2;
    how.delay = 3.0 / k_audio_rate;
    m.play(1, ramp, how);
    std::vector<float> out(8 * 2);
    m.render(out.data(), 8);
    const float expected[8] = {0, 0, 0, 0, 2, 4, 6, 0};  // three frames of wait, then every second sample
    for (size_t f = 0; f < 8; ++f)
        EXPECT_FLOAT_EQ(out[2 * f], soft_clip(expected[f])) << f;
    EXPECT_FALSE(m.is_playing(1));
}

// A scene with a camera at the origin looking along +z and a sound on a movable object.
const char* k_scene = R"({"objects": [
    {"name": "eyes", "transform": {"position": [0, 1.6, 0]}, "components": [{"type": "Camera"}]},
    {"name": "walker", "transform": {"position": [-5, 1, 3]},
     "components": [{"type": "AudioSource", "clip": "chase_tension", "loop": true, "spatial": true}]},
    {"name": "box", "components": [{"type": "AudioSource", "clip": "chase_tension", "loop": true}]}]})";

TEST(SpatialSources, a_spatial_source_is_panned_to_its_object_every_frame_while_it_sounds) {
    GameRun run;
    run.load_text("t", k_scene);
    run.frame();
    auto& audio = *run.scene().module<AudioSystem>();
    ASSERT_TRUE(audio.listener());
    AudioSource& walker = *run.object("walker").get<AudioSource>();
    walker.play();
    EXPECT_LT(audio.mixer().pan(walker.voice_id()), -0.5f);
    ASSERT_TRUE(run.audio_record().events().back().from.has_value());
    EXPECT_LT(run.audio_record().events().back().pan, -0.5f);
    // She walks round to his right.
    run.object("walker").set_position({5, 1, 3});
    run.frame();
    EXPECT_GT(audio.mixer().pan(walker.voice_id()), 0.5f);
    // He turns to face her: she is ahead.
    run.object("eyes").look_at({5, 1.6f, 3});
    run.frame();
    EXPECT_NEAR(audio.mixer().pan(walker.voice_id()), 0.0f, 0.05f);
    // A source that is not spatial stays in the middle wherever its object is.
    run.object("box").set_position({8, 0, 0});
    run.object("box").get<AudioSource>()->play();
    run.frame();
    EXPECT_FLOAT_EQ(audio.mixer().pan(run.object("box").get<AudioSource>()->voice_id()), 0.0f);
}

TEST(SpatialSources, a_sound_played_at_a_place_stays_there_and_a_far_one_is_quieter) {
    GameRun run;
    run.load_text("t", k_scene);
    run.frame();
    auto& audio = *run.scene().module<AudioSystem>();
    AudioSource& box = *run.object("box").get<AudioSource>();
    PlayOptions how;
    how.at = Vec3{4, 1, 0};
    how.near = 2;
    how.far = 10;
    box.play(how);
    EXPECT_GT(audio.mixer().pan(box.voice_id()), 0.9f);
    const float near_volume = run.audio_record().events().back().volume;
    run.object("box").set_position({-8, 0, 0});  // the object moves; the sound stays at the door
    run.frame();
    EXPECT_GT(audio.mixer().pan(box.voice_id()), 0.9f);
    how.at = Vec3{0, 1, 8};
    box.play(how);
    EXPECT_LT(run.audio_record().events().back().volume, near_volume * 0.5f);
    how.at = Vec3{0, 1, 30};
    box.play(how);
    EXPECT_FLOAT_EQ(run.audio_record().events().back().volume, 0.0f);
}

TEST(SpatialSources, varied_plays_differ_within_their_spread) {
    GameRun run;
    run.load_text("t", k_scene);
    AudioSource& box = *run.object("box").get<AudioSource>();
    PlayOptions how;
    how.pitch_spread = 0.06f;
    how.volume_spread = 0.2f;
    std::vector<float> pitches;
    for (int i = 0; i < 8; ++i) {
        box.play(how);
        const AudioEvent& e = run.audio_record().events().back();
        EXPECT_NEAR(e.pitch, 1.0f, 0.06f);
        EXPECT_LE(e.volume, 1.0f);
        EXPECT_GE(e.volume, 0.8f);
        pitches.push_back(e.pitch);
    }
    std::sort(pitches.begin(), pitches.end());
    EXPECT_GT(pitches.back() - pitches.front(), 0.02f) << "eight creaks all alike";
}

}  // namespace
}  // namespace pk::test
