#pragma once
// A silent backend that writes down every play and stop, oldest first, for tests to read. Asked to, it
// also renders the mix as a device would (without playing it) and keeps what tests ask of it: the longest
// stretch of exact digital silence and how loud the mix was.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"

namespace pk {

// A play or stop of a sound.
struct AudioEvent {
    std::string clip;
    std::string object;        // name of the source's object
    bool play = true;          // false: a stop of a source that was sounding
    double time = 0;           // game seconds
    float pan = 0;             // -1 left .. 1 right, as it started
    float volume = 1;          // its own volume as it started
    float pitch = 1;           // its playback rate
    double delay = 0;          // seconds it waited before sounding
    std::optional<Vec3> from;  // where it sounded in the world, for sounds with a place
};

class RecordingAudio : public AudioBackend {
public:
    // At most this many of the latest events are kept, so a long run does not grow; beyond it the oldest
    // half goes at once.
    static constexpr size_t k_event_limit = 2048;

    bool is_null() const override { return true; }
    void voice_changed(const SoundEvent& event) override;
    // Moves the voices on; while capturing, by rendering them.
    void advance(Mixer& mixer, double seconds) override;

    // The recorded plays and stops, oldest first (the latest k_event_limit at most).
    const std::vector<AudioEvent>& events() const { return events_; }
    // Events dropped so far to keep within k_event_limit.
    size_t events_dropped() const { return events_dropped_; }
    // Forgets the recorded events.
    void clear() { events_.clear(); }

    // From now on renders the mix each frame (or stops doing so) and starts the measures afresh.
    void capture_mix(bool on);
    // Starts the measures afresh (the mix keeps being rendered).
    void reset_measures();
    // Seconds rendered since the measures started.
    double captured_seconds() const { return static_cast<double>(frames_) / k_rate; }
    // The longest run, in seconds, of frames whose both channels were exactly 0, since the measures started
    // (a run still going counts).
    double longest_silence() const;
    // The loudest sample of either channel since the measures started.
    float peak() const { return peak_; }
    // Root mean square of the left and of the right channel since the measures started.
    double rms_left() const;
    double rms_right() const;

private:
    static constexpr double k_rate = k_audio_rate;
    std::vector<AudioEvent> events_;
    size_t events_dropped_ = 0;

    bool capture_ = false;
    std::vector<float> block_;
    double owed_ = 0;  // frames of sound time not yet rendered (frames are whole, frame times are not)
    size_t frames_ = 0, silent_run_ = 0, longest_run_ = 0;
    float peak_ = 0;
    double sum_left_ = 0, sum_right_ = 0;
};

}  // namespace pk
