#include "platform/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/base/error.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace pk::test {
namespace {

// --- layout ---------------------------------------------------------------------------------------

// One 200x100 image per anchor, each offset by [10, 20]; the stretched one is 40 smaller than the screen.
std::string anchor_scene() {
    std::string objs;
    for (const char* a : {"top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom",
                          "bottom_right"}) {
        objs += std::string(R"({"name": ")") + a + R"(", "components": [{"type": "Image", "anchor": ")" + a +
                R"(", "pos": [10, 20], "size": [200, 100]}]},)";
    }
    objs += R"({"name": "stretch", "components": [{"type": "Image", "anchor": "stretch", "pos": [10, 20],
                "size": [-40, -40]}]})";
    return R"({"objects": [{"name": "canvas", "components": [{"type": "Canvas"}], "children": [)" + objs +
           "]}]}";
}

struct LayoutCase {
    int w, h;
    const char* anchor;
    UiRect expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.anchor << " on " << c.w << "x" << c.h;
}

class UiLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayout, anchors_place_widgets_in_screen_pixels) {
    const LayoutCase& c = GetParam();
    UiRun run(c.w, c.h);
    run.load(anchor_scene());
    run.frame();
    auto r = run.ui().rect_of(run.get<Image>(std::string("/canvas/") + c.anchor));
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->x, c.expected.x, 0.01) << c.anchor;
    EXPECT_NEAR(r->y, c.expected.y, 0.01) << c.anchor;
    EXPECT_NEAR(r->w, c.expected.w, 0.01) << c.anchor;
    EXPECT_NEAR(r->h, c.expected.h, 0.01) << c.anchor;
}

INSTANTIATE_TEST_SUITE_P(Screens, UiLayout,
                         ::testing::Values(
                             // 16:9 at the reference size.
                             LayoutCase{1920, 1080, "top_left", {10, 20, 200, 100}},
                             LayoutCase{1920, 1080, "top", {870, 20, 200, 100}},
                             LayoutCase{1920, 1080, "top_right", {1730, 20, 200, 100}},
                             LayoutCase{1920, 1080, "left", {10, 510, 200, 100}},
                             LayoutCase{1920, 1080, "center", {870, 510, 200, 100}},
                             LayoutCase{1920, 1080, "right", {1730, 510, 200, 100}},
                             LayoutCase{1920, 1080, "bottom_left", {10, 1000, 200, 100}},
                             LayoutCase{1920, 1080, "bottom", {870, 1000, 200, 100}},
                             LayoutCase{1920, 1080, "bottom_right", {1730, 1000, 200, 100}},
                             LayoutCase{1920, 1080, "stretch", {30, 40, 1880, 1040}},
                             // 21:9: same height; content keeps to the safe area (3.5% of the width clear at
                             // each side), a stretched backdrop still covers the whole screen.
                             LayoutCase{2520, 1080, "top", {1170, 20, 200, 100}},
                             LayoutCase{2520, 1080, "right", {2241.8f, 510, 200, 100}},
                             LayoutCase{2520, 1080, "bottom_left", {98.2f, 1000, 200, 100}},
                             LayoutCase{2520, 1080, "stretch", {30, 40, 2480, 1040}},
                             // 4:3: the whole 1920-wide reference stays in view (scale 0.75), with room
                             // above and below: the reference screen is 1920x1440.
                             LayoutCase{1440, 1080, "center", {652.5f, 517.5f, 150, 75}},
                             LayoutCase{1440, 1080, "top_right", {1297.5f, 15, 150, 75}},
                             LayoutCase{1440, 1080, "stretch", {22.5f, 30, 1410, 1050}},
                             // 16:9 at 720 pixels: everything scales by 2/3, matching the height.
                             LayoutCase{
                                 1280, 720, "bottom_right", {1153.3333f, 666.6667f, 133.3333f, 66.6667f}},
                             LayoutCase{1280, 720, "top_left", {6.6667f, 13.3333f, 133.3333f, 66.6667f}}));

TEST(UiLayoutNesting, children_lay_out_inside_their_parent_widget) {
    UiRun run;
    run.load(R"({"objects": [{"name": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "panel", "components": [{"type": "Image", "anchor": "bottom_right", "pos": [-20, -20], "size": [400, 300]}],
       "children": [
         {"name": "corner", "components": [{"type": "Image", "anchor": "top_left", "pos": [10, 10], "size": [100, 50]}]},
         {"name": "fill", "components": [{"type": "Image", "anchor": "stretch", "size": [0, 0]}]},
         {"name": "group", "children": [
           {"name": "deep", "components": [{"type": "Image", "anchor": "bottom", "size": [50, 50]}]}]}]}]}]})");
    run.frame();
    EXPECT_EQ(*run.ui().rect_of(run.get<Image>("/canvas/panel/corner")), (UiRect{1510, 770, 100, 50}));
    EXPECT_EQ(*run.ui().rect_of(run.get<Image>("/canvas/panel/fill")), (UiRect{1500, 760, 400, 300}));
    // An object without a widget passes its parent's rectangle on.
    EXPECT_EQ(*run.ui().rect_of(run.get<Image>("/canvas/panel/group/deep")), (UiRect{1675, 1010, 50, 50}));
}

TEST(UiLayoutNesting, bad_anchor_or_colour_is_refused_with_the_value) {
    UiRun run;
    try {
        run.load(R"({"objects": [{"name": "x", "components": [{"type": "Image", "anchor": "middle"}]}]})");
        FAIL() << "loaded";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown anchor \"middle\""), std::string::npos) << e.what();
    }
    try {
        run.load(R"({"objects": [{"name": "x", "components": [{"type": "Image", "color": [255, 0, 0]}]}]})");
        FAIL() << "loaded";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("255"), std::string::npos) << e.what();
    }
}

// --- presses --------------------------------------------------------------------------------------

// Button "a" in the centre bound to counter.hit; "off" not pressable at the top left; a hidden panel with
// button "c" at the top right; canvas "over" (order 1, earlier in the scene) covers the bottom left with
// "high", and "low" beneath it in the default canvas.
const char* k_buttons = R"({"objects": [
  {"name": "counter", "components": [{"type": "Counter"}]},
  {"name": "over", "components": [{"type": "Canvas", "order": 1}], "children": [
    {"name": "high", "components": [{"type": "Button", "anchor": "bottom_left", "size": [300, 200],
      "on_press": {"target": "/counter", "op": "hit_n", "arg": 2}}]}]},
  {"name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "a", "components": [{"type": "Button", "size": [300, 100], "on_press": {"target": "/counter", "op": "hit"}}],
     "children": [{"name": "label", "components": [{"type": "Text", "anchor": "stretch", "size": [0, 0], "text": "Go"}]}]},
    {"name": "off", "components": [{"type": "Button", "anchor": "top_left", "size": [200, 100], "interactable": false,
      "on_press": {"target": "/counter", "op": "hit"}}]},
    {"name": "panel", "shown": false, "children": [
      {"name": "c", "components": [{"type": "Button", "anchor": "top_right", "size": [200, 100],
        "on_press": {"target": "/counter", "op": "hit"}}]}]},
    {"name": "low", "components": [{"type": "Button", "anchor": "bottom_left", "size": [300, 200],
      "on_press": {"target": "/counter", "op": "hit_n", "arg": 1}}]},
    {"name": "low_twin", "components": [{"type": "Button", "anchor": "bottom_left", "size": [300, 200],
      "on_press": {"target": "/counter", "op": "hit_n", "arg": 3}}]}]}]})";

class UiPress : public ::testing::Test {
protected:
    void SetUp() override {
        run.load(k_buttons);
        run.frame();
    }
    int hits() { return run.get<Counter>("/counter").hits; }
    UiRun run;
};

TEST_F(UiPress, tap_on_a_button_calls_its_operation_once) {
    run.tap(960, 540);
    EXPECT_EQ(hits(), 1);
    run.advance(0.5);
    EXPECT_EQ(hits(), 1);
}

TEST_F(UiPress, press_counts_when_the_finger_lifts_inside_and_highlights_while_held) {
    auto& a = run.get<Button>("/canvas/a");
    InputSnapshot s;
    s.add_touch(1, TouchPhase::began, 960, 540);
    run.queue().push(s);
    run.frame();
    EXPECT_TRUE(a.held());
    EXPECT_EQ(hits(), 0);

    // Sliding off un-highlights and lifting outside presses nothing.
    s.touches[0] = {1, TouchPhase::moved, 1300, 540};
    run.queue().push(s);
    run.frame();
    EXPECT_FALSE(a.held());
    s.touches[0] = {1, TouchPhase::ended, 1300, 540};
    run.queue().push(s);
    run.frame();
    EXPECT_EQ(hits(), 0);

    // Going down outside and lifting inside is no press either: it has to start on the button.
    run.queue().tap(1300, 540);
    run.frame();
    run.frame();
    s.touches[0] = {2, TouchPhase::ended, 960, 540};
    run.queue().push(s);
    run.frame();
    EXPECT_EQ(hits(), 0);

    // The mouse presses like a finger.
    InputSnapshot m;
    m.mouse_x = 960;
    m.mouse_y = 540;
    m.mouse_down = m.mouse_held = true;
    run.queue().push(m);
    m.mouse_down = m.mouse_held = false;
    m.mouse_up = true;
    run.queue().push(m);
    run.frame();
    run.frame();
    EXPECT_EQ(hits(), 1);
}

TEST_F(UiPress, button_that_is_not_pressable_ignores_taps_until_made_pressable) {
    run.tap(100, 50);
    EXPECT_EQ(hits(), 0);
    run.get<Button>("/canvas/off").set_interactable(true);
    run.tap(100, 50);
    EXPECT_EQ(hits(), 1);
}

TEST_F(UiPress, tap_outside_every_button_does_nothing) {
    run.tap(960, 300);
    run.tap(1900, 540);
    EXPECT_EQ(hits(), 0);
}

TEST_F(UiPress, topmost_of_overlapping_buttons_wins) {
    auto& c = run.get<Counter>("/counter");
    // The higher canvas beats the later buttons of the lower one.
    run.tap(100, 1000);
    EXPECT_EQ(c.hits, 1);
    EXPECT_EQ(c.last_arg, 2);
    // Within a canvas the one drawn last (later in the scene) is on top.
    run.at("/over").set_shown(false);
    run.tap(100, 1000);
    EXPECT_EQ(c.hits, 2);
    EXPECT_EQ(c.last_arg, 3);
}

TEST_F(UiPress, button_of_a_hidden_panel_ignores_taps) {
    run.tap(1800, 50);
    EXPECT_EQ(hits(), 0);
    run.at("/canvas/panel").set_shown(true);
    run.tap(1800, 50);
    EXPECT_EQ(hits(), 1);
    // Hiding the panel while a finger is on its button cancels that press.
    InputSnapshot s;
    s.add_touch(1, TouchPhase::began, 1800, 50);
    run.queue().push(s);
    run.frame();
    run.at("/canvas/panel").set_shown(false);
    run.at("/canvas/panel").set_shown(true);
    s.touches[0].phase = TouchPhase::ended;
    run.queue().push(s);
    run.frame();
    EXPECT_EQ(hits(), 1);
}

TEST_F(UiPress, presses_follow_widgets_changed_between_frames) {
    auto& c = run.get<Counter>("/counter");
    // Moved by its fields alone: the old place is empty, the new one presses.
    run.get<Button>("/canvas/a").pos = {400, 0};
    run.tap(960, 540);
    EXPECT_EQ(c.hits, 0);
    run.tap(1360, 540);
    EXPECT_EQ(c.hits, 1);
    // The covering canvas sent below: the later button of the other canvas is on top now.
    run.get<Canvas>("/over").order = -1;
    run.tap(100, 1000);
    EXPECT_EQ(c.last_arg, 3);
    // That button switched off: the one beneath it takes the press.
    run.get<Button>("/canvas/low_twin").set_enabled(false);
    run.tap(100, 1000);
    EXPECT_EQ(c.last_arg, 1);
    // A button made while playing presses like the ones from the scene file.
    SceneObject& late = run.scene().create_object("late", &run.at("/canvas"));
    auto& b = late.add<Button>();
    b.anchor = UiAnchor::top_right;
    b.size = {200, 100};
    b.on_press = {&c, c.type().find_op("hit_n"), 7};
    run.tap(1800, 50);
    EXPECT_EQ(c.last_arg, 7);
    EXPECT_EQ(run.ui().rect_of(b), (UiRect{1720, 0, 200, 100}));
}

TEST_F(UiPress, autopilot_presses_through_the_same_hit_test) {
    auto point = run.ui().button_screen_point(run.at("/canvas/a"));
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, (UiVec2{960, 540}));
    EXPECT_TRUE(run.ui().press_button(run.at("/canvas/a")));
    EXPECT_EQ(hits(), 0) << "the press runs in the UI stage";
    run.frame();
    EXPECT_EQ(hits(), 1);
    run.frame();
    EXPECT_EQ(hits(), 1);

    EXPECT_FALSE(run.ui().press_button(run.at("/canvas/off")));  // not pressable
    EXPECT_FALSE(run.ui().press_button(run.at("/canvas/low")));  // covered by the other canvas
    EXPECT_FALSE(run.ui().button_screen_point(run.at("/canvas/panel/c")).has_value());  // hidden
    run.frame();
    EXPECT_EQ(hits(), 1);
}

TEST_F(UiPress, touch_on_a_button_is_not_taken_by_the_joystick) {
    run.input().set_touch_controls_always(true);
    InputSnapshot s;
    s.add_touch(1, TouchPhase::began, 100, 1000);  // on "high", in the joystick's half
    run.queue().push(s);
    s.touches[0] = {1, TouchPhase::moved, 250, 1000};
    run.queue().push(s);
    run.frame();
    run.frame();
    EXPECT_EQ(run.input().snapshot().move_x, 0);
    EXPECT_FALSE(run.input().joystick_view().held);
}

// --- drawing --------------------------------------------------------------------------------------

TEST(UiDraw, shown_widgets_draw_and_the_joystick_shows_where_it_is_held) {
    UiRun run;
    run.load(R"({"objects": [{"name": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "box", "components": [{"type": "Image", "anchor": "top_left", "size": [100, 100], "color": [1, 0, 0, 1]}]},
      {"name": "hidden", "shown": false, "components": [{"type": "Image", "size": [100, 100]}]},
      {"name": "dim", "components": [{"type": "Button", "anchor": "top_right", "interactable": false}],
       "children": [{"name": "label", "components": [{"type": "Text", "text": "Hi", "color": [1, 1, 1, 1]}]}]}]},
      {"name": "controls", "components": [{"type": "TouchControls"}]}]})");
    run.frame();
    const UiDrawList& dl = run.ui().draw_list();
    ASSERT_NE(dl.atlas, nullptr);
    ASSERT_GE(dl.quads.size(), 4u);
    EXPECT_EQ(dl.quads[0].x1, 100);
    EXPECT_EQ(dl.quads[0].color.r, 1);
    EXPECT_FALSE(dl.quads[0].textured);
    // The button, then its label's two glyphs at half opacity, then the idle joystick ring.
    EXPECT_FALSE(dl.quads[1].textured);
    ASSERT_EQ(dl.quads.size(), 5u);
    EXPECT_TRUE(dl.quads[2].textured);
    EXPECT_FLOAT_EQ(dl.quads[2].color.a, 0.5f);
    const UiQuad& idle = dl.quads.back();
    EXPECT_TRUE(idle.textured);
    EXPECT_NEAR((idle.x0 + idle.x1) / 2, 260, 1);
    EXPECT_NEAR((idle.y0 + idle.y1) / 2, 1080 - 260, 1);
    EXPECT_FLOAT_EQ(idle.color.a, 0.25f);

    // Held: ring at the touch-down point and a knob at the finger.
    InputSnapshot s;
    s.add_touch(1, TouchPhase::began, 500, 700);
    run.queue().push(s);
    s.touches[0] = {1, TouchPhase::moved, 560, 700};
    run.queue().push(s);
    run.frame();
    run.frame();
    ASSERT_EQ(dl.quads.size(), 6u);
    const UiQuad& ring = dl.quads[4];
    const UiQuad& knob = dl.quads[5];
    EXPECT_NEAR((ring.x0 + ring.x1) / 2, 500, 1);
    EXPECT_NEAR((knob.x0 + knob.x1) / 2, 560, 1);
    EXPECT_NEAR((knob.y0 + knob.y1) / 2, 700, 1);

    // Without TouchControls shown, no joystick at all.
    run.at("/controls").set_shown(false);
    run.frame();
    EXPECT_EQ(dl.quads.size(), 4u);
}

// A panel that keeps presses from what lies beneath dims the joystick; an opaque one over it (the video card)
// hides it as it hides the rest.
TEST(UiDraw, the_joystick_dims_under_a_see_through_panel_and_hides_under_an_opaque_one) {
    const struct {
        const char* name;
        const char* panel;  // the blocking image's anchor, size and colour
        float ring_alpha;   // 0: no ring drawn
    } cases[] = {
        {"see_through_backdrop", R"("anchor": "stretch", "color": [0, 0, 0, 0.6])", 0.25f * 0.3f},
        {"opaque_full_screen_card", R"("anchor": "stretch", "color": [0, 0, 0, 1])", 0},
        {"opaque_panel_elsewhere", R"("anchor": "top_right", "size": [300, 200], "color": [0, 0, 0, 1])",
         0.25f * 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiRun run;
        run.load(
            std::string(R"({"objects": [{"name": "canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "panel", "components": [{"type": "Image", "blocks_pointer": true, )") +
            c.panel + R"(}]}]},
          {"name": "controls", "components": [{"type": "TouchControls"}]}]})");
        run.frame();
        const UiDrawList& dl = run.ui().draw_list();
        const size_t rings = c.ring_alpha > 0 ? 1 : 0;
        ASSERT_EQ(dl.quads.size(), 1 + rings);
        if (rings) {
            EXPECT_FLOAT_EQ(dl.quads.back().color.a, c.ring_alpha);
        }
    }
}

}  // namespace
}  // namespace pk::test
