// The game's simulation cost, headless: a frame of mode 1 level 1 in "game_play" after the hand-over with
// the player walking, against its floor (the library calls such a frame cannot avoid: the item ray and one
// crowd update, and per fixed step, 0.83 of them a frame at 60 fps, one capsule sweep of the walk, the
// capsule moved along it, and one trigger step, made straight on the scene's PhysicsWorld and NavWorld); the
// same frame with 1, 10 and 100 patrolling teachers, each with her sight ray, against the same floor per
// teacher count; the same frame with the house copied 1, 4 and 16 times side by side, a patrolling teacher
// (the game's teacher prefab, animated) in each copy, against the same floor per copy count; and loading
// "game_play" (navigation mesh built) against parsing its scene file alone. Goals: within 2x of the floor,
// and under 1% of a 60 fps frame (167 us).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/keys/keys.hpp"
#include "main/bootstrap.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/settings.hpp"
#include "platform/input/input_module.hpp"
#include "platform/input/input_provider.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/character_motor.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/time/game_clock.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

constexpr double k_dt = 1.0 / 60;
const std::string k_data = PK_SOURCE_DIR "/data";

// Walks forward and turns slowly, so the player goes round in wide circles through the garden; when a wall
// or the fence stops him he turns away from it, as a player would, instead of pressing into it.
class ScriptedWalk : public pk::InputProvider {
public:
    void fill(pk::InputSnapshot& s, pk::Scene& scene) override {
        ++frame_;
        s.move_y = 1.0f;
        s.move_x = 0.0f;
        s.look_dx = (frame_ / 240) % 2 ? 0.6f : -0.6f;
        pk::SceneObject* player = scene.find_path("/player");
        if (!player)
            return;
        const pk::Vec3 p = player->position(), d = p - last_;
        last_ = p;
        // A walk at full speed covers about 3 cm a frame; under 1 cm for a few frames means a wall.
        stuck_ = d.x * d.x + d.z * d.z < 1e-4f ? stuck_ + 1 : 0;
        if (stuck_ > 5)
            turning_ = 20;  // about 160 degrees
        if (turning_ > 0) {
            --turning_;
            s.look_dx = 8.0f;
        }
    }

private:
    long frame_ = 0;
    pk::Vec3 last_{};
    int stuck_ = 0, turning_ = 0;
};

// A teacher walking her round between two points of the ground floor on the navigation mesh.
class BenchPatrol : public pk::Component {
public:
    pk::NavAgent* agent = nullptr;
    pk::Vec3 a{}, b{};
    bool to_b = true;
    int legs = 0;  // destinations given so far
    void update() override {
        if (!agent)
            agent = object().get<pk::NavAgent>();
        if (!agent)
            return;
        if (!agent->has_destination() || agent->remaining_distance() < 0.5f) {
            to_b = !to_b;
            agent->set_destination(to_b ? b : a);
            ++legs;
        }
    }
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two ends of a round through the ground floor, from inside the front door to the back of the hall; each
// teacher walks her own copy of it, shifted so they do not all queue on one line.
const pk::Vec3 k_round_a{0, 0, 1.5f};
const pk::Vec3 k_round_b{-0.75f, 0, 9.3f};

// Copies of the house stand in a row along +X this far apart: the house's ground plane is 120 m square, so
// neighbours touch at its edges and nothing of one copy (walls, floors, garden) overlaps another.
constexpr float k_house_spacing = 120.0f;

pk::Vec3 house_offset(int copy) {
    return {static_cast<float>(copy) * k_house_spacing, 0, 0};
}

// The scene's own house is copy 0; copies 1 .. houses - 1 are more instances of the house prefab, each with a
// teacher of the game's prefab walking the round of her own copy.
void add_houses(nlohmann::json& scene, int houses) {
    for (int i = 0; i < houses; ++i) {
        const pk::Vec3 o = house_offset(i);
        if (i > 0)
            scene["objects"].push_back({{"prefab", "house"},
                                        {"name", "house_" + std::to_string(i)},
                                        {"transform", {{"position", {o.x, o.y, o.z}}}}});
        const pk::Vec3 a = k_round_a + o, b = k_round_b + o;
        scene["objects"].push_back(
            {{"prefab", "teacher"},
             {"name", "bench_house_teacher" + std::to_string(i)},
             {"transform", {{"position", {a.x, a.y, a.z}}}},
             {"components",
              {{{"type", "NavAgent"}, {"speed", 0.5}, {"radius", 0.25}},
               {{"type", "BenchPatrol"}, {"a", {a.x, a.y, a.z}}, {"b", {b.x, b.y, b.z}}}}}});
    }
}

// "game_play" with `teachers` patrolling agents added at the top level, and the house `houses` times over
// (0: the scene as it is).
std::string game_play_with(int teachers, int houses = 0) {
    nlohmann::json scene = nlohmann::json::parse(read_file(k_data + "/scenes/game_play.json"));
    add_houses(scene, houses);
    for (int i = 0; i < teachers; ++i) {
        const pk::Vec3 shift{static_cast<float>(i % 10) * 0.7f - 3.0f, 0, static_cast<float>(i / 10) * 0.5f};
        const pk::Vec3 a = k_round_a + shift, b = k_round_b + shift;
        scene["objects"].push_back(
            {{"name", "bench_teacher" + std::to_string(i)},
             {"transform", {{"position", {a.x, a.y, a.z}}}},
             {"components",
              {{{"type", "NavAgent"}, {"speed", 0.5}, {"radius", 0.3}},
               {{"type", "BenchPatrol"}, {"a", {a.x, a.y, a.z}}, {"b", {b.x, b.y, b.z}}}}}});
    }
    return scene.dump();
}

// A headless run as the game makes one, with the bench's patrol component.
std::unique_ptr<pk::Engine> make_engine() {
    auto engine = std::make_unique<pk::Engine>(k_data, pk::make_memory_store());
    engine->log().set_stderr(false);
    engine->app().set_url_opener([](const std::string&) { return true; });
    pk::register_all_components(engine->registry());
    engine->registry()
        .add<BenchPatrol>("BenchPatrol")
        .field("a", &BenchPatrol::a)
        .field("b", &BenchPatrol::b);
    static const pk::Settings settings = pk::Settings::load(k_data + "/settings.json");
    pk::BootConfig boot;
    boot.headless = true;
    boot.settings = &settings;
    pk::install_services(*engine, boot);
    engine->begin_run(1);
    return engine;
}

pk::SceneObject* at(pk::Engine& e, const char* path) {
    return e.scene()->find_path(path);
}

// Mode 1 level 1 from the briefing to the hand-over (the intro skipped as on a second play), then the
// walking input. Throws when the controls never come.
std::unique_ptr<pk::Engine> play_level1(int teachers, int houses = 0) {
    auto engine = make_engine();
    engine->store().set(keys::SelectMode, 1);
    engine->store().set(keys::SelectLevel, 1);
    engine->store().set(keys::Level1Skp, 1);
    engine->scenes().add_scene_text("game_play", game_play_with(teachers, houses));
    engine->load_scene("game_play");
    auto* ui = engine->scene()->module<pk::UiSystem>();
    for (int i = 0; i < 60 * 40; ++i) {
        engine->frame(k_dt);
        pk::SceneObject* player = at(*engine, "/player");
        if (player && player->shown()) {
            pk::SceneObject* level = at(*engine, "/levels/level_m1l1");
            if (!level || !level->shown())
                throw std::runtime_error("game_bench: the player came without mode 1 level 1 shown");
            engine->scene()->module<pk::InputModule>()->set_provider(std::make_unique<ScriptedWalk>());
            for (int j = 0; j < 60; ++j)
                engine->frame(k_dt);  // into the walk
            return engine;
        }
        for (const char* b : {"/ui/briefing/card/ok_btn", "/ui/skip/skip_btn"}) {
            pk::SceneObject* button = at(*engine, b);
            if (button && button->shown())
                ui->press_button(*button);
        }
    }
    throw std::runtime_error("game_bench: the player was never handed the controls in mode 1 level 1");
}

void frames(benchmark::State& state, int teachers, int houses = 0) {
    std::unique_ptr<pk::Engine> engine;
    try {
        engine = play_level1(teachers, houses);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    pk::SceneObject* player = at(*engine, "/player");
    pk::Vec3 last = player->position();
    double walked = 0;
    for (auto _ : state) {
        engine->frame(k_dt);
        const pk::Vec3 p = player->position(), d = p - last;
        walked += std::sqrt(d.x * d.x + d.z * d.z);
        last = p;
    }
    // Shows the walk and the patrols really ran: metres walked per frame, and teachers on the move.
    state.counters["player_m_per_frame"] = walked / static_cast<double>(state.iterations());
    int moving = 0;
    for (pk::NavAgent* a : engine->scene()->all_of<pk::NavAgent>()) {
        const pk::Vec3 v = a->velocity();
        moving += v.x * v.x + v.z * v.z > 1e-4f;
    }
    state.counters["teachers_moving"] = moving;
    int legs = 0;
    for (BenchPatrol* p : engine->scene()->all_of<BenchPatrol>())
        legs += p->legs;
    state.counters["patrol_legs"] = legs;
    auto* nav = engine->scene()->system<pk::NavWorld>();
    state.counters["agents"] = static_cast<double>(nav ? nav->agent_count() : 0);
    state.counters["nav_polygons"] = nav ? nav->build_info().polygons : 0;
    state.counters["colliders"] =
        static_cast<double>(engine->scene()->system<pk::PhysicsWorld>()->collider_count());
    engine->shutdown();
}

// How far a teacher's eyes reach ("madam_raycast" distance in game_play): a teacher in another copy of the
// house looks no further than that, as in the game.
constexpr float k_sight = 8.0f;

// The floor of a frame with `teachers` patrolling: the player's item ray, a sight ray per teacher and one
// crowd update every frame; one capsule sweep of his walk and one trigger step every fixed step, which at
// 60 frames a second of 0.02 s steps comes on five frames of six (0.83 a frame), as in the game.
void floor_calls(benchmark::State& state, int teachers, int houses = 0) {
    std::unique_ptr<pk::Engine> engine;
    try {
        engine = play_level1(teachers, houses);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    pk::Scene& scene = *engine->scene();
    auto* physics = scene.system<pk::PhysicsWorld>();
    auto* nav = scene.system<pk::NavWorld>();
    pk::SceneObject* player = at(*engine, "/player");
    pk::SceneObject* eyes = at(*engine, "/player/eyes");
    std::vector<pk::SceneObject*> walkers;
    for (int i = 0; i < teachers; ++i)
        walkers.push_back(scene.find_path("/bench_teacher" + std::to_string(i)));
    for (int i = 0; i < houses; ++i)
        walkers.push_back(scene.find_path("/bench_house_teacher" + std::to_string(i)));
    const pk::LayerMask solid = pk::k_all_layers;
    double due = 0;  // game time the fixed steps have not yet covered
    long steps = 0;
    double walked = 0;
    auto* motor = player->get<pk::CharacterMotor>();
    if (!motor) {
        state.SkipWithError("game_bench: the player has no CharacterMotor");
        return;
    }
    const double speed = motor->speed;
    pk::Vec3 heading = player->forward();
    heading.y = 0;
    heading = heading.normalized();
    for (auto _ : state) {
        pk::Vec3 eye = eyes->position();
        benchmark::DoNotOptimize(physics->raycast(eye, eyes->forward(), 3.0f, player));
        for (pk::SceneObject* w : walkers) {
            pk::Vec3 head = w->position() + pk::Vec3{0, 1.6f, 0};
            pk::Vec3 d = eye - head;
            float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            if (len > 1e-4f)
                benchmark::DoNotOptimize(physics->raycast(head, d * (1.0f / len), std::min(len, k_sight), w));
        }
        for (due += k_dt; due >= pk::GameClock::k_fixed_step; due -= pk::GameClock::k_fixed_step) {
            // He walks to and fro: the sweep's way is taken, and a wall turns him round, so the trigger
            // step meets his capsule moved as it does in a walk.
            const pk::Vec3 from = player->position() + pk::Vec3{0, 0.9f, 0};
            const pk::Vec3 way = heading * static_cast<float>(pk::GameClock::k_fixed_step * speed);
            const auto hit = physics->sweep_capsule(0.3f, 1.8f, from, from + way, solid, player);
            if (hit) {
                heading = heading * -1.0f;
            } else {
                player->set_position(player->position() + way);
                walked += way.length();
            }
            physics->step();
            ++steps;
        }
        nav->late_update(scene, k_dt);
    }
    state.counters["fixed_steps_per_frame"] =
        static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["player_m_per_frame"] = walked / static_cast<double>(state.iterations());
    engine->shutdown();
}

void BM_game_frame_m1l1(benchmark::State& state) {
    frames(state, 0);
}
void BM_game_floor_m1l1(benchmark::State& state) {
    floor_calls(state, 0);
}
void BM_game_frame_teachers(benchmark::State& state) {
    frames(state, static_cast<int>(state.range(0)));
}
void BM_game_floor_teachers(benchmark::State& state) {
    floor_calls(state, static_cast<int>(state.range(0)));
}

// The house copied state.range(0) times, a patrolling teacher in each copy.
void BM_game_frame_houses(benchmark::State& state) {
    frames(state, 0, static_cast<int>(state.range(0)));
}
void BM_game_floor_houses(benchmark::State& state) {
    floor_calls(state, 0, static_cast<int>(state.range(0)));
}

// Loading "game_play" from its file, navigation mesh built (no mesh cache).
void BM_load_game_play(benchmark::State& state) {
    auto engine = make_engine();
    engine->store().set(keys::SelectMode, 1);
    engine->store().set(keys::SelectLevel, 1);
    for (auto _ : state) {
        engine->load_scene("game_play");
        benchmark::DoNotOptimize(engine->scene());
    }
    state.counters["nav_polygons"] = engine->scene()->system<pk::NavWorld>()->build_info().polygons;
    engine->shutdown();
}

// The floor of a load: reading and parsing the scene file alone.
void BM_parse_game_play_json(benchmark::State& state) {
    const std::string path = k_data + "/scenes/game_play.json";
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(read_file(path));
        benchmark::DoNotOptimize(j);
    }
}

BENCHMARK(BM_game_frame_m1l1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_game_floor_m1l1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_game_frame_teachers)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_game_floor_teachers)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_game_frame_houses)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_game_floor_houses)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_load_game_play)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_parse_game_play_json)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
