// Frame time of the renderer at 1280x720 in a real window (run it under xvfb-run with llvmpipe): a
// house-scale scene of a few hundred boxes in several materials, built here in code, against the floor of an
// empty frame (clear and swap only). Goals: 60 frames a second or better, within 5x the floor.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/render.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/window.hpp"
#include "platform/store/progress_store.hpp"

namespace {

// Writes the scene file of a two-storey house: rooms with tiled, wooden and carpeted floors, papered walls
// with door openings, furniture, stairs, a lawn, doors and loose items that may move (non-static), and a
// camera standing in the hall looking through the ground floor.
class HouseWriter {
public:
    std::string json() {
        lawn();
        for (int storey = 0; storey < 2; ++storey) {
            float y = storey * 3.0f;
            for (int rx = 0; rx < 3; ++rx)
                for (int rz = 0; rz < 2; ++rz)
                    room(-7.5f + rx * 5.0f, y, -3.0f + rz * 6.0f, (rx + rz + storey) % 3);
            outer_walls(y);
            inner_walls(y);
        }
        stairs();
        s_ << R"(, {"name": "cam", "transform": {"position": [-9, 1.6, -4.5], "rotation": [8, 55, 0]},
                  "components": [{"type": "Camera", "fov": 60}]})";
        s_ << R"(, {"name": "light", "components": [{"type": "Lighting"}]})";
        return "{\"objects\": [" + s_.str() + "]}";
    }
    int boxes() const { return boxes_; }

private:
    void box(float x, float y, float z, float sx, float sy, float sz, const char* color,
             const char* pattern = "none", bool is_static = true) {
        s_ << (first_ ? "" : ", ") << R"({"name": "b)" << boxes_++ << R"(", "transform": {"position": [)" << x
           << ", " << y << ", " << z << R"(]}, "components": [{"type": "MeshRenderer", "size": [)" << sx
           << ", " << sy << ", " << sz << R"(], "color": )" << color << R"(, "pattern": ")" << pattern
           << R"(", "static": )" << (is_static ? "true" : "false") << "}]}";
        first_ = false;
    }
    void lawn() {
        s_ << R"({"name": "lawn", "transform": {"position": [0, -0.02, 0]}, "components": [{"type": "MeshRenderer",
                 "mesh": "plane", "size": [80, 1, 80], "color": [0.36, 0.58, 0.24], "pattern": "grass"}]})";
        first_ = false;
    }
    void room(float x, float y, float z, int kind) {
        const char* floors[] = {"tiles", "wood", "carpet"};
        const char* floor_colors[] = {"[0.82, 0.8, 0.76]", "[0.62, 0.42, 0.24]", "[0.5, 0.22, 0.25]"};
        box(x, y - 0.05f, z, 5, 0.1f, 6, floor_colors[kind], floors[kind]);
        box(x, y + 2.84f, z, 5, 0.08f, 6, "[0.95, 0.95, 0.93]");  // ceiling, below the next floor
        // A table with four legs and four chairs of seat, back and four legs.
        box(x, y + 0.75f, z, 1.4f, 0.06f, 0.9f, "[0.6, 0.4, 0.22]", "wood");
        for (int i = 0; i < 4; ++i)
            box(x + (i % 2 ? 0.62f : -0.62f), y + 0.36f, z + (i / 2 ? 0.38f : -0.38f), 0.06f, 0.72f, 0.06f,
                "[0.45, 0.3, 0.18]");
        for (int c = 0; c < 4; ++c) {
            float cx = x + (c % 2 ? 0.4f : -0.4f), cz = z + (c / 2 ? 0.8f : -0.8f);
            box(cx, y + 0.45f, cz, 0.45f, 0.05f, 0.45f, "[0.3, 0.35, 0.55]");
            box(cx, y + 0.75f, cz + (c / 2 ? 0.2f : -0.2f), 0.45f, 0.55f, 0.05f, "[0.3, 0.35, 0.55]");
            for (int l = 0; l < 4; ++l)
                box(cx + (l % 2 ? 0.19f : -0.19f), y + 0.22f, cz + (l / 2 ? 0.19f : -0.19f), 0.04f, 0.44f,
                    0.04f, "[0.2, 0.2, 0.2]");
        }
        // A bed or sofa and a shelf against the walls.
        box(x + 1.5f, y + 0.25f, z + 1.8f, 1.6f, 0.5f, 2.0f, "[0.85, 0.85, 0.9]");
        box(x + 1.5f, y + 0.7f, z + 2.75f, 1.6f, 0.5f, 0.12f, "[0.5, 0.3, 0.2]", "wood");
        box(x - 2.2f, y + 1.0f, z - 2.0f, 0.35f, 2.0f, 1.2f, "[0.55, 0.38, 0.22]", "wood");
        for (int sh = 0; sh < 4; ++sh)
            box(x - 2.05f, y + 0.3f + sh * 0.45f, z - 2.0f, 0.3f, 0.2f, 1.0f, "[0.7, 0.2, 0.2]");
        // Loose things someone may pick up.
        box(x + 0.2f, y + 0.85f, z, 0.15f, 0.15f, 0.15f, "[0.9, 0.8, 0.1]", "none", false);
    }
    void outer_walls(float y) {
        for (float x = -10; x < 10; x += 2.5f) {
            box(x + 1.25f, y + 1.5f, -6, 2.5f, 3, 0.2f, "[0.86, 0.8, 0.62]", "wallpaper");
            box(x + 1.25f, y + 1.5f, 6, 2.5f, 3, 0.2f, "[0.86, 0.8, 0.62]", "wallpaper");
        }
        for (float z = -6; z < 6; z += 2.0f) {
            box(-10, y + 1.5f, z + 1, 0.2f, 3, 2, "[0.86, 0.8, 0.62]", "wallpaper");
            box(10, y + 1.5f, z + 1, 0.2f, 3, 2, "[0.86, 0.8, 0.62]", "wallpaper");
        }
    }
    void inner_walls(float y) {
        // Walls between rooms, each with a door opening of 1 m: two pieces, a lintel and the door itself.
        for (float x : {-5.0f, 0.0f, 5.0f}) {
            for (float z : {-3.0f, 3.0f}) {
                box(x, y + 1.5f, z - 1.75f, 0.15f, 3, 2.5f, "[0.9, 0.88, 0.8]", "wallpaper");
                box(x, y + 1.5f, z + 1.75f, 0.15f, 3, 2.5f, "[0.9, 0.88, 0.8]", "wallpaper");
                box(x, y + 2.6f, z, 0.15f, 0.8f, 1, "[0.9, 0.88, 0.8]", "wallpaper");
                box(x + 0.4f, y + 1.1f, z - 0.4f, 0.05f, 2.2f, 0.9f, "[0.55, 0.35, 0.2]", "wood", false);
            }
        }
        for (float x : {-7.5f, -2.5f, 2.5f, 7.5f}) {
            box(x - 1.6f, y + 1.5f, 0, 1.8f, 3, 0.15f, "[0.9, 0.88, 0.8]", "wallpaper");
            box(x + 1.6f, y + 1.5f, 0, 1.8f, 3, 0.15f, "[0.9, 0.88, 0.8]", "wallpaper");
        }
    }
    void stairs() {
        for (int i = 0; i < 15; ++i)
            box(8.5f, 0.1f + i * 0.2f, -5 + i * 0.28f, 1.0f, 0.2f, 0.28f, "[0.6, 0.4, 0.22]", "wood");
    }

    std::ostringstream s_;
    bool first_ = true;
    int boxes_ = 0;
};

double g_floor_ms = 0;

// A windowed run showing `json`; null (with the reason in `why`) when no display can be opened.
std::unique_ptr<pk::Engine> open_run(const std::string& json, std::string& why) {
    auto engine = std::make_unique<pk::Engine>(".", pk::make_memory_store());
    engine->log().set_stderr(false);
    pk::register_render_components(engine->registry());
    pk::RenderConfig cfg;
    cfg.headless = false;
    cfg.vsync = false;
    cfg.width = 1280;
    cfg.height = 720;
    try {
        pk::install_renderer(*engine, cfg);
    } catch (const pk::EngineError& e) {
        why = e.what();
        return nullptr;
    }
    engine->begin_run(1);
    engine->scenes().add_scene_text("bench", json);
    engine->load_scene("bench");
    // At full size: the figure is the whole window's.
    engine->scene()->module<pk::Renderer>()->set_player_choices(100, true);
    for (int i = 0; i < 10; ++i)
        engine->frame(1.0 / 60);  // shaders compiled, buffers uploaded
    return engine;
}

pk::Renderer& renderer_of(pk::Engine& e) {
    return *e.scene()->module<pk::Renderer>();
}

void run_frames(benchmark::State& state, pk::Engine& engine) {
    for (auto _ : state)
        engine.frame(1.0 / 60);
}

void BM_floor_clear_and_swap(benchmark::State& state) {
    std::string why;
    // No camera: the renderer only clears and swaps.
    auto engine = open_run(R"({"objects": []})", why);
    if (!engine) {
        state.SkipWithError(why.c_str());
        return;
    }
    auto start = std::chrono::steady_clock::now();
    run_frames(state, *engine);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    g_floor_ms = ms / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = g_floor_ms;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer_of(*engine).stats().draw_calls;
}

void BM_house_frame(benchmark::State& state) {
    std::string why;
    HouseWriter house;
    std::string json = house.json();
    auto engine = open_run(json, why);
    if (!engine) {
        state.SkipWithError(why.c_str());
        return;
    }
    auto start = std::chrono::steady_clock::now();
    run_frames(state, *engine);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                static_cast<double>(state.iterations());
    const pk::RenderStats& s = renderer_of(*engine).stats();
    state.counters["frame_ms"] = ms;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["boxes"] = house.boxes();
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["mesh_draws"] = s.mesh_draw_calls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    if (g_floor_ms > 0) {
        state.counters["floor_ms"] = g_floor_ms;
        state.counters["x_floor"] = ms / g_floor_ms;
    }
    if (s.gl_errors)
        state.SkipWithError("GL errors while drawing the house");
}

// The floor runs first so the house can report its ratio to it.
BENCHMARK(BM_floor_clear_and_swap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_house_frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
