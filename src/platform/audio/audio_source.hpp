#pragma once
// A sound on a scene object: one clip, its volume, whether it loops. Playing always starts the clip from
// its beginning; a source sounds once at a time. Sources fall silent when their object is hidden, when the
// component is switched off and when the scene unloads.
//
//     {"type": "AudioSource", "clip": "door", "volume": 0.8, "loop": false, "play_on_start": false,
//      "bus": "effect"}
//
// `clip` names one of the synthesized clips (audio_clip_names()); an unknown or missing name stops the
// scene load with an error naming the object and the clip. `play_on_start` plays the clip each time the
// source becomes active (shown and enabled), the first time included. `bus` is "effect" (the default) or
// "music": the player's music and effects volumes apply on top of `volume`. `spatial` sources are heard
// from their object's place: panned left or right of the listener (the camera that renders), every frame
// while they sound. `pitch` is the playback rate (1 as made).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/math/math.hpp"

#include "platform/audio/mixer.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {

class AudioSystem;
class ComponentRegistry;

// A play with more to say than "from the beginning".
struct PlayOptions {
    std::optional<Vec3> at;   // heard from this place in the world (panned), whatever `spatial` says
    float pitch_spread = 0;   // the pitch varies by up to this either side of `pitch` (0.05: five percent)
    float volume_spread = 0;  // the volume is lowered by up to this part of `volume`, at random
    double delay = 0;         // seconds before it sounds
    // Quieter with the distance from the listener: full within `near`, silent beyond `far` (0: no falloff).
    float near = 0, far = 0;
};

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool play_on_start = false;
    AudioBus bus = AudioBus::effect;
    bool spatial = false;
    float pitch = 1;

    // A silent source with a voice identity of its own.
    AudioSource();

    // Plays the clip from its beginning (a source that is not active stays silent).
    void play();
    // Plays the clip from its beginning as `how` says (panned from `how.at`, varied, delayed).
    void play(const PlayOptions& how);
    // Stops the clip.
    void stop();
    // True while the clip sounds (a one-shot stops by itself at its end).
    bool is_playing() const;
    // Sets the volume (clamped to 0..1), also for the clip now sounding.
    void set_volume(float v);
    // Seconds played of the sounding clip, or a negative value when silent.
    double play_position() const;
    // Where the sounding clip is heard from: the place it was played at, else its object's while spatial.
    std::optional<Vec3> heard_from() const;
    // Identity of this source in the mixer.
    uint64_t voice_id() const { return id_; }
    // A fresh voice identity, for sounds the engine plays without a source.
    static uint64_t new_voice_id();

    // Plays the clip when play_on_start is set.
    void on_enable() override;
    // Stops the clip (the object was hidden or the source switched off).
    void on_disable() override;
    // Stops the clip.
    void destroyed() override;

    // Registers "AudioSource" with its fields and the operations "play" and "stop".
    static void register_type(ComponentRegistry& r);

private:
    friend class AudioSystem;
    AudioSystem* system() const;
    uint64_t id_;
    std::optional<Vec3> at_;  // the place of the sounding play, when it was given one
};

template <>
struct FieldCodec<AudioBus> {
    // "effect" | "music"
    static void assign(AudioBus& dst, const Value& v, RefResolver&, SceneObject&);
};

}  // namespace pk
