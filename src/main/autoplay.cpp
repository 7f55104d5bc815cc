#include "main/autoplay.hpp"

#include <cstdio>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "interaction/camera_raycast.hpp"
#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input_module.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/ui_locator.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/widgets.hpp"

namespace pk {

namespace {

// The level end lets its panel start and pay for this long before the result is read.
constexpr double k_level_end_settle = 0.5;

// Where the menus keep what a player taps on the way into a level ("main_menu" and "level_end").
constexpr const char* k_play_button = "/menu_canvas/main_menu_panel/play_btn";
constexpr const char* k_level_selection = "/menu_canvas/level_Selection";
constexpr const char* k_next_button = "/canvas/level_complete/card/next_btn";
constexpr const char* k_home_button = "/canvas/level_complete/card/menu_btn";
// Windows that may cover the menu on arrival, with the control a player closes each by: a playing video
// card, the daily bonus pop-up and window, and the video offers.
constexpr const char* k_menu_covers[] = {
    "/ads/ad_canvas/video_card/close",
    "/popup_canvas/daily_pop_up/window/ok_btn",
    "/popup_canvas/daily_reward/window/close_btn",
    "/popup_canvas/watch_video_panel/window/close_btn",
    "/popup_canvas/watch_video_popUp/window/close_btn",
};

std::string mode_button(int mode) {
    return "/menu_canvas/mode_Selection/mode_" + std::to_string(mode) + "_btn";
}
std::string level_slot(int mode, int level) {
    return std::string(k_level_selection) + "/mode_" + std::to_string(mode) + "/slot_" +
           std::to_string(level);
}

InputModule& input_of(Engine& engine) {
    auto& modules = engine.context().module_by_type;
    auto it = modules.find(typeid(InputModule));
    if (it == modules.end())
        throw EngineError("autoplay needs the input module");
    return *static_cast<InputModule*>(it->second);
}

// The result as the level end shows it: complete or caught, and the coins paid.
void read_level_end(LevelResult& r) {
    r.complete = n_level_handeling::level_handeling::is_complete;
    r.coins = r.complete ? n_level_handeling::level_handeling::i_score : 0;
    if (!r.complete)
        r.reason = "caught";
}

void print_line(const std::string& line) {
    std::printf("%s\n", line.c_str());
}

// The result of the attempt at `r`'s level once it has ended: the level end loaded and settled, the
// autopilot failed, or the time limit passed; nothing while it runs. `end_seen` keeps when the level end was
// first seen.
std::optional<LevelResult> judge_attempt(Engine& engine, const Autopilot* pilot, double started,
                                         double& end_seen, double limit, LevelResult r) {
    const double now = engine.clock().time();
    r.seconds = now - started;
    r.stars = camera_raycast::i_stars;
    Scene* scene = engine.scene();
    if (scene && scene->name() == "level_end") {
        if (end_seen < 0)
            end_seen = now;
        if (now - end_seen < k_level_end_settle)
            return std::nullopt;
        r.seconds = end_seen - started;
        read_level_end(r);
    } else if (pilot && pilot->failed()) {
        r.reason = pilot->failure();
    } else if (r.seconds > limit) {
        r.reason = "no level end after " + std::to_string(static_cast<int>(limit)) + " s";
    } else {
        return std::nullopt;
    }
    return r;
}

}  // namespace

std::string format_result(const LevelResult& r) {
    char b[256];
    if (r.complete)
        std::snprintf(b, sizeof b, "result: complete mode=%d level=%d coins=%d stars=%d time=%.1f", r.mode,
                      r.level, r.coins, r.stars, r.seconds);
    else
        std::snprintf(b, sizeof b, "result: failed mode=%d level=%d stars=%d time=%.1f reason=%s", r.mode,
                      r.level, r.stars, r.seconds, r.reason.c_str());
    return b;
}

std::filesystem::path walkthrough_file(const std::filesystem::path& game_data, int mode, int level,
                                       bool reckless) {
    const std::string name = "m" + std::to_string(mode) + "l" + std::to_string(level);
    const std::filesystem::path dir = game_data / "walkthroughs";
    if (reckless && std::filesystem::exists(dir / (name + "_reckless.json")))
        return dir / (name + "_reckless.json");
    return dir / (name + ".json");
}

AutoplayDriver::AutoplayDriver(Engine& engine, std::filesystem::path game_data, bool reckless)
    : engine_(engine), game_data_(std::move(game_data)), reckless_(reckless) {}

void AutoplayDriver::start_level(int mode, int level) {
    mode_ = mode;
    level_ = level;
    InputModule& input = input_of(engine_);
    auto pilot = std::make_unique<Autopilot>();
    pilot_ = pilot.get();
    load_walkthrough(*pilot, walkthrough_file(game_data_, mode, level, reckless_));
    pilot->set_reporter(print_line);
    pilot->set_button_locator(ui_button_locator());
    input.set_provider(std::move(pilot));
    engine_.store().set(keys::SelectMode, mode);
    engine_.store().set(keys::SelectLevel, level);
    // At once, between frames: the walkthrough's first step must meet "game_play", not the level end of the
    // attempt before.
    engine_.load_scene("game_play");
    started_ = engine_.clock().time();
    end_seen_ = -1;
    running_ = true;
}

std::optional<LevelResult> AutoplayDriver::poll() {
    if (!running_)
        return std::nullopt;
    LevelResult at;
    at.mode = mode_;
    at.level = level_;
    std::optional<LevelResult> r = judge_attempt(engine_, pilot_, started_, end_seen_, limit_, at);
    if (r)
        running_ = false;
    return r;
}

std::vector<CampaignLevel> campaign_levels() {
    std::vector<CampaignLevel> out;
    for (int m = 1; keys::levels_in_mode(m) > 0; ++m)
        for (int l = 1; l <= keys::levels_in_mode(m); ++l)
            out.push_back({m, l});
    return out;
}

CampaignDriver::CampaignDriver(Engine& engine, std::filesystem::path game_data, bool reckless,
                               std::vector<CampaignLevel> levels, int rounds)
    : engine_(engine),
      game_data_(std::move(game_data)),
      reckless_(reckless),
      levels_(std::move(levels)),
      rounds_(rounds),
      report_(print_line) {
    if (levels_.empty())
        throw EngineError("a campaign needs at least one level");
    if (rounds_ < 1)
        throw EngineError("a campaign needs at least one round, got " + std::to_string(rounds_));
}

CampaignDriver::~CampaignDriver() = default;

Autopilot& CampaignDriver::new_pilot() {
    auto pilot = std::make_unique<Autopilot>();
    pilot_ = pilot.get();
    pilot->set_reporter(report_);
    pilot->set_button_locator(ui_button_locator());
    input_of(engine_).set_provider(std::move(pilot));
    return *pilot_;
}

void CampaignDriver::menu_steps(Autopilot& pilot) const {
    const CampaignLevel& t = target();
    // The menu comes after its loading screen.
    pilot.wait_shown(k_play_button, 30);
    for (const char* close : k_menu_covers)
        pilot.tap_if_shown(close);
    pilot.tap(k_play_button);
    pilot.wait_shown(mode_button(t.mode), 10);
    pilot.tap(mode_button(t.mode));
    const std::string button = level_slot(t.mode, t.level) + "/level_btn";
    pilot.wait_shown(button, 10);
    // A video offer left open over the level selection would take the tap meant for the level button.
    for (const char* close : k_menu_covers)
        pilot.tap_if_shown(close);
    pilot.tap(button);
}

void CampaignDriver::level_end_steps(Autopilot& pilot, const CampaignLevel& finished) const {
    const CampaignLevel& t = target();
    const bool next_in_mode = t.mode == finished.mode && t.level == finished.level + 1;
    const char* button = next_in_mode ? k_next_button : k_home_button;
    pilot.wait_shown(button, 10);
    pilot.tap(button);
}

void CampaignDriver::walkthrough_steps(Autopilot& pilot) const {
    load_walkthrough(pilot, walkthrough_file(game_data_, target().mode, target().level, reckless_));
}

std::string CampaignDriver::heading_stall(Scene& scene) const {
    const std::string limit = std::to_string(static_cast<int>(menu_limit_)) + " s";
    if (scene.name() != "main_menu")
        return "no way from \"" + scene.name() + "\" into the level within " + limit;
    // A level not yet open shows its button dim (and maybe a padlock over it), and the button ignores taps.
    const std::string slot = level_slot(target().mode, target().level);
    SceneObject* button = scene.find_path(slot + "/level_btn");
    Button* press = button ? button->get<Button>() : nullptr;
    SceneObject* lock = scene.find_path(slot + "/lock");
    if ((press && !press->interactable) || (lock && lock->shown()))
        return "the level is locked in the level selection";
    return "the level button did not start the level within " + limit;
}

LevelResult CampaignDriver::failure(std::string reason) const {
    LevelResult r;
    r.mode = target().mode;
    r.level = target().level;
    r.reason = std::move(reason);
    return r;
}

bool CampaignDriver::advance() {
    if (++index_ < levels_.size())
        return true;
    index_ = 0;
    return ++rounds_done_ < rounds_;
}

void CampaignDriver::begin() {
    if (phase_ != Phase::idle)
        throw EngineError("the campaign has begun already");
    new_pilot();
    if (engine_.scene())
        engine_.scenes().request("main_menu");
    else
        engine_.load_scene("main_menu");
    phase_ = Phase::heading;
    heading_since_ = engine_.clock().time();
}

std::optional<LevelResult> CampaignDriver::poll() {
    if (phase_ == Phase::idle || phase_ == Phase::done)
        return std::nullopt;
    Scene* scene = engine_.scene();
    if (!scene)
        return std::nullopt;
    const bool entered = scene != last_scene_ || scene->name() != last_name_;
    last_scene_ = scene;
    last_name_ = scene->name();
    const double now = engine_.clock().time();

    if (phase_ == Phase::heading) {
        std::optional<LevelResult> stop;
        if (entered && scene->name() == "main_menu") {
            menu_steps(new_pilot());
        } else if (entered && scene->name() == "game_play") {
            const int mode = engine_.store().get(keys::SelectMode),
                      level = engine_.store().get(keys::SelectLevel);
            if (mode != target().mode || level != target().level) {
                stop = failure("the menus started mode " + std::to_string(mode) + " level " +
                               std::to_string(level));
            } else {
                Autopilot& pilot = new_pilot();
                try {
                    walkthrough_steps(pilot);
                } catch (const EngineError& e) {
                    // A level without a walkthrough yet cannot be played; the campaign says which one.
                    stop = failure(e.what());
                }
                phase_ = Phase::level;
                started_ = now;
                end_seen_ = -1;
            }
        } else if (pilot_ && pilot_->failed()) {
            stop = failure(pilot_->failure());
        } else if (now - heading_since_ > menu_limit_) {
            stop = failure(heading_stall(*scene));
        }
        if (stop) {
            ++attempted_;
            phase_ = Phase::done;
        }
        return stop;
    }

    // Playing the target level.
    LevelResult at;
    at.mode = target().mode;
    at.level = target().level;
    std::optional<LevelResult> judged = judge_attempt(engine_, pilot_, started_, end_seen_, limit_, at);
    if (!judged)
        return std::nullopt;
    LevelResult& r = *judged;
    ++attempted_;
    completed_ += r.complete ? 1 : 0;
    const CampaignLevel finished = target();
    if (!r.complete || !advance()) {
        phase_ = Phase::done;
        return r;
    }
    // On from the level end (only a completed level gets here) towards the next level, as a player goes.
    level_end_steps(new_pilot(), finished);
    phase_ = Phase::heading;
    heading_since_ = now;
    return r;
}

}  // namespace pk
