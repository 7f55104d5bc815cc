#pragma once
// Where the mixed sound goes: the seam between the audio system and the output. The audio system owns the
// voices (the mixer); a backend either renders them in real time (the sound device) or makes no sound (the
// null backend, and the recording one that tests read). Without a real-time output the audio system moves
// the voices on by each frame's real time, so a clip still ends when it should.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/math.hpp"

namespace pk {

class Mixer;

// A sound that starts or stops: an audio source's, or one the engine plays itself (the ambience).
struct SoundEvent {
    std::string_view clip;
    std::string_view object;   // name of the source's object, or what the engine plays it for ("ambience")
    bool play = true;          // false: a voice that was sounding has stopped
    double time = 0;           // game seconds
    std::optional<Vec3> from;  // where it sounds in the world, for sounds that have a place
    float pan = 0;             // -1 left .. 1 right, as it starts
    float volume = 1;          // its own volume as it starts (before the buses and the listener)
    uint64_t voice = 0;        // the mixer's voice
    float pitch = 1;           // its playback rate
    double delay = 0;          // seconds before it sounds
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // True when nothing renders the mixer in real time.
    virtual bool is_null() const = 0;
    // A voice has started, or a voice that was sounding has stopped.
    virtual void voice_changed(const SoundEvent& event) = 0;
    // Without a real-time output, `seconds` of sound time pass each frame: the voices move on by it.
    virtual void advance(Mixer& mixer, double seconds);
};

// The backend that makes no sound and keeps nothing.
std::unique_ptr<AudioBackend> make_null_audio();
// The sound device, whose callback thread renders `mixer` (which must outlive it); null with `why` filled
// when the machine has no usable device.
std::unique_ptr<AudioBackend> make_device_audio(Mixer& mixer, std::string& why);

}  // namespace pk
