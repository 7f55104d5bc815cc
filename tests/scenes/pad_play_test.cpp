// The game's own screens played with a pad alone: recorded controller events go in through the input
// layer, the D-pad moves the focus over the real layouts, A presses, Start pauses, B goes back, and a pad
// pulled out mid-level pauses the game.

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/input/input_module.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/widgets.hpp"
#include "tests/scenes/screen_states.hpp"
#include "tests/support/pad_events.hpp"

namespace pk::test {
namespace {

using Kind = RawInputEvent::Kind;

InputModule& input(GameRun& run) {
    return *run.scene().module<InputModule>();
}
UiSystem& ui(GameRun& run) {
    return *run.scene().module<UiSystem>();
}

// Plugs a pad in, as the platform reports one connected while the game runs.
void plug(GameRun& run) {
    input(run).queue_event(pad_event(Kind::pad_added));
    run.frame();
}

// Presses and lets go of a pad button over two frames, then lets a frame pass for what it pressed.
void press(GameRun& run, PadButton b) {
    input(run).queue_event(pad_button(b, true));
    run.frame();
    input(run).queue_event(pad_button(b, false));
    run.frame();
    run.frame();
}

// The path of the focused button below the scene's root, or "none".
std::string focused(GameRun& run) {
    Button* b = ui(run).focused();
    return b ? b->object().path() : "none";
}

// What is wrong with the pad's focus on the screen now: it must show on a button, and the D-pad must lead
// from there to every button that can be pressed.
std::string focus_faults(GameRun& run) {
    run.frame();
    std::vector<Button*> all = ui(run).focusable(run.scene());
    Button* start = ui(run).focused();
    if (all.empty())
        return "nothing to focus";
    if (!start)
        return "no focus shown";
    std::set<Button*> seen{start};
    std::deque<Button*> todo{start};
    while (!todo.empty()) {
        Button* b = todo.front();
        todo.pop_front();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            if (Button* next = UiSystem::step_focus(all, *b, dx, dy); next && seen.insert(next).second)
                todo.push_back(next);
    }
    std::string out;
    for (Button* b : all)
        if (!seen.count(b))
            out += " " + b->object().path();
    return out.empty() ? "" : "from " + start->object().path() + " the D-pad never reaches" + out;
}

void expect_playable(GameRun& run, const std::string& state) {
    const std::string faults = focus_faults(run);
    EXPECT_TRUE(faults.empty()) << state << ": " << faults;
}

// Every screen a player must pass, with the pad in hand: each shows a focus, and from it the D-pad reaches
// every button there is to press. The play screen itself leaves the pad to walking.
TEST(PadScreens, every_screen_a_player_must_pass_can_be_played_with_the_pad) {
    {
        menus_test::MenuRun run;
        run.menu();
        plug(run);
        press(run, PadButton::dpad_down);
        visit_menu_screens(run, [&](const std::string& state) { expect_playable(run, state); });
    }
    {
        GameRun run{game_data_dir()};
        run.load("main_menu");
        plug(run);
        press(run, PadButton::dpad_down);
        visit_play_screens(
            run, [&](const std::string& state) { expect_playable(run, state); },
            [&](const std::string& state) {
                run.frame();
                EXPECT_EQ(focused(run), "none") << state;
            });
        visit_level_end(run, [&](const std::string& state) { expect_playable(run, state); });
    }
}

struct Step {
    PadButton button;
    const char* focused;  // path of the focused button after the press
};

// From the main menu into a level and through it with the pad alone: the D-pad moves over the real layout,
// A presses what is focused, B goes back to where the focus was, the briefing's OK lets the level begin,
// Start pauses and B resumes, and pulling the pad out mid-level pauses the game with nothing left walking.
TEST(PadScreens, main_menu_to_a_level_and_back_with_the_pad_alone) {
    menus_test::MenuRun run;
    run.menu();
    EXPECT_EQ(focused(run), "none") << "no ring before the pad is used";
    plug(run);
    const Step menu_steps[] = {
        {PadButton::dpad_left, "/menu_canvas/main_menu_panel/play_btn"},  // the first press shows the focus
        {PadButton::dpad_down, "/menu_canvas/main_menu_panel/daily_btn"},
        {PadButton::dpad_down, "/menu_canvas/main_menu_panel/more_btn"},
        {PadButton::dpad_right, "/menu_canvas/main_menu_panel/other_game_btn"},
        {PadButton::dpad_up, "/menu_canvas/main_menu_panel/daily_btn"},
        {PadButton::dpad_up, "/menu_canvas/main_menu_panel/play_btn"},
        {PadButton::a, "/menu_canvas/mode_Selection/mode_1_btn"},
        {PadButton::dpad_right, "/menu_canvas/mode_Selection/mode_2_btn"},
        {PadButton::b, "/menu_canvas/main_menu_panel/play_btn"},  // back, to where the focus was
        {PadButton::a, "/menu_canvas/mode_Selection/mode_2_btn"},
        {PadButton::dpad_left, "/menu_canvas/mode_Selection/mode_1_btn"},
        {PadButton::a, "/menu_canvas/level_Selection/mode_1/slot_1/level_btn"},
    };
    for (const Step& s : menu_steps) {
        press(run, s.button);
        ASSERT_EQ(focused(run), s.focused);
    }
    EXPECT_TRUE(run.shown("/menu_canvas/level_Selection/mode_1"));

    press(run, PadButton::a);
    run.advance(6);  // the loading screen, then the level
    ASSERT_EQ(run.scene().name(), "game_play");
    run.advance(14);  // the intro and the briefing typed out
    ASSERT_TRUE(run.at("/ui/briefing").shown());
    EXPECT_EQ(focused(run), "/ui/briefing/card/ok_btn");
    press(run, PadButton::a);
    ASSERT_FALSE(run.at("/ui/briefing").shown());
    for (int i = 0; i < 60 * 30 && !run.at("/ui/controls").shown(); ++i)  // the intro cut scene
        run.frame();
    ASSERT_TRUE(run.at("/ui/controls").shown());
    run.frame();
    EXPECT_EQ(focused(run), "none") << "walking: the stick and A are the game's";

    press(run, PadButton::start);
    ASSERT_TRUE(run.at("/ui/pause").shown());
    EXPECT_EQ(focused(run), "/ui/pause/card/resume_btn");
    press(run, PadButton::b);
    EXPECT_FALSE(run.at("/ui/pause").shown());

    // Walking forward, then the pad is pulled out.
    input(run).queue_event(pad_axis(PadAxis::left_y, -1));
    run.frame();
    EXPECT_EQ(input(run).snapshot().move_y, 1);
    input(run).queue_event(pad_event(Kind::pad_removed));
    run.frame();
    EXPECT_EQ(input(run).snapshot().move_y, 0);
    run.frame();
    run.frame();
    EXPECT_TRUE(run.at("/ui/pause").shown()) << "a pad pulled out pauses, as on a console";

    // Plugged in again, it works at once: Start resumes.
    plug(run);
    press(run, PadButton::start);
    EXPECT_FALSE(run.at("/ui/pause").shown());
}

// The teaser, reached from the main menu, is left with the pad too: its BACK takes the focus, and B presses
// it from anywhere.
TEST(PadScreens, the_teaser_is_left_with_a_or_b) {
    for (PadButton b : {PadButton::a, PadButton::b}) {
        GameRun run{game_data_dir()};
        run.load("teaser");
        plug(run);
        press(run, PadButton::dpad_up);
        EXPECT_EQ(focused(run), "/canvas/back_btn");
        press(run, b);
        run.frame();
        EXPECT_EQ(run.scene().name(), "main_menu") << (b == PadButton::a ? "A" : "B");
    }
}

}  // namespace
}  // namespace pk::test
