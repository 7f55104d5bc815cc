// prankster: the game's entry point. Parses the command line, opens the progress store, puts the run
// together and drives frames until the game quits or the asked game time has passed.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "flow/keys.hpp"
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

    std::string first = "main_menu";
    if (opt.scene) {
        first = *opt.scene;
    } else if (opt.mode) {
        engine.store().set(keys::SelectMode, opt.mode);
        engine.store().set(keys::SelectLevel, opt.level);
        first = "game_play";
    }
    engine.load_scene(first);

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!engine.quit_requested()) {
        double dt = opt.dt;
        if (!opt.headless) {
            // Windowed: real time, at most ~60 frames a second while nothing paces the frames.
            auto now = clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.frame(dt);
        if (opt.seconds && engine.clock().time() >= *opt.seconds) break;
        if (opt.seconds && opt.headless && engine.clock().time_scale() <= 0) break;
        if (!opt.headless) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
