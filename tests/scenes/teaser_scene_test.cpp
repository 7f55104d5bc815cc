// The teaser is reached from the main menu's button and left by its own back button, as a player taps
// them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_module.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/ui_locator.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "tests/rewards/menu_run.hpp"

namespace {

class TeaserRun : public menus_test::MenuRun {
public:
    // Hands the input to a fresh autopilot that taps buttons where the UI lays them out.
    pk::Autopilot& install_autopilot() {
        auto pilot = std::make_unique<pk::Autopilot>();
        pk::Autopilot* p = pilot.get();
        pilot->set_reporter([this](const std::string& line) { reports.push_back(line); });
        pilot->set_button_locator(pk::ui_button_locator());
        scene().module<pk::InputModule>()->set_provider(std::move(pilot));
        return *p;
    }

    // Runs frames until the scene is `name`, the autopilot failed or `seconds` passed; true if it got there.
    bool run_until_scene(const std::string& name, pk::Autopilot& pilot, double seconds) {
        for (double t = 0; t < seconds && !pilot.failed(); t += 1.0 / 60.0) {
            frame();
            if (scene().name() == name)
                return true;
        }
        return scene().name() == name;
    }

    std::string report() const {
        std::string out;
        for (auto& r : reports)
            out += r + "\n";
        return out;
    }

    std::vector<std::string> reports;
};

TEST(TeaserScene, the_menu_button_opens_the_teaser_and_its_back_button_returns) {
    TeaserRun run;
    run.load("main_menu");
    pk::Autopilot& pilot = run.install_autopilot();
    // The menu shows its panel once the loading screen has gone.
    pilot.wait_shown("/menu_canvas/main_menu_panel", 20);
    pilot.tap("/menu_canvas/main_menu_panel/teaser_btn");
    ASSERT_TRUE(run.run_until_scene("teaser", pilot, 30)) << run.report();
    // The teacher stands before the teaser's camera with the bones the pokes look for.
    EXPECT_NE(run.scene().find("Bip01 Head"), nullptr);
    EXPECT_NE(run.scene().find("Bip01 Pelvis"), nullptr);

    pk::Autopilot& back = run.install_autopilot();
    back.wait_shown("/canvas/back_btn", 5);
    back.tap("/canvas/back_btn");
    ASSERT_TRUE(run.run_until_scene("main_menu", back, 10)) << run.report();
}

}  // namespace
