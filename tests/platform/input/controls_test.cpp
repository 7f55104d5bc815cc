/*
 * Checks how raw touches, keys and mouse state become movement, look and button intents. The stick
 * arithmetic is tested directly on ControlModel; everything else pushes an InputSnapshot into the
 * run's queue, runs one frame and reads the resulting snapshot. Gestures span several frames, so
 * the order of pushes matters: a touch or drag must begin in one frame before its movement in a
 * later one counts.
 */
#include "platform/input/controls.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "tests/platform/ui/ui_fixture.hpp"

namespace pk::test {
namespace {

struct StickCase {
    float dx, dy;  // reference pixels from the centre, +y down
    float x, y;    // expected stick, +y forward
};

// GoogleTest finds this by argument-dependent lookup and uses it to name a failing case, instead
// of dumping the bytes of the struct.
void PrintTo(const StickCase& c, std::ostream* os) {
    *os << "stick at (" << c.dx << ", " << c.dy << ")";
}

class InputStick : public ::testing::TestWithParam<StickCase> {};

TEST_P(InputStick, dead_zone_and_clamping) {
    const StickCase& c = GetParam();
    ControlSettings cfg;  // radius 150, dead zone 8 %
    float x, y;
    ControlModel::stick(c.dx, c.dy, cfg, x, y);
    EXPECT_NEAR(x, c.x, 1e-4) << c.dx << "," << c.dy;
    EXPECT_NEAR(y, c.y, 1e-4) << c.dx << "," << c.dy;
    // Clamping applies to the length, not to each axis: a finger at (-300, -300) gives 0.7071 on
    // both, whose length is 1.
    EXPECT_LE(std::sqrt(x * x + y * y), 1.0f + 1e-6f);
}

// The output restarts from 0 at the edge of the dead zone, 8 % of 150 = 12 px, so there is no jump
// there. At 75 px the raw value is 0.5, and (0.5 - 0.08) / 0.92 = 0.456522.
INSTANTIATE_TEST_SUITE_P(Cases, InputStick,
                         ::testing::Values(StickCase{0, 0, 0, 0},
                                           StickCase{11, 0, 0, 0},  // inside the dead zone (12 px)
                                           StickCase{0, -11.9f, 0, 0},
                                           StickCase{75, 0, 0.456522f, 0},  // halfway: (0.5 - 0.08) / 0.92
                                           StickCase{150, 0, 1, 0},         // at the rim: full
                                           StickCase{600, 0, 1, 0},         // beyond: clamped
                                           StickCase{0, -150, 0, 1},        // up the screen is forward
                                           StickCase{0, 400, 0, -1},
                                           StickCase{-300, -300, -0.707107f, 0.707107f}));

class InputControls : public ::testing::Test {
protected:
    void SetUp() override {
        run.load(R"({"objects": [{"name": "controls", "components": [{"type": "TouchControls"}]}]})");
        run.frame();
    }
    // One push and one frame per call. Results are read before the next call, as they come back by
    // reference to the run's current snapshot.
    const InputSnapshot& push_frame(const InputSnapshot& s) {
        run.queue().push(s);
        run.frame();
        return run.input().snapshot();
    }
    UiRun run;
};

TEST_F(InputControls, joystick_centres_where_the_left_finger_lands_and_drags_to_move) {
    InputSnapshot s;
    s.add_touch(1, TouchPhase::began, 400, 700);
    // The landing point becomes the centre, so the first frame has no offset and no movement.
    EXPECT_EQ(push_frame(s).move_x, 0);
    s.touches[0] = {1, TouchPhase::moved, 400, 550};  // 150 px up: full forward
    const InputSnapshot& a = push_frame(s);
    EXPECT_NEAR(a.move_x, 0, 1e-5);
    EXPECT_NEAR(a.move_y, 1, 1e-5);
    // The offset is taken from the landing point (400, 700), not from the last position: 475 - 400
    // = 75 px, half the radius.
    s.touches[0] = {1, TouchPhase::stationary, 475, 700};  // held still, halfway right
    EXPECT_NEAR(push_frame(s).move_x, 0.456522, 1e-4);
    s.touches[0].phase = TouchPhase::ended;
    EXPECT_EQ(push_frame(s).move_x, 0);
    EXPECT_FALSE(run.input().joystick_view().held);
}

TEST_F(InputControls, joystick_scales_with_the_screen_height) {
    // The reference height is 1080, so at 720 each screen pixel counts for 1.5.
    run.input().set_screen_size(1280, 720);
    InputSnapshot s;
    s.add_touch(3, TouchPhase::began, 300, 500);
    push_frame(s);
    s.touches[0] = {3, TouchPhase::moved, 400, 500};  // 100 screen px = 150 reference px
    EXPECT_NEAR(push_frame(s).move_x, 1, 1e-5);
}

TEST_F(InputControls, right_half_drag_looks_and_both_thumbs_work_at_once) {
    InputSnapshot s;
    // Which half a finger lands in decides its role: 400 is on the left and steers, 1500 is on the
    // right and looks.
    s.add_touch(1, TouchPhase::began, 400, 700);
    s.add_touch(2, TouchPhase::began, 1500, 500);
    push_frame(s);
    s.touches[0] = {1, TouchPhase::moved, 550, 700};
    s.touches[1] = {2, TouchPhase::moved, 1550, 480};  // 50 right, 20 up
    const InputSnapshot& a = push_frame(s);
    EXPECT_NEAR(a.move_x, 1, 1e-5);
    EXPECT_NEAR(a.look_dx, 50 * 0.2, 1e-4);
    // Screen y grows downwards but look is positive upwards, so moving from 500 to 480 gives +20 *
    // 0.2 = 4.
    EXPECT_NEAR(a.look_dy, 20 * 0.2, 1e-4);
    // Look is per frame: a finger held still looks nowhere.
    s.touches[1].phase = TouchPhase::stationary;
    EXPECT_EQ(push_frame(s).look_dx, 0);
}

TEST_F(InputControls, touch_controls_are_off_without_a_shown_touch_controls_object) {
    // The joystick depends on the object being shown, not just on its being in the scene, so the
    // same drag that moved before now gives nothing.
    run.at("/controls").set_shown(false);
    EXPECT_FALSE(run.input().touch_controls());
    InputSnapshot s;
    s.add_touch(1, TouchPhase::began, 400, 700);
    push_frame(s);
    s.touches[0] = {1, TouchPhase::moved, 550, 700};
    EXPECT_EQ(push_frame(s).move_x, 0);
    EXPECT_FALSE(run.input().joystick_view().visible);
}

struct KeyCase {
    std::vector<Key> held;
    std::vector<Key> down;
    float move_x, move_y;
    bool action, pause;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "held";
    for (Key k : c.held)
        *os << ' ' << static_cast<int>(k);
    *os << ", down";
    for (Key k : c.down)
        *os << ' ' << static_cast<int>(k);
}

class InputKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(InputKeys, keyboard_gives_intents) {
    const KeyCase& c = GetParam();
    // A run of its own for each case keeps keys from carrying over. The scene is empty, so the
    // keyboard must work without a TouchControls object.
    UiRun run;
    run.load(R"({"objects": []})");
    InputSnapshot s;
    // The second argument says whether the key went down in this frame; false means it was already
    // held.
    for (Key k : c.held)
        s.press_key(k, false);
    for (Key k : c.down)
        s.press_key(k, true);
    run.queue().push(s);
    run.frame();
    const InputSnapshot& out = run.input().snapshot();
    EXPECT_NEAR(out.move_x, c.move_x, 1e-5);
    EXPECT_NEAR(out.move_y, c.move_y, 1e-5);
    EXPECT_EQ(out.action_pressed, c.action);
    EXPECT_EQ(out.pause_pressed, c.pause);
}

// Opposite keys cancel, two keys for the same direction count once, and a diagonal is scaled to
// length 1 (0.707107 each). Movement follows held keys, while action and pause need a new press.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputKeys,
    ::testing::Values(KeyCase{{Key::w}, {}, 0, 1, false, false}, KeyCase{{Key::s}, {}, 0, -1, false, false},
                      KeyCase{{Key::a}, {}, -1, 0, false, false},
                      KeyCase{{Key::right}, {}, 1, 0, false, false},
                      KeyCase{{Key::up}, {}, 0, 1, false, false},
                      KeyCase{{Key::w, Key::d}, {}, 0.707107f, 0.707107f, false, false},
                      KeyCase{{Key::w, Key::s}, {}, 0, 0, false, false},
                      KeyCase{{Key::w, Key::up}, {}, 0, 1, false, false},
                      KeyCase{{}, {Key::e}, 0, 0, true, false}, KeyCase{{}, {Key::space}, 0, 0, true, false},
                      KeyCase{{Key::e}, {}, 0, 0, false, false},  // held from before: no new press
                      KeyCase{{}, {Key::escape}, 0, 0, false, true}));

TEST(InputMouse, drag_with_a_button_held_looks) {
    UiRun run;
    run.load(R"({"objects": []})");
    auto frame = [&](InputSnapshot s) {
        run.queue().push(s);
        run.frame();
        return run.input().snapshot();
    };
    InputSnapshot m;
    m.mouse_x = 1500;
    m.mouse_y = 500;
    m.mouse_down = m.mouse_held = true;
    // The press itself must be seen in its own frame: where it starts, here x = 1500 on the right
    // half, decides whether the later drag looks.
    frame(m);
    m.mouse_down = false;
    m.mouse_dx = 40;
    m.mouse_dy = -10;
    InputSnapshot a = frame(m);
    EXPECT_NEAR(a.look_dx, 40 * 0.15, 1e-4);
    // As with touch, the vertical sign flips: -10 on screen gives +10 * 0.15 = 1.5.
    EXPECT_NEAR(a.look_dy, 10 * 0.15, 1e-4);

    // A left drag that starts on the left half does not look; the right button looks anywhere.
    InputSnapshot left;
    left.mouse_x = 300;
    left.mouse_down = left.mouse_held = true;
    frame(left);
    left.mouse_down = false;
    left.mouse_dx = 40;
    EXPECT_EQ(frame(left).look_dx, 0);
    // The pointer stays at x = 300, so only the change of button can turn the look on: 40 * 0.15 =
    // 6.
    left.mouse_held = false;
    left.mouse_right_held = true;
    EXPECT_NEAR(frame(left).look_dx, 40 * 0.15, 1e-4);
    // Mouse state made up from a touch never looks.
    left.mouse_from_touch = true;
    EXPECT_EQ(frame(left).look_dx, 0);
}

}  // namespace
}  // namespace pk::test
