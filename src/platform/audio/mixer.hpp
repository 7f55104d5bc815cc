#pragma once
// The mixer: the voices that are sounding, and the function that sums them into the output. The game
// thread starts, stops, re-levels and re-pans voices; the audio device's thread renders them. Both go
// through one mutex, held only for the length of one call. Rendering never allocates.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace pk {

// Every sound is music or an effect; each has its own volume (the player's settings).
enum class AudioBus : uint8_t { effect = 0, music = 1 };
inline constexpr size_t k_audio_buses = 2;

// How far a pan may push a sound towards one ear: a sound hard to one side still sounds, softer, in the
// other (a pan of 1 ends at this, never at one-sided).
inline constexpr float k_pan_limit = 0.6f;

// Gains of the two channels for a pan in [-1 (left), 1 (right)], clamped there and then scaled by
// k_pan_limit. Equal power (left² + right² stays 2) and 1 on both sides at the centre, so a sound that is not
// panned plays exactly as made.
struct PanGains {
    float left = 1;
    float right = 1;
};
PanGains pan_gains(float pan);

// How a voice starts.
struct VoiceStart {
    float volume = 1;
    bool loop = false;
    AudioBus bus = AudioBus::effect;
    float pan = 0;     // -1 left .. 1 right
    float pitch = 1;   // playback rate: 1 as made, above 1 higher and shorter
    double delay = 0;  // seconds of silence before the clip starts
};

// One playing clip.
struct Voice {
    uint64_t id = 0;                  // the audio source (or engine sound) it belongs to
    const AudioClip* clip = nullptr;  // never null in a live voice
    double position = 0;              // in samples from the clip's start
    float volume = 1;
    bool loop = false;
    bool finished = false;  // a one-shot that has played to its end
    AudioBus bus = AudioBus::effect;
    float bus_gain = 1;  // the bus's volume, kept up to date by the mixer
    float pan = 0;
    float pitch = 1;
    // Channel gains reached by the last block rendered; a change of volume or pan glides there over one
    // block instead of jumping (no click). `fresh` until the first block, which starts at the target.
    float gain_left = 0, gain_right = 0;
    bool fresh = true;
    double wait = 0;  // frames still to wait before the clip starts
};

// Squeezes a mixed sample into (-1, 1): unchanged up to a knee, smoothly saturating above it.
float soft_clip(float x);

// Writes `frames` interleaved stereo frames into `out`: the sum of every unfinished voice's samples times
// its volume times its bus's volume times `listener`, through its pan, soft-clipped. Advances each voice
// (by its pitch) and marks one-shots that reach their end.
void mix_voices(std::span<Voice> voices, float listener, float* out, size_t frames);

// The shared voice table.
class Mixer {
public:
    // Starts (or restarts from the beginning) the voice of source `id`.
    void play(uint64_t id, const AudioClip& clip, const VoiceStart& how);
    void play(uint64_t id, const AudioClip& clip, float volume, bool loop, AudioBus bus = AudioBus::effect) {
        play(id, clip, VoiceStart{volume, loop, bus});
    }
    // Stops the voice of `id`; returns whether one was sounding.
    bool stop(uint64_t id);
    // Stops every voice.
    void stop_all();
    // Changes the volume of `id`'s voice, if it is sounding.
    void set_volume(uint64_t id, float volume);
    // Changes the pan of `id`'s voice (clamped to -1..1), if it is sounding.
    void set_pan(uint64_t id, float pan);
    // The pan of `id`'s voice, 0 when it has none.
    float pan(uint64_t id) const;
    // True while `id` has a voice that has not reached its end.
    bool is_playing(uint64_t id) const;
    // Seconds played of `id`'s voice, or a negative value when it has none.
    double position_seconds(uint64_t id) const;
    // Number of voices sounding.
    size_t voice_count() const;

    // Volume of every voice of `bus`, sounding or to come, in [0, 1].
    void set_bus_volume(AudioBus bus, float v);
    float bus_volume(AudioBus bus) const;

    // Global gain applied after the voices are summed, in [0, 1].
    void set_listener_volume(float v);
    float listener_volume() const;

    // Moves every voice on by `seconds` without producing sound (the null backend's clock).
    void advance(double seconds);
    // Renders `frames` stereo frames (the device callback).
    void render(float* out, size_t frames);

private:
    void drop_finished();

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    float listener_ = 1;
    std::array<float, k_audio_buses> buses_{1, 1};
};

}  // namespace pk
