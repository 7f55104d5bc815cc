#include "platform/ui/button_shortcut.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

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

}  // namespace
}  // namespace pk::test
