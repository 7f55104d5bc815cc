// prankster: the game's entry point. Parses the command line, opens the progress store, puts the run
// together and drives frames until the game quits or the asked game time has passed.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "flow/keys/keys.hpp"
#include "main/autoplay.hpp"
#include "main/bootstrap.hpp"
#include "main/options.hpp"
#include "platform/base/error.hpp"
#include "platform/base/printable.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/settings.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

// --press: each button in turn, as soon as it is on screen and pressable, a moment after the one before.
class ButtonPresser {
public:
    ButtonPresser(pk::Engine& engine, std::vector<std::string> paths)
        : engine_(engine), paths_(std::move(paths)) {}
    void poll() {
        if (next_ >= paths_.size() || engine_.clock().time() < not_before_ || !engine_.scene())
            return;
        auto* ui = engine_.scene()->module<pk::UiSystem>();
        pk::SceneObject* o = engine_.scene()->find_path(paths_[next_]);
        if (!ui || !o || !ui->press_button(*o))
            return;
        engine_.log().line("press " + paths_[next_]);
        ++next_;
        not_before_ = engine_.clock().time() + 0.3;
    }

private:
    pk::Engine& engine_;
    std::vector<std::string> paths_;
    size_t next_ = 0;
    double not_before_ = 0;
};

int run(const pk::Options& opt, const char* argv0) {
    std::filesystem::path save_dir = opt.data_dir ? *opt.data_dir : pk::default_save_dir();
    std::vector<std::string> early_warnings;
    auto shared = pk::open_sqlite_store(save_dir, [&](const std::string& w) {
        std::fprintf(stderr, "prankster: %s\n", w.c_str());
        early_warnings.push_back(w);
    });
    // The mode and level being played are this copy's own: a second copy of the game on the same folder
    // picking another level does not change the level this one plays, pays or unlocks.
    auto store = pk::keep_keys_local(std::move(shared),
                                     {std::string(keys::SelectMode), std::string(keys::SelectLevel)});
    if (opt.store_dump) {
        for (auto& [k, v] : store->entries())
            std::printf("%s=%d\n", pk::printable(k).c_str(), v);
        return 0;
    }

    const std::filesystem::path game_data = opt.game_data ? *opt.game_data : pk::default_data_dir(argv0);
    const pk::Settings settings =
        pk::Settings::load(opt.settings ? *opt.settings : game_data / "settings.json");
    pk::Engine engine(game_data, std::move(store));
    if (opt.log_file)
        engine.log().open_file(*opt.log_file);
    if (opt.headless)
        engine.app().set_url_opener([&engine](const std::string& url) {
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
    if (opt.window_size) {
        boot.width = opt.window_size->first;
        boot.height = opt.window_size->second;
    }
    // Stored before the services start, so they read them as they would at any start.
    for (const auto& [key, value] : opt.player_settings)
        engine.store().set(key, value);
    pk::install_services(engine, boot);
    engine.begin_run(opt.seed);
    // The early warnings were printed already; the log file still gets them.
    engine.log().set_stderr(false);
    for (auto& w : early_warnings)
        engine.log().warning(w);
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
        if (!opt.headless)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };

    if ((opt.autoplay || opt.autoplay_reckless) && opt.campaign) {
        // The campaign starts at the main menu and reaches each level through the menus, round after round.
        std::vector<pk::CampaignLevel> levels = pk::campaign_levels();
        if (opt.campaign_levels)
            levels.resize(static_cast<size_t>(*opt.campaign_levels));
        pk::CampaignDriver driver(engine, game_data, opt.autoplay_reckless, levels, opt.repeat);
        driver.begin();
        while (!driver.done() && !engine.quit_requested()) {
            step();
            if (auto r = driver.poll()) {
                std::printf("%s\n", pk::format_result(*r).c_str());
                std::fflush(stdout);
            }
            if (opt.seconds && engine.clock().time() >= *opt.seconds)
                break;
        }
        if (opt.screenshot)
            while (!engine.quit_requested())
                step();
        std::printf("total: levels=%d complete=%d coins=%d stars=%d time=%.1f rounds=%d\n",
                    driver.attempted(), driver.completed(), engine.store().get(keys::TotalCash),
                    engine.store().get(keys::TotalStars), engine.clock().time(), driver.rounds_done());
        engine.shutdown();
        const int expected = static_cast<int>(levels.size()) * opt.repeat;
        return driver.completed() == expected ? 0 : 1;
    }

    if (opt.autoplay || opt.autoplay_reckless) {
        // The autopilot plays one level, straight in "game_play", --repeat times.
        pk::AutoplayDriver driver(engine, game_data, opt.autoplay_reckless);
        if (!opt.mode)
            throw pk::EngineError("--autoplay needs --mode M --level L or --campaign");
        int completed = 0;
        for (int round = 0; round < opt.repeat; ++round) {
            driver.start_level(opt.mode, opt.level);
            std::optional<pk::LevelResult> r;
            while (!r && !engine.quit_requested()) {
                step();
                r = driver.poll();
                if (!r && opt.seconds && engine.clock().time() >= *opt.seconds)
                    break;
            }
            if (!r)
                break;
            completed += r->complete ? 1 : 0;
            std::printf("%s\n", pk::format_result(*r).c_str());
            std::fflush(stdout);
        }
        // A screenshot asked for a moment after the last level end: keep the game running until it is taken.
        if (opt.screenshot)
            while (!engine.quit_requested())
                step();
        engine.shutdown();
        return completed == opt.repeat ? 0 : 1;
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
    ButtonPresser presser(engine, opt.press);
    while (!engine.quit_requested()) {
        step();
        presser.poll();
        if (opt.seconds && engine.clock().time() >= *opt.seconds)
            break;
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
