#include "main/autoplay.hpp"

#include <cstdio>

#include "flow/keys.hpp"
#include "flow/level_handeling.hpp"
#include "interaction/camera_raycast.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/error.hpp"
#include "platform/input/input_module.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/player/ui_locator.hpp"

namespace pk {

std::string format_result(const LevelResult& r) {
    char b[256];
    if (r.complete)
        std::snprintf(b, sizeof b, "result: complete mode=%d level=%d coins=%d stars=%d time=%.1f", r.mode, r.level,
                      r.coins, r.stars, r.seconds);
    else
        std::snprintf(b, sizeof b, "result: failed mode=%d level=%d stars=%d time=%.1f reason=%s", r.mode, r.level,
                      r.stars, r.seconds, r.reason.c_str());
    return b;
}

AutoplayDriver::AutoplayDriver(Engine& engine, std::filesystem::path game_data, bool reckless)
    : engine_(engine), game_data_(std::move(game_data)), reckless_(reckless) {}

void AutoplayDriver::start_level(int mode, int level) {
    mode_ = mode;
    level_ = level;
    auto* input = engine_.context().module_by_type.count(typeid(InputModule))
                      ? static_cast<InputModule*>(engine_.context().module_by_type.at(typeid(InputModule)))
                      : nullptr;
    if (!input) throw EngineError("autoplay needs the input module");
    auto pilot = std::make_unique<Autopilot>();
    pilot_ = pilot.get();
    const std::string name = "m" + std::to_string(mode) + "l" + std::to_string(level);
    std::filesystem::path file = game_data_ / "walkthroughs" / (name + (reckless_ ? "_reckless" : "") + ".json");
    if (reckless_ && !std::filesystem::exists(file)) file = game_data_ / "walkthroughs" / (name + ".json");
    load_walkthrough(*pilot, file);
    pilot->set_reporter([](const std::string& line) { std::printf("%s\n", line.c_str()); });
    pilot->set_button_locator(ui_button_locator());
    input->set_provider(std::move(pilot));
    engine_.store().set(keys::SelectMode, mode);
    engine_.store().set(keys::SelectLevel, level);
    if (engine_.scene())
        engine_.scenes().request("game_play");
    else
        engine_.load_scene("game_play");
    started_ = engine_.clock().time();
    end_seen_ = -1;
    running_ = true;
}

std::optional<LevelResult> AutoplayDriver::poll() {
    if (!running_) return std::nullopt;
    LevelResult r;
    r.mode = mode_;
    r.level = level_;
    r.seconds = engine_.clock().time() - started_;
    r.stars = camera_raycast::i_stars;
    Scene* s = engine_.scene();
    if (s && s->name() == "level_end") {
        // Let the level end start and pay before the result is read.
        if (end_seen_ < 0) end_seen_ = engine_.clock().time();
        if (engine_.clock().time() - end_seen_ < 0.5) return std::nullopt;
        r.seconds = end_seen_ - started_;
        r.complete = n_level_handeling::level_handeling::is_complete;
        r.coins = r.complete ? n_level_handeling::level_handeling::i_score : 0;
        if (!r.complete) r.reason = "caught";
    } else if (pilot_ && pilot_->failed()) {
        r.reason = pilot_->failure();
    } else if (r.seconds > limit_) {
        r.reason = "no level end after " + std::to_string(static_cast<int>(limit_)) + " s";
    } else {
        return std::nullopt;
    }
    running_ = false;
    return r;
}

}  // namespace pk
