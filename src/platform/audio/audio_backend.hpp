#pragma once
// Where the mixed sound goes: the seam between the audio system and the output. The audio system owns the
// voices (the mixer); a backend either renders them in real time (the sound device) or makes no sound (the
// null backend, and the recording one that tests read). Without a real-time output the audio system moves
// the voices on by each frame's real time, so a clip still ends when it should.

#include <memory>
#include <string>

namespace pk {

class AudioSource;
class Mixer;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // True when nothing renders the mixer in real time.
    virtual bool is_null() const = 0;
    // A source's voice has started (`play`), or a voice that was sounding has stopped.
    virtual void voice_changed(const AudioSource& source, bool play) = 0;
};

// The backend that makes no sound and keeps nothing.
std::unique_ptr<AudioBackend> make_null_audio();
// The sound device, whose callback thread renders `mixer` (which must outlive it); null with `why` filled
// when the machine has no usable device.
std::unique_ptr<AudioBackend> make_device_audio(Mixer& mixer, std::string& why);

}  // namespace pk
