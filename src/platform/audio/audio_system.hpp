#pragma once
// The run's audio: the clip bank, the mixer, the global listener volume and the output backend
// (audio_backend.hpp): the sound device, whose callback renders the mixer in real time, or a null backend
// for headless runs and machines without a sound device, under which the voices move on by each frame's
// unscaled delta. Audio runs on real time either way: pausing the game (time scale 0) does not slow it.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/base/frame_hooks.hpp"

namespace pk {

class AudioSource;
class Log;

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

    void play(AudioSource& src);
    void stop(AudioSource& src);
    const AudioClip& clip_of(const AudioSource& src) const;

    Log& log_;
    Mixer mixer_;
    std::unique_ptr<AudioBackend> backend_;  // never null; declared after the mixer it may render
};

}  // namespace pk
