#pragma once
// A silent backend that writes down every play and stop, oldest first, for tests to read.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"

namespace pk {

// A play or stop of a source.
struct AudioEvent {
    std::string clip;
    std::string object;  // name of the source's object
    bool play = true;    // false: a stop of a source that was sounding
    double time = 0;     // game seconds
};

class RecordingAudio : public AudioBackend {
public:
    // At most this many of the latest events are kept, so a long run does not grow; beyond it the oldest
    // half goes at once.
    static constexpr size_t k_event_limit = 2048;

    bool is_null() const override { return true; }
    void voice_changed(const AudioSource& source, bool play) override;

    // The recorded plays and stops, oldest first (the latest k_event_limit at most).
    const std::vector<AudioEvent>& events() const { return events_; }
    // Events dropped so far to keep within k_event_limit.
    size_t events_dropped() const { return events_dropped_; }
    // Forgets the recorded events.
    void clear() { events_.clear(); }

private:
    std::vector<AudioEvent> events_;
    size_t events_dropped_ = 0;
};

}  // namespace pk
