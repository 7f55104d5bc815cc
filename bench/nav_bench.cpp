// Navigation costs on the test house: building the mesh (and reading it from the cache), one crowd step with
// 1, 10 and 100 walking agents, set_destination called every frame, and one path query.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/nav/nav.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/store/progress_store.hpp"
#include "tests/platform/nav/nav_test_house.hpp"

namespace {

using nlohmann::json;
using pk::test::house_point;

const pk::test::HouseLayout k_house;

std::unique_ptr<pk::Engine> make_engine(const std::string& scene_json) {
    auto e = std::make_unique<pk::Engine>(PK_SOURCE_DIR "/tests/data", pk::make_memory_store());
    e->log().set_stderr(false);
    pk::test::register_nav_test_types(e->registry());
    pk::install_nav(*e);
    e->begin_run(1);
    e->scenes().add_scene_text("house", scene_json);
    e->load_scene("house");
    return e;
}

pk::NavWorld& nav_of(pk::Engine& e) {
    return *e.scene()->system<pk::NavWorld>();
}

// `n` agents queued on the street, in rows of twenty.
json street_agents(int n) {
    json out = json::array();
    for (int i = 0; i < n; ++i) {
        pk::Vec3 at{-6.0f + 1.2f * static_cast<float>(i % 20), 0, -5.2f + 1.0f * static_cast<float>(i / 20)};
        out.push_back(
            pk::test::agent_object("a" + std::to_string(i), house_point(k_house, at), {{"speed", 1.2}}));
    }
    return out;
}

// Spots on the ground floor and the street, all on the mesh.
std::vector<pk::Vec3> spots(const pk::NavWorld& nav, int count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-6, 16), z(-5.5f, 9.5f);
    std::vector<pk::Vec3> out;
    while (static_cast<int>(out.size()) < count)
        if (auto p = nav.nearest_point(house_point(k_house, {x(rng), 0, z(rng)}), {0.2f, 0.5f, 0.2f}))
            out.push_back(*p);
    return out;
}

// Building the house's navigation mesh from its colliders (about 300 triangles, one tile).
void BM_NavMeshBuildHouse(benchmark::State& state) {
    pk::NavWorld::set_cache_dir({});
    auto e = make_engine(pk::test::house_scene(k_house));
    for (auto _ : state) {
        nav_of(*e).rebuild(*e->scene());
        benchmark::DoNotOptimize(nav_of(*e).mesh().polygon_count());
    }
}
BENCHMARK(BM_NavMeshBuildHouse)->Unit(benchmark::kMillisecond);

// The same mesh read back from its cache file.
void BM_NavMeshFromCacheHouse(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "pk-nav-bench-cache";
    std::filesystem::remove_all(dir);
    pk::NavWorld::set_cache_dir(dir);
    auto e = make_engine(pk::test::house_scene(k_house));
    for (auto _ : state) {
        nav_of(*e).rebuild(*e->scene());
        if (!nav_of(*e).build_info().from_cache)
            state.SkipWithError("the mesh was not read from the cache");
    }
    pk::NavWorld::set_cache_dir({});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavMeshFromCacheHouse)->Unit(benchmark::kMillisecond);

// One crowd step (1/60 s) with N agents that keep walking: each gets a new spot when it arrives.
void BM_NavCrowdStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    pk::NavWorld::set_cache_dir({});
    auto e = make_engine(pk::test::house_scene(k_house, street_agents(n)));
    pk::Scene& scene = *e->scene();
    pk::NavWorld& nav = nav_of(*e);
    auto targets = spots(nav, 64);
    std::vector<pk::NavAgent*> agents = scene.all_of<pk::NavAgent>();
    size_t next = 0;
    for (auto* a : agents)
        a->set_destination(targets[next++ % targets.size()]);
    // Let them spread out first, so the step is measured on a crowd on the move rather than in a queue.
    for (int i = 0; i < 120; ++i)
        nav.late_update(scene, 1.0 / 60.0);
    for (auto _ : state) {
        for (auto* a : agents)
            if (!a->has_path())
                a->set_destination(targets[next++ % targets.size()]);
        nav.late_update(scene, 1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NavCrowdStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// set_destination as a walker calls it every frame: the same point, or one creeping by a centimetre.
void BM_NavSetDestinationEveryFrame(benchmark::State& state) {
    const bool creeping = state.range(0) != 0;
    pk::NavWorld::set_cache_dir({});
    auto e = make_engine(pk::test::house_scene(k_house, street_agents(1)));
    pk::NavAgent* a = e->scene()->all_of<pk::NavAgent>().front();
    pk::Vec3 goal = house_point(k_house, pk::test::k_upstairs);
    a->set_destination(goal);
    nav_of(*e).late_update(*e->scene(), 1.0 / 60.0);
    int i = 0;
    for (auto _ : state) {
        pk::Vec3 p = goal;
        if (creeping)
            p.x += 0.01f * static_cast<float>(i++ % 16);
        benchmark::DoNotOptimize(a->set_destination(p));
    }
}
BENCHMARK(BM_NavSetDestinationEveryFrame)->ArgName("creeping")->Arg(0)->Arg(1);

// One path query from the street through the doorway and up the stairs.
void BM_NavFindPathStreetToUpstairs(benchmark::State& state) {
    pk::NavWorld::set_cache_dir({});
    auto e = make_engine(pk::test::house_scene(k_house));
    const pk::NavWorld& nav = nav_of(*e);
    const pk::Vec3 from = house_point(k_house, pk::test::k_street),
                   to = house_point(k_house, pk::test::k_upstairs);
    for (auto _ : state) {
        auto path = nav.find_path(from, to);
        if (path.empty())
            state.SkipWithError("no path");
        benchmark::DoNotOptimize(path.data());
    }
}
BENCHMARK(BM_NavFindPathStreetToUpstairs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
