// Game pads through the input layer: recorded controller events (the kind the platform's controller events
// become) go in as the window would queue them, the snapshot's intents come out.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

#include "platform/input/input_module.hpp"
#include "platform/prefs/player_settings.hpp"
#include "platform/scene/scene.hpp"
#include "tests/support/game_run.hpp"
#include "tests/support/pad_events.hpp"

namespace pk::test {
namespace {

using Kind = RawInputEvent::Kind;

// A headless run of the game's services (the player's settings among them) reading window events, with a
// pad connected.
class PadInput : public ::testing::Test {
protected:
    void SetUp() override {
        run.load_text("empty", R"({"objects": []})");
        in().queue_event(pad_event(Kind::pad_added));
        frame();
    }
    InputModule& in() { return *run.scene().module<InputModule>(); }
    PlayerSettings& settings() { return *run.scene().module<PlayerSettings>(); }
    const InputSnapshot& frame(double dt = 1.0 / 60.0) {
        run.frame(dt);
        return in().snapshot();
    }
    GameRun run;
};

struct WalkCase {
    const char* name;
    float lx, ly;  // left stick, +y down as pads report it
    float move_x, move_y;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class PadWalk : public PadInput, public ::testing::WithParamInterface<WalkCase> {};

// The left stick walks like the keyboard and the on-screen joystick: through the move intent, nothing in
// the dead zone (a fifth of the travel), full speed at full tilt, never faster along a diagonal.
TEST_P(PadWalk, left_stick_walks_with_a_dead_zone) {
    const WalkCase& c = GetParam();
    in().queue_event(pad_axis(PadAxis::left_x, c.lx));
    in().queue_event(pad_axis(PadAxis::left_y, c.ly));
    const InputSnapshot& s = frame();
    EXPECT_NEAR(s.move_x, c.move_x, 1e-4);
    EXPECT_NEAR(s.move_y, c.move_y, 1e-4);
    EXPECT_EQ(s.look_dx, 0);
    EXPECT_EQ(frame().move_y, s.move_y) << "a stick held still keeps walking";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PadWalk,
    ::testing::Values(WalkCase{"centre", 0, 0, 0, 0}, WalkCase{"drift_inside_dead_zone", 0.12f, -0.15f, 0, 0},
                      WalkCase{"just_past_dead_zone", 0.28f, 0, 0.1f, 0},
                      WalkCase{"half_way", 0, -0.6f, 0, 0.5f},  // (0.6 - 0.2) / 0.8, up is forward
                      WalkCase{"full_back", 0, 1, 0, -1}, WalkCase{"full_left", -1, 0, -1, 0},
                      WalkCase{"corner_is_clamped", 1, -1, 0.707107f, 0.707107f}),
    [](const ::testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });

struct LookCase {
    const char* name;
    float rx, ry;
    int sensitivity;  // percent, as the settings screen stores it
    bool invert;
    double fps;
    float turn, pitch;  // degrees over one second
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class PadLook : public PadInput, public ::testing::WithParamInterface<LookCase> {};

// The right stick looks at a rate: a second of it turns as far at 30 frames a second as at 144, scaled by
// the look sensitivity, pitch flipped by invert look (both set through the player's settings).
TEST_P(PadLook, right_stick_turns_per_second_with_sensitivity_and_invert) {
    const LookCase& c = GetParam();
    settings().set(PlayerSettings::look_sensitivity, c.sensitivity);
    settings().set(PlayerSettings::invert_look, c.invert ? 1 : 0);
    in().queue_event(pad_axis(PadAxis::right_x, c.rx));
    in().queue_event(pad_axis(PadAxis::right_y, c.ry));
    float turn = 0, pitch = 0;
    const int frames = static_cast<int>(std::lround(c.fps));
    for (int i = 0; i < frames; ++i) {
        const InputSnapshot& s = frame(1.0 / c.fps);
        turn += s.look_dx;
        pitch += s.look_dy;
        EXPECT_EQ(s.move_x, 0);
    }
    EXPECT_NEAR(turn, c.turn, 0.05f);
    EXPECT_NEAR(pitch, c.pitch, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PadLook,
    ::testing::Values(LookCase{"full_right", 1, 0, 100, false, 60, 160, 0},
                      LookCase{"full_right_at_30_fps", 1, 0, 100, false, 30, 160, 0},
                      LookCase{"full_right_at_144_fps", 1, 0, 100, false, 144, 160, 0},
                      LookCase{"up_looks_up", 0, -1, 100, false, 60, 0, 160},
                      LookCase{"up_inverted_looks_down", 0, -1, 100, true, 60, 0, -160},
                      LookCase{"half_sensitivity", -1, 0, 50, false, 60, -80, 0},
                      LookCase{"triple_sensitivity_inverted", 0, 1, 300, true, 60, 0, 480},
                      // Half the travel past the dead zone gives a quarter of the rate, for fine aim.
                      LookCase{"half_tilt", 0.6f, 0, 100, false, 60, 40, 0},
                      LookCase{"inside_dead_zone", 0.18f, 0.1f, 300, false, 60, 0, 0}),
    [](const ::testing::TestParamInfo<LookCase>& i) { return std::string(i.param.name); });

struct ButtonCase {
    const char* name;
    std::optional<PadButton> pad;
    std::optional<Key> key;
    bool action, pause, back, confirm;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class PadButtons : public PadInput, public ::testing::WithParamInterface<ButtonCase> {};

// A is the action button (and presses a menu's focus), Start pauses as Escape does, B goes back as Escape
// does in menus; each counts in the frame it goes down only.
TEST_P(PadButtons, map_to_the_intents_the_keyboard_makes) {
    const ButtonCase& c = GetParam();
    if (c.pad)
        in().queue_event(pad_button(*c.pad, true));
    if (c.key) {
        RawInputEvent k;
        k.kind = Kind::key_down;
        k.key = *c.key;
        in().queue_event(k);
    }
    const InputSnapshot& s = frame();
    EXPECT_EQ(s.action_pressed, c.action);
    EXPECT_EQ(s.pause_pressed, c.pause);
    EXPECT_EQ(s.back_pressed, c.back);
    EXPECT_EQ(s.confirm_pressed, c.confirm);
    EXPECT_EQ(s.pad_in_use, c.pad.has_value());
    if (c.pad) {
        EXPECT_TRUE(s.pad_button_held(*c.pad));
    }
    const InputSnapshot& held = frame();
    EXPECT_FALSE(held.action_pressed || held.pause_pressed || held.back_pressed || held.confirm_pressed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PadButtons,
    ::testing::Values(ButtonCase{"a", PadButton::a, std::nullopt, true, false, false, true},
                      ButtonCase{"start", PadButton::start, std::nullopt, false, true, false, false},
                      ButtonCase{"b", PadButton::b, std::nullopt, false, false, true, false},
                      ButtonCase{"x_does_nothing", PadButton::x, std::nullopt, false, false, false, false},
                      ButtonCase{"key_e", std::nullopt, Key::e, true, false, false, false},
                      ButtonCase{"key_escape", std::nullopt, Key::escape, false, true, true, false}),
    [](const ::testing::TestParamInfo<ButtonCase>& i) { return std::string(i.param.name); });

// The D-pad steps a menu's focus once per press, then repeats while held; the left stick steps once per
// flick (out past 0.6, back inside 0.35).
TEST_F(PadInput, dpad_and_stick_flicks_step_the_menu_focus) {
    in().queue_event(pad_button(PadButton::dpad_down, true));
    EXPECT_EQ(frame().nav_y, 1);
    int steps = 0;
    for (int i = 0; i < 60;
         ++i)  // the rest of the second it is held: a repeat after 0.45 s, then every 0.15 s
        steps += frame().nav_y;
    EXPECT_EQ(steps, 4);
    in().queue_event(pad_button(PadButton::dpad_down, false));
    EXPECT_EQ(frame().nav_y, 0);

    in().queue_event(pad_axis(PadAxis::left_x, -0.7f));
    EXPECT_EQ(frame().nav_x, -1);
    in().queue_event(pad_axis(PadAxis::left_x, -0.45f));  // eases back, but not to rest
    EXPECT_EQ(frame().nav_x, 0);
    in().queue_event(pad_axis(PadAxis::left_x, -0.8f));
    EXPECT_EQ(frame().nav_x, 0) << "one flick, one step";
    in().queue_event(pad_axis(PadAxis::left_x, 0.1f));
    frame();
    in().queue_event(pad_axis(PadAxis::left_x, -0.8f));
    EXPECT_EQ(frame().nav_x, -1);
}

// A pad plugged in while the game runs works at once; pulling it out takes its tilt and buttons with it
// (nothing walks on by itself), says so for one frame, and a pad plugged in again works at once.
TEST_F(PadInput, hot_plug_adds_at_once_and_removal_clears_everything) {
    ASSERT_EQ(in().snapshot().pad_count, 1);
    in().queue_event(pad_event(Kind::pad_added, 9));
    in().queue_event(pad_axis(PadAxis::left_y, -1, 9));
    in().queue_event(pad_button(PadButton::x, true, 9));
    const InputSnapshot& both = frame();
    EXPECT_EQ(both.pad_count, 2);
    EXPECT_EQ(both.move_y, 1) << "the second pad walks in the frame it arrives";
    EXPECT_TRUE(both.pad_button_held(PadButton::x));

    in().queue_event(pad_event(Kind::pad_removed, 9));
    const InputSnapshot& gone = frame();
    EXPECT_EQ(gone.pad_count, 1);
    EXPECT_TRUE(gone.pad_lost);
    EXPECT_EQ(gone.move_y, 0);
    EXPECT_EQ(gone.pad_held, 0u);
    EXPECT_EQ(gone.pad_axis(PadAxis::left_y), 0);
    EXPECT_FALSE(frame().pad_lost) << "said once";

    // Events of a pad that is gone change nothing.
    in().queue_event(pad_axis(PadAxis::left_x, 1, 9));
    in().queue_event(pad_button(PadButton::a, true, 9));
    const InputSnapshot& stale = frame();
    EXPECT_EQ(stale.move_x, 0);
    EXPECT_FALSE(stale.action_pressed);

    in().queue_event(pad_axis(PadAxis::left_x, 1));
    in().queue_event(pad_event(Kind::pad_removed));
    in().queue_event(pad_event(Kind::pad_added, 11));
    in().queue_event(pad_button(PadButton::a, true, 11));
    const InputSnapshot& again = frame();
    EXPECT_EQ(again.pad_count, 1);
    EXPECT_TRUE(again.pad_lost) << "one pad went, another came";
    EXPECT_EQ(again.move_x, 0);
    EXPECT_TRUE(again.action_pressed);
}

// A button pressed and let go between two frames is seen going down in one frame and up in the next, as
// keys are; the focus shows for a pad until the mouse is used.
TEST_F(PadInput, a_quick_press_spans_two_frames_and_the_mouse_takes_over) {
    in().queue_event(pad_button(PadButton::a, true));
    in().queue_event(pad_button(PadButton::a, false));
    const InputSnapshot& a = frame();
    EXPECT_TRUE(a.action_pressed);
    EXPECT_TRUE(a.pad_button_held(PadButton::a));
    EXPECT_TRUE(a.pad_in_use);
    const InputSnapshot& b = frame();
    EXPECT_FALSE(b.pad_button_held(PadButton::a));
    EXPECT_TRUE(b.pad_in_use);
    RawInputEvent motion;
    motion.kind = Kind::mouse_motion;
    motion.x = 500;
    motion.dx = 4;
    in().queue_event(motion);
    EXPECT_FALSE(frame().pad_in_use);
}

// Losing the window's focus drops what the pads held, as it does keys.
TEST_F(PadInput, focus_loss_lets_go_of_sticks_and_buttons) {
    in().queue_event(pad_axis(PadAxis::left_x, 1));
    in().queue_event(pad_button(PadButton::a, true));
    EXPECT_EQ(frame().move_x, 1);
    RawInputEvent lost;
    lost.kind = Kind::focus_lost;
    in().queue_event(lost);
    const InputSnapshot& s = frame();
    EXPECT_EQ(s.move_x, 0);
    EXPECT_EQ(s.pad_held, 0u);
    EXPECT_EQ(s.pad_count, 1) << "the pad is still there";
}

}  // namespace
}  // namespace pk::test
