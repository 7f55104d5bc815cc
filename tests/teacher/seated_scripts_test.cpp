/*
 * Runs four seat scripts headlessly and checks what each does at set times after its model is
 * shown. Each test loads a small scene with a hidden model at /seated and its helpers under
 * /props, then calls sit_down, whose returned time is the zero point for later checks. Checks come
 * mostly in pairs, just before and just after an expected moment, so an effect that comes early
 * fails as surely as one that comes late.
 */
#include "teacher/seated_scripts.hpp"

#include <gtest/gtest.h>

#include "flow/controller/level_handeling.hpp"
#include "platform/anim/particle_effect.hpp"
#include "tests/teacher/teacher_run.hpp"

namespace teacher_test {
namespace {

using n_level_handeling::level_handeling;

// The seated model starts hidden, as in the final cut scene; `props` sit beside it.
void load_seated(TeacherRun& run, json components, json props = json::array()) {
    // Both objects are scene roots, which is why the scripts' JSON refers to helpers by paths such
    // as /props/boom.
    run.load_objects(json::array(
        {hidden(object("seated", std::move(components))), object("props", json::array(), props)}));
    run.frame();
}

// Shows the seated model (the reaction route's seat action) and returns the time it did.
double sit_down(TeacherRun& run) {
    // The time is read after one frame has run with the model shown, so delays count from the end
    // of that frame.
    run.at("/seated").set_shown(true);
    run.frame();
    return run.clock().time();
}

TEST(SeatedScripts, mode3_level3_cake_explodes_with_its_sound_7_s_after_she_sits) {
    TeacherRun run;
    load_seated(
        run,
        json::array(
            {{{"type", "m3l3CharSit"}, {"cakebomb", "/props/cakebomb"}, {"m_cakebomb", "/props/boom"}}}),
        json::array(
            {object("cakebomb", json::array({{{"type", "ParticleEffect"}, {"play_on_enable", false}}})),
             sound("boom", "explosion")}));
    // Ten seconds is longer than the 7 s delay, so a timer that started at load instead of on
    // showing would already have played the sound.
    run.run_for(10);
    EXPECT_EQ(run.audio_since(0).size(), 0u) << "nothing happens before she is shown";
    const double t = sit_down(run);
    auto* fx = run.at("/props/cakebomb").get<pk::ParticleEffect>();
    const size_t mark = run.audio_mark();
    // run_to stops on the first frame that reaches its target and may pass it slightly, hence the
    // margins around 7 s.
    run.run_to(t + 6.95);
    EXPECT_FALSE(fx->is_playing());
    EXPECT_TRUE(run.audio_since(mark).empty());
    run.run_to(t + 7.02);
    EXPECT_TRUE(fx->is_playing());
    // The record holds object names, not clips, so this expects "boom" rather than "explosion".
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"boom"});
}

TEST(SeatedScripts, mode3_level4_book_then_spider_come_into_her_hands) {
    TeacherRun run;
    load_seated(run,
                json::array({{{"type", "m3l4CharSit"},
                              {"bookinHand", "/props/bookinHand"},
                              {"BookOnTable", "/props/BookOnTable"},
                              {"spiderinHand", "/props/spiderinHand"},
                              {"spiderOnTable", "/props/spiderOnTable"}}}),
                json::array({hidden(object("bookinHand")), object("BookOnTable"),
                             hidden(object("spiderinHand")), object("spiderOnTable")}));
    const double t = sit_down(run);
    auto shown = [&](const char* n) { return run.scene().find_path(std::string("/props/") + n)->shown(); };
    run.run_to(t + 5.25);
    EXPECT_FALSE(shown("bookinHand"));
    EXPECT_TRUE(shown("BookOnTable"));
    run.run_to(t + 5.35);
    EXPECT_TRUE(shown("bookinHand"));
    EXPECT_FALSE(shown("BookOnTable"));
    // The spider must still be out of her hand here, which proves the two swaps are separate
    // steps.
    EXPECT_FALSE(shown("spiderinHand"));
    run.run_to(t + 6.37);
    EXPECT_TRUE(shown("spiderinHand"));
    EXPECT_FALSE(shown("spiderOnTable"));
}

TEST(SeatedScripts, mode3_level1_she_jumps_from_the_pin_and_cries_a_second_after_sitting) {
    TeacherRun run;
    load_seated(
        run,
        json::array({animator(), {{"type", "AudioSource"}, {"clip", "crying"}}, {{"type", "M3l1CharSit"}}}));
    const double t = sit_down(run);
    const size_t mark = run.audio_mark();
    run.run_to(t + 0.95);
    EXPECT_FALSE(run.param("/seated", "is_trap"));
    run.run_to(t + 1.05);
    EXPECT_TRUE(run.param("/seated", "is_trap"));
    // The AudioSource sits on the model itself, so the recorded name is "seated".
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"seated"});
    run.run_for(20);
    EXPECT_FALSE(run.at_level_end()) << "the player avatar's timer ends this level";
}

TEST(SeatedScripts, mode1_level1_is_complete_8_s_after_she_sits) {
    TeacherRun run;
    load_seated(
        run,
        json::array({animator(),
                     {{"type", "l1_charSit"}, {"trapinHand", "/props/trap"}, {"cry_sound", "/props/cry"}}}),
        json::array({hidden(object("trap")), sound("cry", "crying")}));
    const double t = sit_down(run);
    run.run_to(t + 2.98);
    EXPECT_FALSE(run.param("/seated", "is_trap"));
    run.run_to(t + 3.05);
    EXPECT_TRUE(run.param("/seated", "is_trap"));
    run.run_to(t + 7.95);
    EXPECT_FALSE(run.at_level_end());
    run.run_to(t + 8.07);
    EXPECT_TRUE(run.at_level_end());
    EXPECT_TRUE(level_handeling::is_complete);
}

}  // namespace
}  // namespace teacher_test
