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
// "music": the player's music and effects volumes apply on top of `volume`.

#include <cstdint>
#include <string>

#include "platform/audio/mixer.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {

class AudioSystem;
class ComponentRegistry;

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool play_on_start = false;
    AudioBus bus = AudioBus::effect;

    // A silent source with a voice identity of its own.
    AudioSource();

    // Plays the clip from its beginning (a source that is not active stays silent).
    void play();
    // Stops the clip.
    void stop();
    // True while the clip sounds (a one-shot stops by itself at its end).
    bool is_playing() const;
    // Sets the volume (clamped to 0..1), also for the clip now sounding.
    void set_volume(float v);
    // Seconds played of the sounding clip, or a negative value when silent.
    double play_position() const;
    // Identity of this source in the mixer.
    uint64_t voice_id() const { return id_; }

    // Plays the clip when play_on_start is set.
    void on_enable() override;
    // Stops the clip (the object was hidden or the source switched off).
    void on_disable() override;
    // Stops the clip.
    void destroyed() override;

    // Registers "AudioSource" with its fields and the operations "play" and "stop".
    static void register_type(ComponentRegistry& r);

private:
    AudioSystem* system() const;
    uint64_t id_;
};

template <>
struct FieldCodec<AudioBus> {
    // "effect" | "music"
    static void assign(AudioBus& dst, const Value& v, RefResolver&, SceneObject&);
};

}  // namespace pk
