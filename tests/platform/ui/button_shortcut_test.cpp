#include "platform/ui/button_shortcut.hpp"

#include "platform/base/error.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <utility>

#include "tests/platform/ui/ui_fixture.hpp"

namespace pk::test {
namespace {

// A pause button with a shortcut; `on_focus_lost` decides whether window signals press it too.
std::string scene_with_shortcut(bool on_focus_lost) {
    return std::string(R"({"objects": [
  {"name": "counter", "components": [{"type": "Counter"}]},
  {"name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "pause", "components": [
      {"type": "Button", "size": [100, 100], "on_press": {"target": "/counter", "op": "hit"}},
      {"type": "ButtonShortcut", "intent": "pause", "on_focus_lost": )") +
           (on_focus_lost ? "true" : "false") + "}]}]}]}";
}

struct SignalCase {
    const char* name;
    std::optional<WindowSignal> signal;
    bool on_focus_lost;
    int presses;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortcutSignals : public ::testing::TestWithParam<SignalCase> {};

// The window's signals reach the button through input (the shortcut's tap lands in the next frame's UI
// stage, like a finger's), and each presses it once.
TEST_P(ShortcutSignals, press_the_button_once) {
    const SignalCase& c = GetParam();
    UiRun run;
    ButtonShortcut::register_type(run.engine().registry());
    run.load(scene_with_shortcut(c.on_focus_lost));
    run.frame();
    if (c.signal)
        run.input().note_signal(*c.signal);
    run.frame();
    run.frame();
    auto& counter = run.get<Counter>("/counter");
    EXPECT_EQ(counter.hits, c.presses);
    run.advance(0.5);
    EXPECT_EQ(counter.hits, c.presses) << "a signal counts for one frame only";
}

INSTANTIATE_TEST_SUITE_P(
    ButtonShortcut, ShortcutSignals,
    ::testing::Values(SignalCase{"focus_lost", WindowSignal::focus_lost, true, 1},
                      SignalCase{"back_key", WindowSignal::back, true, 1},
                      SignalCase{"focus_lost_not_wanted", WindowSignal::focus_lost, false, 0},
                      SignalCase{"no_signal", std::nullopt, true, 0}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

struct IntentCase {
    const char* name;
    const char* intent;
    bool escape, start, b, a;  // what presses it
};

void PrintTo(const IntentCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortcutIntents : public ::testing::TestWithParam<IntentCase> {};

// Escape is pause and back at once; the pad splits them: Start pauses, B goes back, A acts (on the walking
// screen, where no focus shows). A shortcut naming two intents presses its button once when both come in one
// frame, and A on a focused button presses it once, whatever its shortcut.
TEST_P(ShortcutIntents, keys_and_pad_buttons_press_what_the_intent_names) {
    const IntentCase& c = GetParam();
    UiRun run;
    ButtonShortcut::register_type(run.engine().registry());
    run.load(std::string(R"({"objects": [
  {"name": "counter", "components": [{"type": "Counter"}]},
  {"name": "walk", "components": [{"type": "TouchControls"}]},
  {"name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "b", "components": [
      {"type": "Button", "size": [100, 100], "on_press": {"target": "/counter", "op": "hit"}},
      {"type": "ButtonShortcut", "intent": ")") +
             c.intent + "\"}]}]}]}");
    auto& counter = run.get<Counter>("/counter");
    auto press = [&](auto&& make) {
        InputSnapshot s;
        make(s);
        run.queue().push(s);
        run.frame();
        run.frame();
        run.frame();
        return std::exchange(counter.hits, 0);
    };
    EXPECT_EQ(press([](InputSnapshot& s) { s.press_key(Key::escape); }), c.escape ? 1 : 0);
    EXPECT_EQ(press([](InputSnapshot& s) { s.press_pad_button(PadButton::start); }), c.start ? 1 : 0);
    EXPECT_EQ(press([](InputSnapshot& s) { s.press_pad_button(PadButton::b); }), c.b ? 1 : 0);
    EXPECT_EQ(press([](InputSnapshot& s) { s.press_pad_button(PadButton::a); }), c.a ? 1 : 0);
    run.at("/walk").set_shown(false);
    EXPECT_EQ(press([](InputSnapshot& s) { s.press_pad_button(PadButton::a); }), 1) << "the focus is on it";
}

INSTANTIATE_TEST_SUITE_P(
    ButtonShortcut, ShortcutIntents,
    ::testing::Values(IntentCase{"pause", "pause", true, true, false, false},
                      IntentCase{"back", "back", true, false, true, false},
                      IntentCase{"pause_and_back", "pause back", true, true, true, false},
                      IntentCase{"action", "action", false, false, false, true}),
    [](const ::testing::TestParamInfo<IntentCase>& info) { return std::string(info.param.name); });

TEST(ButtonShortcut, an_unknown_intent_is_refused_naming_the_object_and_the_word) {
    UiRun run;
    ButtonShortcut::register_type(run.engine().registry());
    try {
        run.load(R"({"objects": [{"name": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "quit", "components": [{"type": "Button"}, {"type": "ButtonShortcut", "intent": "back jump"}]}]}]})");
        FAIL() << "loaded";
    } catch (const EngineError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("/canvas/quit"), std::string::npos) << msg;
        EXPECT_NE(msg.find("\"jump\""), std::string::npos) << msg;
    }
}

}  // namespace
}  // namespace pk::test
