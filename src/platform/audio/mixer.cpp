/*
 * Holds the table of playing voices and sums them into stereo blocks. Calls from the game thread
 * change a voice's settings, and the next rendered block glides its channel gains to the new
 * values. Time moves on either through render, which produces samples, or through advance, which
 * only moves positions; both then drop the voices that have finished. Each public Mixer method
 * takes the mutex itself, and since that mutex is not recursive, none may call another while
 * holding it.
 */
#include "platform/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace pk {

namespace {
// Below the knee the mix passes untouched, so a single source at full volume sounds exactly as made.
constexpr float k_knee = 0.8f;
// The span between the knee and full scale, into which everything louder is squeezed.
constexpr float k_room = 1.0f - k_knee;
constexpr float k_quarter_pi = 0.785398163f;
constexpr float k_sqrt2 = 1.41421356f;
}  // namespace

// An input of 1.0 lies 0.2 above the knee, so it becomes 0.8 + 0.2 * tanh(1), about 0.952.
float soft_clip(float x) {
    const float a = std::fabs(x);
    if (a <= k_knee)
        return x;
    // tanh has slope 1 at 0, so the curve joins the straight part without a kink and never reaches 1.
    const float y = k_knee + k_room * std::tanh((a - k_knee) / k_room);
    return x < 0 ? -y : y;
}

// A pan of 1 is scaled to 0.6, an angle of 1.6 eighths of a turn, which gives about 0.44 on the
// left and 1.34 on the right.
PanGains pan_gains(float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f) * k_pan_limit;
    // A quarter circle from left (p = -1) to right (p = 1); sqrt 2 puts the centre at 1, 1.
    const float angle = (p + 1) * (k_quarter_pi);
    return {k_sqrt2 * std::cos(angle), k_sqrt2 * std::sin(angle)};
}

namespace {

// One voice's share of a block: `frames` frames into `out`, its gains gliding from where the last block
// left them to `target`.
void mix_one(Voice& v, PanGains target, float* out, size_t frames) {
    const std::vector<float>& s = v.clip->samples;
    const size_t len = s.size();
    // A new voice starts at its target gain, so the clip's attack is not faded in over the first
    // block.
    if (v.fresh) {
        v.gain_left = target.left;
        v.gain_right = target.right;
        v.fresh = false;
    }
    // The division needs frames above 0, which mix_voices ensures. Gains step before each sample,
    // so going from 0 to 1 over 4 frames uses 0.25, 0.5, 0.75 and 1.
    const float step_l = (target.left - v.gain_left) / static_cast<float>(frames);
    const float step_r = (target.right - v.gain_right) / static_cast<float>(frames);
    float gl = v.gain_left, gr = v.gain_right;
    double pos = v.position;
    const double rate = v.pitch;
    const auto dlen = static_cast<double>(len);
    size_t f = 0;
    // A voice that waits for its start sounds nothing until then.
    while (f < frames && v.wait > 0) {
        // The glide runs on during the wait, so it still reaches the target at the block's last
        // frame.
        v.wait -= 1;
        gl += step_l;
        gr += step_r;
        ++f;
    }
    if (rate == 1.0 && pos == std::floor(pos)) {
        // As made (most voices): whole samples, in runs up to the clip's end.
        auto i = static_cast<size_t>(pos);
        while (f < frames) {
            if (i >= len) {
                if (!v.loop) {
                    v.finished = true;
                    break;
                }
                i = 0;
            }
            // A looping clip of 5 samples at index 3, with 4 frames to fill, gives a run of 2 to
            // the clip's end and then 2 from its start.
            const size_t run = std::min(frames - f, len - i);
            const float* src = s.data() + i;
            float* dst = out + 2 * f;
            for (size_t k = 0; k < run; ++k) {
                gl += step_l;
                gr += step_r;
                dst[2 * k] += src[k] * gl;
                dst[2 * k + 1] += src[k] * gr;
            }
            f += run;
            i += run;
        }
        pos = static_cast<double>(i);
    }
    // Handles other pitches and fractional positions. After the whole-sample path it has no frames
    // left, or meets a finished one-shot and breaks at once.
    for (; f < frames; ++f) {
        if (pos >= dlen) {
            if (!v.loop) {
                v.finished = true;
                break;
            }
            // Removes whole lengths in one go, as a fast voice may overshoot a short clip more
            // than once: position 11 in a clip of 5 becomes 1.
            pos -= dlen * std::floor(pos / dlen);
        }
        const auto i = static_cast<size_t>(pos);
        const auto frac = static_cast<float>(pos - static_cast<double>(i));
        // Between two samples the clip is read on a straight line; at the end of a loop, from its start.
        const size_t j = i + 1 < len ? i + 1 : (v.loop ? 0 : i);
        const float x = s[i] + (s[j] - s[i]) * frac;
        gl += step_l;
        gr += step_r;
        out[2 * f] += x * gl;
        out[2 * f + 1] += x * gr;
        pos += rate;
    }
    // A one-shot whose last sample fell in this block is marked now, so it does not linger as
    // playing until the next one.
    if (pos >= dlen) {
        if (v.loop)
            pos -= dlen * std::floor(pos / dlen);
        else
            v.finished = true;
    }
    v.position = pos;
    // Stores the exact target rather than the summed steps, so rounding does not build up from
    // block to block.
    v.gain_left = target.left;
    v.gain_right = target.right;
}

}  // namespace

void mix_voices(std::span<Voice> voices, float listener, float* out, size_t frames) {
    // Voices add into the buffer, so it must start at zero; with no voices this is also what makes
    // the output silent.
    std::fill(out, out + frames * 2, 0.0f);
    if (frames == 0)
        return;
    for (Voice& v : voices) {
        if (v.finished || !v.clip || v.clip->samples.empty())
            continue;
        // The listener volume goes in before the sum is clipped, so turning it down also brings a
        // loud mix back under the knee.
        const float gain = v.volume * v.bus_gain * listener;
        const PanGains pan = pan_gains(v.pan);
        mix_one(v, {pan.left * gain, pan.right * gain}, out, frames);
    }
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = soft_clip(out[i]);
}

void Mixer::play(uint64_t id, const AudioClip& clip, const VoiceStart& how) {
    std::lock_guard lock(mutex_);
    Voice v;
    v.id = id;
    v.clip = &clip;
    // Whole frames, since mix_one counts the wait down by one per frame: 0.5 seconds becomes
    // 22050.
    v.wait = std::round(std::max(0.0, how.delay) * k_audio_rate);
    v.volume = std::clamp(how.volume, 0.0f, 1.0f);
    v.loop = how.loop;
    v.finished = clip.samples.empty();
    v.bus = how.bus;
    v.bus_gain = buses_[static_cast<size_t>(how.bus)];
    v.pan = std::clamp(how.pan, -1.0f, 1.0f);
    // A positive lower bound keeps the position moving forward, so it never indexes before the
    // clip's start.
    v.pitch = std::clamp(how.pitch, 0.25f, 4.0f);
    // Replacing the whole entry is what restarts a source: position, wait and gains all begin anew
    // under the same id.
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

void Mixer::set_pan(uint64_t id, float pan) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id)
            v.pan = std::clamp(pan, -1.0f, 1.0f);
}

float Mixer::pan(uint64_t id) const {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_)
        if (v.id == id)
            return v.pan;
    return 0;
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
    // This is time within the clip, not time since the play: at pitch 2 it grows by two seconds
    // per second, it stays at 0 during a delay, and a loop wraps it.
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
    // Stored for voices still to come, and copied below into those already in the table, as mixing
    // reads only the voice's own copy.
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
        // The delay uses up its part of the step first: with 100 frames to wait and a step of 441,
        // the clip moves on by 341 times its pitch.
        const double waited = std::min(v.wait, step);
        v.wait -= waited;
        v.position += (step - waited) * v.pitch;
        if (v.position < len)
            continue;
        // The length cannot be 0 here, because play marks a voice with an empty clip as finished.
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

// Takes no lock of its own: the caller must already hold the mutex, and locking again would
// deadlock.
void Mixer::drop_finished() {
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

}  // namespace pk
