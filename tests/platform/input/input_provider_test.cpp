/*
 * Records a scripted run to a file, replays that file in a second run and demands the same
 * snapshots and the same button presses. A single snapshot also goes through format_snapshot() and
 * parse_snapshot() and has to come back equal. The rest feeds broken recordings to ReplayInput and
 * to install_input(): each must throw an EngineError that names the file, with the line where the
 * text is at fault, and a failed install must leave the engine without modules.
 */
#include "platform/input/input_provider.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/base/error.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace pk::test {
namespace {

// The process id in the name keeps test processes that run side by side off each other's files.
// Nothing is created here, and a test that writes the file removes it.
std::filesystem::path temp_file(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("pk_input_" + std::to_string(::getpid()) + "_" + name);
}

// The tap at (1800, 980) near the end of script() lands on this button and gives the counter its
// one hit.
const char* k_scene = R"({"objects": [
  {"name": "counter", "components": [{"type": "Counter"}]},
  {"name": "controls", "components": [{"type": "TouchControls"}]},
  {"name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "action", "components": [{"type": "Button", "anchor": "bottom_right", "size": [200, 200],
      "on_press": {"target": "/counter", "op": "hit"}}]}]}]})";

// A minute of play in a few frames: a joystick drag, a look drag, keys, the mouse and a button tap.
std::vector<InputSnapshot> script() {
    // Builds twelve frames: 0 to 5 are the drags, 6 the keys, 7 the mouse, 8 and 9 the tap, 10 the
    // direct steering with Escape and 11 is empty. The test below picks frames by these indexes,
    // so insert new ones with care.
    std::vector<InputSnapshot> out;
    InputSnapshot s;
    s.add_touch(1, TouchPhase::began, 400, 700);
    out.push_back(s);
    for (int i = 1; i <= 5; ++i) {
        // The uneven steps give fractions that the file must carry without loss; at i = 5 the
        // finger is at (466.5, 664.5).
        s.touches[0] = {1, TouchPhase::moved, 400.0f + 13.3f * static_cast<float>(i), 700 - 7.1f * i};
        if (i == 2)
            s.add_touch(2, TouchPhase::began, 1500, 400);
        // The second finger begins in frame 2 and may move only from frame 3 on, or its began
        // phase would be overwritten.
        if (i > 2)
            s.touches[1] = {2, TouchPhase::moved, 1500 + 3.7f * i, 400 + 1.9f * i};
        out.push_back(s);
    }
    s = {};
    s.press_key(Key::d);
    s.press_key(Key::space);
    out.push_back(s);
    // Clears only the newly pressed bits; whatever else press_key() set goes on into this frame.
    s.keys_down = 0;
    s.mouse_x = 1200.5f;
    s.mouse_y = 300.25f;
    s.mouse_right_held = true;
    s.mouse_dx = -4.5f;
    // A value this small would turn into zero if the file kept a fixed handful of decimals.
    s.mouse_dy = 1e-7f;
    out.push_back(s);
    s = {};
    s.add_touch(7, TouchPhase::began, 1800, 980);
    out.push_back(s);
    s.touches[0].phase = TouchPhase::ended;
    out.push_back(s);
    s = {};
    s.move_x = 0.3f;  // a provider may steer directly
    s.press_key(Key::escape);
    out.push_back(s);
    out.push_back({});
    return out;
}

// Compares the snapshots after each frame, not the scripted ones, so the intents that the controls
// work out from the touches are compared too.
TEST(InputReplay, record_then_replay_gives_identical_snapshots) {
    auto file = temp_file("rec.txt");
    std::vector<InputSnapshot> recorded, replayed;
    int hits_recorded = 0;
    {
        // The block ends the recording run before the file is read again, and a replay refuses a
        // file without its closing line.
        InputConfig cfg;
        cfg.record = file;
        UiRun run(1920, 1080, cfg);
        run.load(k_scene);
        for (auto& s : script())
            run.queue().push(s);
        for (size_t i = 0; i < script().size(); ++i) {
            run.frame();
            recorded.push_back(run.input().snapshot());
        }
        hits_recorded = run.get<Counter>("/counter").hits;
    }
    EXPECT_EQ(hits_recorded, 1);
    {
        InputConfig cfg;
        cfg.replay = file;
        UiRun run(1920, 1080, cfg);
        run.load(k_scene);
        auto* replay = dynamic_cast<ReplayInput*>(run.input().provider());
        ASSERT_NE(replay, nullptr);
        // One recorded line for each frame run: loading the scene must not add any.
        EXPECT_EQ(replay->frames().size(), recorded.size());
        // The recording carries the frame time as well as the input, here the 1/60 s of the
        // recorded run.
        EXPECT_DOUBLE_EQ(replay->next_dt(), 1.0 / 60.0);
        for (size_t i = 0; i < recorded.size(); ++i) {
            run.frame();
            replayed.push_back(run.input().snapshot());
        }
        EXPECT_TRUE(replay->finished());
        EXPECT_EQ(run.get<Counter>("/counter").hits, hits_recorded);
    }
    ASSERT_EQ(replayed.size(), recorded.size());
    // The text comparison comes first because it shows which frame and which field differ; the
    // whole comparison below only says yes or no.
    for (size_t i = 0; i < recorded.size(); ++i)
        EXPECT_EQ(format_snapshot(replayed[i]), format_snapshot(recorded[i])) << "frame " << i;
    EXPECT_TRUE(replayed == recorded);
    // The controls really ran on the replayed input.
    EXPECT_GT(replayed[5].move_x, 0.1f);
    // In frame 5 the look finger has moved 3.7 pixels since frame 4, which is enough to turn the
    // view.
    EXPECT_GT(replayed[5].look_dx, 0.1f);
    EXPECT_TRUE(replayed[6].action_pressed);
    std::filesystem::remove(file);
}

// The numbers are picked to be hard on a text format: a negative id, a tiny fraction, one close to
// the largest float, and 1/3, which takes nine significant digits to come back as the same float.
TEST(InputReplay, snapshot_line_round_trips_every_field) {
    InputSnapshot s;
    s.screen_w = 2520;
    s.add_touch(-3, TouchPhase::stationary, 0.1f, 1e-20f);
    s.add_touch(4, TouchPhase::ended, 3.4028e38f, -0.0f);
    s.mouse_x = 1.0f / 3.0f;
    s.mouse_down = s.mouse_up = s.mouse_from_touch = s.mouse_relative = true;
    s.keys_held = 0xFFF;
    s.keys_down = 0x801;
    s.look_dy = -123.456f;
    s.pause_pressed = true;
    InputSnapshot back = parse_snapshot(format_snapshot(s));
    EXPECT_TRUE(back == s) << format_snapshot(s) << "\n" << format_snapshot(back);
    // Without a pad the line ends after the intents, the form k_frame0 below has, so the parser
    // has to accept lines both with and without the pad part.
    EXPECT_EQ(format_snapshot(s).find(" pad"), std::string::npos) << "no pad, no pad part";

    s.pad_count = 2;
    s.pad_lost = true;
    s.press_pad_button(PadButton::dpad_right);
    s.press_pad_button(PadButton::a, false);
    // Stick axes stay within -1 to 1; the parser turns down anything past that, as the 1.5 case
    // below shows.
    s.pad_axes = {-1, 0.25f, 1.0f / 3.0f, -1e-7f};
    back = parse_snapshot(format_snapshot(s));
    EXPECT_TRUE(back == s) << format_snapshot(s) << "\n" << format_snapshot(back);
}

// The message has to start with `where`, while `what` may stand anywhere in it.
struct BadCase {
    const char* name;
    std::string text;
    const char* where;  // "rec:LINE:"
    const char* what;
};

const std::string k_head = "prankster-input 1\n";
// A well-formed frame the cases cut up: substr(7) drops "frame 0" so that another number can go in
// front, and leaving off the last character drops the newline so that more words join the same
// line.
const std::string k_frame0 =
    "frame 0 dt 0.016 screen 1920 1080 touches 0 mouse 0 0 0 0 0 keys 0 0 intent 0 0 0 0 0\n";

class InputReplayErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(InputReplayErrors, garbled_recording_names_the_file_and_line) {
    const BadCase& c = GetParam();
    try {
        ReplayInput r(c.text, "rec");
        // FAIL() returns from the test instead of throwing, so the catch below does not swallow
        // it.
        FAIL() << "accepted";
    } catch (const EngineError& e) {
        std::string msg = e.what();
        EXPECT_EQ(msg.rfind(c.where, 0), 0u) << msg;
        EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputReplayErrors,
    ::testing::Values(
        BadCase{"empty", "", "rec:1:", "empty file"},
        BadCase{"no_header", "hello 1\n" + k_frame0, "rec:1:", "not an input recording"},
        BadCase{"version", "prankster-input 2\nend 0\n", "rec:1:", "version 2 is not supported"},
        BadCase{"cut_mid_line", k_head + k_frame0 + "frame 1 dt 0.016 screen 1920",
                "rec:3:", "line ends before the screen height"},
        BadCase{"no_end", k_head + k_frame0, "rec:3:", "without its closing \"end\" line"},
        BadCase{"bad_dt", k_head + "frame 0 dt soon screen 1920 1080\n", "rec:2:", "expected \"dt\""},
        BadCase{"bad_phase",
                k_head + "frame 0 dt 0.016 screen 1920 1080 touches 1 5 flying 1 2 mouse 0 0 0 0 0 keys 0 0 "
                         "intent 0 0 "
                         "0 0 0\nend 1\n",
                "rec:2:", "unknown touch phase \"flying\""},
        BadCase{
            "bad_number",
            k_head +
                "frame 0 dt 0.016 screen 1920 1080 touches 0 mouse 1x 0 0 0 0 keys 0 0 intent 0 0 0 0 0\n",
            "rec:2:", "the mouse x is \"1x\", not a number"},
        BadCase{"skipped_frame", k_head + k_frame0 + "frame 2" + k_frame0.substr(7) + "end 2\n",
                "rec:3:", "frame 2 where frame 1 was expected"},
        BadCase{"wrong_count", k_head + k_frame0 + "end 5\n",
                "rec:3:", "counts 5 frames but the file holds 1"},
        BadCase{"after_end", k_head + "end 0\n" + k_frame0, "rec:3:", "after the closing"},
        BadCase{"pad_stick_past_its_travel",
                k_head + k_frame0.substr(0, k_frame0.size() - 1) + " pad 1 0 0 0 0 1.5 0 0\nend 1\n",
                "rec:2:", "a pad stick axis of 1.5"},
        BadCase{"pad_unknown_button",
                k_head + k_frame0.substr(0, k_frame0.size() - 1) + " pad 1 0 65536 0 0 0 0 0\nend 1\n",
                "rec:2:", "pad buttons have unknown bits"},
        BadCase{"extra_word", k_head + k_frame0.substr(0, k_frame0.size() - 1) + " 7\nend 1\n",
                "rec:2:", "unexpected \"7\""}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(InputReplay, missing_or_broken_files_are_named_and_leave_the_run_without_input) {
    auto missing = temp_file("missing.txt");
    InputConfig cfg;
    cfg.replay = missing;
    // One engine serves all three failures, so a module left behind by any of them shows in the
    // last check.
    Engine engine(test_data_dir(), make_memory_store());
    try {
        install_input(engine, cfg);
        FAIL() << "installed";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(engine.context().modules.empty());

    auto garbled = temp_file("garbled.txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // install_input() reads it. The third line breaks off, hence ":3:" below.
    std::ofstream(garbled) << k_head << k_frame0 << "frame 1 dt 0.01";
    cfg.replay = garbled;
    try {
        install_input(engine, cfg);
        FAIL() << "installed";
    } catch (const EngineError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(garbled.string() + ":3:", 0), 0u) << e.what();
    }
    std::filesystem::remove(garbled);

    InputConfig rec;
    // The directory does not exist, so the recording cannot be opened; this must come out at
    // install, not once frames are running.
    rec.record = "/nonexistent/dir/rec.txt";
    try {
        install_input(engine, rec);
        FAIL() << "installed";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/rec.txt"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(engine.context().modules.empty());
}

}  // namespace
}  // namespace pk::test
