#include "platform/audio/recording_audio.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

void RecordingAudio::voice_changed(const AudioSource& source, bool play) {
    if (events_.size() >= k_event_limit) {
        const size_t drop = events_.size() / 2;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        events_dropped_ += drop;
    }
    events_.push_back({source.clip, source.object().name(), play, source.scene().time().time()});
}

}  // namespace pk
