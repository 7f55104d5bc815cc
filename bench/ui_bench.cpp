// Costs of the user interface per frame: laying out text that a typewriter grows by one character, and
// a whole frame's layout, presses and draw list for a menu of many buttons with labels over a 3D scene of
// plain objects.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/ui.hpp"

namespace {

const std::string k_briefing =
    "Sneak into the kitchen, find the mouse trap under the sink and set it in front of the fridge before "
    "the teacher comes back from the garden. Stay out of her sight and use the stairs when she is near.";

// Lays out one more character of the briefing every iteration, as the typewriter does.
void BM_TypewriterLayout(benchmark::State& state) {
    pk::UiFonts fonts;
    fonts.set_paths(pk::UiSystem::font_path(), pk::UiSystem::bold_font_path());
    fonts.load();
    size_t n = 0;
    for (auto _ : state) {
        n = n % k_briefing.size() + 1;
        auto block = fonts.layout(std::string_view(k_briefing).substr(0, n), pk::FontFace::regular, 36, 1400,
                                  1400, pk::UiAlign::left);
        benchmark::DoNotOptimize(block.glyphs.data());
    }
    state.counters["chars"] = static_cast<double>(k_briefing.size());
}
BENCHMARK(BM_TypewriterLayout);

std::unique_ptr<pk::Engine> make_menu(int buttons, int world_objects) {
    auto e = std::make_unique<pk::Engine>(PK_SOURCE_DIR "/tests/data", pk::make_memory_store());
    e->log().set_stderr(false);
    pk::register_ui_components(e->registry());
    auto& in = pk::install_input(*e, {});
    in.set_provider(std::make_unique<pk::QueuedInput>());
    pk::install_ui(*e, {});
    e->begin_run(1);
    std::string json = R"({"objects": [{"name": "canvas", "components": [{"type": "Canvas"}], "children": [)";
    for (int i = 0; i < buttons; ++i) {
        json +=
            std::string(i ? "," : "") + R"({"name": "b)" + std::to_string(i) +
            R"(", "components": [{"type": "Button", "anchor": "top_left", "pos": [)" +
            std::to_string(40 + (i % 6) * 300) + ", " + std::to_string(40 + (i / 6) * 130) +
            R"(]}], "children": [{"name": "label", "components": [{"type": "Text", "anchor": "stretch", "size": [0, 0],
                "text": "Level )" +
            std::to_string(i + 1) + R"("}]}]})";
    }
    json +=
        R"(]}, {"name": "typed", "components": [{"type": "Text", "anchor": "bottom", "size": [1400, 300], "text": ""}]})";
    for (int i = 0; i < world_objects; ++i)
        json += R"(, {"name": "prop", "children": [{"name": "part"}]})";
    json += "]}";
    e->scenes().add_scene_text("menu", json);
    e->load_scene("menu");
    return e;
}

// One frame of a menu with 30 labelled buttons, a text typed one character per frame, and 500 world objects.
void BM_MenuFrame(benchmark::State& state) {
    auto e = make_menu(30, 500);
    auto* typed = e->scene()->find("typed")->get<pk::Text>();
    size_t n = 0;
    for (auto _ : state) {
        n = n % k_briefing.size() + 1;
        typed->set_text(k_briefing.substr(0, n));
        e->frame(1.0 / 60.0);
    }
    auto* ui = e->scene()->module<pk::UiSystem>();
    state.counters["quads"] = static_cast<double>(ui->draw_list().quads.size());
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
