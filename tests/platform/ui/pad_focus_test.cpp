// The pad's focus on a small screen: when it shows, how its ring is drawn, how windows take it and give
// it back, and that the walking screen leaves the pad to the game. Input arrives as recorded frames
// through the input layer's queue; the controls derive the focus intents from the pad's buttons.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/button_shortcut.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace pk::test {
namespace {

// Two buttons side by side and a big one below; a window (hidden) over them with its own two buttons, the
// right one a way back; the walking controls (hidden).
const char* k_scene = R"({"objects": [
  {"name": "counter", "components": [{"type": "Counter"}]},
  {"name": "walk", "shown": false, "components": [{"type": "TouchControls"}]},
  {"name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "left", "components": [{"type": "Button", "pos": [-250, -200], "size": [300, 120],
      "on_press": {"target": "/counter", "op": "hit_n", "arg": 1}}]},
    {"name": "right", "components": [{"type": "Button", "pos": [250, -200], "size": [300, 120],
      "on_press": {"target": "/counter", "op": "hit_n", "arg": 2}}]},
    {"name": "big", "components": [{"type": "Button", "pos": [0, 100], "size": [700, 200],
      "on_press": {"target": "/counter", "op": "hit_n", "arg": 3}}]},
    {"name": "window", "shown": false, "children": [
      {"name": "backdrop", "components": [{"type": "Image", "anchor": "stretch", "size": [0, 0],
        "color": [0, 0, 0, 0.5], "blocks_pointer": true}]},
      {"name": "yes", "components": [{"type": "Button", "pos": [-200, 0], "size": [300, 120],
        "on_press": {"target": "/counter", "op": "hit_n", "arg": 4}}]},
      {"name": "no", "components": [{"type": "Button", "pos": [200, 0], "size": [300, 120],
        "on_press": {"target": "/counter", "op": "hit_n", "arg": 5}},
        {"type": "ButtonShortcut", "intent": "back"}]}]}]}]})";

class PadFocus : public ::testing::Test {
protected:
    void SetUp() override {
        ButtonShortcut::register_type(run.engine().registry());
        run.load(k_scene);
        run.frame();
    }
    // One frame with pad button `b` going down (and the pad's other buttons up).
    void press(PadButton b) {
        InputSnapshot s;
        s.pad_count = 1;
        s.press_pad_button(b);
        run.queue().push(s);
        run.frame();
        InputSnapshot rest;
        rest.pad_count = 1;
        run.queue().push(rest);
        run.frame();
    }
    std::string focused() {
        Button* b = run.ui().focused();
        return b ? b->object().name() : "none";
    }
    // The quads drawn in the ring's bright colour.
    std::vector<UiQuad> ring_quads() {
        std::vector<UiQuad> out;
        for (const UiQuad& q : run.ui().draw_list().quads)
            if (!q.textured && q.color.r == UiSystem::k_focus_ring.r &&
                q.color.g == UiSystem::k_focus_ring.g && q.color.b == UiSystem::k_focus_ring.b)
                out.push_back(q);
        return out;
    }
    // True when exactly one ring is drawn and it lies all round the button at `path`.
    bool ring_around(const std::string& path) {
        auto quads = ring_quads();
        const UiRect r = run.get<Button>(path).screen_rect();
        return quads.size() == 1 && quads[0].x0 < r.x - 2 && quads[0].y0 < r.y - 2 &&
               quads[0].x1 > r.right() + 2 && quads[0].y1 > r.bottom() + 2;
    }
    UiRun run;
};

TEST_F(PadFocus, shows_only_once_the_pad_is_used_and_its_ring_is_drawn_in_both_looks) {
    EXPECT_EQ(focused(), "none");
    EXPECT_TRUE(ring_quads().empty()) << "a mouse or touch user sees no ring";

    // The first press shows the focus on the largest button without moving it.
    press(PadButton::dpad_right);
    EXPECT_EQ(focused(), "big");
    EXPECT_TRUE(ring_around("/canvas/big"));

    UiLook contrast;
    contrast.high_contrast = true;
    run.ui().set_look(contrast);
    run.frame();
    auto band = run.ui().button_colors(run.get<Button>("/canvas/big"));
    ASSERT_TRUE(band && band->outline);
    EXPECT_TRUE(ring_around("/canvas/big")) << "the ring stays, around the high-contrast band";

    // A click hides the focus again.
    InputSnapshot click;
    click.mouse_x = 10;
    click.mouse_y = 10;
    click.mouse_down = click.mouse_held = true;
    run.queue().push(click);
    run.frame();
    run.frame();
    EXPECT_EQ(focused(), "none");
    EXPECT_TRUE(ring_quads().empty());
}

struct Move {
    PadButton button;
    const char* focused;
};

// The D-pad moves by the layout: up from the big button to the first of the two above it, across between
// them, nowhere past the edges; A presses the focused button through the same path as a finger.
TEST_F(PadFocus, dpad_follows_the_layout_and_a_presses_the_focused_button) {
    press(PadButton::dpad_down);
    const Move moves[] = {{PadButton::dpad_up, "left"},     {PadButton::dpad_left, "left"},
                          {PadButton::dpad_right, "right"}, {PadButton::dpad_right, "right"},
                          {PadButton::dpad_up, "right"},    {PadButton::dpad_down, "big"},
                          {PadButton::dpad_down, "big"},    {PadButton::dpad_up, "left"}};
    int step = 0;
    for (const Move& m : moves) {
        press(m.button);
        EXPECT_EQ(focused(), m.focused) << "after move " << step;
        ++step;
    }
    auto& counter = run.get<Counter>("/counter");
    press(PadButton::a);
    EXPECT_EQ(counter.hits, 1);
    EXPECT_EQ(counter.last_arg, 1);
}

// A window over the screen takes the focus (on its way back when its buttons tie), the buttons under it
// cannot be reached, and when it closes the focus is where it was.
TEST_F(PadFocus, a_window_takes_the_focus_and_gives_it_back) {
    press(PadButton::dpad_up);
    press(PadButton::dpad_up);
    press(PadButton::dpad_right);
    ASSERT_EQ(focused(), "right");
    run.at("/canvas/window").set_shown(true);
    run.frame();
    EXPECT_EQ(focused(), "no");
    press(PadButton::dpad_up);
    EXPECT_EQ(focused(), "no") << "nothing under the window";
    press(PadButton::dpad_left);
    EXPECT_EQ(focused(), "yes");
    press(PadButton::b);  // B presses the way back, wherever the focus is
    EXPECT_EQ(run.get<Counter>("/counter").last_arg, 5);
    run.at("/canvas/window").set_shown(false);
    run.frame();
    EXPECT_EQ(focused(), "right");
}

// While the player walks, the left stick and A belong to the game: no focus until a window covers the
// walking screen.
TEST_F(PadFocus, the_walking_screen_leaves_the_pad_to_the_game) {
    run.at("/walk").set_shown(true);
    press(PadButton::a);
    EXPECT_EQ(focused(), "none");
    EXPECT_EQ(run.get<Counter>("/counter").hits, 0);
    run.at("/canvas/window").set_shown(true);
    press(PadButton::dpad_down);
    EXPECT_EQ(focused(), "no");
}

// A stick held from walking onto a window (the player pauses while running) does not scroll the window's
// focus on its repeats; let go and flicked again, it steps.
TEST_F(PadFocus, a_stick_held_onto_a_new_screen_steps_only_once_let_go) {
    run.at("/walk").set_shown(true);
    InputSnapshot running;
    running.pad_count = 1;
    running.pad_axes[static_cast<size_t>(PadAxis::left_x)] = -1;
    for (int i = 0; i < 60; ++i)
        run.queue().push(running);
    run.advance(0.25);
    EXPECT_EQ(focused(), "none");
    run.at("/canvas/window").set_shown(true);
    run.advance(0.75);  // the stick held left all the while: repeats at 0.45, 0.6, 0.75 and 0.9 s
    EXPECT_EQ(focused(), "no");
    InputSnapshot rest;
    rest.pad_count = 1;
    run.queue().push(rest);
    run.frame();
    run.queue().push(running);
    run.frame();
    EXPECT_EQ(focused(), "yes");
}

}  // namespace
}  // namespace pk::test
