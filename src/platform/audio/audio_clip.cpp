/*
 * Synthesizes short sounds, music loops and ambience sample by sample from sines, noise and
 * filters, with no recordings involved. Each recipe function layers its parts into a Buffer,
 * normalizes the result last and returns it as an AudioClip, so the amplitudes inside a recipe
 * count as a balance between layers. A table pairs names with recipes. One path renders a fresh
 * clip per call and throws on an unknown name; the other is a bank that renders a clip on first
 * request, keeps it and answers an unknown name with null. Recipes keep their oscillators, filters
 * and noise local, so none depends on another having run.
 */
#include "platform/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "platform/audio/synth_kit.hpp"
#include "platform/base/error.hpp"

namespace pk {

namespace {

using namespace synth;

using Curve = std::function<float(float)>;

// A decaying sine partial starting at `start` seconds.
void ping(Buffer& b, double start, float hz, float amp, float tau, float attack = 0.002f) {
    // After 5.5 time constants an exponential is down to about 0.4 percent, so stopping there
    // leaves no audible step. With attack 0.001 and tau 0.012 the partial lasts 0.067 s.
    const size_t s0 = Buffer::at(start), n = samples_for(attack + tau * 5.5f);
    Sine osc(hz);
    Decay env(attack, tau);
    for (size_t i = 0; i < n; ++i)
        b.add(s0 + i, amp * env.next() * osc.next());
}

// A burst of filtered noise with a short attack and an exponential decay.
template <class Filter>
void burst(Buffer& b, Noise& noise, double start, float amp, float attack, float tau, Filter&& filter) {
    // The filter belongs to the caller and is fed exactly one noise sample per output sample, so
    // its state carries on if the caller reuses it. The burst takes n draws from the shared noise,
    // so changing attack or tau also changes the random values that later parts of the recipe get.
    const size_t s0 = Buffer::at(start), n = samples_for(attack + tau * 5.5f);
    Decay env(attack, tau);
    for (size_t i = 0; i < n; ++i)
        b.add(s0 + i, amp * env.next() * filter(noise.next()));
}

// A bell-like note: a few harmonics, the upper ones dying sooner.
void bell(Buffer& b, double start, float hz, float amp, float tau) {
    // All three partials share the same 4 ms attack, so they fuse into one strike. With tau 0.35
    // the octave decays with 0.175 and the third harmonic with 0.105, leaving a nearly pure tone
    // at the end.
    ping(b, start, hz, amp, tau, 0.004f);
    ping(b, start, hz * 2, amp * 0.35f, tau * 0.5f, 0.004f);
    ping(b, start, hz * 3, amp * 0.12f, tau * 0.3f, 0.004f);
}

// A plucked string (Karplus-Strong): a noise-filled delay line that averages itself down to a tone.
void pluck(Buffer& b, Noise& noise, double start, float hz, float amp, double len) {
    // One trip round the delay line is one cycle, so the pitch is rounded to a whole number of
    // samples. The floor of 2 keeps the two averaged slots distinct.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(k_rate / hz)));
    std::vector<float> line(period);
    OnePole soft(3000);
    for (float& v : line)
        v = soft.process(noise.next());
    const size_t s0 = Buffer::at(start), n = samples_for(len), tail = samples_for(0.03);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = i % period;
        const float y = line[k];
        // The neighbour is always the sample due out next, also at the wrap, where slot 0 has
        // already been renewed in this round. Averaging the two dulls the high partials first, and
        // 0.997 takes a little off the whole string on each trip.
        line[k] = 0.997f * 0.5f * (y + line[(k + 1) % period]);
        // The last 30 ms ramp down in a line, because the string may still be ringing at `len`.
        // Adding `tail` to i, not subtracting it from n, keeps the unsigned arithmetic from
        // wrapping when the note is shorter than the tail.
        const float fade = i + tail > n ? static_cast<float>(n - i) / static_cast<float>(tail) : 1.0f;
        b.add(s0 + i, amp * fade * y);
    }
}

// A soft pad tone held for `len` seconds with slow attack and release, slightly detuned for width.
void pad(Buffer& b, double start, float hz, float amp, double len) {
    // Each ramp takes 0.3 s, so a pad shorter than 0.6 s turns down before it reaches full level.
    // The two sines lie 1.2 Hz apart and therefore swell and thin out 1.2 times a second; the
    // factor 0.5 keeps their sum within `amp`.
    const size_t s0 = Buffer::at(start), n = samples_for(len), ramp = samples_for(0.3);
    Sine a(hz - 0.6f), c(hz + 0.6f);
    for (size_t i = 0; i < n; ++i) {
        float env = std::min({1.0f, static_cast<float>(i) / ramp, static_cast<float>(n - i) / ramp});
        b.add(s0 + i, amp * 0.5f * env * (a.next() + c.next()));
    }
}

// Music repeats its notes: each distinct note is rendered once, then added in, scaled, wherever it plays.
class NoteCache {
public:
    // `render` should draw its note at amplitude 1, since play() does the scaling, and `len` must
    // leave room for the note's whole decay.
    NoteCache(double len, std::function<void(Buffer&, float)> render)
        : len_(len), render_(std::move(render)) {}
    // Adds MIDI note `note` at `start` seconds, scaled by `amp`.
    void play(Buffer& b, double start, int note, float amp) {
        // Looking up a new note inserts an empty vector, and emptiness is what marks it as not yet
        // rendered. The reference stays valid while rendering because map nodes do not move.
        std::vector<float>& v = notes_[note];
        if (v.empty()) {
            Buffer one(len_, false);
            render_(one, midi_hz(note));
            v = one.take();
        }
        b.mix(Buffer::at(start), v, amp);
    }

private:
    double len_;
    std::function<void(Buffer&, float)> render_;
    std::map<int, std::vector<float>> notes_;
};

// A voiced sound through three formant band-passes: pitch, the first two formants and the loudness follow
// curves over the sound's own time; `breath` mixes in noise for a husky voice.
struct VoiceShape {
    // The four curves take seconds counted from the start of the sound, not of the clip. All of
    // them must be set before voice() runs, because calling an empty std::function throws.
    Curve pitch, f1, f2, amp;
    // Unlike the first two formants this one is a constant, so its filter is tuned once before the
    // loop.
    float f3 = 2800;
    float breath = 0.05f;
};

// One source, a harmonic saw plus breath noise, goes through the three band-passes side by side.
// Their outputs are summed with falling weights and then scaled by the loudness curve. The pitch
// curve must stay above zero, because the harmonic count divides by it.
void voice(Buffer& b, Noise& noise, double start, double dur, const VoiceShape& v) {
    const size_t s0 = Buffer::at(start), n = samples_for(dur);
    Glide phase;
    Biquad b1, b2, b3;
    b3.set_bandpass(v.f3, 12);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / k_rate;
        // Retuning the filters costs more than running them, so the formants follow their curves
        // in steps of 32 samples. Index 0 is included, which tunes both filters before their first
        // sample.
        if (i % 32 == 0) {
            b1.set_bandpass(v.f1(t), 6);
            b2.set_bandpass(v.f2(t), 9);
        }
        // The pitch curve is called once per sample and in order; a curve that keeps state of its
        // own, as in vomit(), relies on this.
        const float f0 = v.pitch(t);
        // Harmonics up to about 5 kHz; the highest fades with the pitch instead of switching on and off.
        const float reach = std::clamp(5000.0f / f0, 1.0f, 24.0f);
        // At 300 Hz the reach is 16.67, which gives 17 harmonics with the 17th at weight 0.67. At
        // 150 Hz the reach is clamped to 24, so 24 harmonics sound and the last has full weight.
        const int harmonics = std::min(24, static_cast<int>(reach) + 1);
        const float top = harmonics == 24 ? 1.0f : reach - std::floor(reach);
        phase.step(f0);
        const float src = harmonic_saw(phase, harmonics, top) + v.breath * noise.next();
        const float y = b1.process(src) + 0.6f * b2.process(src) + 0.25f * b3.process(src);
        b.add(s0 + i, v.amp(t) * y);
    }
}

// The points are (seconds, value) pairs in rising order of time. The closure owns them, so the
// curve outlives the list written at the call.
Curve line_curve(std::vector<std::pair<float, float>> pts) {
    return [pts = std::move(pts)](float t) { return contour(pts, t); };
}

// --- the clips --------------------------------------------------------------------------------------

// One key press: a bright tick, a dull body and a quieter release tick.
void key_press(Buffer& b, Noise& noise, double t) {
    // These three draws come from the same noise as the bursts below, so adding or reordering
    // draws changes all the keys that follow.
    const float tone = noise.range(2500, 4200), body = noise.range(150, 230), loud = noise.range(0.7f, 1.0f);
    Biquad tick = Biquad::bandpass(tone, 2.5f);
    burst(b, noise, t, 0.9f * loud, 0.0005f, 0.0015f, [&](float x) { return tick.process(x); });
    ping(b, t, body, 0.25f * loud, 0.012f, 0.001f);
    Biquad up = Biquad::bandpass(tone * 1.15f, 2.5f);
    // The release comes 40 to 70 ms after the press, at about a third of its level and 15 percent
    // higher, which ties the two ticks to the same key.
    burst(b, noise, t + noise.range(0.04f, 0.07f), 0.35f * loud, 0.0005f, 0.0012f,
          [&](float x) { return up.process(x); });
}

AudioClip typing() {
    Buffer b(2.0, true);
    Noise noise(11);
    double t = 0.02;
    // The latest key starts before 1.9 s and its release tick ends by about 1.977 s, so nothing is
    // still sounding at the loop point. Moving the limit up would let a key run over it.
    while (t < 1.9) {
        key_press(b, noise, t);
        // A draw below 0.12 picks a pause of 0.22 to 0.3 s, which breaks up the even run of short
        // gaps.
        t += noise.unit() < 0.12f ? noise.range(0.22f, 0.3f) : noise.range(0.08f, 0.18f);
    }
    b.normalize(0.7f);
    return {"typing", true, b.take()};
}

AudioClip click() {
    // In all the recipes the second Buffer argument equals the loop flag of the returned clip;
    // keep the two in step. Clips that play once end with fade_out, while loops leave it out
    // because it would make a dip on each repeat.
    Buffer b(0.07, false);
    Noise noise(12);
    ping(b, 0, 2000, 0.6f, 0.008f, 0.0005f);
    ping(b, 0, 1000, 0.3f, 0.015f, 0.0005f);
    Biquad hp = Biquad::highpass(3000);
    burst(b, noise, 0, 0.4f, 0.0003f, 0.001f, [&](float x) { return hp.process(x); });
    b.fade_out(0.01);
    // The level is set after the fade, when all layers are in place, so the constant given here
    // decides how loud the clip is next to the others.
    b.normalize(0.7f);
    return {"click", false, b.take()};
}

// The door swinging open: the latch let go, then the creak of the hinges.
AudioClip door() {
    Buffer b(0.6, false);
    Noise noise(13);
    Biquad release = Biquad::bandpass(2200, 3);
    burst(b, noise, 0, 0.35f, 0.0005f, 0.003f, [&](float x) { return release.process(x); });
    ping(b, 0.001, 1700, 0.08f, 0.012f, 0.0005f);
    // Creak: a stick-slip pulse train through two wooden resonances.
    {
        const size_t s0 = Buffer::at(0.04), n = samples_for(0.45);
        Biquad r1 = Biquad::bandpass(600, 3), r2 = Biquad::bandpass(1400, 4);
        Glide ph;
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / k_rate;
            // The pitch sways by 18 Hz around 70 Hz about three times a second, and the noise
            // added per sample roughens it so that it scrapes instead of humming.
            const float f0 = 70 + 18 * std::sin(static_cast<float>(k_two_pi) * 3.1f * t) + 6 * noise.next();
            ph.step(f0);
            const float src = harmonic_saw(ph, 20);
            // This is half a sine over the 0.45 s: zero at the start, one at 0.225 s and back to
            // zero at the end, so the creak needs no ramps.
            const float env = std::sin(static_cast<float>(k_two_pi) * 0.5f * t / 0.45f);
            b.add(s0 + i, 0.35f * env * (r1.process(src) + 0.6f * r2.process(src)));
        }
    }
    b.fade_out(0.05);
    b.normalize(0.8f);
    return {"door", false, b.take()};
}

// The door swung shut: the leaf's thud against the frame and the latch snapping in a moment after.
AudioClip door_shut() {
    Buffer b(0.45, false);
    Noise noise(14);
    ping(b, 0, 70, 0.8f, 0.08f, 0.002f);
    ping(b, 0, 160, 0.3f, 0.04f, 0.002f);
    OnePole low(300);
    burst(b, noise, 0, 0.6f, 0.001f, 0.04f, [&](float x) { return low.process(x); });
    Biquad latch = Biquad::bandpass(2500, 3);
    // The latch trails the thud by 25 ms, enough to be heard as a second event; its ring follows 1
    // ms later.
    burst(b, noise, 0.025, 0.5f, 0.0005f, 0.003f, [&](float x) { return latch.process(x); });
    ping(b, 0.026, 3100, 0.1f, 0.015f, 0.0005f);
    b.fade_out(0.05);
    b.normalize(0.8f);
    return {"door_shut", false, b.take()};
}

AudioClip pickup() {
    Buffer b(0.32, false);
    // The second note is a fifth higher (1320 / 880 = 1.5) and enters while the first still rings.
    // Each has an octave partial that dies twice as fast.
    for (auto [t, hz] : {std::pair{0.0, 880.0f}, std::pair{0.07, 1320.0f}}) {
        ping(b, t, hz, 0.5f, 0.06f, 0.003f);
        ping(b, t, hz * 2, 0.12f, 0.03f, 0.003f);
    }
    b.fade_out(0.03);
    b.normalize(0.7f);
    return {"pickup", false, b.take()};
}

AudioClip glass_break() {
    Buffer b(1.1, false);
    Noise noise(15);
    Biquad hp = Biquad::highpass(3000);
    burst(b, noise, 0, 0.6f, 0.001f, 0.06f, [&](float x) { return hp.process(x); });
    // Shards: many short high pings, densest at the impact, a few tinkling down afterwards.
    for (int i = 0; i < 40; ++i) {
        // Squaring the draw crowds the shards toward zero: 0.5 gives 0.0875 s instead of 0.175 s,
        // so half of an even spread of draws lands in the first quarter of the 0.35 s.
        float u = noise.unit();
        ping(b, 0.35 * u * u, noise.range(2500, 7000), noise.range(0.08f, 0.22f), noise.range(0.02f, 0.08f));
    }
    for (int i = 0; i < 10; ++i)
        ping(b, noise.range(0.3f, 0.85f), noise.range(3000, 6000), noise.range(0.03f, 0.08f),
             noise.range(0.02f, 0.05f));
    b.fade_out(0.05);
    b.normalize(0.8f);
    return {"glass_break", false, b.take()};
}

AudioClip lock() {
    Buffer b(0.35, false);
    Noise noise(16);
    for (auto [t, loud] : {std::pair{0.0, 0.6f}, std::pair{0.14, 1.0f}}) {
        // The filter is made anew in each pass, so no ringing left from the first click colours
        // the second.
        Biquad bp = Biquad::bandpass(3000, 4);
        burst(b, noise, t, loud, 0.0005f, 0.002f, [&](float x) { return bp.process(x); });
        ping(b, t, 1900, 0.2f * loud, 0.03f, 0.0005f);
        ping(b, t, 2870, 0.12f * loud, 0.02f, 0.0005f);
    }
    // The low knock goes with the second, louder click alone, which makes it sound like the bolt
    // landing.
    ping(b, 0.14, 300, 0.3f, 0.02f, 0.001f);
    b.fade_out(0.03);
    b.normalize(0.75f);
    return {"lock", false, b.take()};
}

AudioClip coin() {
    Buffer b(0.5, false);
    // Two notes, B5 then E6, with a touch of the third harmonic for a bright square-ish edge.
    {
        // The first note lasts 90 ms and fades over its last 10 ms, exactly while the second,
        // starting at 0.08 s, comes in.
        const size_t n = samples_for(0.09);
        Sine f(987.77), h(987.77 * 3);
        for (size_t i = 0; i < n; ++i) {
            const float env = std::min(1.0f, static_cast<float>(n - i) / samples_for(0.01));
            b.add(i, 0.4f * env * (f.next() + 0.25f * h.next()));
        }
    }
    ping(b, 0.08, 1318.5f, 0.4f, 0.12f, 0.001f);
    ping(b, 0.08, 1318.5f * 3, 0.1f, 0.06f, 0.001f);
    b.fade_out(0.04);
    b.normalize(0.7f);
    return {"coin", false, b.take()};
}

AudioClip crying() {
    Buffer b(2.2, false);
    Noise noise(18);
    const std::pair<double, double> sobs[] = {{0.05, 0.4}, {0.55, 0.4}, {1.05, 0.45}, {1.6, 0.55}};
    for (auto [t, d] : sobs) {
        // Each sob gets its own top pitch, so the four do not sound like copies. The lambdas below
        // capture it and the length by value.
        const float top = noise.range(460, 520), fd = static_cast<float>(d);
        VoiceShape v;
        // The pitch drops 100 Hz over the sob, from 500 to 400 for a top of 500, with a vibrato of
        // 15 Hz either way, six times a second.
        v.pitch = [=](float s) {
            return top - 100 * s / fd + 15 * std::sin(static_cast<float>(k_two_pi) * 6 * s);
        };
        v.f1 = line_curve({{0, 850}, {fd, 650}});
        v.f2 = line_curve({{0, 1300}, {fd, 1100}});
        // The loudness rises in 40 ms and falls in the last 120 ms; the clamp at zero stops a
        // negative envelope from flipping the signal. The tremolo moves the level between 0.7 and
        // 1 nine times a second.
        v.amp = [=](float s) {
            const float env = std::min({1.0f, s / 0.04f, (fd - s) / 0.12f});
            return std::max(0.0f, env) *
                   (1 - 0.3f * (0.5f + 0.5f * std::sin(static_cast<float>(k_two_pi) * 9 * s)));
        };
        v.breath = 0.08f;
        voice(b, noise, t, d, v);
        // The sharp breath in before the next sob.
        Biquad air = Biquad::bandpass(1500, 1.5f);
        // For the first sob this starts at 0.47 s, 80 ms before the next one; the slow 40 ms
        // attack makes it a breath and not a click.
        burst(b, noise, t + d + 0.02, 0.06f, 0.04f, 0.03f, [&](float x) { return air.process(x); });
    }
    b.fade_out(0.05);
    b.normalize(0.75f);
    return {"crying", false, b.take()};
}

AudioClip vomit() {
    Buffer b(1.3, false);
    Noise noise(19);
    // A low, wobbling "bleurgh" with a gurgle underneath.
    OnePole wobble(8);
    VoiceShape v;
    // This curve ignores its time and moves on by one noise draw per call. Smoothing at 8 Hz turns
    // white noise into a slow drift. It holds references to locals, which is fine because voice()
    // finishes before they go away.
    v.pitch = [&](float) { return 110 + 60 * wobble.process(noise.next()); };
    v.f1 = line_curve({{0, 600}, {0.9f, 450}});
    v.f2 = line_curve({{0, 1000}, {0.9f, 800}});
    // Loudness is zero at both ends of the 0.9 s, so the voice needs no fade of its own.
    v.amp = line_curve({{0, 0}, {0.1f, 1}, {0.7f, 0.8f}, {0.9f, 0}});
    v.breath = 0.4f;
    voice(b, noise, 0, 0.9, v);
    {
        const size_t n = samples_for(0.9);
        OnePole low(400);
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / k_rate;
            // The absolute value folds the 7 Hz sine, giving 14 swells a second with silence in
            // between: the gurgle.
            const float am = std::fabs(std::sin(static_cast<float>(k_two_pi) * 7 * t));
            b.add(i, 0.5f * am * contour({{0, 0}, {0.15f, 1}, {0.9f, 0}}, t) * low.process(noise.next()));
        }
    }
    // Splashes.
    for (int i = 0; i < 4; ++i) {
        Biquad bp = Biquad::bandpass(noise.range(700, 1500), 1.2f);
        burst(b, noise, 0.7 + 0.12 * i, noise.range(0.2f, 0.35f), 0.003f, 0.05f,
              [&](float x) { return bp.process(x); });
    }
    b.fade_out(0.05);
    b.normalize(0.75f);
    return {"vomit", false, b.take()};
}

AudioClip yawn() {
    Buffer b(1.9, false);
    Noise noise(20);
    VoiceShape v;
    // The pitch climbs for 0.3 s and then sinks, while both formants stay open until about 0.9 s
    // and close after it. The loudness reaches zero at 1.85 s, just before the voice ends.
    v.pitch = line_curve({{0, 200}, {0.3f, 250}, {1.8f, 140}});
    v.f1 = line_curve({{0, 850}, {0.9f, 850}, {1.6f, 500}});
    v.f2 = line_curve({{0, 1300}, {0.9f, 1250}, {1.6f, 850}});
    v.amp = line_curve({{0, 0}, {0.5f, 1}, {1.2f, 0.8f}, {1.85f, 0}});
    v.breath = 0.3f;
    voice(b, noise, 0, 1.9, v);
    b.fade_out(0.05);
    b.normalize(0.7f);
    return {"yawn", false, b.take()};
}

AudioClip chase_alarm() {
    Buffer b(2.0, true);
    // Two tones a fourth apart, a quarter second each, soft triangle-like timbre.
    const size_t seg = samples_for(0.25), edge = samples_for(0.006);
    for (int s = 0; s < 8; ++s) {
        const double hz = s % 2 == 0 ? 880.0 : 660.0;
        Sine f(hz), h3(hz * 3), h5(hz * 5);
        for (size_t i = 0; i < seg; ++i) {
            const float env =
                std::min({1.0f, static_cast<float>(i) / edge, static_cast<float>(seg - i) / edge});
            // A triangle wave has odd harmonics that fall with the square of their number, hence
            // 1/9 and 1/25.
            b.add(s * seg + i, 0.45f * env * (f.next() + h3.next() / 9 + h5.next() / 25));
        }
    }
    b.normalize(0.45f);
    return {"chase_alarm", true, b.take()};
}

// Four bars at 120 beats a minute: eight seconds that loop on the bar.
constexpr double k_beat = 0.5;

AudioClip cutscene_music() {
    Buffer b(8.0, true);
    Noise noise(21);
    const int roots[4] = {48, 45, 41, 43};  // C, Am, F, G
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // One row per bar and one column per half beat, in MIDI notes; -1 is a rest and is skipped
    // before playing.
    const int melody[4][8] = {{76, 79, 84, 79, 76, 74, 72, 74},
                              {76, 81, 84, 81, 79, 76, 72, -1},
                              {77, 81, 84, 81, 79, 77, 76, 77},
                              {79, 74, 71, 74, 79, -1, -1, -1}};
    // Each pad lasts exactly one bar. The chords share notes, so the twelve pad notes need just
    // eight renders.
    NoteCache pads(4 * k_beat, [](Buffer& one, float hz) { pad(one, 0, hz, 1, 4 * k_beat); });
    // The slower partial needs 0.005 + 0.5 * 5.5 = 2.755 s, which fits into 2.8 s; a longer tau
    // needs a longer cache length.
    NoteCache bass(2.8, [](Buffer& one, float hz) {
        ping(one, 0, hz, 1, 0.5f, 0.005f);
        ping(one, 0, hz * 2, 0.23f, 0.3f, 0.005f);
    });
    NoteCache bells(2.0, [](Buffer& one, float hz) { bell(one, 0, hz, 1, 0.35f); });
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 4 * k_beat;
        for (int note : chords[bar])
            pads.play(b, t0, note, 0.05f);
        for (int beat : {0, 2})
            bass.play(b, t0 + beat * k_beat, roots[bar], 0.35f);
        // Steps are half beats, 0.25 s apart. Even steps fall on the beat and are louder, in both
        // the melody and the ticking noise.
        for (int e = 0; e < 8; ++e) {
            const double t = t0 + e * k_beat / 2;
            if (melody[bar][e] >= 0)
                bells.play(b, t, melody[bar][e], e % 2 == 0 ? 0.22f : 0.16f);
            Biquad hp = Biquad::highpass(7000);
            burst(b, noise, t, e % 2 == 0 ? 0.05f : 0.03f, 0.0005f, 0.015f,
                  [&](float x) { return hp.process(x); });
        }
    }
    b.normalize(0.7f);
    return {"cutscene_music", true, b.take()};
}

AudioClip menu_music() {
    Buffer b(8.0, true);
    Noise noise(22);
    const int chords[4][3] = {{53, 57, 60}, {48, 52, 55}, {50, 53, 57}, {46, 50, 53}};  // F, C, Dm, Bb
    // These are indices into the four tones built for each bar below, not notes, so they must stay
    // between 0 and 3.
    const int arp[8] = {0, 2, 1, 3, 2, 1, 3, 2};
    const int tune[4][4] = {{77, 76, 72, 69}, {76, 74, 72, 67}, {74, 72, 69, 65}, {70, 72, 74, 72}};
    NoteCache bass(3.3, [](Buffer& one, float hz) {
        ping(one, 0, hz, 1, 0.6f, 0.005f);
        ping(one, 0, hz * 2, 0.25f, 0.3f, 0.005f);
    });
    NoteCache bells(2.8, [](Buffer& one, float hz) { bell(one, 0, hz, 1, 0.5f); });
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 4 * k_beat;
        // The fourth tone is the root an octave up. The first bar has 53, 57, 60, 65, and the
        // pattern plays them as 53, 60, 57, 65, 60, 57, 65, 60.
        const int tones[4] = {chords[bar][0], chords[bar][1], chords[bar][2], chords[bar][0] + 12};
        // Plucks bypass the cache: each is filled with fresh noise, so repeated notes differ
        // slightly. They last 0.9 s but start every 0.25 s, so several ring at once.
        for (int e = 0; e < 8; ++e)
            pluck(b, noise, t0 + e * k_beat / 2, midi_hz(tones[arp[e]]), e % 2 == 0 ? 0.3f : 0.22f, 0.9);
        for (int beat : {0, 2})
            bass.play(b, t0 + beat * k_beat, chords[bar][0] - 12, 0.4f);
        for (int q = 0; q < 4; ++q)
            bells.play(b, t0 + q * k_beat, tune[bar][q], 0.14f);
    }
    b.normalize(0.7f);
    return {"menu_music", true, b.take()};
}

AudioClip sparkle() {
    Buffer b(0.9, false);
    Noise noise(23);
    for (int i = 0; i < 18; ++i) {
        // The pings climb from about 2000 to 4833 Hz over the 18 steps, each shifted by up to 200
        // Hz so that the rise does not sound like a scale.
        const float hz = 2000 + 3000 * static_cast<float>(i) / 18 + noise.range(-200, 200);
        const double t = 0.6 * i / 18 + noise.range(0, 0.02f);
        const float amp = noise.range(0.15f, 0.3f), tau = noise.range(0.06f, 0.12f);
        ping(b, t, hz, amp, tau);
        // A ratio of 2.76 is not a whole multiple, so the partial rings like struck metal and not
        // like a string.
        ping(b, t, hz * 2.76f, amp * 0.3f, tau * 0.5f);
    }
    Biquad hp = Biquad::highpass(6000);
    burst(b, noise, 0, 0.05f, 0.2f, 0.15f, [&](float x) { return hp.process(x); });
    b.fade_out(0.05);
    b.normalize(0.65f);
    return {"sparkle", false, b.take()};
}

AudioClip explosion() {
    Buffer b(1.6, false);
    Noise noise(24);
    {
        const size_t n = b.size();
        OnePole lp1(3000), lp2(3000);
        Decay env(0.003f, 0.35f);
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / k_rate;
            // The cutoff falls from 3000 toward 150 Hz, passing about 1198 Hz at 0.25 s, so the
            // blast darkens as it dies. It is updated every 64 samples to save work, and both
            // filters get the same value so that together they cut more steeply than one.
            if (i % 64 == 0) {
                const float cut = 150 + 2850 * std::exp(-t / 0.25f);
                lp1.set(cut);
                lp2.set(cut);
            }
            b.add(i, env.next() * lp2.process(lp1.process(noise.next())));
        }
    }
    // The thump, falling in pitch.
    {
        const size_t n = samples_for(1.0);
        Glide ph;
        Decay env(0.002f, 0.25f);
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / k_rate;
            // The pitch falls from 55 toward 35 Hz and is about 42 Hz after 0.2 s.
            ph.step(35 + 20 * std::exp(-t / 0.2f));
            b.add(i, 0.9f * env.next() * static_cast<float>(ph.sin()));
        }
    }
    // Crackle of debris.
    for (int i = 0; i < 25; ++i) {
        Biquad bp = Biquad::bandpass(noise.range(1000, 4000), 3);
        burst(b, noise, noise.range(0.05f, 0.8f), noise.range(0.05f, 0.15f), 0.0005f, 0.004f,
              [&](float x) { return bp.process(x); });
    }
    b.fade_out(0.1);
    b.normalize(0.85f);
    return {"explosion", false, b.take()};
}

AudioClip meow() {
    Buffer b(0.75, false);
    Noise noise(25);
    VoiceShape v;
    v.pitch = line_curve({{0, 550}, {0.15f, 750}, {0.45f, 700}, {0.75f, 450}});
    // The first formant peaks at 0.35 s, close to the loudness peak at 0.3 s, so the mouth seems
    // widest when the cry is loudest. The second formant falls from its peak at 0.1 s, which bends
    // the vowel from "ee" toward "ow".
    v.f1 = line_curve({{0, 300}, {0.1f, 350}, {0.35f, 900}, {0.7f, 400}});
    v.f2 = line_curve({{0, 1800}, {0.1f, 2300}, {0.35f, 1500}, {0.7f, 900}});
    v.f3 = 3200;
    v.amp = line_curve({{0, 0.05f}, {0.08f, 0.3f}, {0.3f, 1}, {0.55f, 0.7f}, {0.74f, 0}});
    v.breath = 0.06f;
    voice(b, noise, 0, 0.75, v);
    b.fade_out(0.03);
    b.normalize(0.7f);
    return {"meow", false, b.take()};
}

AudioClip trap_snap() {
    Buffer b(0.25, false);
    Noise noise(26);
    // Raw noise lasting under 5 ms gives the hit its hard edge; the band-passed burst after it
    // gives it body.
    burst(b, noise, 0, 0.8f, 0.0002f, 0.0008f, [](float x) { return x; });
    Biquad snap = Biquad::bandpass(1800, 2);
    burst(b, noise, 0, 0.8f, 0.0005f, 0.01f, [&](float x) { return snap.process(x); });
    ping(b, 0.002, 2300, 0.25f, 0.04f, 0.0005f);
    ping(b, 0.002, 3400, 0.15f, 0.03f, 0.0005f);
    ping(b, 0, 120, 0.6f, 0.03f, 0.001f);
    b.fade_out(0.03);
    b.normalize(0.8f);
    return {"trap_snap", false, b.take()};
}

AudioClip footstep() {
    Buffer b(0.18, false);
    Noise noise(27);
    // Two one-pole filters in a row cut the highs twice as steeply as one, leaving a dull thud.
    OnePole l1(500), l2(500);
    burst(b, noise, 0, 1.0f, 0.002f, 0.025f, [&](float x) { return l2.process(l1.process(x)); });
    ping(b, 0, 80, 0.5f, 0.03f, 0.002f);
    Biquad scuff = Biquad::bandpass(2000, 1.5f);
    burst(b, noise, 0.03, 0.1f, 0.003f, 0.02f, [&](float x) { return scuff.process(x); });
    b.fade_out(0.03);
    b.normalize(0.7f);
    return {"footstep", false, b.take()};
}

// She has seen him: a low hit and a sharp stab of two clashing notes that slides up and hangs.
AudioClip seen_sting() {
    Buffer b(1.0, false);
    Noise noise(41);
    ping(b, 0, 65, 0.9f, 0.14f, 0.001f);
    Biquad crack = Biquad::bandpass(2600, 1.2f);
    burst(b, noise, 0, 0.45f, 0.0005f, 0.03f, [&](float x) { return crack.process(x); });
    const size_t n = samples_for(0.9), edge = samples_for(0.005);
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / k_audio_rate;
        // The slide is over after 80 ms: 622 Hz becomes 932 Hz and stays there.
        const double rise = std::min(1.0, t / 0.08);
        const double hz = 622 + 310 * rise;  // up a fifth, fast
        // The phase is summed up step by step because the frequency changes; computing it as
        // frequency times time would bend the pitch wrongly during the slide. Tripling these
        // phases below keeps the third harmonics locked to their notes.
        p1 += k_two_pi * hz / k_audio_rate;
        p2 += k_two_pi * hz * 1.059 / k_audio_rate;  // a semitone above: the clash
        const float env =
            std::min(1.0f, static_cast<float>(i) / edge) * std::exp(-static_cast<float>(t) / 0.35f);
        const double v = std::sin(p1) + 0.3 * std::sin(3 * p1) + 0.8 * std::sin(p2) + 0.25 * std::sin(3 * p2);
        b.add(i, 0.35f * env * static_cast<float>(v));
    }
    b.fade_out(0.08);
    b.normalize(0.85f);
    return {"seen_sting", false, b.take()};
}

// Under a chase: a fast heartbeat over a low drone that throbs, two seconds that loop on the beat.
AudioClip chase_tension() {
    Buffer b(2.0, true);
    for (int beat = 0; beat < 4; ++beat) {
        // The second, softer thump follows each beat by 0.16 s. The last one has died by about
        // 1.91 s, before the loop point.
        const double t = beat * 0.5;
        ping(b, t, 55, 0.8f, 0.05f, 0.003f);
        ping(b, t + 0.16, 48, 0.55f, 0.045f, 0.003f);
    }
    const size_t n = b.size();
    // Whole cycles in the two seconds (147, 148 and 220), so the drone runs on across the loop.
    Sine a(73.5), c(74.0), d(110.0);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / k_audio_rate;
        // Throbs eight times a second, also whole cycles.
        const float throb = 0.6f + 0.4f * static_cast<float>(std::sin(k_two_pi * 8 * t));
        b.add(i, 0.18f * throb * (a.next() + c.next() + 0.5f * d.next()));
    }
    b.normalize(0.5f);
    return {"chase_tension", true, b.take()};
}

// The catch: a heavy hit and a falling groan of a horn, two steps down.
AudioClip caught() {
    Buffer b(1.6, false);
    Noise noise(57);
    ping(b, 0, 50, 1.0f, 0.2f, 0.001f);
    Biquad thud = Biquad::lowpass(400);
    burst(b, noise, 0, 0.7f, 0.001f, 0.05f, [&](float x) { return thud.process(x); });
    const double notes[] = {392.0, 370.0, 349.2, 311.1};
    const double lens[] = {0.25, 0.25, 0.25, 0.75};
    Biquad horn = Biquad::lowpass(1400);
    // The phase counts cycles, not radians, and carries over from note to note, as does the horn
    // filter, so the wave does not restart at a change of pitch.
    double start = 0.05, phase = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t s0 = Buffer::at(start), n = samples_for(lens[k]), edge = samples_for(0.02);
        for (size_t i = 0; i < n; ++i) {
            // Over its 0.75 s the last note sags by 12 percent, from 311.1 to about 274 Hz, with a
            // wobble of 1 percent six times a second.
            const double t = static_cast<double>(i) / k_audio_rate;
            // The last note sags and wobbles.
            const double hz =
                k == 3 ? notes[k] * (1 - 0.12 * t / lens[k]) * (1 + 0.01 * std::sin(k_two_pi * 6 * t))
                       : notes[k];
            phase += hz / k_audio_rate;
            const float saw = static_cast<float>(2 * (phase - std::floor(phase)) - 1);
            const float env =
                std::min({1.0f, static_cast<float>(i) / edge, static_cast<float>(n - i) / edge});
            // The envelope comes after the filter, which so hears an unbroken saw, while the
            // joints between notes are still brought near silence.
            b.add(s0 + i, 0.4f * env * horn.process(saw));
        }
        start += lens[k];
    }
    b.fade_out(0.1);
    b.normalize(0.85f);
    return {"caught", false, b.take()};
}

// ---- ambience: quiet beds that loop without a seam ----

// `n` samples of white noise run through `filter` twice round, keeping the second pass: the filter's
// state at the end runs on into the start, so the noise loops without a seam.
template <class Filter>
std::vector<float> looped_noise(size_t n, Noise& noise, Filter&& filter) {
    // The raw noise is stored because both passes must hear the same input; fresh noise in the
    // second pass would not match the filter's state at the seam.
    std::vector<float> white(n), out(n);
    for (float& v : white)
        v = noise.next();
    // The first pass just warms up the filter. This works for a filter whose memory is shorter
    // than n samples and whose tuning stays put; one that changes over time would not join up.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            const float y = filter(white[i]);
            if (pass == 1)
                out[i] = y;
        }
    return out;
}

// `v` scaled to a root mean square of `rms`.
std::vector<float> at_rms(std::vector<float> v, float rms) {
    double sum = 0;
    for (float x : v)
        sum += static_cast<double>(x) * x;
    // An empty or silent input comes back unchanged, which avoids a division by zero.
    const double now = v.empty() ? 0 : std::sqrt(sum / static_cast<double>(v.size()));
    if (now > 0)
        for (float& x : v)
            x *= static_cast<float>(rms / now);
    return v;
}

// The still air of a room at a loudness of `rms`: a soft low rumble and a faint hiss.
void room_tone(Buffer& b, Noise& noise, float rms) {
    // Such low filters remove most of the noise's energy, so each layer is set by its measured
    // loudness, not by a gain. The callers normalize afterwards, so `rms` matters as a balance
    // against what they add on top. The hiss sits at 12 percent of it.
    OnePole l1(180), l2(180);
    b.mix(0, at_rms(looped_noise(b.size(), noise, [&](float x) { return l2.process(l1.process(x)); }), rms),
          1);
    Biquad hiss = Biquad::bandpass(3500, 0.7f);
    b.mix(0, at_rms(looped_noise(b.size(), noise, [&](float x) { return hiss.process(x); }), rms * 0.12f), 1);
}

// Outside: wind that rises and falls, and a few birds.
AudioClip amb_outside() {
    Buffer b(8.0, true);
    Noise noise(61);
    {
        OnePole l1(500), l2(700);
        const std::vector<float> wind =
            looped_noise(b.size(), noise, [&](float x) { return l2.process(l1.process(x)); });
        const size_t n = b.size();
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / k_audio_rate;
            // Gusts: whole cycles in the eight seconds, so the swell runs on across the loop.
            const double gust =
                0.55 + 0.3 * std::sin(k_two_pi * t / 8) + 0.15 * std::sin(k_two_pi * 3 * t / 8 + 1);
            b.add(i, 2.2f * static_cast<float>(gust) * wind[i]);
        }
    }
    // Chirps: quick rising-falling whistles in twos and threes.
    for (int call = 0; call < 6; ++call) {
        // The last call starts by 7.3 s and three notes take 0.29 s, so the birds are done before
        // the eight seconds are up.
        const double at = 0.4 + call * 1.3 + noise.range(0, 0.4f);
        const float top = noise.range(2800, 4200), amp = noise.range(0.05f, 0.1f);
        // Doubling the draw and dropping the fraction gives 0 or 1, hence two or three notes.
        const int notes = 2 + static_cast<int>(noise.unit() * 2);
        for (int k = 0; k < notes; ++k) {
            const size_t s0 = Buffer::at(at + k * 0.11), len = samples_for(0.07);
            Glide ph;
            for (size_t i = 0; i < len; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(len);
                // Over half a sine the pitch goes from 0.8 to 1.15 times `top` and back: 2400,
                // 3450, 2400 Hz for a top of 3000. The loudness follows the same arch, so each
                // chirp starts and ends at zero.
                ph.step(top * (0.8f + 0.35f * std::sin(3.14159f * u)));
                b.add(s0 + i, amp * std::sin(3.14159f * u) * static_cast<float>(ph.sin()));
            }
        }
    }
    b.normalize(0.5f);
    return {"amb_outside", true, b.take()};
}

// A room with nothing going on.
AudioClip amb_room() {
    Buffer b(4.0, true);
    Noise noise(62);
    room_tone(b, noise, 0.1f);
    b.normalize(0.35f);
    return {"amb_room", true, b.take()};
}

// The kitchen: the fridge's hum over the room's air.
AudioClip amb_kitchen() {
    Buffer b(4.0, true);
    Noise noise(63);
    room_tone(b, noise, 0.05f);
    // Whole cycles of the mains hum and its harmonics in four seconds; a slow wobble of 0.5 Hz on top.
    Sine h1(100), h2(200), h3(300), wob(0.5);
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        const float w = 0.85f + 0.15f * wob.next();
        b.add(i, 0.06f * w * (h1.next() + 0.5f * h2.next() + 0.25f * h3.next()));
    }
    b.normalize(0.4f);
    return {"amb_kitchen", true, b.take()};
}

// A wall clock ticking once a second (tick, tock) over the room's air.
AudioClip amb_clock() {
    Buffer b(4.0, true);
    Noise noise(64);
    room_tone(b, noise, 0.04f);
    // An even number of ticks keeps tick and tock alternating across the loop; with an odd number
    // two ticks would meet there.
    for (int s = 0; s < 4; ++s) {
        const float hz = s % 2 == 0 ? 3200.0f : 2700.0f;
        Biquad tick = Biquad::bandpass(hz, 6);
        burst(b, noise, s, 1.5f, 0.0003f, 0.002f, [&](float x) { return tick.process(x); });
        ping(b, s + 0.0005, hz * 0.6f, 0.12f, 0.01f, 0.0003f);
    }
    b.normalize(0.4f);
    return {"amb_clock", true, b.take()};
}

// The bathroom: a hollow room and a tap that drips now and then.
AudioClip amb_bathroom() {
    Buffer b(6.0, true);
    Noise noise(65);
    room_tone(b, noise, 0.04f);
    // The gaps are 2.2 and 1.7 s, and 2.1 s across the loop, uneven enough not to sound like a
    // clock.
    for (double at : {0.7, 2.9, 4.6}) {
        // A drop: a short upward blip.
        const size_t s0 = Buffer::at(at), len = samples_for(0.05);
        Glide ph;
        for (size_t i = 0; i < len; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(len);
            // The pitch doubles from 900 to 1800 Hz within 50 ms, while the level falls to under 1
            // percent.
            ph.step(900 + 900 * u);
            b.add(s0 + i, 0.3f * std::exp(-5 * u) * static_cast<float>(ph.sin()));
        }
    }
    b.normalize(0.4f);
    return {"amb_bathroom", true, b.take()};
}

// A plain function pointer is enough because recipes take no arguments and capture nothing.
struct ClipRecipe {
    const char* name;
    AudioClip (*make)();
};

// The order here is the order of audio_clip_names() and of the bank's slots. A new clip needs an
// entry here to be found, under the same name that its recipe puts into the clip; if a name came
// twice, the first would win.
const ClipRecipe k_recipes[] = {
    {"typing", typing},
    {"click", click},
    {"door", door},
    {"door_shut", door_shut},
    {"pickup", pickup},
    {"glass_break", glass_break},
    {"lock", lock},
    {"coin", coin},
    {"crying", crying},
    {"vomit", vomit},
    {"yawn", yawn},
    {"chase_alarm", chase_alarm},
    {"cutscene_music", cutscene_music},
    {"menu_music", menu_music},
    {"sparkle", sparkle},
    {"explosion", explosion},
    {"meow", meow},
    {"trap_snap", trap_snap},
    {"footstep", footstep},
    {"seen_sting", seen_sting},
    {"chase_tension", chase_tension},
    {"caught", caught},
    {"amb_outside", amb_outside},
    {"amb_room", amb_room},
    {"amb_kitchen", amb_kitchen},
    {"amb_clock", amb_clock},
    {"amb_bathroom", amb_bathroom},
};

// The result points into the constant table, so it stays valid for the whole run.
const ClipRecipe* find_recipe(std::string_view name) {
    for (auto& r : k_recipes)
        if (name == r.name)
            return &r;
    return nullptr;
}

}  // namespace

// The list is built on the first call, and C++ makes concurrent first calls wait for it. The
// reference stays valid until the program ends.
const std::vector<std::string>& audio_clip_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (auto& r : k_recipes)
            out.emplace_back(r.name);
        return out;
    }();
    return names;
}

bool is_audio_clip_name(std::string_view name) {
    return find_recipe(name) != nullptr;
}

// Nothing is kept, so each call pays for the full synthesis; for repeated use the bank is cheaper.
AudioClip synthesize_clip(std::string_view name) {
    const ClipRecipe* r = find_recipe(name);
    if (!r)
        throw EngineError("unknown audio clip \"" + std::string(name) + "\"");
    return r->make();
}

// `recipe` is set by the bank's constructor, and `clip` may be read only after `once` has fired. A
// once_flag can be neither copied nor moved, so slots live behind unique_ptr.
struct ClipBank::Slot {
    const ClipRecipe* recipe;
    std::once_flag once;
    AudioClip clip;
};

// No sound is rendered here, so creating a bank is cheap; the cost comes with the first find() of
// each clip.
ClipBank::ClipBank() {
    for (auto& r : k_recipes) {
        slots_.push_back(std::make_unique<Slot>());
        slots_.back()->recipe = &r;
    }
}

// Defined here, where Slot is a complete type, because destroying the unique_ptrs needs its full
// definition.
ClipBank::~ClipBank() = default;

const ClipBank& ClipBank::shared() {
    static const ClipBank bank;
    return bank;
}

const AudioClip* ClipBank::find(std::string_view name) const {
    for (auto& s : slots_)
        if (name == s->recipe->name) {
            // Threads asking for the same clip wait for one render, while different clips can
            // render at the same time. If the recipe throws, the flag stays unset and the next
            // call tries again. Filling the slot from a const method compiles because a const
            // unique_ptr still gives access to a mutable object.
            std::call_once(s->once, [&] { s->clip = s->recipe->make(); });
            // The slot never moves and its clip is not changed again, so the pointer stays good as
            // long as the bank lives.
            return &s->clip;
        }
    return nullptr;
}

// Run ahead of time, this moves the whole rendering cost to one moment, after which find() just
// looks clips up. It blocks until the last clip is done.
void ClipBank::synthesize_all() const {
    for (auto& s : slots_)
        find(s->recipe->name);
}

}  // namespace pk
