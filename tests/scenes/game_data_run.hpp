#pragma once
// The game's own scenes from data/, with an autopilot that taps buttons where the UI lays them out and
// keeps its step lines for failure messages.

#include <memory>
#include <string>
#include <vector>

#include "flow/keys/keys.hpp"
#include "platform/input/input_module.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/ui_locator.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {

class GameDataRun : public GameRun {
public:
    GameDataRun() : GameRun(game_data_dir()) {}

    // Picks mode `mode`, level `level` in the store and loads the gameplay scene, as the level selection
    // does.
    void start_level(int mode, int level) {
        store().set(keys::SelectMode, mode);
        store().set(keys::SelectLevel, level);
        load("game_play");
    }

    // Hands the input to an autopilot that taps buttons where the UI lays them out; returns it.
    Autopilot& install_autopilot() {
        auto pilot = std::make_unique<Autopilot>();
        Autopilot* p = pilot.get();
        pilot->set_reporter([this](const std::string& line) { reports.push_back(line); });
        pilot->set_button_locator(ui_button_locator());
        scene().module<InputModule>()->set_provider(std::move(pilot));
        return *p;
    }

    // The autopilot's step lines, then the game's log lines about zones, doors and items (without the
    // typewriter's and the wardrobe's per-frame lines).
    std::string report_text() const {
        std::string out;
        for (auto& r : reports)
            out += r + "\n";
        for (auto& l : log_texts())
            if (l.rfind("lenghht", 0) != 0 && l.rfind("String", 0) != 0 && l != "Right Door" &&
                l != "Left Door")
                out += "log: " + l + "\n";
        return out;
    }

    std::vector<std::string> reports;
};

}  // namespace pk::test
