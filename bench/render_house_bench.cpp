// Rendering the game's own house at 1280x720 in a real window (run it under xvfb-run with llvmpipe): the
// busiest view of each floor (the candidate view with the most triangles in the main pass, looked for when
// the run starts) and the outside view of the whole house at full resolution, against clear-and-swap of an
// empty scene (goals: within 5x of the floor and 60 frames a second or better); the same views with the
// player's render scale on adaptive, once it has settled (goal: 60 frames a second); the ground floor's
// busiest view with the house copied 1, 4 and 16 times side by side (the frame should not grow: the
// camera sees one room). Also start-up to the main menu's first frame against a bare window with a GL
// context shown for one frame. PK_BENCH_SHOTS=DIR saves a picture of
// each house view measured and of every candidate view.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/bootstrap.hpp"
#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/settings.hpp"
#include "platform/prefs/player_settings.hpp"
#include "platform/render/render.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"

namespace {

constexpr double k_dt = 1.0 / 60;
const std::string k_data = PK_SOURCE_DIR "/data";

const pk::Settings& settings() {
    static const pk::Settings s = pk::Settings::load(k_data + "/settings.json");
    return s;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A windowed run of the whole game, as the program makes it, with vsync off.
std::unique_ptr<pk::Engine> game_engine() {
    auto engine = std::make_unique<pk::Engine>(k_data, pk::make_memory_store());
    engine->log().set_stderr(false);
    engine->app().set_url_opener([](const std::string&) { return true; });
    pk::register_all_components(engine->registry());
    pk::BootConfig boot;
    boot.headless = false;
    boot.vsync = false;
    boot.settings = &settings();
    pk::install_services(*engine, boot);
    engine->begin_run(1);
    return engine;
}

// Only a window and the renderer, showing an empty scene: no camera, so a frame is clear and swap.
std::unique_ptr<pk::Engine> bare_engine() {
    auto engine = std::make_unique<pk::Engine>(k_data, pk::make_memory_store());
    engine->log().set_stderr(false);
    pk::register_render_components(engine->registry());
    pk::RenderConfig cfg;
    cfg.headless = false;
    cfg.vsync = false;
    cfg.width = 1280;
    cfg.height = 720;
    pk::install_renderer(*engine, cfg);
    engine->begin_run(1);
    engine->scenes().add_scene_text("bench_empty", R"({"objects": []})");
    engine->load_scene("bench_empty");
    engine->scene()->module<pk::Renderer>()->set_player_choices(100, true);
    return engine;
}

pk::Renderer& renderer_of(pk::Engine& e) {
    return *e.scene()->module<pk::Renderer>();
}

// The player's render scale (0 adaptive, else a percent), set as the settings screen sets it.
void set_render_scale(pk::Engine& e, int percent) {
    e.scene()->module<pk::PlayerSettings>()->set(pk::PlayerSettings::render_scale, percent);
}

// Copies of the house stand in a row along +X this far apart (its land is 120 m square).
constexpr float k_house_spacing = 120.0f;

// The house preview with its own cameras replaced by one the bench moves, and the house `copies` times.
std::string house_scene(int copies = 1) {
    nlohmann::json scene = nlohmann::json::parse(read_file(k_data + "/scenes/house_preview.json"));
    for (int i = 1; i < copies; ++i)
        scene["objects"].push_back(
            {{"prefab", "house"},
             {"name", "house_" + std::to_string(i)},
             {"transform", {{"position", {static_cast<float>(i) * k_house_spacing, 0, 0}}}}});
    nlohmann::json objects = nlohmann::json::array();
    for (auto& o : scene["objects"])
        if (!o.contains("name") || o["name"].get<std::string>().rfind("preview_cam", 0) != 0)
            objects.push_back(o);
    objects.push_back({{"name", "bench_cam"},
                       {"components", {{{"type", "Camera"}, {"fov", 60}, {"far", 200}, {"priority", 10}}}}});
    scene["objects"] = objects;
    return scene.dump();
}

struct View {
    pk::Vec3 position;
    pk::Vec3 euler;  // degrees
};

// Floor heights of the house; views stand at eye height on each.
constexpr std::array<float, 3> k_floor_y = {0.0f, 3.2f, 6.4f};
const char* const k_floor_names[] = {"ground", "first", "top"};
// The outside view: the whole house from the front garden.
const View k_outside{{-13, 8.5f, -24}, {9.2f, 24.9f, 0}};

// Candidate views of one floor: from each inner corner across the rooms, and from the middle each way.
std::vector<View> candidates(float y) {
    const float eye = y + 1.6f;
    std::vector<View> v = {{{-9.3f, eye, 0.7f}, {5, 45, 0}},
                           {{9.3f, eye, 0.7f}, {5, -45, 0}},
                           {{-9.3f, eye, 13.3f}, {5, 135, 0}},
                           {{9.3f, eye, 13.3f}, {5, -135, 0}}};
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f})
        v.push_back({{0, eye, 7}, {5, yaw, 0}});
    return v;
}

// The open windows, kept for the whole run so each benchmark's repeated calls reuse them.
struct Windows {
    std::unique_ptr<pk::Engine> house, bare;
    std::array<View, 3> busiest{};
    std::array<long, 3> busiest_triangles{};
    std::array<size_t, 3> busiest_index{};  // which of the floor's candidates it is
    std::unique_ptr<pk::Engine> copies;     // the house copied copies_count times
    int copies_count = 0;
    std::string error;
};
Windows& windows() {
    static Windows w;
    return w;
}

void place(pk::Engine& e, const View& v) {
    pk::SceneObject* cam = e.scene()->find_path("/bench_cam");
    cam->set_position(v.position);
    cam->set_rotation(pk::Quat::euler(v.euler));
}

// Opens the house window and finds each floor's busiest view; false (with the reason) without a display.
bool open_house() {
    Windows& w = windows();
    if (w.house)
        return true;
    if (!w.error.empty())
        return false;
    try {
        w.house = game_engine();
        w.house->scenes().add_scene_text("bench_house", house_scene());
        w.house->load_scene("bench_house");
        set_render_scale(*w.house, 100);
        for (int i = 0; i < 10; ++i)
            w.house->frame(k_dt);  // shaders compiled, buffers uploaded
        for (size_t f = 0; f < k_floor_y.size(); ++f) {
            w.busiest_triangles[f] = -1;
            const std::vector<View> views = candidates(k_floor_y[f]);
            for (size_t i = 0; i < views.size(); ++i) {
                place(*w.house, views[i]);
                // PK_BENCH_SHOTS=DIR also keeps every candidate, to compare pictures across changes.
                if (const char* dir = std::getenv("PK_BENCH_SHOTS"))
                    renderer_of(*w.house).request_screenshot(
                        std::filesystem::path(dir) /
                            ("candidate_" + std::to_string(f) + "_" + std::to_string(i) + ".png"),
                        0);
                w.house->frame(k_dt);
                w.house->frame(k_dt);
                long t = renderer_of(*w.house).stats().triangles;
                if (t > w.busiest_triangles[f]) {
                    w.busiest_triangles[f] = t;
                    w.busiest[f] = views[i];
                    w.busiest_index[f] = i;
                }
            }
        }
    } catch (const std::exception& e) {
        w.error = e.what();
        w.house.reset();
        return false;
    }
    return true;
}

bool open_bare() {
    Windows& w = windows();
    if (w.bare)
        return true;
    if (!w.error.empty())
        return false;
    try {
        w.bare = bare_engine();
        for (int i = 0; i < 10; ++i)
            w.bare->frame(k_dt);
    } catch (const std::exception& e) {
        w.error = e.what();
        return false;
    }
    return true;
}

void report(benchmark::State& state, pk::Engine& e) {
    const pk::RenderStats& s = renderer_of(e).stats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.draw_calls;
    // Where the draws go: the main pass (merged buffers and single renderers), the depth prepass, the sun's
    // map; and how many renderers were drawn one by one.
    state.counters["main_draws"] = s.mesh_draw_calls;
    state.counters["prepass_draws"] = s.prepass_draw_calls;
    state.counters["shadow_draws"] = s.shadow_draw_calls;
    state.counters["singles"] = s.single_objects;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    if (s.gl_errors)
        state.SkipWithError("GL errors while drawing");
}

void BM_render_clear_and_swap(benchmark::State& state) {
    if (!open_bare()) {
        state.SkipWithError(windows().error.c_str());
        return;
    }
    for (auto _ : state)
        windows().bare->frame(k_dt);
    report(state, *windows().bare);
}

// Busiest view of floor `range(0)` (0 ground, 1 first, 2 top); 3 is the outside view.
void BM_render_house_view(benchmark::State& state) {
    if (!open_house()) {
        state.SkipWithError(windows().error.c_str());
        return;
    }
    const auto f = static_cast<size_t>(state.range(0));
    pk::Engine& e = *windows().house;
    place(e, f < k_floor_y.size() ? windows().busiest[f] : k_outside);
    // PK_BENCH_SHOTS=DIR keeps a picture of each view measured, to see what the figure stands for.
    if (const char* dir = std::getenv("PK_BENCH_SHOTS")) {
        const std::string file = "house_view_" + std::to_string(f) + ".png";
        renderer_of(e).request_screenshot(std::filesystem::path(dir) / file, 0);
    }
    set_render_scale(e, 100);
    for (int i = 0; i < 3; ++i)
        e.frame(k_dt);
    // The label names the candidate too: with culling, which view is busiest can change.
    state.SetLabel(f < k_floor_y.size() ? std::string(k_floor_names[f]) + " floor, view " +
                                              std::to_string(windows().busiest_index[f])
                                        : "outside");
    for (auto _ : state)
        e.frame(k_dt);
    report(state, e);
}

// The same view with the render scale adaptive, timed once the scale has settled; the label and the
// "scale" counter give the percent it settled at.
void BM_render_house_adaptive(benchmark::State& state) {
    if (!open_house()) {
        state.SkipWithError(windows().error.c_str());
        return;
    }
    const auto f = static_cast<size_t>(state.range(0));
    pk::Engine& e = *windows().house;
    place(e, f < k_floor_y.size() ? windows().busiest[f] : k_outside);
    set_render_scale(e, 0);
    // Three seconds of frames to settle: it changes at most a step every quarter second.
    for (int i = 0; i < 180; ++i)
        e.frame(k_dt);
    for (auto _ : state)
        e.frame(k_dt);
    report(state, e);
    const int scale = renderer_of(e).stats().scale_percent;
    state.counters["scale"] = scale;
    state.SetLabel(std::string(f < k_floor_y.size() ? k_floor_names[f] + std::string(" floor") : "outside") +
                   ", scale " + std::to_string(scale) + "%");
    set_render_scale(e, 100);
}

// The ground floor's busiest view with the house copied state.range(0) times along +X.
void BM_render_houses(benchmark::State& state) {
    if (!open_house()) {
        state.SkipWithError(windows().error.c_str());
        return;
    }
    Windows& w = windows();
    const int copies = static_cast<int>(state.range(0));
    if (w.copies_count != copies) {
        if (w.copies)
            w.copies->shutdown();
        w.copies.reset();
        try {
            w.copies = game_engine();
            w.copies->scenes().add_scene_text("bench_houses", house_scene(copies));
            w.copies->load_scene("bench_houses");
        } catch (const std::exception& ex) {
            state.SkipWithError(ex.what());
            return;
        }
        w.copies_count = copies;
        set_render_scale(*w.copies, 100);
    }
    pk::Engine& e = *w.copies;
    place(e, w.busiest[0]);
    for (int i = 0; i < 10; ++i)
        e.frame(k_dt);
    for (auto _ : state)
        e.frame(k_dt);
    report(state, e);
    state.counters["merged_objects"] = renderer_of(e).stats().merged_objects;
    state.counters["rooms_seen"] = renderer_of(e).stats().rooms_seen;
}

// From nothing to the main menu's first frame: window, GL context, every module, the scene loaded.
void BM_startup_main_menu(benchmark::State& state) {
    for (auto _ : state) {
        try {
            auto engine = game_engine();
            engine->load_scene("main_menu");
            engine->frame(k_dt);
            engine->shutdown();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}

// The floor of start-up: a bare window with a GL context, shown for one frame.
void BM_startup_bare_window(benchmark::State& state) {
    for (auto _ : state) {
        try {
            auto engine = bare_engine();
            engine->frame(k_dt);
            engine->shutdown();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}

BENCHMARK(BM_render_clear_and_swap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_render_house_view)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_render_house_adaptive)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_render_houses)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_startup_main_menu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_startup_bare_window)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The windows close before the platform layer's own statics go.
    Windows& w = windows();
    if (w.copies)
        w.copies->shutdown();
    w.copies.reset();
    if (w.house)
        w.house->shutdown();
    if (w.bare)
        w.bare->shutdown();
    w.house.reset();
    w.bare.reset();
    benchmark::Shutdown();
    return 0;
}
