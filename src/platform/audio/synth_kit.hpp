#pragma once
// Small building blocks for the clip synthesizer: oscillators, filters, envelopes, a seeded noise source
// and a sample buffer that can wrap its tails round for seamless loops. Internal to platform/audio.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/app/random.hpp"
#include "platform/audio/audio_clip.hpp"

namespace pk::synth {

inline constexpr double k_two_pi = 6.283185307179586476925;
inline constexpr float k_rate = static_cast<float>(k_audio_rate);

// Samples in `seconds` of sound.
inline size_t samples_for(double seconds) {
    return static_cast<size_t>(std::lround(seconds * k_audio_rate));
}
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline float midi_hz(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// Seeded white noise in [-1, 1), plus uniform draws for the synthesizer's choices.
class Noise {
public:
    // Noise drawn from `seed`.
    explicit Noise(uint64_t seed) : rng_(seed, 7) {}
    // Next noise sample in [-1, 1).
    float next() { return static_cast<float>(rng_.next()) * (2.0f / 4294967296.0f) - 1.0f; }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(rng_.next()) * (1.0f / 4294967296.0f); }
    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    Pcg32 rng_;
};

// Sine oscillator by phasor rotation: one complex multiply per sample instead of a sin() call.
class Sine {
public:
    // A sine of `hz` starting at `phase` radians.
    Sine(double hz, double phase = 0) : c_(std::cos(phase)), s_(std::sin(phase)) {
        double w = k_two_pi * hz / k_audio_rate;
        cw_ = std::cos(w);
        sw_ = std::sin(w);
    }
    // Next sample.
    float next() {
        float out = static_cast<float>(s_);
        double c = c_ * cw_ - s_ * sw_;
        s_ = s_ * cw_ + c_ * sw_;
        c_ = c;
        // Rounding slowly changes the phasor's length; pull it back now and then.
        if (++n_ == 4096) {
            n_ = 0;
            double l = std::sqrt(c_ * c_ + s_ * s_);
            c_ /= l;
            s_ /= l;
        }
        return out;
    }

private:
    double c_, s_, cw_ = 1, sw_ = 0;
    int n_ = 0;
};

// Oscillator whose pitch may change every sample. It turns a unit phasor by each sample's small angle,
// with the angle's sine and cosine from short series (exact to float precision below about 2 kHz), so a
// gliding voice costs no sin() call per sample.
class Glide {
public:
    // Advances one sample at `hz`.
    void step(double hz) {
        const double w = k_two_pi * hz / k_audio_rate, w2 = w * w;
        const double cw = 1 - w2 / 2 * (1 - w2 / 12 * (1 - w2 / 30));
        const double sw = w * (1 - w2 / 6 * (1 - w2 / 20 * (1 - w2 / 42)));
        const double c = c_ * cw - s_ * sw;
        s_ = s_ * cw + c_ * sw;
        c_ = c;
        if (++n_ == 4096) {
            n_ = 0;
            const double l = std::sqrt(c_ * c_ + s_ * s_);
            c_ /= l;
            s_ /= l;
        }
    }
    // Sine and cosine of the current phase.
    double sin() const { return s_; }
    double cos() const { return c_; }

private:
    double c_ = 1, s_ = 0;
    int n_ = 0;
};

// Sum of sin(k * phase) / k for k = 1..n <= 32 (a soft, band-limited sawtooth) from the phase's sine and
// cosine, by Chebyshev recurrence: odd and even harmonics run as two separate chains so they overlap in
// the pipeline. The top harmonic is weighted by `top`, so a voice whose pitch glides can fade harmonics in
// and out smoothly.
inline float harmonic_saw(const Glide& g, int n, float top = 1) {
    static constexpr auto inv = [] {
        std::array<double, 34> a{};
        for (int k = 1; k < 34; ++k)
            a[static_cast<size_t>(k)] = 1.0 / k;
        return a;
    }();
    const double s1 = g.sin(), c1 = g.cos();
    const double step2 = 2 * (2 * c1 * c1 - 1);  // 2 cos(2 phase)
    double odd_prev = -s1, odd = s1;             // sin((k - 2) phase), sin(k phase) for odd k
    double even_prev = 0, even = 2 * s1 * c1;    // the same for even k
    double sum_odd = 0, sum_even = 0;
    size_t k = 1;
    const auto top_k = static_cast<size_t>(n);
    for (; k + 1 < top_k; k += 2) {
        sum_odd += odd * inv[k];
        sum_even += even * inv[k + 1];
        const double o = step2 * odd - odd_prev;
        odd_prev = odd;
        odd = o;
        const double e = step2 * even - even_prev;
        even_prev = even;
        even = e;
    }
    if (k < top_k) {
        sum_odd += odd * inv[k];
        sum_even += even * inv[k + 1] * top;
    } else if (k == top_k) {
        sum_odd += odd * inv[k] * top;
    }
    return static_cast<float>(sum_odd + sum_even);
}

// Two-pole filter (RBJ cookbook forms).
class Biquad {
public:
    // Band-pass with 0 dB peak at `hz`.
    static Biquad bandpass(float hz, float q) {
        Biquad b;
        b.set_bandpass(hz, q);
        return b;
    }
    // Low-pass at `hz`.
    static Biquad lowpass(float hz, float q = 0.707f) {
        Biquad b;
        double w = k_two_pi * hz / k_audio_rate, al = std::sin(w) / (2 * q), cw = std::cos(w);
        b.coeffs((1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + al, -2 * cw, 1 - al);
        return b;
    }
    // High-pass at `hz`.
    static Biquad highpass(float hz, float q = 0.707f) {
        Biquad b;
        double w = k_two_pi * hz / k_audio_rate, al = std::sin(w) / (2 * q), cw = std::cos(w);
        b.coeffs((1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + al, -2 * cw, 1 - al);
        return b;
    }
    // Moves a band-pass to a new centre, keeping its state (for gliding formants).
    void set_bandpass(float hz, float q) {
        double w = k_two_pi * hz / k_audio_rate, al = std::sin(w) / (2 * q);
        coeffs(al, 0, -al, 1 + al, -2 * std::cos(w), 1 - al);
    }
    // Filters one sample.
    float process(float x) {
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    void coeffs(double b0, double b1, double b2, double a0, double a1, double a2) {
        b0_ = static_cast<float>(b0 / a0);
        b1_ = static_cast<float>(b1 / a0);
        b2_ = static_cast<float>(b2 / a0);
        a1_ = static_cast<float>(a1 / a0);
        a2_ = static_cast<float>(a2 / a0);
    }
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass, for soft rumble and smoothing.
class OnePole {
public:
    // A low-pass at `hz`.
    explicit OnePole(float hz) { set(hz); }
    // Moves the cut-off.
    void set(float hz) { a_ = 1.0f - std::exp(static_cast<float>(-k_two_pi) * hz / k_rate); }
    // Filters one sample.
    float process(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1, y_ = 0;
};

// Exponential decay with a short linear attack, evaluated by recurrence.
class Decay {
public:
    // Rises over `attack_s`, then falls by e every `tau_s` seconds.
    Decay(float attack_s, float tau_s)
        : attack_(std::max<size_t>(1, samples_for(attack_s))), mul_(std::exp(-1.0f / (tau_s * k_rate))) {}
    // Next envelope value.
    float next() {
        if (i_ < attack_)
            return static_cast<float>(++i_) / static_cast<float>(attack_);
        return level_ *= mul_;
    }

private:
    size_t attack_, i_ = 0;
    float mul_, level_ = 1;
};

// Linear interpolation through (time, value) points; flat outside them.
inline float contour(const std::vector<std::pair<float, float>>& pts, float t) {
    if (t <= pts.front().first)
        return pts.front().second;
    for (size_t i = 1; i < pts.size(); ++i)
        if (t < pts[i].first) {
            float u = (t - pts[i - 1].first) / (pts[i].first - pts[i - 1].first);
            return pts[i - 1].second + (pts[i].second - pts[i - 1].second) * u;
        }
    return pts.back().second;
}

// A clip being written. Loopable buffers wrap what runs past the end back to the start, so a note's tail
// rings on into the next pass instead of being cut.
class Buffer {
public:
    // `seconds` of silence; `wrap` for a loopable clip.
    Buffer(double seconds, bool wrap) : data_(samples_for(seconds)), wrap_(wrap) {}
    // Length in samples.
    size_t size() const { return data_.size(); }
    // Adds `v` at sample `i` (dropped past the end unless the buffer wraps).
    void add(size_t i, float v) {
        if (i >= data_.size()) {
            if (!wrap_)
                return;
            i %= data_.size();
        }
        data_[i] += v;
    }
    // Adds `amp` times `v` from sample `start` on, wrapping or dropping what runs past the end like add().
    void mix(size_t start, const std::vector<float>& v, float amp) {
        size_t done = 0;
        while (done < v.size()) {
            size_t at = start + done;
            if (at >= data_.size()) {
                if (!wrap_)
                    return;
                at %= data_.size();
            }
            const size_t run = std::min(v.size() - done, data_.size() - at);
            float* dst = data_.data() + at;
            const float* src = v.data() + done;
            for (size_t i = 0; i < run; ++i)
                dst[i] += amp * src[i];
            done += run;
        }
    }
    // Sample index of a time in seconds.
    static size_t at(double seconds) { return samples_for(seconds); }
    // Scales the clip so its loudest sample is `peak`.
    void normalize(float peak) {
        float m = 0;
        for (float v : data_)
            m = std::max(m, std::fabs(v));
        if (m > 0)
            for (float& v : data_)
                v *= peak / m;
    }
    // Fades the last `seconds` linearly, so a one-shot ends in silence rather than on a click.
    void fade_out(double seconds) {
        size_t n = std::min(samples_for(seconds), data_.size());
        for (size_t i = 0; i < n; ++i)
            data_[data_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
    }
    // Hands over the samples.
    std::vector<float> take() { return std::move(data_); }

private:
    std::vector<float> data_;
    bool wrap_;
};

}  // namespace pk::synth
