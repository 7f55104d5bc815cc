#include "platform/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace pk {

namespace {
// Below the knee the mix passes untouched, so a single source at full volume sounds exactly as made.
constexpr float k_knee = 0.8f;
constexpr float k_room = 1.0f - k_knee;
}  // namespace

float soft_clip(float x) {
    const float a = std::fabs(x);
    if (a <= k_knee)
        return x;
    // tanh has slope 1 at 0, so the curve joins the straight part without a kink and never reaches 1.
    const float y = k_knee + k_room * std::tanh((a - k_knee) / k_room);
    return x < 0 ? -y : y;
}

void mix_voices(std::span<Voice> voices, float listener, float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (Voice& v : voices) {
        if (v.finished || !v.clip || v.clip->samples.empty())
            continue;
        const std::vector<float>& s = v.clip->samples;
        const size_t len = s.size();
        auto pos = static_cast<size_t>(v.position);
        const float gain = v.volume * v.bus_gain * listener;
        for (size_t f = 0; f < frames; ++f) {
            if (pos >= len) {
                if (!v.loop) {
                    v.finished = true;
                    break;
                }
                pos = 0;
            }
            const float x = s[pos++] * gain;
            out[2 * f] += x;
            out[2 * f + 1] += x;
        }
        if (pos >= len) {
            if (v.loop)
                pos = 0;
            else
                v.finished = true;
        }
        v.position = static_cast<double>(pos);
    }
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = soft_clip(out[i]);
}

void Mixer::play(uint64_t id, const AudioClip& clip, float volume, bool loop, AudioBus bus) {
    std::lock_guard lock(mutex_);
    Voice v{id,   &clip,
            0,    std::clamp(volume, 0.0f, 1.0f),
            loop, clip.samples.empty(),
            bus,  buses_[static_cast<size_t>(bus)]};
    for (Voice& old : voices_)
        if (old.id == id) {
            old = v;
            return;
        }
    voices_.push_back(v);
}

bool Mixer::stop(uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    if (it == voices_.end())
        return false;
    const bool sounding = !it->finished;
    voices_.erase(it);
    return sounding;
}

void Mixer::stop_all() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void Mixer::set_volume(uint64_t id, float volume) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id)
            v.volume = std::clamp(volume, 0.0f, 1.0f);
}

bool Mixer::is_playing(uint64_t id) const {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_)
        if (v.id == id)
            return !v.finished;
    return false;
}

double Mixer::position_seconds(uint64_t id) const {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_)
        if (v.id == id)
            return v.position / k_audio_rate;
    return -1;
}

size_t Mixer::voice_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

void Mixer::set_bus_volume(AudioBus bus, float v) {
    std::lock_guard lock(mutex_);
    const float gain = std::clamp(v, 0.0f, 1.0f);
    buses_[static_cast<size_t>(bus)] = gain;
    for (Voice& voice : voices_)
        if (voice.bus == bus)
            voice.bus_gain = gain;
}

float Mixer::bus_volume(AudioBus bus) const {
    std::lock_guard lock(mutex_);
    return buses_[static_cast<size_t>(bus)];
}

void Mixer::set_listener_volume(float v) {
    std::lock_guard lock(mutex_);
    listener_ = std::clamp(v, 0.0f, 1.0f);
}

float Mixer::listener_volume() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

void Mixer::advance(double seconds) {
    std::lock_guard lock(mutex_);
    const double step = seconds * k_audio_rate;
    for (Voice& v : voices_) {
        if (v.finished)
            continue;
        const auto len = static_cast<double>(v.clip->samples.size());
        v.position += step;
        if (v.position < len)
            continue;
        if (v.loop)
            v.position = std::fmod(v.position, len);
        else
            v.finished = true;
    }
    drop_finished();
}

void Mixer::render(float* out, size_t frames) {
    std::lock_guard lock(mutex_);
    mix_voices(voices_, listener_, out, frames);
    drop_finished();
}

void Mixer::drop_finished() {
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

}  // namespace pk
