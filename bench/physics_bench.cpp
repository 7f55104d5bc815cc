// Physics costs in a house-sized scene: the camera's and the teacher's rays, one physics step with the
// player among the door zones, and one character step walking and one standing.
//
// The house is built here: two storeys of 4 x 4 rooms with walls, floors, furniture, stars, a staircase,
// 17 doors that move and their 17 zones, the player and the teacher (about 300 colliders).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/physics/character_motor.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/store/progress_store.hpp"

namespace {

std::string num(float v) {
    return std::to_string(v);
}

std::string box(const std::string& name, float x, float y, float z, float sx, float sy, float sz,
                const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "transform": {"position": [)" + num(x) + "," + num(y) + "," +
           num(z) + R"(]}, "components": [{"type": "BoxCollider", "size": [)" + num(sx) + "," + num(sy) +
           "," + num(sz) + "]" + extra + "}]}";
}

// Where the player stands among the zones.
constexpr float k_px = 6.0f, k_pz = 6.0f;

std::string house_json(bool player_in_zones, int* colliders) {
    std::string objs;
    int count = 0;
    auto add = [&](const std::string& o) {
        objs += (objs.empty() ? "" : ",") + o;
        ++count;
    };
    constexpr float room = 4.0f, storey = 3.0f;
    for (int s = 0; s < 2; ++s) {
        float y0 = storey * static_cast<float>(s);
        std::string st = std::to_string(s);
        add(box("floor" + st, 8, y0 - 0.1f, 8, 16, 0.2f, 16, R"(, "nav": "walkable")"));
        add(box("ceiling" + st, 8, y0 + storey - 0.1f, 8, 16, 0.2f, 16));
        for (int line = 0; line <= 4; ++line)
            for (int seg = 0; seg < 4; ++seg) {
                float a = room * static_cast<float>(line), b = room * (static_cast<float>(seg) + 0.5f);
                std::string id = st + "_" + std::to_string(line) + "_" + std::to_string(seg);
                // Each 4-unit stretch of wall is 2.8 long, which leaves a doorway of 1.2 between stretches.
                add(box("wall_x" + id, a, y0 + 1.5f, b, 0.2f, 3, 2.8f));
                add(box("wall_z" + id, b, y0 + 1.5f, a, 2.8f, 3, 0.2f));
            }
        for (int rx = 0; rx < 4; ++rx)
            for (int rz = 0; rz < 4; ++rz) {
                float cx = room * (static_cast<float>(rx) + 0.5f),
                      cz = room * (static_cast<float>(rz) + 0.5f);
                std::string id = st + "_" + std::to_string(rx) + "_" + std::to_string(rz);
                add(box("table" + id, cx + 1, y0 + 0.4f, cz + 1, 1.2f, 0.8f, 0.8f, R"(, "layer": "prop")"));
                add(box("bed" + id, cx - 1, y0 + 0.3f, cz + 1, 1, 0.6f, 1.8f));
                add(box("cupboard" + id, cx + 1.4f, y0 + 1, cz - 1.4f, 0.8f, 2, 0.6f));
                add(box("chair" + id, cx - 1.2f, y0 + 0.25f, cz - 1.2f, 0.5f, 0.5f, 0.5f,
                        R"(, "layer": "prop")"));
                add(R"({"name": "star)" + id + R"(", "tag": "stars", "transform": {"position": [)" + num(cx) +
                    "," + num(y0 + 1) + "," + num(cz) +
                    R"(]}, "components": [{"type": "SphereCollider", "radius": 0.3, "layer": "prop"}]})");
            }
    }
    for (int i = 0; i < 10; ++i)
        add(box("stair" + std::to_string(i), 15, 0.15f + 0.3f * static_cast<float>(i),
                1 + 0.3f * static_cast<float>(i), 1.5f, 0.3f, 0.3f));
    // 17 doors in a ring around the player's spot, each with its zone; the zones reach the spot or not.
    float zone_reach = player_in_zones ? 0.9f : 2.2f;
    for (int i = 0; i < 17; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 17.0f;
        float dx = std::sin(a), dz = std::cos(a);
        std::string id = std::to_string(i);
        add(box("door" + id, k_px + dx * 2.6f, 1.2f, k_pz + dz * 2.6f, 0.9f, 2.4f, 0.05f,
                R"(, "moves": true)"));
        add(R"({"name": "door_zone)" + id + R"(", "tag": "door)" + id + R"(", "transform": {"position": [)" +
            num(k_px + dx * zone_reach) + ",1," + num(k_pz + dz * zone_reach) +
            R"(]}, "components": [{"type": "BoxCollider", "size": [1.2, 2, 1.2], "trigger": true}]})");
    }
    add(R"({"name": "player", "tag": "Player", "transform": {"position": [)" + num(k_px) + ",0.02," +
        num(k_pz) +
        R"(]}, "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0],
        "layer": "player"}, {"type": "CharacterMotor"}]})");
    add(R"({"name": "teacher", "transform": {"position": [10, 0.9, 10]}, "components": [
        {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "layer": "character", "moves": true}]})");
    *colliders = count;
    return R"({"objects": [)" + objs + "]}";
}

struct House {
    explicit House(bool player_in_zones = true) {
        engine = std::make_unique<pk::Engine>(PK_SOURCE_DIR "/tests/data", pk::make_memory_store());
        engine->log().set_stderr(false);
        pk::register_physics_components(engine->registry());
        pk::install_physics(*engine);
        engine->begin_run(1);
        engine->scenes().add_scene_text("house", house_json(player_in_zones, &colliders));
        engine->load_scene("house");
        scene = engine->scene();
        world = scene->system<pk::PhysicsWorld>();
        player = scene->find("player");
        motor = player->get<pk::CharacterMotor>();
        teacher = scene->find("teacher");
        world->step();
    }
    std::unique_ptr<pk::Engine> engine;
    pk::Scene* scene = nullptr;
    pk::PhysicsWorld* world = nullptr;
    pk::SceneObject* player = nullptr;
    pk::SceneObject* teacher = nullptr;
    pk::CharacterMotor* motor = nullptr;
    int colliders = 0;
};

// The camera's ray: unlimited, from inside the player's capsule, sweeping round the room frame by frame.
void BM_RaycastCamera(benchmark::State& state) {
    House h;
    pk::Vec3 eye = h.player->position() + pk::Vec3{0, 1.6f, 0};
    int hits = 0, i = 0;
    for (auto _ : state) {
        float yaw = static_cast<float>(i++ % 360);
        auto hit = h.world->raycast(eye, pk::Quat::euler({10, yaw, 0}).rotate({0, 0, 1}));
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["colliders"] = h.colliders;
    state.counters["hit_share"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastCamera);

// The same ray limited to the longest reach of an item.
void BM_RaycastReach(benchmark::State& state) {
    House h;
    pk::Vec3 eye = h.player->position() + pk::Vec3{0, 1.6f, 0};
    int i = 0;
    for (auto _ : state) {
        float yaw = static_cast<float>(i++ % 360);
        benchmark::DoNotOptimize(
            h.world->raycast(eye, pk::Quat::euler({10, yaw, 0}).rotate({0, 0, 1}), 2.5f));
    }
}
BENCHMARK(BM_RaycastReach);

// The teacher's eyes: 10 units from inside her capsule, across the house.
void BM_RaycastTeacherEyes(benchmark::State& state) {
    House h;
    pk::Vec3 eye = h.teacher->position() + pk::Vec3{0, 0.7f, 0};
    int i = 0;
    for (auto _ : state) {
        float yaw = static_cast<float>(i++ % 360);
        benchmark::DoNotOptimize(
            h.world->raycast(eye, pk::Quat::euler({0, yaw, 0}).rotate({0, 0, 1}), 10.0f));
    }
}
BENCHMARK(BM_RaycastTeacherEyes);

// One physics step (sync, overlaps, trigger diff) with the player inside all 17 zones (arg 1) or standing
// among them without touching any (arg 0); player and teacher move a little every step.
void BM_PhysicsStep(benchmark::State& state) {
    House h(state.range(0) == 1);
    pk::Vec3 p = h.player->position(), t = h.teacher->position();
    int i = 0;
    for (auto _ : state) {
        float wiggle = (i++ & 1) ? 0.01f : -0.01f;
        h.player->set_position(p + pk::Vec3{wiggle, 0, 0});
        h.teacher->set_position(t + pk::Vec3{0, 0, wiggle});
        h.world->step();
    }
    state.counters["colliders"] = h.colliders;
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1);

// One character step of 0.02 s walking about a room: sweeps up, along (sliding on furniture and walls) and
// down. The walk turns every 40 steps so it stays in the room.
void BM_CharacterStep(benchmark::State& state) {
    House h;
    const pk::Vec3 dirs[4] = {{1, 0, 0.3f}, {-0.3f, 0, 1}, {-1, 0, -0.3f}, {0.3f, 0, -1}};
    for (int k = 0; k < 20; ++k)
        h.motor->step(0.02f);  // settle on the floor
    int i = 0;
    for (auto _ : state) {
        if (i % 40 == 0)
            h.motor->walk(dirs[(i / 40) % 4]);
        ++i;
        h.motor->step(0.02f);
    }
    state.counters["grounded"] = h.motor->grounded() ? 1 : 0;
}
BENCHMARK(BM_CharacterStep);

// One character step standing still on the floor, the most common step of a level: the player reading a
// card, waiting for the teacher to pass.
void BM_CharacterStand(benchmark::State& state) {
    House h;
    for (int k = 0; k < 40; ++k)
        h.motor->step(0.02f);  // settle on the floor
    for (auto _ : state)
        h.motor->step(0.02f);
    state.counters["grounded"] = h.motor->grounded() ? 1 : 0;
}
BENCHMARK(BM_CharacterStand);

}  // namespace

BENCHMARK_MAIN();
