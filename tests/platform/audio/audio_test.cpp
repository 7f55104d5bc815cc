/*
 * Tests sound at four levels: sources in a scene driven by the engine, the mixing function on
 * plain buffers, the synthesized clips, and the choice of backend. The scene tests put in a
 * recording backend, so plays and stops become a list of events, and they let time pass by running
 * whole engine frames. The mixer tests need no engine; they render short blocks of interleaved
 * stereo floats and compare them with sums worked out by hand. The backend tests build their own
 * log or engine, because the fixture always replaces the backend.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/recording_audio.hpp"
#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/progress_store.hpp"

namespace pk {
namespace {

using ::testing::HasSubstr;

// A headless run with only the audio parts installed.
class AudioSources : public ::testing::Test {
protected:
    AudioSources() : engine(PK_SOURCE_DIR "/tests/data", make_memory_store()) {
        engine.log().set_stderr(false);
        engine.log().set_capture(true);
        register_audio_components(engine.registry());
        install_audio(engine, true);
        // The audio system takes ownership of the recorder, and record only points at it. The swap
        // comes before the run begins, so no scene can play a sound that goes unrecorded.
        record = &audio_system().use_backend(std::make_unique<RecordingAudio>());
        engine.begin_run(1);
    }
    // Runs before the members are destroyed, and also after a test that left early on a failed
    // ASSERT.
    ~AudioSources() override { engine.shutdown(); }

    // Adds the JSON under a name and makes it the current scene. A second scene in the same test
    // is given its own name.
    void load(const std::string& json, const std::string& name = "t") {
        engine.scenes().add_scene_text(name, json);
        engine.load_scene(name);
    }
    // Runs whole frames of 1/60 s for `seconds`.
    void advance(double seconds) {
        // Rounds to the nearest whole frame, so the time that passes can be off by up to 1/120 s.
        // The tolerance of 0.02 s on play positions leaves room for that.
        const long frames = std::lround(seconds * 60);
        for (long i = 0; i < frames; ++i)
            engine.frame(1.0 / 60);
    }
    // Throws with the path instead of returning null, so a mistyped path fails its own test with a
    // readable message.
    AudioSource& source(const std::string& path) {
        SceneObject* o = engine.scene()->find_path(path);
        if (!o || !o->get<AudioSource>())
            throw std::runtime_error("no audio source at " + path);
        return *o->get<AudioSource>();
    }
    // Goes through the current scene, so it works only after load. The constructor has no scene
    // yet and uses audio_system instead.
    AudioSystem& audio() { return *engine.scene()->module<AudioSystem>(); }
    AudioSystem& audio_system() {
        // The map is keyed by type, which is what makes the downcast right. A module that was not
        // installed makes at() throw.
        return *static_cast<AudioSystem*>(engine.context().module_by_type.at(typeid(AudioSystem)));
    }

    Engine engine;
    RecordingAudio* record = nullptr;
};

// One source of each kind: a one-shot, a loop that waits for play, and a loop that starts by
// itself. The first two share a parent, so hiding the room reaches them through it.
const char* k_room = R"({"objects": [
  {"name": "room", "children": [
    {"name": "door_snd", "components": [{"type": "AudioSource", "clip": "door", "volume": 0.8}]},
    {"name": "alarm", "components": [{"type": "AudioSource", "clip": "chase_alarm", "loop": true}]}]},
  {"name": "radio", "components": [{"type": "AudioSource", "clip": "menu_music", "loop": true,
                                    "play_on_start": true}]}
]})";

TEST_F(AudioSources, one_shot_plays_until_its_length_has_passed_and_stop_silences_at_once) {
    load(k_room);
    AudioSource& door = source("/room/door_snd");
    const double len = audio().find_clip("door")->length();
    // The steps below assume a clip longer than the 0.2 s played before stop; with a shorter one
    // the sound would already have ended by itself.
    ASSERT_GT(len, 0.5);
    EXPECT_FALSE(door.is_playing());
    door.play();
    EXPECT_TRUE(door.is_playing());
    advance(len - 0.1);
    EXPECT_TRUE(door.is_playing());
    // Together with the previous step this reaches the clip's length plus 0.05 s, past the end
    // even after rounding to frames.
    advance(0.15);
    EXPECT_FALSE(door.is_playing());

    door.play();
    advance(0.2);
    door.stop();
    EXPECT_FALSE(door.is_playing());
    door.stop();  // already silent: nothing more is recorded

    std::vector<std::string> seen;
    // The radio started with the scene and is in the record too, so only the door's events are
    // picked out.
    for (const AudioEvent& e : record->events())
        if (e.object == "door_snd")
            seen.push_back((e.play ? "play " : "stop ") + e.clip);
    // The first play ran out by itself and left no stop event; only the explicit stop of the
    // second play did.
    EXPECT_EQ(seen, (std::vector<std::string>{"play door", "play door", "stop door"}));
}

TEST_F(AudioSources, the_record_keeps_the_latest_events_within_its_limit) {
    // A long run plays sounds for hours: the record must stay bounded and keep the newest events in order.
    load(k_room);
    AudioSource& door = source("/room/door_snd");
    // Each round records a play and a stop, so this makes six times the limit plus 14 events,
    // enough to overflow the record several times.
    const size_t total = RecordingAudio::k_event_limit * 3 + 7;
    record->clear();
    // Taken as a baseline after the clear, so the sum below holds whether or not clearing resets
    // the dropped count.
    const size_t before = record->events_dropped();
    for (size_t i = 0; i < total; ++i) {
        door.play();
        door.stop();
    }
    const auto& ev = record->events();
    ASSERT_LE(ev.size(), RecordingAudio::k_event_limit);
    // Each event is either still held or counted as dropped; none may vanish unseen.
    EXPECT_EQ(2 * total, ev.size() + record->events_dropped() - before);
    ASSERT_GE(ev.size(), 2u);
    EXPECT_TRUE(ev[ev.size() - 2].play);
    EXPECT_FALSE(ev.back().play);
    // Plays and stops must alternate all the way through. A single event lost or swapped in the
    // middle would put two of a kind side by side.
    for (size_t i = 1; i < ev.size(); ++i)
        EXPECT_NE(ev[i - 1].play, ev[i].play) << i;
}

TEST_F(AudioSources, play_restarts_from_the_beginning_and_loops_run_on) {
    load(k_room);
    AudioSource& alarm = source("/room/alarm");
    const double len = audio().find_clip("chase_alarm")->length();
    alarm.play();
    advance(len * 1.5);
    EXPECT_TRUE(alarm.is_playing());
    // A loop's position wraps at the clip's length: after one and a half lengths it stands at
    // half.
    EXPECT_NEAR(alarm.play_position(), len * 0.5, 0.02);
    alarm.play();
    // Playing a source that already sounds sends it back to the start at once. The comparison is
    // exact because no frame has run since.
    EXPECT_DOUBLE_EQ(alarm.play_position(), 0.0);
    advance(1.0);
    EXPECT_NEAR(alarm.play_position(), 1.0, 0.02);
}

TEST_F(AudioSources, play_on_start_plays_on_each_show_and_hiding_stops) {
    load(k_room);
    AudioSource& radio = source("/radio");
    // Already playing after the load, before any frame has run.
    EXPECT_TRUE(radio.is_playing());
    AudioSource& alarm = source("/room/alarm");
    alarm.play();
    advance(0.5);

    engine.scene()->find_path("/room")->set_shown(false);  // hides the alarm's parent
    EXPECT_FALSE(alarm.is_playing());
    alarm.play();  // a hidden source stays silent
    EXPECT_FALSE(alarm.is_playing());

    engine.scene()->find_path("/radio")->set_shown(false);
    EXPECT_FALSE(radio.is_playing());
    engine.scene()->find_path("/radio")->set_shown(true);
    EXPECT_TRUE(radio.is_playing());
    // Showing the object again starts the sound from zero; it does not resume where hiding cut it
    // off.
    EXPECT_DOUBLE_EQ(radio.play_position(), 0.0);

    // Disabling the component alone silences it, with its object still shown.
    radio.set_enabled(false);
    EXPECT_FALSE(radio.is_playing());
}

TEST_F(AudioSources, audio_keeps_real_time_while_the_game_is_paused) {
    load(k_room);
    AudioSource& door = source("/room/door_snd");
    // At scale zero game time stands still while each frame still brings 1/60 s of real time. The
    // door runs out only because sounds count the real time.
    engine.clock().set_time_scale(0);
    door.play();
    advance(audio().find_clip("door")->length() + 0.05);
    EXPECT_FALSE(door.is_playing());
}

TEST_F(AudioSources, unloading_the_scene_stops_its_sources) {
    load(k_room);
    source("/room/alarm").play();
    // Cleared after the alarm starts, so that what is left in the record comes from the change of
    // scene alone.
    record->clear();
    load(R"({"objects": []})", "next");
    std::vector<std::string> stopped;
    for (const AudioEvent& e : record->events()) {
        EXPECT_FALSE(e.play);
        stopped.push_back(e.object);
    }
    // The door was never played, so it has nothing to stop. The order of the two stops is left
    // open.
    EXPECT_THAT(stopped, ::testing::UnorderedElementsAre("alarm", "radio"));
    EXPECT_EQ(audio().mixer().voice_count(), 0u);
}

TEST_F(AudioSources, set_volume_clamps_and_listener_volume_is_global) {
    load(k_room);
    AudioSource& door = source("/room/door_snd");
    // The setter pulls values into 0..1, unlike a scene file, where a volume outside that range
    // fails the load.
    door.set_volume(1.7f);
    EXPECT_FLOAT_EQ(door.volume, 1.0f);
    door.set_volume(-1);
    EXPECT_FLOAT_EQ(door.volume, 0.0f);
    EXPECT_FLOAT_EQ(audio().listener_volume(), 1.0f);
    audio().set_listener_volume(0.25f);
    EXPECT_FLOAT_EQ(audio().listener_volume(), 0.25f);
    audio().set_listener_volume(3);
    EXPECT_FLOAT_EQ(audio().listener_volume(), 1.0f);
}

// One component as scene JSON that must be refused, and a piece of the error text expected for it.
struct BadSource {
    const char* component;
    const char* message;
};

// GoogleTest finds this by argument lookup and prints the JSON in place of the struct's raw bytes.
void PrintTo(const BadSource& c, std::ostream* os) {
    *os << c.component;
}

// Adds only the parameter interface, because AudioSources already derives from Test and
// TestWithParam would bring in a second Test base.
class AudioBadScene : public AudioSources, public ::testing::WithParamInterface<BadSource> {};

TEST_P(AudioBadScene, fails_the_load_naming_the_object) {
    // The parent is hidden on purpose: a bad source must fail the load even where it would not be
    // heard yet. The nesting also shows that the error gives the full path, not just the object's
    // name.
    const std::string json = std::string(R"({"objects": [{"name": "box", "shown": false, "children": [
        {"name": "speaker", "components": [)") +
                             GetParam().component + "]}]}]}";
    try {
        load(json);
        FAIL() << "the scene loaded";
    } catch (const EngineError& e) {
        EXPECT_THAT(e.what(), HasSubstr("/box/speaker"));
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

// Covers the three refusals: a name that is no clip, no name at all, and a volume out of range.
INSTANTIATE_TEST_SUITE_P(AudioSource, AudioBadScene,
                         ::testing::Values(BadSource{R"({"type": "AudioSource", "clip": "doorbell"})",
                                                     "unknown audio clip \"doorbell\""},
                                           BadSource{R"({"type": "AudioSource"})", "has no clip"},
                                           BadSource{
                                               R"({"type": "AudioSource", "clip": "coin", "volume": 1.5})",
                                               "outside 0..1"}));

// --- the mixing function, on buffers -----------------------------------------------------------------

AudioClip constant_clip(float value, size_t n) {
    // The fields are the name, the loopable flag and the samples. With all samples equal, the
    // expected output does not depend on the position in the clip.
    return {"const", false, std::vector<float>(n, value)};
}

TEST(AudioMixer, soft_clip_is_exact_below_the_knee_and_bounded_above) {
    EXPECT_FLOAT_EQ(soft_clip(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(soft_clip(-0.8f), -0.8f);
    float prev = 0.8f;
    for (float x = 0.85f; x < 1000; x *= 1.3f) {
        const float y = soft_clip(x);
        // Only 0.85 and 1.105 fall under this bound and must rise strictly. Higher up the curve
        // flattens towards 1, where neighbouring results may round to the same float.
        if (x < 1.3f)
            EXPECT_GT(y, prev) << x;  // still rising where the mix commonly lands
        else
            EXPECT_GE(y, prev) << x;
        EXPECT_LE(y, 1.0f) << x;
        // The curve is odd, so negative peaks are squeezed exactly like positive ones.
        EXPECT_FLOAT_EQ(soft_clip(-x), -y);
        prev = y;
    }
    EXPECT_LT(soft_clip(1.0f), 0.96f);  // squeezed, not cut
    // No kink at the knee: the slope just above it is still about 1.
    EXPECT_NEAR((soft_clip(0.801f) - soft_clip(0.8f)) / 0.001f, 1.0f, 0.01f);
}

struct MixCase {
    const char* label;
    std::vector<std::pair<float, float>> voices;  // constant sample value, volume
    float listener;
    float expect;  // every output sample, before soft clipping
};

void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.label;
}

class AudioMixerSums : public ::testing::TestWithParam<MixCase> {};

TEST_P(AudioMixerSums, writes_the_scaled_sum_to_both_channels) {
    const MixCase& c = GetParam();
    // All clips are in place before a voice takes the address of one; growing this vector later
    // could move them and leave the voices pointing at freed memory.
    std::vector<AudioClip> clips;
    for (auto& v : c.voices)
        clips.push_back(constant_clip(v.first, 64));
    std::vector<Voice> voices;
    // The fields are id, clip, start position, volume and loop.
    for (size_t i = 0; i < clips.size(); ++i)
        voices.push_back({i + 1, &clips[i], 0, c.voices[i].second, false});
    std::vector<float> out(32 * 2, 123.0f);  // stale data must be overwritten
    // 32 frames from clips of 64 samples, so no voice ends inside the block.
    mix_voices(voices, c.listener, out.data(), 32);
    for (float s : out)
        EXPECT_FLOAT_EQ(s, soft_clip(c.expect)) << c.label;
    // Positions move on by the full block even in the muted case, so a sound keeps its place in
    // time while it can't be heard.
    for (const Voice& v : voices)
        EXPECT_DOUBLE_EQ(v.position, 32.0);
}

// The voices are summed first, then scaled by the listener and clipped once as a whole. For
// "volumes", 0.5 * 0.5 - 0.2 * 1 = 0.05; for "listener", (0.4 + 0.4) * 0.5 = 0.4; for "clipped",
// three times 0.9 gives 2.7, far above the knee.
INSTANTIATE_TEST_SUITE_P(AudioMixer, AudioMixerSums,
                         ::testing::Values(MixCase{"silence", {}, 1, 0},
                                           MixCase{"one at full", {{0.5f, 1}}, 1, 0.5f},
                                           MixCase{"volumes", {{0.5f, 0.5f}, {-0.2f, 1}}, 1, 0.05f},
                                           MixCase{"listener", {{0.4f, 1}, {0.4f, 1}}, 0.5f, 0.4f},
                                           MixCase{"muted", {{0.9f, 1}}, 0, 0},
                                           MixCase{"clipped", {{0.9f, 1}, {0.9f, 1}, {0.9f, 1}}, 1, 2.7f},
                                           MixCase{"clipped low", {{-0.9f, 1}, {-0.9f, 1}}, 1, -1.8f}));

TEST(AudioMixer, one_shot_ends_inside_the_buffer_and_a_loop_wraps) {
    AudioClip shot = constant_clip(0.25f, 10);
    AudioClip ramp{"ramp", true, {0.1f, 0.2f, 0.3f}};
    // The one-shot starts at sample 4 of 10. The loop starts at index 1 of 3, so its first output
    // is 0.2 and it wraps after two samples.
    std::vector<Voice> voices{{1, &shot, 4, 1, false}, {2, &ramp, 1, 1, true}};
    std::vector<float> out(8 * 2);
    mix_voices(voices, 1, out.data(), 8);
    const float loop_part[8] = {0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f};
    for (size_t f = 0; f < 8; ++f) {
        const float shot_part = f < 6 ? 0.25f : 0.0f;  // six samples were left of the one-shot
        // The largest sum is 0.25 + 0.3 = 0.55, below the knee at 0.8, so the plain sum can be
        // compared without soft_clip.
        EXPECT_FLOAT_EQ(out[2 * f], shot_part + loop_part[f]) << f;
        EXPECT_FLOAT_EQ(out[2 * f + 1], out[2 * f]) << f;
    }
    EXPECT_TRUE(voices[0].finished);
    EXPECT_FALSE(voices[1].finished);
    EXPECT_DOUBLE_EQ(voices[1].position, 0.0);  // 1 + 8 samples into a 3-sample loop
}

TEST(AudioMixer, applies_listener_and_voice_volume_and_drops_finished_voices) {
    // Sixteen samples for two blocks of eight: the voice ends exactly with the second block.
    AudioClip shot = constant_clip(0.5f, 16);
    Mixer m;
    m.play(7, shot, 0.5f, false);
    m.set_listener_volume(0.5f);
    std::vector<float> out(8 * 2);
    m.render(out.data(), 8);
    // Sample 0.5 times voice volume 0.5 times listener volume 0.5.
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    m.set_volume(7, 1);
    m.render(out.data(), 8);
    // A new volume glides in over the block, with no jump at its start.
    EXPECT_GT(out[0], 0.125f);
    EXPECT_LT(out[0], 0.25f);
    // Index 14 is the left channel of the eighth and last frame. The glide has arrived there, at
    // 0.5 * 1 * 0.5.
    EXPECT_FLOAT_EQ(out[14], 0.25f);
    // The mixer drops a voice in the same render that finishes it, so its id is unknown from here
    // on and stop returns false.
    EXPECT_FALSE(m.is_playing(7));
    EXPECT_EQ(m.voice_count(), 0u);
    EXPECT_FALSE(m.stop(7));
}

// --- the synthesized clips -----------------------------------------------------------------------------

TEST(AudioClips, every_clip_is_audible_bounded_and_the_same_each_time) {
    // The match is exact in both directions, so a clip added or removed must be changed here as
    // well.
    const std::vector<std::string> expected = {
        "typing",    "click",       "door",      "pickup",      "glass_break",    "lock",          "coin",
        "crying",    "vomit",       "yawn",      "chase_alarm", "cutscene_music", "menu_music",    "sparkle",
        "explosion", "meow",        "trap_snap", "footstep",    "seen_sting",     "chase_tension", "caught",
        "door_shut", "amb_outside", "amb_room",  "amb_kitchen", "amb_clock",      "amb_bathroom"};
    EXPECT_THAT(audio_clip_names(), ::testing::UnorderedElementsAreArray(expected));
    for (const std::string& name : audio_clip_names()) {
        SCOPED_TRACE(name);
        // Made twice and compared sample by sample: a clip must not depend on random state left
        // over from an earlier one.
        const AudioClip a = synthesize_clip(name), b = synthesize_clip(name);
        ASSERT_FALSE(a.samples.empty());
        EXPECT_EQ(a.samples, b.samples);
        double energy = 0;
        float peak = 0;
        for (float s : a.samples) {
            // Checked for each sample because std::max would quietly pass over a NaN and leave the
            // peak looking normal.
            ASSERT_TRUE(std::isfinite(s));
            energy += static_cast<double>(s) * s;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f);
        // The root mean square catches a clip that is silent but for a click. One sample of 1.0
        // among 40,000 passes the peak test but gives only 0.005 here.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(a.samples.size())), 0.01);
        EXPECT_LT(a.length(), 9.0);
    }
}

TEST(AudioClips, loopable_clips_are_marked_and_music_runs_about_eight_seconds) {
    for (const char* n : {"typing", "chase_alarm", "cutscene_music", "menu_music", "chase_tension",
                          "amb_outside", "amb_room", "amb_kitchen", "amb_clock", "amb_bathroom"})
        EXPECT_TRUE(ClipBank::shared().find(n)->loopable) << n;
    for (const char* n : {"click", "door", "door_shut", "explosion", "footstep", "seen_sting", "caught"})
        EXPECT_FALSE(ClipBank::shared().find(n)->loopable) << n;
    // The chase's layer loops under a chase of any length: its end runs into its start without a click.
    const AudioClip& tension = *ClipBank::shared().find("chase_tension");
    EXPECT_LT(std::fabs(tension.samples.back() - tension.samples.front()), 0.05f);
    // So do the ambience's beds, which loop under a whole level: the step across the seam is no bigger
    // than the steps inside the clip.
    for (const char* n : {"amb_outside", "amb_room", "amb_kitchen", "amb_clock", "amb_bathroom"}) {
        const std::vector<float>& s = ClipBank::shared().find(n)->samples;
        float widest = 0;
        for (size_t i = 1; i < s.size(); ++i)
            widest = std::max(widest, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.back() - s.front()), widest) << n;
        // A fixed bound on top of the relative one: in a noisy clip the inner steps are wide, and
        // the check above would let a large jump through.
        EXPECT_LT(std::fabs(s.back() - s.front()), 0.05f) << n;
    }
    // The stings are over before the next thing happens.
    EXPECT_LT(ClipBank::shared().find("seen_sting")->length(), 1.2);
    EXPECT_LT(ClipBank::shared().find("caught")->length(), 2.0);
    EXPECT_NEAR(ClipBank::shared().find("cutscene_music")->length(), 8.0, 0.5);
    EXPECT_NEAR(ClipBank::shared().find("menu_music")->length(), 8.0, 0.5);
    // Footsteps and clicks repeat often, so they must stay short.
    EXPECT_LT(ClipBank::shared().find("footstep")->length(), 0.3);
    EXPECT_LT(ClipBank::shared().find("click")->length(), 0.15);
}

TEST(AudioClips, unknown_name_is_refused) {
    // Clip names are case-sensitive, since "door" exists. Looking up an unknown name gives null,
    // while asking to synthesize it throws.
    EXPECT_EQ(ClipBank::shared().find("Door"), nullptr);
    EXPECT_FALSE(is_audio_clip_name("Door"));
    EXPECT_THROW(synthesize_clip("Door"), EngineError);
}

// --- backends ---------------------------------------------------------------------------------------

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriverEnv {
public:
    explicit AudioDriverEnv(const char* value) {
        // The old value is copied before setenv runs, as that call may invalidate the pointer from
        // getenv.
        if (const char* old = getenv("SDL_AUDIODRIVER"))
            old_ = old, had_ = true;
        setenv("SDL_AUDIODRIVER", value, 1);
    }
    // Being a destructor, this also restores the variable when an ASSERT leaves the test early.
    ~AudioDriverEnv() {
        if (had_)
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::string old_;
    // Tells a variable that was unset from one set to an empty string, so that each goes back to
    // what it was.
    bool had_ = false;
};

TEST(AudioBackend, without_a_device_it_runs_null_and_warns_once) {
    // Set before the audio system exists, because SDL reads the variable when it starts audio. No
    // driver has this name, so opening a device fails.
    AudioDriverEnv env("no_such_driver");
    Log log([] { return 0.0; });
    log.set_stderr(false);
    log.set_capture(true);
    AudioSystem sys(log, false);
    EXPECT_TRUE(sys.backend().is_null());
    // Exactly one warning, and checked with ASSERT since the next line reads the first entry.
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_THAT(log.captured()[0], HasSubstr("warning: no sound device"));
}

TEST(AudioBackend, headless_never_opens_a_device) {
    Log log([] { return 0.0; });
    log.set_stderr(false);
    log.set_capture(true);
    AudioSystem sys(log, true);
    EXPECT_TRUE(sys.backend().is_null());
    // Silence is what a headless run asks for, so there is nothing to warn about.
    EXPECT_TRUE(log.captured().empty());
}

TEST(AudioBackend, device_callback_renders_the_mixer_on_its_own_thread) {
    // SDL's dummy driver throws the sound away but still asks for it from its own thread. Declared
    // first, this outlives the engine, so the variable is restored only after the engine is gone.
    AudioDriverEnv env("dummy");
    Engine engine(PK_SOURCE_DIR "/tests/data", make_memory_store());
    engine.log().set_stderr(false);
    engine.log().set_capture(true);
    register_audio_components(engine.registry());
    install_audio(engine, false);
    engine.begin_run(1);
    engine.scenes().add_scene_text("t", R"({"objects": [{"name": "m", "components": [
        {"type": "AudioSource", "clip": "cutscene_music", "loop": true, "play_on_start": true}]}]})");
    engine.load_scene("t");
    auto* sys = engine.scene()->module<AudioSystem>();
    // With a null backend there would be no device thread, and the wait below would run to its
    // deadline for nothing.
    ASSERT_FALSE(sys->backend().is_null()) << "SDL's dummy audio driver did not open";
    AudioSource& src = *engine.scene()->find_path("/m")->get<AudioSource>();
    EXPECT_TRUE(src.is_playing());
    // The device thread moves the voice on by itself; game frames do not.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No engine frame runs in this loop, so only the device thread can move the position. The
    // deadline turns a stuck device into a failed expectation rather than a hang.
    while (src.play_position() <= 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(src.play_position(), 0.0);
    src.stop();
    // Silent as soon as stop returns, without waiting for the next device callback.
    EXPECT_FALSE(src.is_playing());
    engine.shutdown();
}

}  // namespace
}  // namespace pk
