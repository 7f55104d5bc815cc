#pragma once
// The run's audio: the clip bank, the mixer, the global listener volume and the output backend.
//
// Two backends: an SDL audio device whose callback renders the mixer in real time, and a null backend
// for headless runs (or a machine without a sound device) that moves the voices on by each frame's
// unscaled delta and records every play and stop for tests. Audio runs on real time in both: pausing the
// game (time scale 0) does not slow it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/base/frame_hooks.hpp"

namespace pk {

class AudioSource;
class Log;

// A play or stop of a source, as the null backend records it.
struct AudioEvent {
    std::string clip;
    std::string object;  // name of the source's object
    bool play = true;    // false: a stop of a source that was sounding
    double time = 0;     // game seconds
};

class AudioSystem : public EngineModule {
public:
    enum class Backend { Null, Device };

    // Opens the sound device unless `headless`; without a device, warns once in `log` and runs null.
    AudioSystem(Log& log, bool headless);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Which backend is in use.
    Backend backend() const;
    // Sets the global listener volume (clamped to 0..1), applied on top of every source's volume.
    void set_listener_volume(float v);
    // The global listener volume.
    float listener_volume() const;

    // The clip of that name, or null when the game has no such clip.
    const AudioClip* find_clip(std::string_view name) const;
    // The voice table (tests inspect it; sources go through their own calls).
    const Mixer& mixer() const { return mixer_; }

    // The null backend keeps at most this many of the latest events, so a long headless run (a soak of
    // many campaigns) does not grow; beyond it the oldest half goes at once.
    static constexpr size_t k_event_limit = 2048;
    // Plays and stops recorded by the null backend, oldest first (the latest k_event_limit at most).
    const std::vector<AudioEvent>& events() const { return events_; }
    // Events dropped so far to keep within k_event_limit.
    size_t events_dropped() const { return events_dropped_; }
    // Forgets the recorded events.
    void clear_events() { events_.clear(); }

    // Checks every source of the new scene: its clip must exist and its volume lie in 0..1.
    void scene_loaded(Scene& scene) override;
    // Silences the scene's sources.
    void scene_unloading(Scene& scene) override;
    // Null backend: voices advance by the frame's unscaled delta.
    void late_update(Scene& scene, double dt) override;

private:
    friend class AudioSource;
    struct Device;

    void play(AudioSource& src);
    void stop(AudioSource& src);
    const AudioClip& clip_of(const AudioSource& src) const;
    void record(const AudioSource& src, bool play);

    Log& log_;
    Mixer mixer_;
    std::unique_ptr<Device> device_;  // null: the null backend
    std::vector<AudioEvent> events_;
    size_t events_dropped_ = 0;
};

}  // namespace pk
