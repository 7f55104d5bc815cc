// The engine's own costs: a frame over many updating components against a plain loop of virtual calls,
// and scheduling and firing named calls.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/store/progress_store.hpp"

namespace {

class Spinner : public pk::Component {
public:
    float angle = 0;
    int fired = 0;
    void update() override { angle += 0.5f; }
    void fire() { ++fired; }
};

struct Plain {
    virtual ~Plain() = default;
    virtual void update() = 0;
};
// As large as an engine component, so both loops walk the same amount of memory.
struct PlainSpinner : Plain {
    float angle = 0;
    char payload[sizeof(pk::Component) - sizeof(void*) - sizeof(float)];
    // Out of line, as the engine's calls are: this file holds every override of Plain, so the compiler would
    // otherwise guess the target and fold the loop into plain adds with no call at all.
    [[gnu::noinline]] void update() override { angle += 0.5f; }
};

std::unique_ptr<pk::Engine> make_engine(int objects) {
    auto e = std::make_unique<pk::Engine>(PK_SOURCE_DIR "/tests/data", pk::make_memory_store());
    e->log().set_stderr(false);
    e->registry().add<Spinner>("Spinner").op("fire", &Spinner::fire);
    e->begin_run(1);
    std::string json = R"({"objects": [)";
    for (int i = 0; i < objects; ++i)
        json += std::string(i ? "," : "") + R"({"name": "o)" + std::to_string(i) +
                R"(", "components": [{"type": "Spinner"}]})";
    json += "]}";
    e->scenes().add_scene_text("bench", json);
    e->load_scene("bench");
    e->frame(1.0 / 60.0);  // starts every component
    return e;
}

// One engine frame (no fixed step due) over 1,000 objects, each with an updating component.
void BM_EngineFrame1000(benchmark::State& state) {
    auto e = make_engine(1000);
    for (auto _ : state) {
        // 0.01 s frames with the accumulator drained: only the frame stages run, as on most frames.
        e->frame(0.01);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EngineFrame1000);

// The floor: 1,000 virtual update calls on heap objects.
void BM_PlainVirtualLoop1000(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> v;
    // Interleaved with other allocations, as components sit between their objects' data on the heap.
    std::vector<std::unique_ptr<char[]>> gaps;
    for (int i = 0; i < 1000; ++i) {
        v.push_back(std::make_unique<PlainSpinner>());
        gaps.push_back(std::make_unique<char[]>(256));
    }
    for (auto _ : state) {
        for (auto& p : v)
            p->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainVirtualLoop1000);

// Schedules 10,000 named calls and fires them all in one pass.
void BM_Schedule10000(benchmark::State& state) {
    auto e = make_engine(100);
    std::vector<Spinner*> targets = e->scene()->all_of<Spinner>();
    const pk::OperationInfo& op = targets[0]->type().op("fire");
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            e->scheduler().schedule(*targets[i % targets.size()], op, 0.001 * (i % 7));
        e->frame(0.02);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Schedule10000);

}  // namespace

BENCHMARK_MAIN();
