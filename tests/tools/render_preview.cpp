// render_preview: renders one scene in a real window and writes a PNG of it, for looking at scenes while
// the renderer changes.
//   render_preview DATA_DIR SCENE OUT.png [--at SECONDS] [--gles] [--size WxH] [--time FRAMES]
// --time also draws that many frames first and prints their mean wall-clock time.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/render/render.hpp"
#include "platform/render/renderer.hpp"
#include "platform/store/progress_store.hpp"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: render_preview DATA_DIR SCENE OUT.png [--at SECONDS] [--gles] [--size WxH] "
                     "[--time FRAMES]\n");
        return 2;
    }
    try {
        pk::RenderConfig cfg;
        cfg.headless = false;
        cfg.vsync = false;
        cfg.screenshot = argv[3];
        cfg.screenshot_at = {0.1};
        int timed = 0;
        for (int i = 4; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--gles")
                cfg.force_gles = true;
            else if (a == "--time" && i + 1 < argc)
                timed = std::atoi(argv[++i]);
            else if (a == "--at" && i + 1 < argc)
                cfg.screenshot_at = {std::atof(argv[++i])};
            else if (a == "--size" && i + 1 < argc &&
                     std::sscanf(argv[++i], "%dx%d", &cfg.width, &cfg.height) == 2) {
            } else {
                std::fprintf(stderr, "render_preview: unknown option '%s'\n", a.c_str());
                return 2;
            }
        }
        pk::Engine engine(argv[1], pk::make_memory_store());
        pk::register_render_components(engine.registry());
        pk::install_renderer(engine, cfg);
        engine.begin_run(1);
        engine.load_scene(argv[2]);
        // The whole window's frame, whatever the machine's load (the game's own default is adaptive).
        engine.scene()->module<pk::Renderer>()->set_player_choices(100, true);
        if (timed > 0) {
            auto* renderer = engine.scene()->module<pk::Renderer>();
            renderer->request_screenshot(*cfg.screenshot, 1e30);  // not before the timed frames are done
            for (int i = 0; i < 5; ++i)
                engine.frame(1.0 / 60.0);
            // CPU time of all threads too: software GL's work, unlike wall time, hardly depends on machine
            // load.
            auto cpu = [] {
                rusage u{};
                getrusage(RUSAGE_SELF, &u);
                return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                       static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
            };
            auto start = std::chrono::steady_clock::now();
            double cpu_start = cpu();
            for (int i = 0; i < timed; ++i)
                engine.frame(1.0 / 60.0);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("%.3f ms a frame (%.3f ms of CPU) over %d frames\n", ms / timed,
                        (cpu() - cpu_start) / timed, timed);
            renderer->request_screenshot(*cfg.screenshot, 0);
        }
        for (int i = 0; i < 100000 && !engine.quit_requested(); ++i)
            engine.frame(1.0 / 60.0);
        auto* r = engine.scene()->module<pk::Renderer>();
        const auto& s = r->stats();
        std::printf(
            "%s\ndraw calls %d (meshes %d, shadow %d), merged %d in %d batches, single %d, triangles %ld, "
            "GL errors %d\n",
            r->describe().c_str(), s.draw_calls, s.mesh_draw_calls, s.shadow_draw_calls, s.merged_objects,
            s.merged_batches, s.single_objects, s.triangles, s.gl_errors);
        engine.shutdown();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_preview: %s\n", e.what());
        return 1;
    }
}
