// Start-up and per-frame costs of sound and animation: every clip is synthesized when a windowed run
// starts (the whole set should stay well under 100 ms), and the mixer, animators and particle effects
// run every frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/anim/anim.hpp"
#include "platform/anim/anim_system.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/progress_store.hpp"

namespace {

// The whole clip set, synthesized from scratch: what a windowed run pays at start-up.
void BM_SynthesizeAllClips(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (const std::string& name : pk::audio_clip_names()) {
            pk::AudioClip c = pk::synthesize_clip(name);
            samples += c.samples.size();
            benchmark::DoNotOptimize(c.samples.data());
        }
    }
    state.counters["seconds_of_sound"] = static_cast<double>(samples) / pk::k_audio_rate;
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

// Each clip on its own, to find the expensive ones.
void BM_SynthesizeClip(benchmark::State& state) {
    const std::string& name = pk::audio_clip_names()[static_cast<size_t>(state.range(0))];
    state.SetLabel(name);
    for (auto _ : state) {
        pk::AudioClip c = pk::synthesize_clip(name);
        benchmark::DoNotOptimize(c.samples.data());
    }
}
BENCHMARK(BM_SynthesizeClip)->DenseRange(0, 26)->Unit(benchmark::kMicrosecond);

// One device callback's worth (1024 frames) with `range(0)` voices sounding; with `range(1)` set, every
// voice is panned and plays off its own pitch (her steps, a varied creak).
void BM_MixCallback(benchmark::State& state) {
    const pk::ClipBank& bank = pk::ClipBank::shared();
    const auto& names = pk::audio_clip_names();
    std::vector<pk::Voice> voices;
    for (int i = 0; i < state.range(0); ++i) {
        const pk::AudioClip* c = bank.find(names[static_cast<size_t>(i) % names.size()]);
        voices.push_back({static_cast<uint64_t>(i + 1), c, 0, 0.5f, true, false});
        if (state.range(1) != 0) {
            voices.back().pan = i % 2 == 0 ? -0.7f : 0.4f;
            voices.back().pitch = 1.04f;
        }
    }
    std::vector<float> out(2048);
    for (auto _ : state) {
        pk::mix_voices(voices, 0.8f, out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixCallback)->ArgsProduct({{1, 4, 16}, {0, 1}});

// A frame's animation stage with `range(0)` animators, each walking two legs, and one particle effect.
void BM_AnimStage(benchmark::State& state) {
    pk::Engine engine(PK_SOURCE_DIR "/tests/data", pk::make_memory_store());
    engine.log().set_stderr(false);
    pk::register_anim_components(engine.registry());
    pk::install_anim(engine);
    std::string objects;
    for (int i = 0; i < state.range(0); ++i) {
        objects += std::string(i ? "," : "") + R"({"name": "w)" + std::to_string(i) +
                   R"(", "components": [{"type": "Animator", "clip": "walk_cycle"}],
                     "children": [{"name": "leg_l"}, {"name": "leg_r"}]})";
    }
    objects += R"(, {"name": "fx", "components": [{"type": "ParticleEffect", "rate": 200, "loop": true}]})";
    engine.scenes().add_scene_text("bench", R"({"objects": [)" + objects + "]}");
    engine.begin_run(1);
    engine.load_scene("bench");
    auto* anim = engine.scene()->module<pk::AnimSystem>();
    for (int i = 0; i < 120; ++i)
        anim->late_update(*engine.scene(), 1.0 / 60);
    for (auto _ : state)
        anim->late_update(*engine.scene(), 1.0 / 60);
}
BENCHMARK(BM_AnimStage)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
