// prankster: the game's entry point. Parses the command line, opens the progress store, puts the run
// together and drives frames until the game quits or the asked game time has passed.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "flow/keys.hpp"
#include "main/autoplay.hpp"
#include "main/bootstrap.hpp"
#include "main/options.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/error.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/settings.hpp"

namespace {

int run(const pk::Options& opt, const char* argv0) {
    std::filesystem::path save_dir = opt.data_dir ? *opt.data_dir : pk::default_save_dir();
    std::vector<std::string> early_warnings;
    auto store = pk::open_sqlite_store(save_dir, [&](const std::string& w) {
        std::fprintf(stderr, "prankster: %s\n", w.c_str());
        early_warnings.push_back(w);
    });
    if (opt.store_dump) {
        for (auto& [k, v] : store->entries()) std::printf("%s=%d\n", k.c_str(), v);
        return 0;
    }

    const std::filesystem::path game_data = opt.game_data ? *opt.game_data : pk::default_data_dir(argv0);
    const pk::Settings settings = pk::Settings::load(opt.settings ? *opt.settings : game_data / "settings.json");
    pk::Engine engine(game_data, std::move(store));
    if (opt.log_file) engine.log().open_file(*opt.log_file);
    if (opt.headless) engine.app().set_url_opener([&engine](const std::string& url) {
        engine.log().line("open " + url);
        return true;
    });
    pk::register_all_components(engine.registry());
    pk::BootConfig boot;
    boot.headless = opt.headless;
    boot.seed = opt.seed;
    boot.settings = &settings;
    boot.vsync = !opt.no_vsync;
    boot.screenshot = opt.screenshot;
    boot.screenshot_at = opt.screenshot_at.value_or(0);
    boot.record = opt.record;
    boot.replay = opt.replay;
    boot.nav_cache = save_dir / "navcache";
    pk::install_services(engine, boot);
    engine.begin_run(opt.seed);
    // The early warnings were printed already; the log file still gets them.
    engine.log().set_stderr(false);
    for (auto& w : early_warnings) engine.log().warning(w);
    engine.log().set_stderr(true);

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    // One frame of the main loop: real time in a window, the fixed step headless.
    auto step = [&] {
        double dt = opt.dt;
        if (!opt.headless) {
            auto now = clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.frame(dt);
        if (!opt.headless) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };

    if (opt.autoplay || opt.autoplay_reckless) {
        // The autopilot plays one level, or all ten in order with --campaign.
        pk::AutoplayDriver driver(engine, game_data, opt.autoplay_reckless);
        std::vector<std::pair<int, int>> levels;
        if (opt.campaign) {
            for (int m = 1; m <= 3; ++m)
                for (int l = 1; l <= keys::levels_in_mode(m); ++l) levels.emplace_back(m, l);
        } else if (opt.mode) {
            levels.emplace_back(opt.mode, opt.level);
        } else {
            throw pk::EngineError("--autoplay needs --mode M --level L or --campaign");
        }
        int completed = 0, attempts = 0;
        for (int round = 0; round < opt.repeat; ++round) {
            for (auto [m, l] : levels) {
                driver.start_level(m, l);
                std::optional<pk::LevelResult> r;
                while (!r && !engine.quit_requested()) {
                    step();
                    r = driver.poll();
                    if (!r && opt.seconds && engine.clock().time() >= *opt.seconds) break;
                }
                if (!r) break;
                ++attempts;
                completed += r->complete ? 1 : 0;
                std::printf("%s\n", pk::format_result(*r).c_str());
                std::fflush(stdout);
            }
        }
        // A screenshot asked for a moment after the last level end: keep the game running until it is taken.
        if (opt.screenshot)
            while (!engine.quit_requested()) step();
        if (opt.campaign) {
            std::printf("total: levels=%d complete=%d coins=%d stars=%d time=%.1f\n", attempts, completed,
                        engine.store().get(keys::TotalCash), engine.store().get(keys::TotalStars),
                        engine.clock().time());
        }
        engine.shutdown();
        const int expected = static_cast<int>(levels.size()) * opt.repeat;
        return completed == expected ? 0 : 1;
    }

    std::string first = "main_menu";
    if (opt.scene) {
        first = *opt.scene;
    } else if (opt.mode) {
        engine.store().set(keys::SelectMode, opt.mode);
        engine.store().set(keys::SelectLevel, opt.level);
        first = "game_play";
    }
    engine.load_scene(first);
    while (!engine.quit_requested()) {
        step();
        if (opt.seconds && engine.clock().time() >= *opt.seconds) break;
    }
    engine.shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    pk::Options opt;
    try {
        opt = pk::parse_options(argc, argv);
    } catch (const pk::UsageError& e) {
        std::fprintf(stderr, "prankster: %s\nTry 'prankster --help'.\n", e.what());
        return 2;
    }
    if (opt.help) {
        std::fputs(pk::usage_text().c_str(), stdout);
        return 0;
    }
    try {
        return run(opt, argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prankster: %s\n", e.what());
        return 1;
    }
}
