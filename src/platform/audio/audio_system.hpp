#pragma once
// The run's audio: the clip bank, the mixer, the global listener volume and the output backend
// (audio_backend.hpp): the sound device, whose callback renders the mixer in real time, or a null backend
// for headless runs and machines without a sound device, under which the voices move on by each frame's
// unscaled delta. Audio runs on real time either way: pausing the game (time scale 0) does not slow it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app/random.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/base/frame_hooks.hpp"
#include "platform/math/math.hpp"

namespace pk {

class AudioSource;
class Log;
struct PlayOptions;

// The ears of the run: where the camera that renders stands and which way it looks (y up).
struct AudioListener {
    Vec3 position;
    Vec3 forward{0, 0, 1};
};

// Pan of a sound at `from` for `ears`: the sine of its bearing on the ground plane, -1 hard left, 1 hard
// right, 0 ahead or behind; one nearer than a metre drifts to the middle (it is all around the head).
float spatial_pan(const AudioListener& ears, Vec3 from);
// How loud a sound `distance` away sounds: 1 within `near`, 0 from `far` on, falling as the square in
// between; `far` of 0 (or not above `near`) means no falloff.
float distance_gain(float near, float far, float distance);

class AudioSystem : public EngineModule {
public:
    // Opens the sound device unless `headless`; without a device, warns once in `log` and runs null.
    AudioSystem(Log& log, bool headless);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The output in use.
    const AudioBackend& backend() const { return *backend_; }
    // Replaces the output (the old one is closed first); returns the new one. Tests put a RecordingAudio in.
    template <class B>
    B& use_backend(std::unique_ptr<B> backend) {
        B& b = *backend;
        backend_.reset();
        backend_ = std::move(backend);
        return b;
    }

    // Sets the global listener volume (clamped to 0..1), applied on top of every source's volume.
    void set_listener_volume(float v);
    // The global listener volume.
    float listener_volume() const;

    // Volume of every music or every effect source, on top of each source's own (0..1).
    void set_bus_volume(AudioBus bus, float v) { mixer_.set_bus_volume(bus, v); }
    float bus_volume(AudioBus bus) const { return mixer_.bus_volume(bus); }
    // Called with every sound that starts playing (captions listen here).
    void set_play_listener(std::function<void(Scene&, const SoundEvent&)> listener) {
        on_play_ = std::move(listener);
    }

    // Where the ears are from now on: every sounding voice with a place is panned again (the frame glue
    // sets this each frame from the camera that renders). Until told there are none, and nothing pans.
    void set_listener(const AudioListener& ears);
    const std::optional<AudioListener>& listener() const { return listener_; }

    // Plays `clip` on a voice of the engine's own (no source: the ambience), heard from `at` when given;
    // `owner` names it in the events. Returns the voice, for set_voice_volume and stop_voice. Throws
    // EngineError for an unknown clip.
    uint64_t play_clip(Scene& scene, std::string_view clip, std::string_view owner, const VoiceStart& how,
                       std::optional<Vec3> at = std::nullopt);
    // Changes the volume of an engine voice.
    void set_voice_volume(uint64_t voice, float v) { mixer_.set_volume(voice, v); }
    // Stops an engine voice.
    void stop_voice(Scene& scene, uint64_t voice);

    // The clip of that name, or null when the game has no such clip.
    const AudioClip* find_clip(std::string_view name) const;
    // The voice table (tests inspect it; sources go through their own calls).
    const Mixer& mixer() const { return mixer_; }

    // Checks every source of the new scene: its clip must exist and its volume lie in 0..1.
    void scene_loaded(Scene& scene) override;
    // Silences the scene's sources.
    void scene_unloading(Scene& scene) override;
    // Without a real-time output, voices advance by the frame's unscaled delta.
    void late_update(Scene& scene, double dt) override;

private:
    friend class AudioSource;

    // A voice heard from a place: a source's that follows its object, or one fixed where it was played.
    struct Placed {
        uint64_t voice;
        const AudioSource* follows;  // null: stays at `at`
        Vec3 at;
    };

    void play(AudioSource& src, const PlayOptions& how);
    void stop(AudioSource& src);
    const AudioClip& clip_of(const AudioSource& src) const;
    void place(uint64_t voice, const AudioSource* follows, Vec3 at);
    void unplace(uint64_t voice);
    float pan_at(Vec3 at) const { return listener_ ? spatial_pan(*listener_, at) : 0.0f; }
    void tell(Scene& scene, const SoundEvent& e);

    Log& log_;
    Mixer mixer_;
    std::function<void(Scene&, const SoundEvent&)> on_play_;
    std::optional<AudioListener> listener_;
    std::vector<Placed> placed_;
    struct EngineVoice {
        uint64_t voice;
        std::string clip, owner;
    };
    std::vector<EngineVoice> engine_voices_;
    Pcg32 vary_{0x50d, 3};  // the random part of varied plays; sound only, so the game's draws stay put
    std::unique_ptr<AudioBackend> backend_;  // never null; declared after the mixer it may render
};

}  // namespace pk
