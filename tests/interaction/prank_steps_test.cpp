/*
 * Presses the action button on items and follows what each press sets off, at once and after its
 * delays. A table lists one case per item step, with the flags that open it and what must hold at
 * each stage; holds() reads those short texts against the running scene, and snapshots catch
 * changes that no stage names. Further tests cover repeated presses and missing items, and the
 * chains play whole levels by camera, door zone and button. Detection and pick flags are static,
 * so they are raised after the house is loaded.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "interaction/action_prompt.hpp"
#include "tests/interaction/interaction_run.hpp"

namespace interaction_test {
namespace {

using Lines = std::vector<std::string>;

// What holds after one stage of an item step. Expectations:
//   "+obj" shown, "-obj" hidden, "@obj" animator switched on, "flag:NAME=0|1", "field:is_break",
//   "attack:0|1" (the hand's swing), "button:0|1", "log:TEXT", "type:TEXT" (the instruction asked for,
//   empty for none yet), "param:obj:NAME=0|1" (an animator parameter).
struct Stage {
    // Delays add up: stages of 0, 0.5 and 1, as in M3l3LockBreak, fall due 0, 0.5 and 1.5 seconds
    // after the press.
    double delay;  // after the previous stage (the press is stage 0, at once)
    Lines expect;
    // Compared as a whole list, so an extra, repeated or swapped sound fails the stage.
    Lines sounds;  // sources played during the stage, in order
};

// The ending's name also serves as the test's name and as the key of its prompt, so it must be
// unique in the table.
struct ItemCase {
    std::string ending;
    // Usually the flag for the item in view, and for a placing step also the one saying that the
    // needed item is in hand.
    Lines raised;  // class-wide flags raised before the press
    std::vector<Stage> stages;
};

// The table is a local static, built on the first call, so it is ready when the test suite is
// instantiated during static initialization.
const std::vector<ItemCase>& item_cases() {
    // Instructions are compared letter by letter with what the game asks for, so their spelling
    // here must match it exactly.
    const std::string run_away = "type:Run Away From Teacher House";
    const std::string run_now = "type:Run Away From Here As Soon As Possible";
    const std::string run_door = "type:Run Away Toeards Main Door As Soon As Possible";
    // clang-format off
    static const std::vector<ItemCase> cases = {
        {"StopAnim", {"is_mousetrap_detect"},
         {{0, {"@mouse_trap", "button:1", "type:"}, {}},
          {1, {"-mouse_trap", "flag:is_mouse_trap_pick=1", "flag:is_mousetrap_detect=0", "+mouse_trap_in_hand",
               "type:Place Mose Trap on Madam Table In The Room", "-l1_Star1", "+l1_Star2"}, {"itemPick"}}}},
        {"StopAnimNewsPaper", {"is_newspaper_detect", "is_mouse_trap_pick"},
         {{0, {"-mouse_trap_in_hand", "@news_paper", "button:1"}, {}},
          {1, {"-l1_Star2", "flag:is_newspaper_detect=0", "flag:is_ratTrap_placed=1", run_away}, {"itemPick"}}}},
        {"StopAnimSalt", {"is_saltShaker_detect"},
         {{0, {"@saltTrah", "button:1"}, {}},
          {1, {"-saltTrah", "+salt_trap_in_hand", "flag:is_salt_trash_pick=1", "flag:is_saltShaker_detect=0",
               "type:Place Salt in Bowl in Room At First Floar"}, {"itemPick"}}}},
        {"StopAnimSalt2", {"is_bowl_detect", "is_salt_trash_pick"},
         {{0, {"+salt_drop_in_bowl", "-salt_trap_in_hand", "button:1"}, {}},
          {3, {"-salt_drop_in_bowl", "flag:is_saltMixed=1", run_away}, {"itemPick"}}}},
        {"StopAnimHammer", {"is_hammer_detect"},
         {{0, {"log:Hammer Pick", "@hammer_on_ground", "button:1"}, {}},
          {1, {"-hammer_on_ground", "+hammer_in_hand", "flag:is_hammer_pick=1", "flag:is_hammer_detect=1",
               "type:Break Madam Tv With Hammer"}, {"itemPick"}}}},
        {"StopAnimTV", {"is_tele_detect", "is_hammer_pick"},
         {{0, {"log:Tele Detect", "field:is_break", "-simple_screen", "+break_screen", "attack:1", "button:1"}, {}},
          {0.5, {"-hammer_in_hand", "flag:is_tvBreak=1", "attack:0", run_away}, {"mirroBreak"}}}},
        {"M2StopAnimHammer", {"is_M2hammer_detect"},
         {{0, {"log:Hammer Pick", "@M2hammer_on_ground", "button:1"}, {}},
          {1, {"-M2hammer_on_ground", "+hammer_in_hand", "flag:is_M2hammer_pick=1", "flag:is_M2hammer_detect=0",
               "type:Break Lock of Main Door  And Find Mam Dress"}, {"doorLockAud", "itemPick"}}}},
        {"M2StopDressAnim", {"is_M2dress_detect", "is_M2hammer_pick"},
         {{0, {"log:Hammer Pick", "@dress_anim", "button:1"}, {}},
          {1, {"-dress", "flag:is_dressPicked=1", run_away}, {"itemPick"}}}},
        {"M2StopAnimchilli", {"is_M2chilli_detect"},
         {{0, {"@M2Chillibottle", "button:1"}, {}},
          {1, {"-M2Chillibottle", "+chili_in_hand", "flag:is_M2chilli_pick=1", "flag:is_M2chilli_detect=0",
               "type:Find Pizza From Top And Mix Chilli On Pizza"}, {"itemPick"}}}},
        {"M2StopAnimchilli2", {"is_M2pizza_detect", "is_M2chilli_pick"},
         {{0, {"-chili_in_hand", "+M2_mixchiliBottle", "button:1"}, {}},
          {3, {"-M2_mixchiliBottle", "flag:is_chilliMixed=1", run_away}, {"itemPick"}}}},
        {"M2StopAnimoilBottle", {"is_M2oilBottle_detect"},
         {{0, {"@M2oilbottle", "button:1"}, {}},
          {1, {"-M2oilbottle", "+oilbottle_in_hand", "flag:is_M2oilBottle_pick=1", "flag:is_M2oilBottle_detect=0",
               "type:Read at Mam Room And Drop Oil Near Door"}, {"itemPick"}}}},
        {"M2StopAnimoilBottle2", {"is_M2oilPlace_detect", "is_M2oilBottle_pick"},
         {{0, {"+M2_dropoilbottle", "-oilbottle_in_hand", "button:1"}, {}},
          {3, {"-M2l3_particle", "-M2_dropoilbottle", "flag:is_oilDroped=1", run_now}, {"itemPick"}}}},
        {"M3StopAnimPin", {"is_M3Pin_detect"},
         {{0, {"@pin_on_sofa", "button:1"}, {}},
          {1, {"-pin_on_sofa", "+pininhand", "+pinPlacedDetect", "flag:is_M3Pin_detect=0",
               "type:Place This Pin On The First Floar Sofa"}, {"itemPick"}}}},
        {"M3StopAnimPinDetect", {"is_M3Pinplaced_detect"},
         {{0, {"-pininhand", "+pinPlaced", "-pinPlacedDetect", "button:1"}, {}},
          {1, {"-pinPlacedDetect", "+pillo_on_ground", "flag:is_M3Pinplaced_detect=0",
               "type:Find Pillo From The First Floar Room"}, {"itemPick"}}}},
        {"M3StopAnimPillow", {"is_M3Pillow_detect"},
         {{0, {"@pillo_on_ground", "button:1"}, {}},
          {1, {"-pillo_on_ground", "+pilloinHand", "+pillowPlacedDetect", "flag:is_M3Pillow_detect=0",
               "type:Place This Pillow On The Pin As Soon As Poosible"}, {"itemPick"}}}},
        {"M3StopAnimPillowDetect", {"is_M3PillowPlaced_detect"},
         {{0, {"-pilloinHand", "+pilloPlaced", "-pillowPlacedDetect", "button:1"}, {}},
          {1, {"flag:is_pilloPlaced=1", run_now}, {"itemPick"}}}},
        {"M3StopAnimHammerPick", {"is_M3hammerDetect"},
         {{0, {"@m3l2Hammer_onGround", "button:1"}, {}},
          {1, {"-m3l2Hammer_onGround", "+hammer_in_hand", "flag:is_M3hammer_pick=1", "flag:is_M3hammerDetect=0",
               "type:Find Lock Cupboard To unlock Lock From Top"}, {"itemPick"}}}},
        {"M3l3LockBreak", {"is_M3l2LockDetect", "is_M3hammer_pick"},
         {{0, {"attack:1", "button:0"}, {}},
          {0.5, {"@m3l2lock", "-hammer_in_hand", "attack:0", "flag:is_M3l2LockDetect=0", "type:"}, {"itemPick"}},
          {1, {"-m3l2lock", "param:m3l2leftDoor:is_door_open=1", "param:m3l2rightDoor:is_door_open=1",
               "type:Now Pic This Cat Before Teacher Come"}, {"itemPick"}}}},
        {"M3l2CatPickAnim", {"is_M3l2CatDetect"},
         {{0, {"@cat_in_cupBoard", "button:1"}, {}},
          {1, {"-cat_in_cupBoard", "+cat_in_hand", "flag:is_catPicked=1", run_door}, {"itemPick"}}}},
        {"M3l3SparkleAnim", {"is_M3sparkDetect"},
         {{0, {"@m3l3SparkleOnSofa", "button:0"}, {}},
          {0.5, {"+m3l3SparkleOnHand", "-m3l3SparkleOnSofa", "flag:is_M3sparkDetect=0",
                 "flag:is_M3l3sparkle_pick=1", "type:Find Cake On Top Floar And Replace Candle With Sparkle"},
           {"itemPick"}}}},
        {"M3l3SparkleOnCakeAnim", {"is_M3cakeDetect", "is_M3l3sparkle_pick"},
         {{0, {"-m3l3SparkleOnHand", "+m3l3SparkleOnCake", "button:0"}, {}},
          {0.5, {"flag:is_SparklePlaced=1", run_door}, {"itemPick"}}}},
        {"M3l4GlovesPickAnim", {"is_M3glovesDetect"},
         {{0, {"@m3l4GlovesonTable", "button:0"}, {}},
          {1, {"+m3l4GlovesinHand", "-m3l4GlovesonTable", "flag:is_M3glovesDetect=0", "flag:is_m3l4Gloves_pick=1",
               "type:Find Spider From First Floar And Pick It With Gloves"}, {"itemPick"}}}},
        {"M3l4SpiderPickAnim", {"is_M3spiderDetect", "is_m3l4Gloves_pick"},
         {{0, {"@m3l4SpiderOnFloar", "button:0"}, {}},
          {1, {"+m3l4SpiderInHand", "-m3l4SpiderOnFloar", "+m3l4BookPlace", "flag:is_M3spiderDetect=0",
               "flag:is_m3l4Spider_pick=1", "type:Go To TV Room And Place Spider On Table"}, {"itemPick"}}}},
        {"M3l4SpiderPlaceAnim", {"is_M3bookPlaceDetect", "is_m3l4Spider_pick"},
         {{0, {"+m3l4SpiderOnTable", "-m3l4SpiderInHand", "-m3l4BookPlace", "button:0"}, {}},
          {1, {"flag:is_M3bookPlaceDetect=0", "flag:is_m3l4Spider_place=1", "type:Place Book On The Spdier"},
           {"itemPick"}}}},
        {"M3l4BookPlaceAnim", {"is_M3bookDetect", "is_m3l4Spider_place"},
         {{0, {"@m3l4BookonTable", "button:0"}, {}},
          {1, {"flag:is_bookPlaced=1", run_door}, {"itemPick"}}}},
    };
    // clang-format on
    return cases;
}

// Whether expectation `e` holds now; `what` says what was found when it does not.
bool holds(InteractionRun& run, const std::string& e, std::string& what) {
    auto item = [&](const std::string& n) -> pk::SceneObject& { return run.at("/items/" + n); };
    // Drops a leading sign, or else everything up to the first colon: "+dress" gives "dress", and
    // "flag:is_tvBreak=1" gives "is_tvBreak=1".
    const std::string body = e.substr(e.find_first_of("+-@:") == 0 ? 1 : e.find(':') + 1);
    if (e[0] == '+' || e[0] == '-') {
        bool shown = item(body).shown();
        what = shown ? "shown" : "hidden";
        return shown == (e[0] == '+');
    }
    // Tests only for a running animator; the notation has no form for one that is switched off.
    if (e[0] == '@') {
        bool on = item(body).get<pk::Animator>()->enabled();
        what = on ? "animator on" : "animator off";
        return on;
    }
    const std::string kind = e.substr(0, e.find(':'));
    if (kind == "flag" || kind == "attack" || kind == "button" || kind == "param") {
        // The wanted value is the last character, so texts of these four kinds must end in 0 or 1.
        const bool want = e.back() == '1';
        bool now = false;
        if (kind == "flag")
            now = *flags().at(body.substr(0, body.find('=')));
        if (kind == "attack")
            now = run.anim("/items/anim_hand").get_bool("is_attack");
        if (kind == "button")
            now = run.button_available();
        // Here the body holds two names. In "m3l2leftDoor:is_door_open=1" the colon is at 12 and
        // the equals sign at 25, so the parameter starts at 13 and is 25 - 12 - 1 = 12 characters
        // long.
        if (kind == "param") {
            const std::string obj = body.substr(0, body.find(':'));
            const std::string param = body.substr(body.find(':') + 1, body.find('=') - body.find(':') - 1);
            now = run.anim("/items/" + obj).get_bool(param);
        }
        what = now ? "1" : "0";
        return now == want;
    }
    // This kind reads is_break alone, whatever name follows the colon.
    if (kind == "field") {
        what = run.doors().is_break ? "1" : "0";
        return run.doors().is_break;
    }
    // Exactly one line is wanted, counted over the whole run and not from the last mark.
    if (kind == "log") {
        what = std::to_string(run.count_lines(body)) + " lines";
        return run.count_lines(body) == 1;
    }
    // An empty body is a real expectation: no instruction has been asked for yet.
    if (kind == "type") {
        what = "\"" + run.instruction() + "\"";
        return run.instruction() == body;
    }
    // A mistyped kind fails the test here instead of passing unnoticed.
    ADD_FAILURE() << "unknown expectation " << e;
    return false;
}

// The state of all flags and listed items at one moment, kept by name so that two moments can be
// compared entry by entry.
struct Snapshot {
    std::map<std::string, bool> flags, shown, animator;
};
Snapshot snapshot(InteractionRun& run) {
    Snapshot s;
    // Copies the values behind the pointers; keeping the pointers would make an earlier snapshot
    // follow later changes.
    for (auto& [n, p] : flags())
        s.flags[n] = *p;
    for (auto& n : k_items) {
        s.shown[n] = run.at("/items/" + n).shown();
        // The animator is used without a check, so each object named in k_items must have one.
        s.animator[n] = run.at("/items/" + n).get<pk::Animator>()->enabled();
    }
    return s;
}

class PrankSteps : public ::testing::TestWithParam<ItemCase> {};

// Press, then each stage at its time: nothing of a stage happens before it is due, all of it after, and
// nothing that no stage names changes at all.
TEST_P(PrankSteps, press_and_ending) {
    const ItemCase& c = GetParam();
    InteractionRun run;
    // Stored before the load because StopAnim expects the second guide marker, which stays hidden
    // without this key.
    run.store().set("Level1Skp", 1);
    run.load_house();

    // Objects start opposite to the first thing a stage says of them, so every change shows.
    std::set<std::string> mentioned_objects, mentioned_flags(c.raised.begin(), c.raised.end());
    for (const Stage& st : c.stages)
        for (const std::string& e : st.expect) {
            if (e[0] == '+' || e[0] == '-' || e[0] == '@') {
                const std::string n = e.substr(1);
                // Only the first mention sets the start: salt_drop_in_bowl is first "+", so it
                // starts hidden, and its later "-" changes nothing here. The insert runs before
                // the "@" test, so mouse_trap, first named by "@", is recorded but keeps the
                // visibility the scene gave it.
                if (mentioned_objects.insert(n).second && e[0] != '@')
                    run.at("/items/" + n).set_shown(e[0] == '-');
            }
            // Cuts the name from between the five characters of "flag:" and the equals sign: in
            // "flag:is_tvBreak=1" that sign is at 15, which leaves 10 characters.
            if (e.rfind("flag:", 0) == 0)
                mentioned_flags.insert(e.substr(5, e.find('=') - 5));
        }
    // Done after the load, which lowers prank flags, and before the snapshot, so these raises do
    // not count as changes made by the press.
    for (const std::string& f : c.raised)
        *flags().at(f) = true;
    // The button is offered directly, without a camera look, so the raised flags alone choose the
    // step.
    run.doors().show_btn_img(true);
    const Snapshot before = snapshot(run);

    // The play screen's prompt names the step this press starts.
    const DoorControl::PressPreview preview = run.doors().next_press();
    EXPECT_EQ(DoorControl::PressPreview::Kind::item, preview.kind) << c.ending;
    EXPECT_EQ(c.ending, preview.ending);
    EXPECT_FALSE(action_prompt::item_prompt(c.ending).empty()) << c.ending << " has no prompt";

    size_t mark = run.audio_mark();
    ASSERT_TRUE(run.press());
    // The time at which the current stage was due. It grows by the delays themselves and not by
    // the clock, so the 0.05 s margins do not pile up from stage to stage.
    double t = run.clock().time();
    for (size_t i = 0; i < c.stages.size(); ++i) {
        const Stage& st = c.stages[i];
        if (i > 0) {
            // Just before the stage is due none of its still-open expectations holds.
            std::vector<std::string> open;
            std::string what;
            // What already holds cannot show that a stage came early, so it is left out. In
            // M3StopAnimPinDetect, pinPlacedDetect is hidden by the press and named as hidden
            // again a second later.
            for (const std::string& e : st.expect)
                if (!holds(run, e, what))
                    open.push_back(e);
            // For a stage due at 0.5 s this stops at 0.45 for the early check, and the later call
            // goes on to 0.55, so the change must fall between the two.
            run.run_to(t + st.delay - 0.05);
            for (const std::string& e : open)
                EXPECT_FALSE(holds(run, e, what)) << c.ending << " early: " << e;
            // The mark dates from the end of the previous stage, so this covers the whole wait.
            EXPECT_EQ(run.plays_since(mark), Lines{}) << c.ending << " stage " << i << " sounded early";
            run.run_to(t + st.delay + 0.05);
            t += st.delay;
        }
        std::string what;
        for (const std::string& e : st.expect)
            EXPECT_TRUE(holds(run, e, what))
                << c.ending << " stage " << i << ": " << e << " (" << what << ")";
        EXPECT_EQ(run.plays_since(mark), st.sounds) << c.ending << " stage " << i;
        // Moves the mark on, so the next stage counts only its own sounds.
        mark = run.audio_mark();
    }
    // Two more seconds: nothing else is scheduled.
    run.run_for(2);
    // Catches a sound that comes after the last listed stage; the snapshot below, taken after the
    // same wait, does so for flags and objects.
    EXPECT_EQ(run.plays_since(mark), Lines{}) << c.ending;

    const Snapshot after = snapshot(run);
    // Flags raised before the press count as mentioned too, so this compares just the flags the
    // case does not name anywhere.
    for (auto& [n, v] : before.flags) {
        if (!mentioned_flags.count(n)) {
            EXPECT_EQ(after.flags.at(n), v) << c.ending << " changed " << n;
        }
    }
    for (auto& n : k_items) {
        // The hand is left out because it is shared by the steps; its swing has its own
        // expectation, "attack".
        if (mentioned_objects.count(n) || n == "anim_hand")
            continue;
        EXPECT_EQ(after.shown.at(n), before.shown.at(n)) << c.ending << " moved " << n;
        EXPECT_EQ(after.animator.at(n), before.animator.at(n)) << c.ending << " animated " << n;
    }
}

// Test names must be unique and made of letters, digits or underscores, which the ending names
// are.
INSTANTIATE_TEST_SUITE_P(Rows, PrankSteps, ::testing::ValuesIn(item_cases()),
                         [](const ::testing::TestParamInfo<ItemCase>& i) { return i.param.ending; });

// A placing step whose item is not in hand does nothing and lets the later rows be tried.
TEST(PrankSteps, missing_item_falls_through_to_later_rows) {
    InteractionRun run;
    run.load_house();
    run.doors().show_btn_img(true);
    // Puts the targets of placing steps in view while no pick flag is raised, so each of these
    // rows is reached but lacks its item.
    for (const char* f : {"is_newspaper_detect", "is_bowl_detect", "is_tele_detect", "is_M2dress_detect",
                          "is_M2pizza_detect", "is_M2oilPlace_detect", "is_M3cakeDetect", "is_M3spiderDetect",
                          "is_M3bookPlaceDetect", "is_M3bookDetect"})
        *flags().at(f) = true;
    const Snapshot before = snapshot(run);
    size_t mark = run.audio_mark();
    // The press itself succeeds, since the button is on offer; it just finds no row to run.
    ASSERT_TRUE(run.press());
    // Longer than the longest ending in the table, 3 s, so a wrongly started step would have
    // finished and shown.
    run.run_for(4);
    const Snapshot after = snapshot(run);
    EXPECT_EQ(after.shown, before.shown);
    EXPECT_EQ(after.animator, before.animator);
    EXPECT_EQ(after.flags, before.flags);
    EXPECT_EQ(run.plays_since(mark), Lines{});
    // No step took the press, so the button must still be there for the next one.
    EXPECT_TRUE(run.button_available());

    // With a later row's item in view, that row runs.
    camera_raycast::is_M3glovesDetect = true;
    ASSERT_TRUE(run.press());
    EXPECT_TRUE(run.anim("/items/m3l4GlovesonTable").enabled());
    // Just past the one second after which the gloves count as picked.
    run.run_for(1.1);
    EXPECT_TRUE(DoorControl::is_m3l4Gloves_pick);
}

TEST(PrankSteps, second_press_before_the_ending_runs_it_twice) {
    InteractionRun run;
    run.load_house();
    run.look("mouse_trap", 1.0f);
    size_t mark = run.audio_mark();
    ASSERT_TRUE(run.press());
    // The second press falls inside the first one's one-second wait. The endings come due at about
    // 1 and 1.3 s, and the waits reach 1.8 s, so both are heard.
    run.run_for(0.3);
    ASSERT_TRUE(run.press());
    run.run_for(1.5);
    EXPECT_EQ(run.plays_since(mark), (Lines{"itemPick", "itemPick"}));
    EXPECT_TRUE(DoorControl::is_mouse_trap_pick);
}

TEST(PrankSteps, tv_is_struck_once) {
    InteractionRun run;
    run.load_house(1, 3);
    // Set by hand to skip the pick-up, since the TV step needs the hammer in hand.
    DoorControl::is_hammer_pick = true;
    run.look("tele", 1.0f);
    size_t mark = run.audio_mark();
    ASSERT_TRUE(run.press());
    // Tried twice before the blow lands at 0.5 s and once after it. The first press already sets
    // is_break, and the later ones must neither log nor sound again.
    ASSERT_TRUE(run.press());
    run.run_for(1);
    ASSERT_TRUE(run.press());
    run.run_for(1);
    EXPECT_EQ(run.plays_since(mark), Lines{"mirroBreak"});
    EXPECT_EQ(run.count_lines("Tele Detect"), 1u);
}

// Until the camera meets the TV or a plain collider, the hammer in hand keeps its flag: a press then
// takes the hammer up again.
TEST(PrankSteps, hammer_in_hand_can_be_taken_again) {
    InteractionRun run;
    run.load_house(1, 3);
    run.look("hammer", 1.0f);
    ASSERT_TRUE(run.press());
    run.run_for(1.1);
    ASSERT_TRUE(DoorControl::is_hammer_pick);
    // Looking at nothing leaves the detection flag as it was, unlike looking at another collider;
    // the assertion below makes sure of that before the second press.
    run.look_nowhere();
    ASSERT_TRUE(camera_raycast::is_hammer_detect);
    size_t mark = run.audio_mark();
    ASSERT_TRUE(run.press());
    run.run_for(1.1);
    // Log lines are counted from the start of the run, so both presses are included, while the
    // sounds below are counted from the mark and show the second alone.
    EXPECT_EQ(run.count_lines("Hammer Pick"), 2u);
    EXPECT_EQ(run.plays_since(mark), Lines{"itemPick"});
    EXPECT_EQ(run.instruction(), "Break Madam Tv With Hammer");
    EXPECT_FALSE(run.at("/items/hammer_on_ground").shown());
}

TEST(PrankSteps, sparkler_goes_on_the_cake_only_once_in_hand) {
    InteractionRun run;
    run.load_house(3, 3);
    run.look("m3l3cakeontable", 1.0f);
    ASSERT_TRUE(run.press());
    // Twice the half second that placing takes, so a placement started without the sparkler would
    // be visible by now.
    run.run_for(1);
    EXPECT_FALSE(Player::is_SparklePlaced);
    run.look("m3l3sparkle", 1.0f);
    ASSERT_TRUE(run.press());
    run.look("Untagged", 1.0f);
    // The sparkler reaches the hand after 0.5 s; a press on the cake before that would again find
    // nothing to place.
    run.run_for(0.6);
    run.look("m3l3cakeontable", 1.0f);
    ASSERT_TRUE(run.press());
    run.run_for(0.6);
    EXPECT_TRUE(Player::is_SparklePlaced);
}

// Without the cut scene seen, the first step hides the first guide marker and does not show the second.
TEST(PrankSteps, second_guide_marker_waits_for_the_cut_scene_key) {
    // Level1Skp is deliberately not stored here, in contrast to the tests that expect the second
    // marker.
    InteractionRun run;
    run.load_house();
    // Hidden first, so that if the step did show the marker, the last check would see it.
    run.at("/items/l1_Star2").set_shown(false);
    camera_raycast::is_mousetrap_detect = true;
    run.doors().show_btn_img(true);
    ASSERT_TRUE(run.press());
    run.run_for(1.1);
    EXPECT_FALSE(run.at("/items/l1_Star1").shown());
    EXPECT_FALSE(run.at("/items/l1_Star2").shown());
}

// Every level from the first look to the prank flag, through the camera, the zones and the button.
struct Chain {
    // Select the house to load and also name the test.
    int mode, level;
    Lines steps;  // "look:TAG", "away", "press", "wait:S", "zone:INDEX", "leave"
    std::string prank_flag;
};

class PrankChains : public ::testing::TestWithParam<Chain> {};

// Unlike the case table, this raises no flags by hand: each one must come from a look, a zone or a
// press, so it also checks that one step leaves the state the next one needs.
TEST_P(PrankChains, first_look_to_prank_flag) {
    const Chain& c = GetParam();
    InteractionRun run;
    run.store().set("Level1Skp", 1);
    run.load_house(c.mode, c.level);
    for (const std::string& s : c.steps) {
        // The part after the colon, as in "look:m3l2cat" giving "m3l2cat"; steps without a colon
        // get an empty argument.
        const std::string arg = s.find(':') == std::string::npos ? "" : s.substr(s.find(':') + 1);
        if (s.rfind("look:", 0) == 0)
            run.look(arg, 1.2f);
        if (s == "away")
            run.look("Untagged", 1.2f);
        if (s == "press") {
            // A refused press ends the chain at once, because the steps after it depend on its
            // result.
            ASSERT_TRUE(run.press()) << "button unavailable at step " << s;
        }
        if (s.rfind("wait:", 0) == 0)
            run.run_for(std::stod(arg));
        if (s.rfind("zone:", 0) == 0)
            run.enter_door_zone(std::stoul(arg));
        if (s == "leave")
            run.leave_zones();
        // Comparing addresses finds the last step, which works because s refers to the element
        // itself and is no copy. Before it the flag must be down: in the first chain the last
        // press may not raise it, only the wait of 1.1 s that follows.
        ASSERT_FALSE(*flags().at(c.prank_flag) && &s != &c.steps.back()) << "prank done early, at " << s;
    }
    EXPECT_TRUE(*flags().at(c.prank_flag));
    // A level must raise its own flag and no other ending's, or the exit could pick the wrong cut
    // scene.
    for (auto& e : k_exits) {
        if (e.prank_flag != c.prank_flag) {
            EXPECT_FALSE(*flags().at(e.prank_flag)) << e.prank_flag;
        }
    }
}

const std::vector<Chain> k_chains = {
    {1,
     1,
     {"look:mouse_trap", "press", "away", "wait:1.1", "look:newspaper", "press", "wait:1.1"},
     "is_ratTrap_placed"},
    {1,
     2,
     {"look:pickSalt", "press", "away", "wait:1.1", "look:bowldetect", "press", "wait:3.1"},
     "is_saltMixed"},
    // No look-away between hammer and TV: the TV itself drops the hammer's flag.
    {1, 3, {"look:hammer", "press", "wait:1.1", "look:tele", "press", "wait:0.6"}, "is_tvBreak"},
    {2,
     1,
     {"look:hammer", "press", "away", "wait:1.1", "zone:1", "press", "wait:1.6", "press", "leave",
      "look:dress", "press", "wait:1.1"},
     "is_dressPicked"},
    {2, 2, {"look:chilli", "press", "away", "wait:1.1", "look:pizza", "press", "wait:3.1"}, "is_chilliMixed"},
    {2,
     3,
     {"look:oilbottle", "press", "away", "wait:1.1", "look:oilPlace", "press", "wait:3.1"},
     "is_oilDroped"},
    {3,
     1,
     {"look:pin", "press", "away", "wait:1.1", "look:pinPlaced", "press", "away", "wait:1.1", "look:pillow",
      "press", "away", "wait:1.1", "look:pillowPlaced", "press", "wait:1.1"},
     "is_pilloPlaced"},
    {3,
     2,
     {"look:m3l3hammer", "press", "away", "wait:1.1", "look:m3l2lock", "press", "away", "wait:1.6",
      "look:m3l2cat", "press", "wait:1.1"},
     "is_catPicked"},
    {3,
     3,
     {"look:m3l3sparkle", "press", "away", "wait:0.6", "look:m3l3cakeontable", "press", "wait:0.6"},
     "is_SparklePlaced"},
    {3,
     4,
     {"look:m3l4gloves", "press", "away", "wait:1.1", "look:m3l4spider", "press", "away", "wait:1.1",
      "look:m3l4bookplace", "press", "away", "wait:1.1", "look:m3l4book", "press", "wait:1.1"},
     "is_bookPlaced"},
};

// Has to stand below k_chains: variables in one source file are initialized from top to bottom,
// and ValuesIn reads the vector at that time.
INSTANTIATE_TEST_SUITE_P(Levels, PrankChains, ::testing::ValuesIn(k_chains),
                         [](const ::testing::TestParamInfo<Chain>& i) {
                             // Gives names such as mode1_level3, so no two chains may share both
                             // mode and level.
                             return "mode" + std::to_string(i.param.mode) + "_level" +
                                    std::to_string(i.param.level);
                         });

}  // namespace
}  // namespace interaction_test
