#pragma once
// Walks the game's screens one state after another (menu windows, selections, the settings pages, the
// play screen, pause, level end) and calls back in each, for tests that look at every screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "flow/settings_screen.hpp"
#include "platform/scene/scene.hpp"
#include "tests/rewards/menu_run.hpp"

namespace pk::test {

using ScreenVisit = std::function<void(const std::string& state)>;

inline void show_path(GameRun& run, const std::string& path, bool on) {
    SceneObject* o = run.scene().find_path(path);
    ASSERT_NE(o, nullptr) << path;
    o->set_shown(on);
}

// Every page of a settings screen, and its reset confirmation when it has one.
inline void visit_settings_pages(GameRun& run, SettingsScreen& screen, const std::string& where,
                                 const ScreenVisit& visit) {
    for (int page = 0; page < static_cast<int>(screen.pages.size()); ++page) {
        screen.show_page(page);
        visit("settings page " + std::to_string(page) + where);
    }
    if (screen.confirm_panel) {
        screen.ask_reset();
        visit("reset confirmation" + where);
        screen.cancel_reset();
    }
    run.frame();
}

// The main menu, its windows, the mode selection and the three level selections.
inline void visit_menu_screens(menus_test::MenuRun& run, const ScreenVisit& visit) {
    run.menu();
    visit("main menu");
    for (const char* p :
         {"/popup_canvas/exit_panel", "/popup_canvas/watch_video_panel", "/popup_canvas/daily_reward",
          "/popup_canvas/daily_pop_up", "/popup_canvas/watch_video_popUp"}) {
        show_path(run, p, true);
        visit(p);
        show_path(run, p, false);
    }
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/settings_btn"));
    run.frame();
    auto* screen = run.at("/popup_canvas/setting_panel").get<SettingsScreen>();
    ASSERT_NE(screen, nullptr);
    visit_settings_pages(run, *screen, " of the main menu", visit);
    show_path(run, "/popup_canvas/setting_panel", false);
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/play_btn"));
    run.frame();
    visit("mode selection");
    for (int mode : {1, 2, 3}) {
        show_path(run, "/menu_canvas/level_Selection", false);
        show_path(run, "/menu_canvas/mode_Selection", true);
        ASSERT_TRUE(run.press("/menu_canvas/mode_Selection/mode_" + std::to_string(mode) + "_btn"));
        run.frame();
        visit("level selection of mode " + std::to_string(mode));
    }
}

// Loads mode 1 level 2 and runs until its briefing is typed.
inline void start_level(GameRun& run) {
    run.store().set(keys::SelectMode, 1);
    run.store().set(keys::SelectLevel, 2);
    run.load("game_play");
    run.advance(14);
}

// The briefing, the play screen, the hint panel, pause and the settings screen over it.
inline void visit_play_screens(GameRun& run, const ScreenVisit& visit, const ScreenVisit& play_screen) {
    start_level(run);
    visit("briefing");
    show_path(run, "/ui/briefing", false);
    run.scene().all_of<n_level_handeling::level_handeling>().at(0)->ShowPlayer();
    run.advance(3);
    play_screen("play screen");
    show_path(run, "/ui/controls/hint_ui/hint_panel", true);
    visit("hint panel");
    show_path(run, "/ui/controls/hint_ui/hint_panel", false);
    show_path(run, "/ui/pause", true);
    visit("pause menu");
    auto* screen = run.scene().find_path("/ui/settings/screen")->get<SettingsScreen>();
    ASSERT_NE(screen, nullptr);
    screen->open();
    run.frame();
    visit_settings_pages(run, *screen, " over the pause menu", visit);
}

// The level end's success and failure panels.
inline void visit_level_end(GameRun& run, const ScreenVisit& visit) {
    run.load("level_end");
    run.advance(0.5);
    for (const char* panel : {"/canvas/level_complete", "/canvas/level_fail"}) {
        show_path(run, "/canvas/level_complete", false);
        show_path(run, "/canvas/level_fail", false);
        show_path(run, panel, true);
        visit(panel);
    }
}

}  // namespace pk::test
