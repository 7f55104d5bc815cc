// The later levels played end to end in the real gameplay scene: from a fresh store the autopilot follows
// each level's walkthrough from the briefing to the exit point; the instructions of the level's chain are
// typed in order, the prank's flag is raised, the level's final cut scene takes over from the in-play
// teacher, the level ends (by the teacher's reaction, or by the player's timer after the level's delay) and
// the level's coins are paid. Then the edge cases of the item steps that only the real scene shows.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "interaction/camera_raycast.hpp"
#include "interaction/door_control.hpp"
#include "interaction/player.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input_module.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using n_level_handeling::level_handeling;

class LevelRun : public pk::test::GameDataRun {
public:
    pk::SceneObject* find(const std::string& path) { return scene().find_path(path); }
};

struct LevelCase {
    int mode, level;
    std::string walkthrough;
    bool* prank;
    std::string final_cut_scene;
    std::string teacher;                    // the in-play teacher object the exit hides
    double delay;                           // the player's timer from the exit to the level end
    bool reaction_ends;                     // the teacher's reaction ends the level before the timer does
    std::vector<std::string> instructions;  // the in-level instructions, in the order they are typed
};

const std::string k_run_away = "Run Away From Teacher House";
const std::string k_run_now = "Run Away From Here As Soon As Possible";
const std::string k_run_to_door = "Run Away Toeards Main Door As Soon As Possible";

std::vector<LevelCase> cases() {
    return {
        {1,
         2,
         "m1l2.json",
         &Player::is_saltMixed,
         "/cut_scenes/l2_finalCutScene",
         "/teachers/l2_teacher_walk",
         38,
         true,
         {"You Have To Find Salt Trash From Kitch From Top", "Place Salt in Bowl in Room At First Floar",
          k_run_away}},
        {1,
         3,
         "m1l3.json",
         &Player::is_tvBreak,
         "/cut_scenes/l3_finalCutScene",
         "/teachers/l3_teacher_walk",
         12,
         true,
         {"You Have To Find Hammer From The Ground", "Break Madam Tv With Hammer", k_run_away}},
        {2,
         1,
         "m2l1.json",
         &Player::is_dressPicked,
         "/cut_scenes/M2_l1_finalCutScene",
         "/teachers/M2l1_teacher_walk",
         22,
         true,
         {"You Have To Find Hammer Form The Garden", "Break Lock of Main Door  And Find Mam Dress",
          "Find Out Mam Dress From First Floar", k_run_away}},
        {2,
         2,
         "m2l2.json",
         &Player::is_chilliMixed,
         "/cut_scenes/M2_l2_finalCutScene",
         "/teachers/M2l2_teacher_walk",
         22,
         true,
         {"You Have To Find Red Chilli Bottle From First Floar Kitchen",
          "Find Pizza From Top And Mix Chilli On Pizza", k_run_away}},
        {2,
         3,
         "m2l3.json",
         &Player::is_oilDroped,
         "/cut_scenes/M2_l3_finalCutScene",
         "/teachers/M2l3_teacher_walk",
         12,
         true,
         {"You Have To Find Oil Bottle From First Floar At Corner", "Read at Mam Room And Drop Oil Near Door",
          k_run_now}},
        // Mode 3's reactions end nothing: the player's timer ends each level.
        {3,
         1,
         "m3l1.json",
         &Player::is_pilloPlaced,
         "/cut_scenes/M3_l1_finalCutScene",
         "/teachers/M3l1_teacher_walk",
         15,
         false,
         {"Fin Pin From Ground Floar", "Place This Pin On The First Floar Sofa",
          "Find Pillo From The First Floar Room", "Place This Pillow On The Pin As Soon As Poosible",
          k_run_now}},
        {3,
         2,
         "m3l2.json",
         &Player::is_catPicked,
         "/cut_scenes/M3_l2_finalCutScene",
         "/teachers/M3l2_teacher_walk",
         15,
         false,
         {"You Have To Find Hammer From Sport Room On Ground Floar",
          "Find Lock Cupboard To unlock Lock From Top", "Now Pic This Cat Before Teacher Come",
          k_run_to_door}},
        {3,
         3,
         "m3l3.json",
         &Player::is_SparklePlaced,
         "/cut_scenes/M3_l3_finalCutScene",
         "/teachers/M3l3_teacher_walk",
         19,
         false,
         {"You Have To Find Spark From Ground Floar",
          "Find Cake On Top Floar And Replace Candle With Sparkle", k_run_to_door}},
        {3,
         4,
         "m3l4.json",
         &Player::is_bookPlaced,
         "/cut_scenes/M3_l4_finalCutScene",
         "/teachers/M3l4_teacher_walk",
         20,
         false,
         {"You Have To Find Gloves From Sports Room", "Find Spider From First Floar And Pick It With Gloves",
          "Go To TV Room And Place Spider On Table", "Place Book On The Spdier", k_run_to_door}},
    };
}

// The in-level instructions typed so far, each once however often it was typed in a row.
class InstructionLog {
public:
    void poll() {
        auto* c = level_handeling::Instance.get();
        if (!c || c->inst_string.empty())
            return;
        if (seen.empty() || seen.back() != c->inst_string)
            seen.push_back(c->inst_string);
    }
    std::vector<std::string> seen;
};

TEST(LevelsScenario, autopilot_plays_each_level_from_a_fresh_store_to_its_level_end) {
    for (const LevelCase& c : cases()) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        LevelRun run;
        run.start_level(c.mode, c.level);
        pk::Autopilot& pilot = run.install_autopilot();
        pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / c.walkthrough);

        // Generous game time: the autopilot turns and replans far more than a person.
        double exited = -1, ended = -1;
        bool prank_at_exit = false;
        InstructionLog typed;
        for (int i = 0; i < 60 * 900; ++i) {
            run.frame();
            typed.poll();
            if (run.scene().name() == "level_end") {
                ended = run.clock().time();
                break;
            }
            pk::SceneObject* cut = run.find(c.final_cut_scene);
            ASSERT_NE(nullptr, cut);
            if (exited < 0 && cut->shown()) {
                exited = run.clock().time();
                prank_at_exit = *c.prank;
                EXPECT_FALSE(run.find("/player")->shown());
                EXPECT_FALSE(run.find("/ui/controls")->shown());
                EXPECT_FALSE(run.find(c.teacher)->shown());
            }
            ASSERT_FALSE(pilot.failed()) << run.report_text();
        }
        ASSERT_GT(exited, 0) << "the final cut scene never showed\n" << run.report_text();
        ASSERT_GT(ended, 0) << "the level never ended\n" << run.report_text();
        EXPECT_TRUE(prank_at_exit);
        EXPECT_EQ(c.instructions, typed.seen);

        // The player's timer ends the level at the latest; where the teacher's reaction ends it, she walks
        // her route and reacts first.
        const double shown_for = ended - exited;
        EXPECT_LE(shown_for, c.delay + 0.1);
        if (c.reaction_ends)
            EXPECT_LT(shown_for, c.delay - 0.5) << "the teacher's reaction never ended the level";
        else
            EXPECT_GT(shown_for, c.delay - 0.1) << "something but the player's timer ended the level";

        run.advance(0.5);
        EXPECT_TRUE(level_handeling::is_complete);
        EXPECT_EQ(100, run.store().get(keys::TotalCash));
        EXPECT_TRUE(run.find("/canvas/level_complete")->shown());
        EXPECT_FALSE(run.find("/canvas/level_fail")->shown());
    }
}

// A level's walkthrough up to the press at `item`: its steps until the first tap after the look at it.
nlohmann::json steps_to_press(const std::string& file, const std::string& item) {
    std::ifstream in(pk::test::game_data_dir() / "walkthroughs" / file);
    const nlohmann::json walk = nlohmann::json::parse(in);
    nlohmann::json out = nlohmann::json::array();
    bool at_item = false;
    for (const auto& step : walk.at("steps")) {
        out.push_back(step);
        if (step.at("do") == "face" && step.value("target", "") == item)
            at_item = true;
        if (at_item && step.at("do") == "tap")
            return out;
    }
    throw std::runtime_error(file + " never presses at " + item);
}

// Plays `steps` in a fresh attempt of the level, calling `each_frame` after every frame until the autopilot
// is done.
template <class F>
void play_steps(LevelRun& run, int mode, int level, const nlohmann::json& steps, F each_frame) {
    run.start_level(mode, level);
    pk::Autopilot& pilot = run.install_autopilot();
    pk::load_walkthrough_text(pilot, nlohmann::json{{"steps", steps}}.dump(), "edge case steps");
    for (int i = 0; i < 60 * 300 && !pilot.idle(); ++i) {
        run.frame();
        ASSERT_FALSE(pilot.failed()) << run.report_text();
        each_frame();
    }
    ASSERT_TRUE(pilot.idle()) << run.report_text();
}

TEST(LevelsScenario, a_second_press_at_the_pin_before_its_ending_runs_the_ending_twice) {
    LevelRun run;
    nlohmann::json steps = steps_to_press("m3l1.json", "/levels/level_m3l1/pin_on_sofa");
    const nlohmann::json tap = steps.back();
    steps.push_back({{"do", "wait"}, {"seconds", 0.3}});
    steps.push_back(tap);
    steps.push_back({{"do", "wait"}, {"seconds", 3}});
    // Each ending puts the pin in hand; taken away again at once, it comes back only by another ending.
    int endings = 0;
    play_steps(run, 3, 1, steps, [&] {
        pk::SceneObject* in_hand = run.find("/player/eyes/hand/pininhand");
        if (in_hand->shown()) {
            ++endings;
            in_hand->set_shown(false);
        }
    });
    EXPECT_EQ(2, endings);
    EXPECT_FALSE(run.find("/levels/level_m3l1/pin_on_sofa")->shown());
    EXPECT_TRUE(run.find("/levels/level_m3l1/pinPlacedDetect")->shown());
    EXPECT_FALSE(camera_raycast::is_M3Pin_detect);
}

// A level's walkthrough up to the press at `item`, without the pick-up of `skipped` on the way: its stand,
// the looks at the floor and at it, the pause, the press and the wait.
nlohmann::json steps_to_press_without(const std::string& file, const std::string& item,
                                      const std::string& skipped) {
    nlohmann::json steps = steps_to_press(file, item);
    for (size_t i = 2; i < steps.size(); ++i)
        if (steps[i].at("do") == "face" && steps[i].value("target", "") == skipped) {
            steps.erase(steps.begin() + static_cast<long>(i) - 2, steps.begin() + static_cast<long>(i) + 4);
            break;
        }
    for (const auto& step : steps)
        if (step.value("target", "") == skipped)
            throw std::runtime_error("the pick-up of " + skipped + " is still there");
    return steps;
}

// Mode 3 level 2: the cupboard's padlock yields to the hammer alone. Pressed at without it, the hand does
// not swing, the lock stays and the cupboard stays shut.
TEST(LevelsScenario, the_padlock_breaks_only_with_the_hammer_in_hand) {
    LevelRun run;
    nlohmann::json steps = steps_to_press_without("m3l2.json", "/levels/level_m3l2/m3l2lock",
                                                  "/levels/level_m3l2/m3l2Hammer_onGround");
    steps.push_back({{"do", "wait"}, {"seconds", 2.0}});
    bool lock_detected = false, swung = false;
    play_steps(run, 3, 2, steps, [&] {
        lock_detected = lock_detected || camera_raycast::is_M3l2LockDetect;
        swung = swung || run.find("/player/eyes/hand")->get<pk::Animator>()->get_bool("is_attack");
    });
    EXPECT_TRUE(lock_detected) << "the press was not made at the lock";
    EXPECT_FALSE(swung);
    EXPECT_FALSE(DoorControl::is_M3hammer_pick);
    pk::SceneObject* lock = run.find("/levels/level_m3l2/m3l2lock");
    EXPECT_TRUE(lock->shown());
    EXPECT_FALSE(lock->get<pk::Animator>()->enabled());
    EXPECT_FALSE(DoorControl::Instance->m3l2leftDoor->get<pk::Animator>()->get_bool("is_door_open"));
    EXPECT_EQ("You Have To Find Hammer From Sport Room On Ground Floar",
              level_handeling::Instance->inst_string);
}

TEST(LevelsScenario, the_cake_takes_the_sparkler_only_after_its_pick_up) {
    LevelRun run;
    // Level 3's way without the sparkler's pick-up: straight up to the cake and the press there.
    nlohmann::json steps = steps_to_press_without("m3l3.json", "/levels/shared/cake_onTable",
                                                  "/levels/level_m3l3/m3l3SparkleOnSofa");
    steps.push_back({{"do", "wait"}, {"seconds", 1.5}});
    bool cake_detected = false;
    play_steps(run, 3, 3, steps, [&] { cake_detected = cake_detected || camera_raycast::is_M3cakeDetect; });
    EXPECT_TRUE(cake_detected) << "the press was not made at the cake";
    EXPECT_FALSE(Player::is_SparklePlaced);
    EXPECT_FALSE(DoorControl::is_M3l3sparkle_pick);
    EXPECT_FALSE(run.find("/levels/shared/cake_onTable/m3l3SparkleOnCake")->shown());
    EXPECT_TRUE(run.find("/levels/level_m3l3/m3l3SparkleOnSofa")->shown());
    EXPECT_EQ("You Have To Find Spark From Ground Floar", level_handeling::Instance->inst_string);
}

}  // namespace
