/*
 * Tests the Animator component inside a running engine: playing one clip, moving between states on
 * boolean parameters, firing clip events and refusing bad setups. Each test loads a scene from
 * JSON, changes the animator through its public calls, runs a number of frames at 1/60 s and then
 * looks at the pose, the state or the probe's list of calls. Expected values follow from the frame
 * count, so changing a clip's keys or the frame step means working them out again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/error.hpp"
#include "tests/platform/anim/anim_test_run.hpp"

namespace pk::test {
namespace {

using ::testing::HasSubstr;

class Animators : public AnimRun {};

// A tolerance of 0 asks for exact equality, which the tests use to show that a pose did not move
// at all.
void expect_vec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

void expect_rot(const Quat& got, const Vec3& euler_deg) {
    // q and -q are the same turn: compare what they do to two axes.
    const Quat want = Quat::euler(euler_deg);
    // One axis would not be enough, since a turn about that same axis leaves it where it was.
    expect_vec(got.rotate({0, 0, 1}), want.rotate({0, 0, 1}), 1e-3f);
    expect_vec(got.rotate({0, 1, 0}), want.rotate({0, 1, 0}), 1e-3f);
}

// The lid starts at a pose that none of the keys used here produce, so an animator that wrongly
// writes while disabled shows up at once. The path "lid" in the clip is relative to the chest,
// which carries the animator.
const char* k_chest = R"({"objects": [
  {"name": "chest", "components": [{"type": "AnimEventProbe"}, {"type": "Animator", "enabled": false, "clip": "lid_open"}],
   "children": [{"name": "lid", "transform": {"position": [5, 5, 5], "rotation": [0, 45, 0]}}]}
]})";

TEST_F(Animators, enabling_plays_the_entry_clip_from_the_start_along_its_keys) {
    load(k_chest);
    SceneObject& lid = at("/chest/lid");
    frames(10);
    expect_vec(lid.local_position(), {5, 5, 5});  // disabled in the scene: untouched

    Animator& anim = get<Animator>("/chest");
    anim.set_enabled(true);
    // No frame has run since enabling, so set_enabled itself must apply the pose at time 0.
    expect_vec(lid.local_position(), {0, 1, 0});  // the first key, at once
    expect_rot(lid.local_rotation(), {0, 0, 0});
    // The height goes from 1 to 1.5 and the pitch from 0 to -90 degrees, so the middle is 1.25 and
    // -45.
    frames(15);  // 0.25 s: half way between the keys
    EXPECT_NEAR(anim.state_time(), 0.25f, 1e-4f);
    expect_vec(lid.local_position(), {0, 1.25f, 0});
    expect_rot(lid.local_rotation(), {-45, 0, 0});
    // 75 frames in all make 1.25 s, well beyond the last key.
    frames(60);  // past the end: holds the last key
    expect_vec(lid.local_position(), {0, 1.5f, 0});
    expect_rot(lid.local_rotation(), {-90, 0, 0});

    anim.set_enabled(false);
    anim.set_enabled(true);  // enabling again starts over
    expect_vec(lid.local_position(), {0, 1, 0});
}

TEST_F(Animators, disabled_or_nearly_stopped_time_holds_the_pose) {
    load(k_chest);
    SceneObject& lid = at("/chest/lid");
    Animator& anim = get<Animator>("/chest");
    anim.set_enabled(true);
    frames(6);
    const Vec3 mid = lid.local_position();
    // Six frames are 0.1 s, which puts the height near 1.1. The check proves the lid was moving
    // before the animator is disabled; otherwise holding still would show nothing.
    EXPECT_GT(mid.y, 1.05f);

    anim.set_enabled(false);
    frames(30);
    expect_vec(lid.local_position(), mid, 0);

    anim.set_enabled(true);
    frames(6);
    const Vec3 again = lid.local_position();
    // Sixty frames at this scale add about one millionth of a second of game time, so the lid may
    // drift only by an amount below the 1e-5 tolerance.
    engine.clock().set_time_scale(0.000001);
    frames(60);
    expect_vec(lid.local_position(), again, 1e-5f);
    engine.clock().set_time_scale(1);
    // Normal speed resumes from the held time, and a further second carries the clip past its end.
    frames(60);
    expect_vec(lid.local_position(), {0, 1.5f, 0});
}

// --- states and transitions, as a table ------------------------------------------------------------

const char* k_teacher = R"({"objects": [
  {"name": "teacher", "components": [{"type": "Animator",
     "states": ["idle", "walk", "run", "pick"],
     "clips": ["", "walk_cycle", "walk_cycle", "pick"],
     "transitions": [{"from": "any", "to": "pick", "when": "is_pick"},
                     {"from": "pick", "to": "idle"},
                     {"from": "idle", "to": "walk", "when": "is_walk"},
                     {"from": "walk", "to": "run", "when": "is_run"},
                     {"from": "run", "to": "walk", "when": "is_run", "is": false},
                     {"from": "walk", "to": "idle", "when": "is_walk", "is": false},
                     {"from": "run", "to": "idle", "when": "is_walk", "is": false}],
     "clip_defs": [{"name": "pick", "length": 0.3, "tracks": [
        {"path": "leg_l", "property": "scale", "keys": [[0, 1, 1, 1], [0.3, 1, 0.5, 1]]}]}]}],
   "children": [{"name": "leg_l"}, {"name": "leg_r"}]}
]})";

// One row of a scenario: parameters are set first, then the frames run, then the state is
// compared. Parameters not listed keep the value from earlier steps.
struct Step {
    std::vector<std::pair<const char*, bool>> set;
    int frames;
    const char* state;  // expected after the frames
};

struct TransitionCase {
    const char* label;
    std::vector<Step> steps;
};

void PrintTo(const TransitionCase& c, std::ostream* os) {
    *os << c.label;
}

// AnimRun already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AnimatorTransitions : public AnimRun, public ::testing::WithParamInterface<TransitionCase> {};

// One animator lives through all steps of a case, so each step starts from the state the previous
// one left.
TEST_P(AnimatorTransitions, follow_the_parameters) {
    load(k_teacher);
    Animator& anim = get<Animator>("/teacher");
    int n = 0;
    for (const Step& s : GetParam().steps) {
        for (auto& [name, v] : s.set)
            anim.set_bool(name, v);
        frames(s.frames);
        // A mismatch does not stop the loop, so the step number is needed to tell which row
        // failed.
        EXPECT_EQ(anim.state(), s.state) << GetParam().label << ", step " << n;
        ++n;
    }
}

using Set = std::vector<std::pair<const char*, bool>>;

// The pick clip lasts 0.3 s, or 18 frames, and its transition to idle has no condition, so it
// waits for the clip's end. After 1 + 10 frames the state is still pick; after 12 more it is idle.
// Clearing is_pick on the way matters, because the transition from "any" could otherwise start
// pick again. In "false from run" is_run stays true, so the way to walk is closed and run goes
// straight to idle.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorTransitions,
    ::testing::Values(
        TransitionCase{"entry", {Step{{}, 1, "idle"}}},
        TransitionCase{"walk", {Step{Set{{"is_walk", true}}, 1, "walk"}}},
        TransitionCase{"run only from walk",
                       {Step{Set{{"is_run", true}}, 1, "idle"}, Step{Set{{"is_walk", true}}, 1, "walk"},
                        Step{{}, 1, "run"}}},
        TransitionCase{"one transition a frame",
                       {Step{Set{{"is_walk", true}, {"is_run", true}}, 1, "walk"}, Step{{}, 1, "run"}}},
        TransitionCase{"back down",
                       {Step{Set{{"is_walk", true}, {"is_run", true}}, 2, "run"},
                        Step{Set{{"is_run", false}}, 1, "walk"}, Step{Set{{"is_walk", false}}, 1, "idle"}}},
        TransitionCase{"false from run",
                       {Step{Set{{"is_walk", true}, {"is_run", true}}, 2, "run"},
                        Step{Set{{"is_walk", false}}, 1, "idle"}}},
        TransitionCase{
            "pick returns at the end of its clip",
            {Step{Set{{"is_walk", true}}, 1, "walk"}, Step{Set{{"is_pick", true}}, 1, "pick"},
             Step{Set{{"is_pick", false}, {"is_walk", false}}, 10, "pick"}, Step{{}, 12, "idle"}}}));

TEST_F(Animators, a_looping_state_keeps_playing_and_is_not_restarted_by_its_own_condition) {
    load(k_teacher);
    Animator& anim = get<Animator>("/teacher");
    anim.set_bool("is_walk", true);
    frames(1);
    ASSERT_EQ(anim.state(), "walk");
    // The frame that enters walk leaves its time at 0, so 45 more frames give exactly 0.75 s.
    frames(45);  // 0.75 s into the 1 s cycle
    EXPECT_NEAR(anim.state_time(), 0.75f, 1e-3f);
    // 0.75 + 0.5 = 1.25 s, which wraps to 0.25 s in the 1 s cycle. A restart caused by is_walk
    // still being true would give a different time.
    frames(30);
    EXPECT_NEAR(anim.state_time(), 0.25f, 1e-3f);
    expect_rot(at("/teacher/leg_l").local_rotation(), {0, 0, 0});  // 30 -> -30 at its middle
}

TEST_F(Animators, parameters_start_false_and_an_unknown_one_warns_once) {
    load(k_teacher);
    Animator& anim = get<Animator>("/teacher");
    EXPECT_FALSE(anim.get_bool("is_walk"));
    anim.set_bool("is_walk", true);
    EXPECT_TRUE(anim.get_bool("is_walk"));
    // Setting an unknown parameter is not an error. Two calls with the same name must leave a
    // single warning, and the value is not stored.
    anim.set_bool("is_fly", true);
    anim.set_bool("is_fly", false);
    int warnings = 0;
    for (auto& l : engine.log().captured())
        if (l.find("warning:") != std::string::npos) {
            ++warnings;
            EXPECT_THAT(l, HasSubstr("/teacher has no parameter \"is_fly\""));
        }
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(anim.get_bool("is_fly"));
}

// --- events ---------------------------------------------------------------------------------------

std::string event_scene(bool loop) {
    // The raw string is cut in two so that the loop flag can be put in. The events are listed out
    // of time order on purpose for these checks: hit at 0 must still come before hit_n at 0.21.
    return std::string(R"({"objects": [{"name": "o", "components": [{"type": "AnimEventProbe"},
        {"type": "Animator", "clip": "ev", "clip_defs": [{"name": "ev", "length": 0.5, "loop": )") +
           (loop ? "true" : "false") + R"(,
          "events": [{"time": 0.21, "op": "hit_n", "arg": 7}, {"time": 0, "op": "hit"}]}]}]}]})";
}

TEST_F(Animators, events_fire_once_when_their_time_is_reached) {
    load(event_scene(false));
    // An event at time 0 belongs to the first frame and is not skipped as already passed.
    frames(1);
    EXPECT_EQ(AnimEventProbe::calls, (std::vector<std::string>{"hit"}));
    // Twelve frames reach 0.2 s, just short of 0.21; the thirteenth reaches 0.217 and crosses it.
    frames(11);  // 0.2 s
    EXPECT_EQ(AnimEventProbe::calls.size(), 1u);
    frames(1);  // 0.217 s
    EXPECT_EQ(AnimEventProbe::calls, (std::vector<std::string>{"hit", "hit7"}));
    // Two more seconds spent holding the end of the clip must not fire anything again.
    frames(120);
    EXPECT_EQ(AnimEventProbe::calls.size(), 2u);
}

TEST_F(Animators, a_looping_clip_fires_its_events_once_per_pass) {
    load(event_scene(true));
    frames(96);  // 1.6 s: passes begin at 0, 0.5, 1.0 and 1.5
    int hits = 0, sevens = 0;
    for (auto& c : AnimEventProbe::calls)
        (c == "hit" ? hits : sevens)++;
    // The second event falls at 0.21, 0.71 and 1.21 s; its fourth pass would be at 1.71, after the
    // run has ended, hence four hits but three sevens.
    EXPECT_EQ(hits, 4);
    EXPECT_EQ(sevens, 3);
}

TEST_F(Animators, an_event_that_hides_the_object_stops_the_clip_there) {
    load(R"({"objects": [{"name": "o", "components": [{"type": "AnimEventProbe"},
        {"type": "Animator", "clip": "ev", "clip_defs": [{"name": "ev", "length": 1,
          "tracks": [{"path": ".", "property": "position", "keys": [[0, 0, 0, 0], [1, 10, 0, 0]]}],
          "events": [{"time": 0.1, "op": "hide_self"}, {"time": 0.2, "op": "hit"}]}]}]}]})");
    // Half a second would cover the event at 0.2 s and bring x to 5 if the clip went on. Hiding at
    // 0.1 s must stop both the later event and the movement.
    frames(30);
    EXPECT_EQ(AnimEventProbe::calls, (std::vector<std::string>{"hide"}));
    // The pose stays where the previous frame put it.
    EXPECT_LT(at("/o").local_position().x, 1.0f);
}

// --- bad setups fail the load ------------------------------------------------------------------------

struct BadAnimator {
    const char* component;
    const char* message;
};

void PrintTo(const BadAnimator& c, std::ostream* os) {
    *os << c.component;
}

class AnimatorBadScene : public AnimRun, public ::testing::WithParamInterface<BadAnimator> {};

// The parent box is hidden, so the setup must be checked during the load and not when the animator
// first plays. The tested component follows the probe, which makes it index 1 in the expected
// paths.
TEST_P(AnimatorBadScene, fails_the_load_with_a_clear_message) {
    const std::string json = std::string(R"({"objects": [{"name": "box", "shown": false, "children": [
        {"name": "anim", "components": [{"type": "AnimEventProbe"}, )") +
                             GetParam().component + "]}]}]}";
    try {
        load(json);
        FAIL() << "the scene loaded";
    } catch (const EngineError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

// Mistakes in how clips, states and operations fit together are reported with the object's path.
// Mistakes inside the transitions or clip_defs values are reported with the place in the
// component's JSON, followed by the list index in brackets.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorBadScene,
    ::testing::Values(
        BadAnimator{R"({"type": "Animator", "clip": "nope"})",
                    "/box/anim: state \"default\" plays unknown clip \"nope\""},
        BadAnimator{R"({"type": "Animator", "clip": "lid_open"})",
                    "/box/anim: clip \"lid_open\" animates \"lid\", which is not below the object"},
        BadAnimator{R"({"type": "Animator", "states": ["a", "b"], "clips": [""]})",
                    "/box/anim: 2 states but 1 clips"},
        BadAnimator{
            R"({"type": "Animator", "states": ["a"], "clips": [""], "transitions": [{"to": "b", "when": "x"}]})",
            "/box/anim: transition 0 leads to unknown state \"b\""},
        BadAnimator{
            R"({"type": "Animator", "clip": "e", "clip_defs": [{"name": "e", "events": [{"time": 0, "op": "boom"}]}]})",
            "/box/anim: clip \"e\": the event at 0 s calls \"boom\", which no component of the object has"},
        BadAnimator{R"({"type": "Animator", "transitions": [{"to": "a", "wen": "x"}]})",
                    "/components/1/transitions: [0] unknown key \"wen\""},
        BadAnimator{R"({"type": "Animator", "clip_defs": [{"name": "l", "loop": true}]})",
                    "/components/1/clip_defs: [0] /length: a looping clip needs a length above 0"}));

}  // namespace
}  // namespace pk::test
