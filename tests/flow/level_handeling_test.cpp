/*
 * Drives the gameplay controller through a level in the fixture scene and checks each stage
 * against the game clock. LevelRun writes the chosen mode and level to the store, loads the scene
 * and runs a first frame, which starts the briefing. From there the order is fixed:
 * finish_briefing() waits for the OK button, press_ok() and one more frame start the cut scene,
 * and the hand-over comes either when its time is up or through ShowPlayer(). The first test holds
 * every row of k_levels to that path; the others look closely at the typewriter, pausing, the time
 * scale and the OK button.
 */
#include "flow/controller/level_handeling.hpp"

#include <gtest/gtest.h>

#include "flow/play_ui.hpp"
#include "platform/time/game_clock.hpp"
#include "tests/flow/flow_run.hpp"

namespace flow_test {
namespace {

using n_level_handeling::level_handeling;

// Seconds of game time per typed character. The first character comes at once, so character k is
// due (k - 1) * 0.06 s after the start: the tenth at 0.54 s.
constexpr double k_step = 0.06;

// One row of expectations. The texts are compared letter for letter, so their spelling has to
// match what the controller types. skip_key names the store key that reads 0 until the level's cut
// scene has been handed over once, and cut_seconds runs from the frame after OK to that hand-over.
struct LevelCase {
    int mode, level;
    std::string briefing, skip_key, cut_scene;
    double cut_seconds;
    std::string teacher;  // empty: no in-play teacher
    std::string instruction;
    std::vector<std::string> extras_at_start, extras_after_hand_over;  // shown, in k_extras order
};

// What a player sees in each level, from the briefing to the first instruction.
const std::vector<LevelCase> k_levels = {
    {1,
     1,
     "Find Mouse Trap And Place On The Teacher Table",
     "Level1Skp",
     "l1_cut_scene",
     16,
     "",
     "You Have To Find Mouse Trap Form Teacher Cup Board",
     {"l1Arrow", "l1Star", "pizza_on_shelf"},
     {"l1Arrow", "l1Star", "pizza_on_shelf"}},
    {1,
     2,
     "Find Salt Shaker And Ruin Madam Breakfast By Mixing Salt In Bowl",
     "Level2Skp",
     "l2_cut_scene",
     27,
     "l2_teacher_walk",
     "You Have To Find Salt Trash From Kitch From Top",
     {"l1Arrow", "pizza_on_shelf"},
     {"l1Arrow", "pizza_on_shelf"}},
    {1,
     3,
     "Its Time For Horror Show.. Find Hammer And Brak Madam TV By Hammer",
     "Level3Skp",
     "l3_cut_scene",
     15,
     "l3_teacher_walk",
     "You Have To Find Hammer From The Ground",
     {"l1Arrow", "pizza_on_shelf"},
     {"l1Arrow", "pizza_on_shelf"}},
    {2,
     1,
     "Find Hammer To Unlock Door, Pick Up Mam Dress And Run Away",
     "M2Level1Skp",
     "M2l1_cut_scene",
     12,
     "M2l1_teacher_walk",
     "You Have To Find Hammer Form The Garden",
     {"l1Arrow", "M2_DoorLock", "pizza_on_shelf"},
     {"l1Arrow", "M2_DoorLock", "pizza_on_shelf"}},
    {2,
     2,
     "Find Red Chilli Bottle And Mixed It In Mam Pizza",
     "M2Level2Skp",
     "M2l2_cut_scene",
     17,
     "M2l2_teacher_walk",
     "You Have To Find Red Chilli Bottle From First Floar Kitchen",
     {"l1Arrow", "pizza_on_shelf"},
     {"l1Arrow", "pizza_on_table"}},
    {2,
     3,
     "Find Oil Bottle And Drop Oil Out Of Madam Room",
     "M2Level3Skp",
     "M2l3_cut_scene",
     27,
     "M2l3_teacher_walk",
     "You Have To Find Oil Bottle From First Floar At Corner",
     {"l1Arrow", "pizza_on_shelf"},
     {"l1Arrow", "pizza_on_shelf", "M2l3_particle"}},
    {3,
     1,
     "Find Pin From Ground And Place On Madam Sofa At Top",
     "M3Level1Skp",
     "M3l1_cut_scene",
     18,
     "M3l1_teacher_walk",
     "Fin Pin From Ground Floar",
     {"l1Arrow", "pizza_on_shelf"},
     {"l1Arrow", "pizza_on_shelf"}},
    {3,
     2,
     "Free The Cat That Madam Has Lock Up",
     "M3Level2Skp",
     "M3l2_cut_scene",
     16,
     "M3l2_teacher_walk",
     "You Have To Find Hammer From Sport Room On Ground Floar",
     {"l1Arrow", "pizza_on_shelf"},
     {"l1Arrow", "pizza_on_shelf"}},
    {3,
     3,
     "Its a Time To Ruin Miss Birthday. Blow Up Her Cake And Enjoy The Fireworks",
     "M3Level3Skp",
     "M3l3_cut_scene",
     15,
     "M3l3_teacher_walk",
     "You Have To Find Spark From Ground Floar",
     {"l1Arrow", "pizza_on_shelf"},
     {"l1Arrow", "pizza_on_shelf", "M2l3_particle", "cake_onTable"}},
    {3,
     4,
     "To Teach Lesson Place A Spider On Madam Books",
     "M3Level4Skp",
     "M3l4_cut_scene",
     12,
     "M3l4_teacher_walk",
     "You Have To Find Gloves From Sports Room",
     {"l1Arrow", "pizza_on_shelf"},
     {"l1Arrow", "pizza_on_shelf", "M2l3_particle", "cake_onTable"}},
};

class LevelRun : public FlowRun {
public:
    // Writes the choice before loading, as the controller takes its level from the store when it
    // starts. On a new run the clock reads first_dt after this call, which lets a test place its
    // later frames relative to the typing steps.
    void start_level(int mode, int level, bool with_instruction_text = true, double first_dt = 1.0 / 60.0) {
        store().set("SelectMode", mode);
        store().set("SelectLevel", level);
        load_text("game_play", game_play_scene(with_instruction_text));
        frame(first_dt);
    }
    level_handeling& controller() { return *scene().all_of<level_handeling>().at(0); }
    playUI& ui() { return *scene().all_of<playUI>().at(0); }

    // Keeps the order of k_extras because the result is compared as a list: mode 2 level 2 must
    // give l1Arrow, pizza_on_table after the hand-over.
    std::vector<std::string> shown_extras() {
        std::vector<std::string> out;
        for (auto& [n, initially] : k_extras)
            if (shown("/" + n))
                out.push_back(n);
        return out;
    }
    std::vector<std::string> shown_of(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (auto& n : names)
            if (shown("/" + n))
                out.push_back(n);
        return out;
    }
    // Looks through the level objects of the three modes, 3 + 3 + 4, so one left over from another
    // level or mode shows up.
    std::vector<std::string> shown_level_objects() {
        std::vector<std::string> out;
        for (int mode = 1; mode <= 3; ++mode)
            for (int level = 1; level <= (mode == 3 ? 4 : 3); ++level)
                if (shown("/" + level_object_name(mode, level)))
                    out.push_back(level_object_name(mode, level));
        return out;
    }
    // Types the briefing to its end and waits for the OK button.
    void finish_briefing(const std::string& briefing, double dt) {
        // The sound stops one step after the last character and OK follows 1 s later; the final
        // 0.1 s is slack. The 46 characters of mode 1 level 1 give 2.76 + 1.1 = 3.86 s.
        run_for(static_cast<double>(briefing.size()) * k_step + 1.0 + 0.1, dt);
    }
};

// Makes a list usable inside EXPECT_EQ and the ?: operator, neither of which takes a bare braced
// list; names({}) is the empty list.
std::vector<std::string> names(std::initializer_list<std::string> l) {
    return l;
}

TEST(LevelHandeling, each_level_starts_plays_its_cut_scene_and_hands_over_as_its_row_says) {
    constexpr double dt = 0.02;
    for (const LevelCase& c : k_levels) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        LevelRun run;
        run.start_level(c.mode, c.level, true, dt);

        // Start: pose, panels, guides, nothing of the level shown yet.
        EXPECT_EQ(run.count_lines("Level : " + std::to_string(c.level)), 1u);
        EXPECT_EQ(run.at("/player").position(), marker_position(c.mode, c.level));
        const pk::Vec3 e = run.at("/player").rotation().euler_degrees();
        const pk::Vec3 want = marker_euler(c.mode, c.level);
        // The markers differ in yaw alone, for instance 25 * 4 + 7 * 3 = 121 degrees for mode 3
        // level 4. The tolerance covers rounding when the angle is read back from the rotation.
        EXPECT_NEAR(e.y, want.y, 1e-3);
        EXPECT_FALSE(run.shown("/player"));
        EXPECT_TRUE(run.shown("/map"));
        EXPECT_FALSE(run.shown("/controls_canvas"));
        EXPECT_FALSE(run.shown("/skip_canvas"));
        EXPECT_FALSE(run.shown("/instruction_panel/ok_btn"));
        // The fixture leaves the level objects of modes 1 and 2 and l1_cut_scene shown, so these
        // two checks prove that the controller hides them.
        EXPECT_TRUE(run.shown_level_objects().empty());
        EXPECT_TRUE(run.shown_of(k_cut_scenes).empty());
        EXPECT_EQ(run.shown_extras(), c.extras_at_start);
        EXPECT_EQ(level_handeling::i_score, 100);
        EXPECT_EQ(run.store().get(c.skip_key), 0);

        run.finish_briefing(c.briefing, dt);
        EXPECT_EQ(run.text("/instruction_panel/instruction_text"), c.briefing);
        EXPECT_TRUE(run.shown("/instruction_panel/ok_btn"));

        run.ui().press_ok();
        run.frame(dt);
        // Read after the frame that starts the cut scene; taking it before press_ok() would shift
        // the times below by a frame.
        const double t_cut = run.clock().time();
        EXPECT_EQ(run.shown_of(k_cut_scenes), names({c.cut_scene}));
        EXPECT_EQ(run.shown_level_objects(), names({level_object_name(c.mode, c.level)}));
        EXPECT_EQ(run.audio_times("cutscene_music", true).size(), 1u);

        run.run_to(t_cut + c.cut_seconds - 0.1, dt);
        EXPECT_FALSE(run.shown("/player"));
        EXPECT_TRUE(run.shown("/" + c.cut_scene));
        EXPECT_TRUE(run.shown_of(k_teachers).empty());
        // A cut scene under way does not count as seen; the key turns to 1 with the hand-over.
        EXPECT_EQ(run.store().get(c.skip_key), 0);

        run.run_to(t_cut + c.cut_seconds + 0.1, dt);
        EXPECT_TRUE(run.shown("/player"));
        EXPECT_TRUE(run.shown("/controls_canvas"));
        EXPECT_FALSE(run.shown("/skip_canvas"));
        EXPECT_TRUE(run.shown_of(k_cut_scenes).empty());
        EXPECT_EQ(run.shown_of(k_teachers), c.teacher.empty() ? names({}) : names({c.teacher}));
        EXPECT_EQ(run.shown_extras(), c.extras_after_hand_over);
        EXPECT_EQ(run.audio_times("cutscene_music", false).size(), 1u);
        EXPECT_EQ(run.store().get(c.skip_key), 1);
        run.run_for(static_cast<double>(c.instruction.size()) * k_step + 0.2, dt);
        EXPECT_EQ(run.text("/controls_canvas/inst_text"), c.instruction);

        // Second play: the skip button is there from the start and ends the cut scene at once. A key that
        // already reads non-zero is left as it is.
        run.store().set(c.skip_key, 2);
        const size_t from = run.log_texts().size();
        run.load("game_play");
        run.frame(dt);
        EXPECT_TRUE(run.shown("/skip_canvas"));
        if (c.mode == 1 && c.level == 1) {
            EXPECT_EQ(run.shown_extras(), names({"pizza_on_shelf"}));
        }
        run.finish_briefing(c.briefing, dt);
        run.ui().press_ok();
        run.frame(dt);
        run.run_for(1.0, dt);
        EXPECT_FALSE(run.shown("/player"));
        run.controller().ShowPlayer();  // the skip button
        EXPECT_TRUE(run.shown("/player"));
        EXPECT_FALSE(run.shown("/skip_canvas"));
        EXPECT_TRUE(run.shown_of(k_cut_scenes).empty());
        EXPECT_EQ(run.shown_of(k_teachers), c.teacher.empty() ? names({}) : names({c.teacher}));
        // The call scheduled for the end of the cut scene comes and does nothing.
        run.run_for(c.cut_seconds + 1.0, dt);
        // Each text begun logs this line once, so a second hand-over by the late call would make
        // it two.
        EXPECT_EQ(run.count_lines("lenghht0", from), 1u);
        EXPECT_EQ(run.text("/controls_canvas/inst_text"), c.instruction);
        EXPECT_EQ(run.store().get(c.skip_key), 2);
    }
}

// First frame 0.003 s, then 0.01 s frames: no frame lands on a multiple of 0.06 s after the start.
TEST(LevelHandeling, briefing_types_a_character_every_0_06_s_then_stops_the_sound_and_shows_ok_1_s_later) {
    // eps takes up rounding in the summed frame times: a step may be seen up to one frame late,
    // but not early.
    constexpr double dt = 0.01, t0 = 0.003, eps = 1e-7;
    for (bool with_text : {true, false}) {
        SCOPED_TRACE(with_text ? "with instruction_text" : "without instruction_text");
        LevelRun run;
        run.start_level(1, 1, with_text, t0);
        ASSERT_NEAR(run.clock().time(), t0, 1e-12);
        const std::string briefing = "Find Mouse Trap And Place On The Teacher Table";
        const size_t n = briefing.size();

        // Indexed by the number of characters typed. A count that was skipped keeps -1 and fails
        // the lower bound below.
        std::vector<double> first_seen(n + 1, -1);
        double ok_at = -1;
        while (run.clock().time() < t0 + static_cast<double>(n) * k_step + 1.5) {
            const double t = run.clock().time();
            const std::string& typed = run.controller().str2;
            if (first_seen[typed.size()] < 0)
                first_seen[typed.size()] = t;
            // Without the text object the controller still types into str2, and the timing must be
            // the same.
            if (with_text) {
                ASSERT_EQ(run.text("/instruction_panel/instruction_text"), typed);
            }
            if (ok_at < 0 && run.shown("/instruction_panel/ok_btn"))
                ok_at = t;
            run.frame(dt);
        }
        for (size_t k = 1; k <= n; ++k) {
            // The first character is there after the start frame, the 46th at 0.003 + 45 * 0.06 =
            // 2.703 s.
            const double due = t0 + static_cast<double>(k - 1) * k_step;
            EXPECT_GE(first_seen[k], due - eps) << k << " characters";
            EXPECT_LT(first_seen[k], due + dt + eps) << k << " characters";
        }
        EXPECT_EQ(run.controller().str2, briefing);

        const auto plays = run.audio_times("keyboard", true);
        const auto stops = run.audio_times("keyboard", false);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_NEAR(plays[0], t0, 1e-12);
        ASSERT_EQ(stops.size(), 1u);
        // One step after the last character, 0.003 + 46 * 0.06 = 2.763 s; OK is then due at 3.763
        // s.
        const double sound_end = t0 + static_cast<double>(n) * k_step;
        EXPECT_GE(stops[0], sound_end - eps);
        EXPECT_LT(stops[0], sound_end + dt + eps);
        EXPECT_GE(ok_at, sound_end + 1.0 - eps);
        EXPECT_LT(ok_at, sound_end + 1.0 + dt + eps);
    }
}

// Plays a level up to the hand-over through the skip and waits for the first instruction to be typed.
void play_to_hand_over(LevelRun& run) {
    run.start_level(1, 2);
    run.finish_briefing(run.controller().str, 1.0 / 60.0);
    run.ui().press_ok();
    run.frame();
    run.controller().ShowPlayer();
    // The 47 characters need 2.82 s, so the typewriter is idle again when this returns; the
    // hand-over call scheduled for 27 s is still far off.
    run.run_for(4.0);
}

TEST(LevelHandeling, instruction_typewriter_logs_every_step_and_types_into_t_inst) {
    LevelRun run;
    play_to_hand_over(run);
    const std::string before = run.text("/controls_canvas/inst_text");
    ASSERT_EQ(before, "You Have To Find Salt Trash From Kitch From Top");
    const size_t from = run.log_texts().size();
    const size_t plays = run.audio_times("keyboard", true).size();

    level_handeling::Instance->show_inst_String("Go!");
    // No frame has run: the first character is typed within the call.
    EXPECT_EQ(run.text("/controls_canvas/inst_text"), "G");
    run.run_for(0.5);
    EXPECT_EQ(run.text("/controls_canvas/inst_text"), "Go!");
    auto texts = run.log_texts();
    std::vector<std::string> steps(texts.begin() + static_cast<long>(from), texts.end());
    // Each step logs the count and the text on screen before it types, which is why the first pair
    // still carries the old instruction. Three characters take four steps; the last finds nothing
    // left to type and ends the run.
    EXPECT_EQ(steps, (std::vector<std::string>{"lenghht0", "String" + before, "lenghht1", "StringG",
                                               "lenghht2", "StringGo", "lenghht3", "StringGo!"}));
    EXPECT_EQ(run.audio_times("keyboard", true).size(), plays + 1);
    EXPECT_EQ(run.controller().str_l, 0);
}

TEST(LevelHandeling, new_instruction_while_typing_goes_on_from_the_current_count) {
    constexpr double dt = 0.01;
    LevelRun run;
    play_to_hand_over(run);
    const size_t from = run.log_texts().size();
    const size_t stops = run.audio_times("keyboard", false).size();

    const double ts = run.clock().time();
    level_handeling::Instance->show_inst_String("ABCDEFGHIJ");
    run.frame(0.005);  // off the 0.01 s grid from here on, so no frame lands on a step's due time
    // Steps at 0, 0.06 and 0.12 s have come by 0.14 s: three characters.
    run.run_to(ts + 2 * k_step + 0.02, dt);
    ASSERT_EQ(run.text("/controls_canvas/inst_text"), "ABC");

    const std::string replacement = "abcdefghijklmnop";
    level_handeling::Instance->show_inst_String(replacement);
    EXPECT_EQ(run.text("/controls_canvas/inst_text"), "ABC");  // no restart: the waiting step types next
    run.run_to(ts + 3 * k_step + 0.02, dt);
    // The step shows the first count + 1 characters of the new text, so the old capitals give way
    // to it as a whole.
    EXPECT_EQ(run.text("/controls_canvas/inst_text"), "abcd");
    run.run_to(ts + 14 * k_step + 0.02, dt);
    EXPECT_EQ(run.text("/controls_canvas/inst_text"), "abcdefghijklmno");
    run.run_to(ts + 15 * k_step + 0.02, dt);
    EXPECT_EQ(run.text("/controls_canvas/inst_text"), replacement);
    run.run_for(1.0, dt);
    // Both texts share one start and one stop; the stop comes one step after the 16th character,
    // at 0.96 s.
    EXPECT_EQ(run.count_lines("lenghht0", from), 1u);
    const auto all_stops = run.audio_times("keyboard", false);
    ASSERT_EQ(all_stops.size(), stops + 1);
    EXPECT_GE(all_stops.back(), ts + 16 * k_step - 1e-7);
    EXPECT_LT(all_stops.back(), ts + 16 * k_step + dt);
}

// A new instruction no longer than what is typed so far of the old one (or exactly as long) would leave the
// old text's prefix on screen: it is typed from its start, in full, once.
TEST(LevelHandeling, new_instruction_shorter_than_the_typed_part_is_typed_in_full) {
    constexpr double dt = 0.01;
    // "Go!" is shorter than the six characters typed by then and "abcdef" is exactly as long, the
    // edge of the rule.
    for (const std::string replacement : {"Go!", "abcdef"}) {
        SCOPED_TRACE(replacement);
        LevelRun run;
        play_to_hand_over(run);
        const size_t from = run.log_texts().size();
        const double ts = run.clock().time();
        level_handeling::Instance->show_inst_String("ABCDEFGHIJ");
        run.frame(0.005);
        run.run_to(ts + 5 * k_step + 0.02, dt);
        ASSERT_EQ(run.text("/controls_canvas/inst_text"), "ABCDEF");

        level_handeling::Instance->show_inst_String(replacement);
        // The waiting step at 0.36 s types the new first character; the second is not due until
        // 0.42 s.
        run.run_to(ts + 6 * k_step + 0.02, dt);
        EXPECT_EQ(run.text("/controls_canvas/inst_text"), replacement.substr(0, 1));
        run.run_for(1.0, dt);
        EXPECT_EQ(run.text("/controls_canvas/inst_text"), replacement);
        EXPECT_EQ(run.controller().str_l, 0);
        // Two texts begun: the first, and the second from its start.
        EXPECT_EQ(run.count_lines("lenghht0", from), 2u);
    }
}

TEST(LevelHandeling, pause_holds_the_briefing_and_the_cut_scene_and_resume_carries_on) {
    LevelRun run;
    run.start_level(1, 2);
    const std::string briefing = run.controller().str;
    const double t0 = run.clock().time();
    run.run_for(0.5);
    const std::string typed = run.controller().str2;
    ASSERT_GT(typed.size(), 3u);
    ASSERT_LT(typed.size(), briefing.size());

    run.ui().pause();
    EXPECT_EQ(run.clock().time_scale(), 0.000001);
    EXPECT_EQ(run.audio().listener_volume(), 0.0f);
    EXPECT_TRUE(run.shown("/pause_panel"));
    // The scale is tiny but not zero: these frames move game time by 0.00001 s, too little for a
    // step to fall due.
    for (int i = 0; i < 600; ++i)
        run.frame();  // ten real seconds
    EXPECT_EQ(run.controller().str2, typed);
    run.ui().resume();
    EXPECT_FALSE(run.shown("/pause_panel"));
    EXPECT_EQ(run.clock().time_scale(), 1.0);
    EXPECT_EQ(run.audio().listener_volume(), 1.0f);
    // The rest is typed on the same rhythm, as if the pause had not been.
    run.run_to(t0 + static_cast<double>(briefing.size() - 1) * k_step - 0.03);
    // The last character is due at (n - 1) steps, and the two looks lie half a step before and
    // after it.
    EXPECT_EQ(run.controller().str2.size(), briefing.size() - 1);
    run.run_to(t0 + static_cast<double>(briefing.size() - 1) * k_step + 0.03);
    EXPECT_EQ(run.controller().str2, briefing);

    // OK is due 1.06 s after the last character, and about 0.03 s of that has passed.
    run.run_for(1.2);
    run.ui().press_ok();
    run.frame();
    const double t_cut = run.clock().time();
    run.run_for(5.0);
    run.ui().pause();
    for (int i = 0; i < 1800; ++i)
        run.frame();  // thirty real seconds, longer than the cut scene
    EXPECT_FALSE(run.shown("/player"));
    EXPECT_TRUE(run.shown("/l2_cut_scene"));
    run.ui().resume();
    run.run_to(t_cut + 27 - 0.1);
    EXPECT_FALSE(run.shown("/player"));
    run.run_to(t_cut + 27 + 0.1);
    EXPECT_TRUE(run.shown("/player"));
    EXPECT_FALSE(run.shown("/l2_cut_scene"));
}

TEST(LevelHandeling, a_level_always_starts_at_time_scale_1) {
    LevelRun run;
    run.start_level(3, 2);
    run.ui().pause();
    ASSERT_EQ(run.clock().time_scale(), 0.000001);
    // Leaving by a path that does not reset the scale itself.
    run.load("game_play");
    run.frame();
    EXPECT_EQ(run.clock().time_scale(), 1.0);
    EXPECT_EQ(run.count_lines("Level : 2"), 2u);
}

TEST(LevelHandeling, ok_starts_the_cut_scene_once_on_the_next_frame) {
    LevelRun run;
    run.start_level(2, 1);
    run.finish_briefing(run.controller().str, 1.0 / 60.0);
    // Muted first, so the check below shows that press_ok() turns the sound back on.
    run.audio().set_listener_volume(0);
    run.ui().press_ok();
    // press_ok() raises this flag, and the cut scene follows in the next frame rather than within
    // the call.
    EXPECT_TRUE(level_handeling::is_time);
    EXPECT_FALSE(run.shown("/instruction_panel"));
    EXPECT_EQ(run.audio().listener_volume(), 1.0f);
    EXPECT_FALSE(run.shown("/M2l1_cut_scene"));
    run.frame();
    EXPECT_TRUE(run.shown("/M2l1_cut_scene"));
    // A second press must not start the cut scene again, which a second play of its music would
    // reveal.
    run.ui().press_ok();
    run.run_for(1.0);
    EXPECT_EQ(run.audio_times("cutscene_music", true).size(), 1u);
}

}  // namespace
}  // namespace flow_test
