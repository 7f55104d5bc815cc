/*
 * Queues hand-built window events and checks the snapshot that comes out of each frame. The
 * fixture removes the provider, so what a test puts in with queue_event() is what the next frames
 * read. A test queues, runs a frame and looks at the snapshot before it runs the next one. The
 * order in the queue matters: a press and its release that arrive together are spread over two
 * frames, and what stands behind the release waits with it.
 */
#include "platform/input/input_module.hpp"

#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.hpp"

namespace pk::test {
namespace {

using Kind = RawInputEvent::Kind;

// Fields a test does not set keep their defaults; the helpers below start from this and fill in
// what their kind of event needs.
RawInputEvent ev(Kind k) {
    RawInputEvent e;
    e.kind = k;
    return e;
}
// A finger's x and y are fractions of the screen, so the same event lands on other pixels once the
// window is resized.
RawInputEvent finger(Kind k, int64_t id, float x, float y) {
    RawInputEvent e = ev(k);
    e.id = id;
    e.x = x;
    e.y = y;
    return e;
}
RawInputEvent key(Kind k, Key which) {
    RawInputEvent e = ev(k);
    e.key = which;
    return e;
}
// Unlike a finger's, the mouse's x and y are pixels already: 100 here is read back as mouse_x 100.
RawInputEvent button(Kind k, int b, float x, float y) {
    RawInputEvent e = ev(k);
    e.button = b;
    e.x = x;
    e.y = y;
    return e;
}

// Reads window events (no provider) in a scene without widgets.
class InputEvents : public ::testing::Test {
protected:
    void SetUp() override {
        run.input().set_provider(nullptr);
        run.load(R"({"objects": []})");
    }
    // Hands out a reference, so take what you need from one snapshot before calling this again.
    const InputSnapshot& frame() {
        run.frame();
        return in().snapshot();
    }
    InputModule& in() { return run.input(); }
    UiRun run;
};

// Both events are waiting before the first frame. If one frame took them both, the tap would be
// over before anything saw it begin, so the release is held back for the second frame and the
// third has no touch.
TEST_F(InputEvents, tap_between_two_frames_is_seen_going_down_then_up) {
    in().queue_event(finger(Kind::finger_down, 9001, 0.5f, 0.25f));
    in().queue_event(finger(Kind::finger_up, 9001, 0.5f, 0.25f));
    const InputSnapshot& a = frame();
    ASSERT_EQ(a.touch_count, 1);
    EXPECT_EQ(a.touch_phase(), TouchPhase::began);
    // 0.5 of 1920 is 960, and 0.25 of 1080 is 270.
    EXPECT_EQ(a.touch_x(), 960);
    EXPECT_EQ(a.touch_y(), 270);
    const InputSnapshot& b = frame();
    ASSERT_EQ(b.touch_count, 1);
    EXPECT_EQ(b.touch_phase(), TouchPhase::ended);
    EXPECT_EQ(frame().touch_count, 0);
}

TEST_F(InputEvents, finger_moves_then_stands_still) {
    in().queue_event(finger(Kind::finger_down, 5, 0.1f, 0.1f));
    frame();
    in().queue_event(finger(Kind::finger_motion, 5, 0.2f, 0.1f));
    in().queue_event(finger(Kind::finger_motion, 5, 0.3f, 0.5f));
    // The two motions fold into one move that ends at the last position, 0.3 of 1920 and 0.5 of
    // 1080.
    const InputSnapshot& a = frame();
    EXPECT_EQ(a.touch_phase(), TouchPhase::moved);
    EXPECT_FLOAT_EQ(a.touch_x(), 0.3f * 1920);
    EXPECT_FLOAT_EQ(a.touch_y(), 540);
    EXPECT_EQ(frame().touch_phase(), TouchPhase::stationary);
    // A second finger comes after the first.
    in().queue_event(finger(Kind::finger_down, 6, 0.9f, 0.5f));
    const InputSnapshot& b = frame();
    ASSERT_EQ(b.touch_count, 2);
    EXPECT_EQ(b.touches[0].phase, TouchPhase::stationary);
    EXPECT_EQ(b.touches[1].phase, TouchPhase::began);
}

// The release of E may not share a frame with its press, and the queue is never reordered, so four
// events take three frames: E down, then E up with the button down, then the button up.
TEST_F(InputEvents, keys_and_mouse_buttons_change_once_a_frame) {
    in().queue_event(key(Kind::key_down, Key::e));
    in().queue_event(key(Kind::key_up, Key::e));
    in().queue_event(button(Kind::button_down, 1, 100, 200));
    in().queue_event(button(Kind::button_up, 1, 100, 200));
    const InputSnapshot& a = frame();
    EXPECT_TRUE(a.key_down(Key::e));
    EXPECT_TRUE(a.key_held(Key::e));
    EXPECT_TRUE(a.action_pressed);
    // The rest of the queue waits: the button goes down next frame, not in the same frame as its release.
    EXPECT_FALSE(a.mouse_down);
    const InputSnapshot& b = frame();
    EXPECT_FALSE(b.key_held(Key::e));
    EXPECT_FALSE(b.action_pressed);
    EXPECT_TRUE(b.mouse_down);
    EXPECT_TRUE(b.mouse_held);
    EXPECT_EQ(b.mouse_x, 100);
    const InputSnapshot& c = frame();
    EXPECT_TRUE(c.mouse_up);
    EXPECT_FALSE(c.mouse_held);
    EXPECT_FALSE(frame().mouse_up);
}

TEST_F(InputEvents, held_keys_move_until_released_or_focus_is_lost) {
    in().queue_event(key(Kind::key_down, Key::w));
    frame();
    // No event came for this frame; the movement comes from the key still being held.
    EXPECT_EQ(frame().move_y, 1);
    RawInputEvent motion = ev(Kind::mouse_motion);
    motion.x = 10;
    motion.y = 20;
    motion.dx = 3;
    in().queue_event(motion);
    const InputSnapshot& a = frame();
    EXPECT_EQ(a.move_y, 1);
    EXPECT_EQ(a.mouse_dx, 3);
    // Mouse movement belongs to the frame it arrived in, while the held key carries on.
    EXPECT_EQ(frame().mouse_dx, 0);
    // No key_up for W is ever queued; losing the focus has to release it.
    in().queue_event(ev(Kind::focus_lost));
    EXPECT_EQ(frame().move_y, 0);
}

// A mouse drag that turns the view holds the mouse in place until it ends, so a turn never stops at the
// screen's edge: the right button anywhere, the left one only from the look half; focus loss lets go.
TEST_F(InputEvents, a_look_drag_holds_the_mouse_until_the_button_is_let_go) {
    const struct {
        const char* name;
        int button;
        float x;          // where it goes down (reference pixels of a 1920 wide screen)
        bool grabs;       // while held
        bool focus_lost;  // the window loses the focus instead of the button going up
    } cases[] = {
        {"right_button_anywhere", 3, 200, true, false},
        {"left_button_on_the_look_half", 1, 1500, true, false},
        {"left_button_on_the_joystick_half", 1, 200, false, false},
        {"focus_lost_while_held", 3, 1500, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame with nothing queued shows that the case before left no button down and no grab
        // behind.
        EXPECT_FALSE(frame().mouse_down);
        EXPECT_FALSE(in().mouse_grabbed());
        in().queue_event(button(Kind::button_down, c.button, c.x, 500));
        // The press gets a frame of its own, so the motion arrives while the button is already
        // held.
        frame();
        RawInputEvent motion = ev(Kind::mouse_motion);
        motion.x = c.x;
        motion.y = 500;
        motion.dx = 40;
        in().queue_event(motion);
        const InputSnapshot& held = frame();
        EXPECT_EQ(in().mouse_grabbed(), c.grabs);
        // The same 40 pixels of motion must turn the view exactly when the mouse is grabbed, so
        // the joystick half gives no turn.
        EXPECT_EQ(held.look_dx != 0, c.grabs);
        if (c.focus_lost)
            in().queue_event(ev(Kind::focus_lost));
        else
            in().queue_event(button(Kind::button_up, c.button, c.x, 500));
        frame();
        EXPECT_FALSE(in().mouse_grabbed());
    }
}

// The resize is queued ahead of the finger and counts in the same frame: 0.5 of the new 1280 is
// 640, not 960. Both sides shrink to two thirds of 1920 by 1080, and the layout scale follows with
// 720 / 1080.
TEST_F(InputEvents, resize_changes_the_screen_of_touches_and_layout) {
    RawInputEvent r = ev(Kind::resized);
    r.x = 1280;
    r.y = 720;
    in().queue_event(r);
    in().queue_event(finger(Kind::finger_down, 1, 0.5f, 0.5f));
    const InputSnapshot& a = frame();
    EXPECT_EQ(a.screen_w, 1280);
    EXPECT_EQ(a.touch_x(), 640);
    EXPECT_FLOAT_EQ(run.ui().scale(run.scene()), 720.0f / 1080.0f);
}

}  // namespace
}  // namespace pk::test
