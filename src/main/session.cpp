#include "main/session.hpp"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "flow/keys/keys.hpp"
#include "main/autoplay.hpp"
#include "main/bootstrap.hpp"
#include "platform/base/error.hpp"
#include "platform/base/printable.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/settings.hpp"
#include "platform/store/synced_store.hpp"
#include "platform/ui/ui_system.hpp"

#if defined(__EMSCRIPTEN__)
#include "platform/app/web_page.hpp"
#endif

namespace pk {

namespace {

std::filesystem::path save_dir_of(const Options& opt) {
    return opt.data_dir ? *opt.data_dir : default_save_dir();
}

// The store of the save folder, `warn` told of anything moved aside or mended.
std::unique_ptr<ProgressStore> open_store(const Options& opt,
                                          const std::function<void(const std::string&)>& warn) {
    auto shared = open_sqlite_store(save_dir_of(opt), warn);
    // The mode and level being played are this copy's own: a second copy of the game on the same folder
    // picking another level does not change the level this one plays, pays or unlocks.
    return keep_keys_local(std::move(shared),
                           {std::string(keys::SelectMode), std::string(keys::SelectLevel)});
}

// --press: each button in turn, as soon as it is on screen and pressable, a moment after the one before.
class ButtonPresser {
public:
    ButtonPresser(Engine& engine, std::vector<std::string> paths)
        : engine_(engine), paths_(std::move(paths)) {}
    void poll() {
        if (next_ >= paths_.size() || engine_.clock().time() < not_before_ || !engine_.scene())
            return;
        auto* ui = engine_.scene()->module<UiSystem>();
        SceneObject* o = engine_.scene()->find_path(paths_[next_]);
        if (!ui || !o || !ui->press_button(*o))
            return;
        engine_.log().line("press " + paths_[next_]);
        ++next_;
        not_before_ = engine_.clock().time() + 0.3;
    }

private:
    Engine& engine_;
    std::vector<std::string> paths_;
    size_t next_ = 0;
    double not_before_ = 0;
};

// What every kind of run shares: the engine with its services and the frame step.
class BasicSession : public Session {
public:
    BasicSession(const Options& opt, const std::filesystem::path& game_data)
        : opt_(opt), game_data_(game_data) {
        const std::filesystem::path save_dir = save_dir_of(opt);
        std::vector<std::string> early_warnings;
        auto store = open_store(opt, [&](const std::string& w) {
            std::fprintf(stderr, "prankster: %s\n", w.c_str());
            early_warnings.push_back(w);
        });
#if defined(__EMSCRIPTEN__)
        // The page's saves folder lives in memory; each committed write starts its copy to IndexedDB.
        store = make_synced_store(std::move(store), [] { web::persist_saves(); });
#endif
        settings_.emplace(Settings::load(opt.settings ? *opt.settings : game_data / "settings.json"));
        engine_ = std::make_unique<Engine>(game_data, std::move(store));
        Engine& engine = *engine_;
        if (opt.log_file)
            engine.log().open_file(*opt.log_file);
        if (opt.headless)
            engine.app().set_url_opener([&engine](const std::string& url) {
                engine.log().line("open " + url);
                return true;
            });
        register_all_components(engine.registry());
        BootConfig boot;
        boot.headless = opt.headless;
        boot.seed = opt.seed;
        boot.settings = &*settings_;
        boot.vsync = !opt.no_vsync;
        boot.screenshot = opt.screenshot;
        boot.screenshot_at = opt.screenshot_at;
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
        install_services(engine, boot);
        engine.begin_run(opt.seed);
        // The early warnings were printed already; the log file still gets them.
        engine.log().set_stderr(false);
        for (auto& w : early_warnings)
            engine.log().warning(w);
        engine.log().set_stderr(true);
        last_ = clock::now();
    }

protected:
    using clock = std::chrono::steady_clock;

    // One frame of the engine: real time in a window, the fixed step headless.
    void step() {
        double dt = opt_.dt;
        if (!opt_.headless) {
            const auto now = clock::now();
            dt = std::chrono::duration<double>(now - last_).count();
            last_ = now;
        }
        engine_->frame(dt);
#if !defined(__EMSCRIPTEN__)
        // The browser paces frames itself; a desktop window without vsync would spin.
        if (!opt_.headless)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
    }
    bool out_of_time() const {
        return opt_.seconds && engine_->clock().time() >= *opt_.seconds;
    }
    bool quit() const {
        return engine_->quit_requested();
    }
    // After the run proper: keeps going until an asked-for screenshot has been taken (the game then quits).
    bool linger() {
        if (!opt_.screenshot || quit())
            return false;
        step();
        return true;
    }

    Options opt_;
    std::filesystem::path game_data_;
    std::optional<Settings> settings_;
    std::unique_ptr<Engine> engine_;
    clock::time_point last_;
};

// The campaign starts at the main menu and reaches each level through the menus, round after round.
class CampaignSession final : public BasicSession {
public:
    CampaignSession(const Options& opt, const std::filesystem::path& game_data)
        : BasicSession(opt, game_data), levels_(campaign_levels()) {
        if (opt.campaign_levels)
            levels_.resize(static_cast<size_t>(*opt.campaign_levels));
        driver_ = std::make_unique<CampaignDriver>(*engine_, game_data_, opt.autoplay_reckless, levels_,
                                                   opt.repeat);
        driver_->begin();
    }

    bool frame() override {
        if (playing_ && (driver_->done() || quit()))
            playing_ = false;
        if (!playing_)
            return linger();
        step();
        if (auto r = driver_->poll()) {
            std::printf("%s\n", format_result(*r).c_str());
            std::fflush(stdout);
        }
        if (out_of_time())
            playing_ = false;
        return true;
    }

    int finish() override {
        std::printf("total: levels=%d complete=%d coins=%d stars=%d time=%.1f rounds=%d\n",
                    driver_->attempted(), driver_->completed(), engine_->store().get(keys::TotalCash),
                    engine_->store().get(keys::TotalStars), engine_->clock().time(), driver_->rounds_done());
        std::fflush(stdout);
        const int completed = driver_->completed();
        engine_->shutdown();
        const int expected = static_cast<int>(levels_.size()) * opt_.repeat;
        return completed == expected ? 0 : 1;
    }

private:
    std::vector<CampaignLevel> levels_;
    std::unique_ptr<CampaignDriver> driver_;
    bool playing_ = true;
};

// The autopilot plays one level, straight in "game_play", --repeat times.
class AutoplaySession final : public BasicSession {
public:
    AutoplaySession(const Options& opt, const std::filesystem::path& game_data)
        : BasicSession(opt, game_data), driver_(*engine_, game_data_, opt.autoplay_reckless) {
        if (!opt.mode)
            throw EngineError("--autoplay needs --mode M --level L or --campaign");
    }

    bool frame() override {
        if (playing_ && !level_started_) {
            if (round_ == opt_.repeat) {
                playing_ = false;
            } else {
                driver_.start_level(opt_.mode, opt_.level);
                level_started_ = true;
            }
        }
        if (playing_ && quit())
            playing_ = false;
        if (!playing_)
            return linger();
        step();
        if (auto r = driver_.poll()) {
            completed_ += r->complete ? 1 : 0;
            std::printf("%s\n", format_result(*r).c_str());
            std::fflush(stdout);
            ++round_;
            level_started_ = false;
        } else if (out_of_time()) {
            playing_ = false;
        }
        return true;
    }

    int finish() override {
        engine_->shutdown();
        return completed_ == opt_.repeat ? 0 : 1;
    }

private:
    AutoplayDriver driver_;
    int round_ = 0, completed_ = 0;
    bool level_started_ = false, playing_ = true;
};

// A person plays: the main menu, the asked scene, or straight into the asked level.
class PlaySession final : public BasicSession {
public:
    PlaySession(const Options& opt, const std::filesystem::path& game_data)
        : BasicSession(opt, game_data), presser_(*engine_, opt.press) {
        std::string first = "main_menu";
        if (opt.scene) {
            first = *opt.scene;
        } else if (opt.mode) {
            engine_->store().set(keys::SelectMode, opt.mode);
            engine_->store().set(keys::SelectLevel, opt.level);
            first = "game_play";
        }
        engine_->load_scene(first);
    }

    bool frame() override {
        if (quit())
            return false;
        step();
        presser_.poll();
        return !out_of_time();
    }

    int finish() override {
        engine_->shutdown();
        return 0;
    }

private:
    ButtonPresser presser_;
};

}  // namespace

std::unique_ptr<Session> make_session(const Options& opt, const std::filesystem::path& game_data) {
    if ((opt.autoplay || opt.autoplay_reckless) && opt.campaign)
        return std::make_unique<CampaignSession>(opt, game_data);
    if (opt.autoplay || opt.autoplay_reckless)
        return std::make_unique<AutoplaySession>(opt, game_data);
    return std::make_unique<PlaySession>(opt, game_data);
}

int dump_store(const Options& opt) {
    auto store = open_sqlite_store(
        save_dir_of(opt), [](const std::string& w) { std::fprintf(stderr, "prankster: %s\n", w.c_str()); });
    for (auto& [k, v] : store->entries())
        std::printf("%s=%d\n", k.c_str(), v);
    return 0;
}

}  // namespace pk
