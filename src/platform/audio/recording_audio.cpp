/*
 * Keeps a bounded log of sound events and, while capture is on, pulls the mix out of the mixer
 * itself: advance() renders it in blocks and folds each frame into running totals that the getters
 * turn into seconds and levels. capture_mix(true) has to come first, because it sizes the block
 * advance() renders into. With capture off, the mixer is advanced without rendering here.
 */
#include "platform/audio/recording_audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.hpp"

namespace pk {

namespace {
constexpr size_t k_block = 512;
}

void RecordingAudio::voice_changed(const SoundEvent& e) {
    // Trimming comes before the append, so a full log of 2048 loses its oldest 1024 and ends at
    // 1025; halving keeps the costly shift to the front rare.
    if (events_.size() >= k_event_limit) {
        const size_t drop = events_.size() / 2;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        events_dropped_ += drop;
    }
    events_.push_back({std::string(e.clip), std::string(e.object), e.play, e.time, e.pan, e.volume, e.pitch,
                       e.delay, e.from});
}

void RecordingAudio::capture_mix(bool on) {
    capture_ = on;
    block_.assign(on ? 2 * k_block : 0, 0.0f);
    owed_ = 0;
    reset_measures();
}

void RecordingAudio::reset_measures() {
    frames_ = silent_run_ = longest_run_ = 0;
    peak_ = 0;
    sum_left_ = sum_right_ = 0;
}

void RecordingAudio::advance(Mixer& mixer, double seconds) {
    if (!capture_) {
        mixer.advance(seconds);
        return;
    }
    // Carries the fraction of a frame to the next call: 800.4 owed renders 800 and keeps 0.4, so
    // rounding never adds up to drift.
    owed_ += seconds * k_rate;
    auto frames = static_cast<size_t>(owed_);
    owed_ -= static_cast<double>(frames);
    while (frames > 0) {
        const size_t n = std::min(frames, k_block);
        mixer.render(block_.data(), n);
        for (size_t f = 0; f < n; ++f) {
            const float l = block_[2 * f], r = block_[2 * f + 1];
            if (l == 0.0f && r == 0.0f) {
                ++silent_run_;
                longest_run_ = std::max(longest_run_, silent_run_);
            } else {
                silent_run_ = 0;
            }
            peak_ = std::max({peak_, std::fabs(l), std::fabs(r)});
            sum_left_ += static_cast<double>(l) * l;
            sum_right_ += static_cast<double>(r) * r;
        }
        frames_ += n;
        frames -= n;
    }
}

double RecordingAudio::longest_silence() const {
    return static_cast<double>(longest_run_) / k_rate;
}

double RecordingAudio::rms_left() const {
    return frames_ ? std::sqrt(sum_left_ / static_cast<double>(frames_)) : 0.0;
}

double RecordingAudio::rms_right() const {
    return frames_ ? std::sqrt(sum_right_ / static_cast<double>(frames_)) : 0.0;
}

}  // namespace pk
