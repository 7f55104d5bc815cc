// High contrast measured on the game's real screens: with it on, every text stands at 4.5:1 or better
// against what lies right behind it, and every button a finger can reach is ringed at 4.5:1 against its
// fill. With it off, the same measure finds the faint pairs it exists for.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/prefs/player_settings.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/widgets.hpp"
#include "tests/scenes/screen_states.hpp"

namespace pk::test {
namespace {

constexpr float k_goal = 4.5f;

std::string ratio(float r) {
    std::ostringstream s;
    s.precision(3);
    s << r << ":1";
    return s.str();
}

// Texts and buttons below the goal on the screen now.
std::string faint(Scene& scene) {
    UiSystem& ui = *scene.module<UiSystem>();
    std::string out;
    for (const auto& p : ui.placed(scene)) {
        if (auto* t = dynamic_cast<Text*>(p.widget); t && !t->text.empty()) {
            auto c = ui.text_colors(*t);
            if (!c || c->dimmed)
                continue;  // a button that cannot be pressed may fade
            if (!c->backdrop) {
                out += "\n  " + t->object().path() + " \"" + t->text + "\" has nothing behind it";
                continue;
            }
            float r = contrast_ratio(c->ink, *c->backdrop);
            if (r < k_goal)
                out += "\n  " + t->object().path() + " \"" + t->text + "\" at " + ratio(r);
        }
        if (auto* b = dynamic_cast<Button*>(p.widget); b && ui.hit_test(scene, p.px.centre()).button == b) {
            auto c = ui.button_colors(*b);
            if (!c->outline || contrast_ratio(*c->outline, c->fill) < k_goal)
                out += "\n  button " + b->object().path() + " is not ringed at the goal";
        }
    }
    return out;
}

void expect_contrast(GameRun& run, const std::string& state) {
    run.frame();
    const std::string f = faint(run.scene());
    EXPECT_TRUE(f.empty()) << state << ":" << f;
}

void high_contrast_on(GameRun& run) {
    run.scene().module<PlayerSettings>()->set(PlayerSettings::high_contrast, 1);
}

TEST(HighContrast, menus_and_the_settings_screen) {
    menus_test::MenuRun run;
    run.load("main_menu");
    high_contrast_on(run);
    visit_menu_screens(run, [&](const std::string& state) { expect_contrast(run, state); });
}

TEST(HighContrast, play_screen_pause_and_settings) {
    GameRun run{game_data_dir()};
    run.load("level_end");
    high_contrast_on(run);
    auto check = [&](const std::string& state) { expect_contrast(run, state); };
    visit_play_screens(run, check, check);
}

TEST(HighContrast, level_end) {
    GameRun run{game_data_dir()};
    run.load("level_end");
    high_contrast_on(run);
    visit_level_end(run, [&](const std::string& state) { expect_contrast(run, state); });
}

// Without it, the pairs players found hard to read measure as they did: white on the green and orange
// buttons about 2.4:1, the mission cards' yellow on green about 1.6:1.
TEST(HighContrast, off_the_faint_pairs_measure_as_reported) {
    menus_test::MenuRun run;
    run.menu();
    UiSystem& ui = *run.scene().module<UiSystem>();
    auto measured = [&](const std::string& path) {
        auto c = ui.text_colors(*run.at(path).get<Text>());
        EXPECT_TRUE(c && c->backdrop) << path;
        return c && c->backdrop ? contrast_ratio(c->ink, *c->backdrop) : 0.0f;
    };
    EXPECT_NEAR(measured("/menu_canvas/main_menu_panel/play_btn/label"), 2.4f, 0.2f);
    EXPECT_NEAR(measured("/menu_canvas/main_menu_panel/daily_btn/label"), 2.4f, 0.3f);
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/play_btn"));
    run.frame();
    EXPECT_NEAR(measured("/menu_canvas/mode_Selection/mode_1_btn/name"), 1.57f, 0.1f);
    high_contrast_on(run);
    EXPECT_GE(measured("/menu_canvas/mode_Selection/mode_1_btn/name"), k_goal);
}

}  // namespace
}  // namespace pk::test
