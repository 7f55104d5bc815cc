#pragma once
// The mixer: the voices that are sounding, and the function that sums them into the output. The game
// thread starts, stops and re-levels voices; the audio device's thread renders them. Both go through one
// mutex, held only for the length of one call.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace pk {

// One playing clip.
// Every sound is music or an effect; each has its own volume (the player's settings).
enum class AudioBus : uint8_t { effect = 0, music = 1 };
inline constexpr size_t k_audio_buses = 2;

struct Voice {
    uint64_t id = 0;                  // the audio source it belongs to
    const AudioClip* clip = nullptr;  // never null in a live voice
    double position = 0;              // in samples from the clip's start
    float volume = 1;
    bool loop = false;
    bool finished = false;  // a one-shot that has played to its end
    AudioBus bus = AudioBus::effect;
    float bus_gain = 1;  // the bus's volume, kept up to date by the mixer
};

// Squeezes a mixed sample into (-1, 1): unchanged up to a knee, smoothly saturating above it.
float soft_clip(float x);

// Writes `frames` interleaved stereo frames into `out`: the sum of every unfinished voice's samples times
// its volume times its bus's volume times `listener`, soft-clipped. Advances each voice and marks one-shots
// that reach their end.
void mix_voices(std::span<Voice> voices, float listener, float* out, size_t frames);

// The shared voice table.
class Mixer {
public:
    // Starts (or restarts from the beginning) the voice of source `id`.
    void play(uint64_t id, const AudioClip& clip, float volume, bool loop, AudioBus bus = AudioBus::effect);
    // Stops the voice of `id`; returns whether one was sounding.
    bool stop(uint64_t id);
    // Stops every voice.
    void stop_all();
    // Changes the volume of `id`'s voice, if it is sounding.
    void set_volume(uint64_t id, float volume);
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
