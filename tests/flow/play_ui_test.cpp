/*
 * Plays the pause menu and the caught sequence in small scenes given as text, then checks the
 * panels, sounds, scene changes and stored values that result. PlayRun writes the mode and level
 * to the store before it loads the gameplay scene, and registers the ending scene so that it can
 * be loaded by name. Each case builds its own run, so a changed time scale, volume or store can't
 * leak into the next one.
 */
#include "flow/play_ui.hpp"

#include <gtest/gtest.h>

#include "flow/char_caught.hpp"
#include "flow/controller/level_handeling.hpp"
#include "flow/level_end.hpp"
#include "platform/time/game_clock.hpp"
#include "tests/flow/flow_run.hpp"

namespace flow_test {
namespace {

using n_level_handeling::level_handeling;

class PlayRun : public FlowRun {
public:
    // The order matters: the store is filled before the load, so components that read the mode and
    // level while starting find them. The closing frame lets the scene start before a test looks
    // at it.
    PlayRun() {
        store().set("SelectMode", 1);
        store().set("SelectLevel", 3);
        engine().scenes().add_scene_text("level_end", level_end_scene());
        load_text("game_play", game_play_scene());
        frame();
    }
    // Looked up on each call, since a retry loads the scene anew and a reference kept from before
    // would belong to the old one.
    playUI& ui() { return *scene().all_of<playUI>().at(0); }
};

TEST(PlayUI, starts_with_the_typing_sound_and_the_instruction_panel) {
    PlayRun run;
    EXPECT_FALSE(run.shown("/pause_panel"));
    EXPECT_TRUE(run.shown("/instruction_panel"));
    EXPECT_EQ(run.audio_times("keyboard", true).size(), 1u);
}

TEST(PlayUI, every_way_out_of_the_pause_leaves_time_and_sound_running) {
    struct Case {
        const char* op;
        const char* scene_after;
        bool pause_panel_after;
    };
    const Case cases[] = {
        {"resume", "game_play", false}, {"retry", "game_play", false}, {"menu", "main_menu", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        PlayRun run;
        run.ui().pause();
        ASSERT_TRUE(run.shown("/pause_panel"));
        // Pausing slows the clock to a tiny scale, not to zero. These are ASSERTs because the
        // checks after the op prove nothing unless time and sound were really held back first.
        ASSERT_EQ(run.clock().time_scale(), 0.000001);
        ASSERT_EQ(run.audio().listener_volume(), 0.0f);
        // The op is called by its name with the argument 0, which lets one loop take all three
        // ways out.
        run.ui().type().op(c.op).call(run.ui(), 0);
        // Checked before another frame runs, so the op itself has to restore time and sound; the
        // scene loaded afterwards can't be what does it.
        EXPECT_EQ(run.clock().time_scale(), 1.0);
        EXPECT_EQ(run.audio().listener_volume(), 1.0f);
        run.frame();
        run.frame();
        EXPECT_EQ(run.scene().name(), c.scene_after);
        if (run.scene().name() == "game_play") {
            EXPECT_EQ(run.shown("/pause_panel"), c.pause_panel_after);
        }
        // Retry starts the level again from its briefing.
        const size_t loads = run.count_lines("scene game_play");
        // The constructor's load logs the first line. Retry adds a second, giving 2, while resume
        // stays in the loaded scene and menu loads a different one, so both leave 1.
        EXPECT_EQ(loads, std::string(c.op) == "retry" ? 2u : 1u);
    }
}

TEST(PlayUI, buttons_click_only_with_sound_on) {
    for (int sound : {0, 1}) {
        SCOPED_TRACE("Sound " + std::to_string(sound));
        PlayRun run;
        // Set after the scene has started, so the buttons must go by the value at the time of the
        // press, not one read at the start.
        run.store().set("Sound", sound);
        run.ui().pause();
        run.ui().resume();
        run.ui().press_ok();
        run.ui().pause();
        run.ui().menu();
        // The five calls above, pause, resume, press_ok, pause and menu, give one click each with
        // sound on and none with it off.
        EXPECT_EQ(run.audio_times("click", true).size(), sound == 1 ? 5u : 0u);
    }
}

TEST(CharCaught, the_caught_sequence_ends_the_attempt_as_a_failure_after_its_delay) {
    // Two different delays show that the wait comes from the scene's field and not from a
    // constant.
    for (float delay : {2.0f, 4.5f}) {
        SCOPED_TRACE("delay " + std::to_string(delay));
        FlowRun run;
        run.store().set("TotalCash", 40);
        run.engine().scenes().add_scene_text("level_end", level_end_scene());
        // The object starts hidden, and the second that passes before it is shown must not start
        // the sequence or hide the walker.
        json caught = object(
            "caught", false,
            json::array(
                {{{"type", "char_caught"}, {"m2l3TeacherWalk", "/M2l3_teacher_walk"}, {"delay", delay}}}));
        json objects = json::array({object("M2l3_teacher_walk"), caught});
        run.load_text("game_play", json{{"objects", objects}}.dump());
        run.run_for(1.0);
        ASSERT_TRUE(run.shown("/M2l3_teacher_walk"));

        run.at("/caught").set_shown(true);  // the walker reached the player
        run.frame();
        const double t_start = run.clock().time();
        EXPECT_FALSE(run.shown("/M2l3_teacher_walk"));
        // The change is pinned from both sides: with a delay of 2, gameplay is still loaded at
        // 1.95 s and the ending at 2.05 s.
        run.run_to(t_start + delay - 0.05);
        EXPECT_EQ(run.scene().name(), "game_play");
        run.run_to(t_start + delay + 0.05);
        ASSERT_EQ(run.scene().name(), "level_end");
        run.frame();
        EXPECT_TRUE(run.shown("/level_fail"));
        EXPECT_FALSE(run.shown("/level_complete"));
        EXPECT_EQ(run.text("/t_totalCoins"), "40");
        // A failed attempt pays nothing and unlocks nothing: the 40 from before the attempt is
        // both shown and stored, and HighestLevel stays 0.
        EXPECT_EQ(run.store().get("TotalCash"), 40);
        EXPECT_EQ(run.store().get("HighestLevel"), 0);
    }
}

}  // namespace
}  // namespace flow_test
