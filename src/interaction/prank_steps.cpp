// The endings of the item steps: what happens when a picked-up item reaches the hand or a carried one
// reaches its spot. Each ending is one row of the table below, run by the operation of the same name.

#include <string_view>
#include <vector>

#include "interaction/camera_raycast.hpp"
#include "interaction/door_control.hpp"
#include "interaction/door_steps.hpp"
#include "interaction/player.hpp"
#include "platform/scene/registry.hpp"

namespace {

using D = DoorControl;
using C = camera_raycast;
using P = Player;

// One row ties an operation's name to its method and to the steps it performs. The method only
// passes the name back to run_ending, so the name is the link between the two.
struct Ending {
    // A view is enough because the names are string literals, which live as long as the program.
    std::string_view name;
    void (D::*op)();
    // Performed in the order written, all within one call; only a `schedule` step puts work off,
    // by naming another row to run later.
    std::vector<DoorControl::Step> steps;
};

// The instructions are the game's own words, typos included: players know them by heart.
const std::vector<Ending>& endings() {
    using namespace door_steps;
    // These three texts close ten rows between them, the ones that raise a Player prank flag: five
    // use this one, two the next and three the last. Each of the ten flags has its row in Player's
    // exit table, so the instruction to run appears just as the exit opens.
    constexpr std::string_view run_away = "Run Away From Teacher House";
    constexpr std::string_view run_away_now = "Run Away From Here As Soon As Possible";
    constexpr std::string_view run_to_door = "Run Away Toeards Main Door As Soon As Possible";
    // clang-format off
    static const std::vector<Ending> table = {
        {"StopAnim", &D::StopAnim,
         {hide(&D::mouse_trap), flag(&D::is_mouse_trap_pick, true), flag(&C::is_mousetrap_detect, false),
          show(&D::mouse_trap_in_hand), type("Place Mose Trap on Madam Table In The Room"), hide(&D::l1_Star1),
          show_if_seen(&D::l1_Star2), play(&D::itemPick)}},
        {"StopAnimNewsPaper", &D::StopAnimNewsPaper,
         {hide(&D::l1_Star2), flag(&C::is_newspaper_detect, false), flag(&P::is_ratTrap_placed, true),
          type(run_away), play(&D::itemPick)}},
        {"StopAnimSalt", &D::StopAnimSalt,
         {hide(&D::saltTrah), show(&D::salt_trap_in_hand), flag(&D::is_salt_trash_pick, true),
          flag(&C::is_saltShaker_detect, false), type("Place Salt in Bowl in Room At First Floar"),
          play(&D::itemPick)}},
        {"StopAnimSalt2", &D::StopAnimSalt2,
         {hide(&D::salt_drop_in_bowl), flag(&P::is_saltMixed, true), type(run_away), play(&D::itemPick)}},
        // The hammer's flag stays raised: the camera drops it when it meets the TV.
        {"StopAnimHammer", &D::StopAnimHammer,
         {hide(&D::hammer_on_ground), show(&D::hammer_in_hand), flag(&D::is_hammer_pick, true),
          flag(&C::is_hammer_detect, true), type("Break Madam Tv With Hammer"), play(&D::itemPick)}},
        {"StopAnimTV", &D::StopAnimTV,
         {hide(&D::hammer_in_hand), flag(&P::is_tvBreak, true), attack(false), type(run_away),
          play(&D::mirroBreak)}},
        {"M2StopAnimHammer", &D::M2StopAnimHammer,
         {hide(&D::M2hammer_on_ground), show(&D::hammer_in_hand), flag(&D::is_M2hammer_pick, true),
          flag(&C::is_M2hammer_detect, false), type("Break Lock of Main Door  And Find Mam Dress"),
          play(&D::doorLockAud), play(&D::itemPick)}},
        {"M2LockBreak", &D::M2LockBreak,
         {enable(&D::doorLock), hide(&D::hammer_in_hand), attack(false), type("Find Out Mam Dress From First Floar"),
          schedule("HideDoorLock", 1)}},
        {"HideDoorLock", &D::HideDoorLock,
         {button(true), hide(&D::doorLock)}},
        {"M2StopDressAnim", &D::M2StopDressAnim,
         {hide(&D::dress), flag(&P::is_dressPicked, true), type(run_away), play(&D::itemPick)}},
        {"M2StopAnimchilli", &D::M2StopAnimchilli,
         {hide(&D::M2Chillibottle), show(&D::chili_in_hand), flag(&D::is_M2chilli_pick, true),
          flag(&C::is_M2chilli_detect, false), type("Find Pizza From Top And Mix Chilli On Pizza"),
          play(&D::itemPick)}},
        {"M2StopAnimchilli2", &D::M2StopAnimchilli2,
         {hide(&D::M2_mixchiliBottle), flag(&P::is_chilliMixed, true), type(run_away), play(&D::itemPick)}},
        {"M2StopAnimoilBottle", &D::M2StopAnimoilBottle,
         {hide(&D::M2oilbottle), show(&D::oilbottle_in_hand), flag(&D::is_M2oilBottle_pick, true),
          flag(&C::is_M2oilBottle_detect, false), type("Read at Mam Room And Drop Oil Near Door"),
          play(&D::itemPick)}},
        {"M2StopAnimoilBottle2", &D::M2StopAnimoilBottle2,
         {hide(&D::M2l3_particle), hide(&D::M2_dropoilbottle), flag(&P::is_oilDroped, true), type(run_away_now),
          play(&D::itemPick)}},
        {"M3StopAnimPin", &D::M3StopAnimPin,
         {hide(&D::pin_on_sofa), show(&D::pininhand), show(&D::pinPlacedDetect), flag(&C::is_M3Pin_detect, false),
          type("Place This Pin On The First Floar Sofa"), play(&D::itemPick)}},
        {"M3StopAnimPinDetect", &D::M3StopAnimPinDetect,
         {hide(&D::pinPlacedDetect), show(&D::pillo_on_ground), flag(&C::is_M3Pinplaced_detect, false),
          type("Find Pillo From The First Floar Room"), play(&D::itemPick)}},
        {"M3StopAnimPillow", &D::M3StopAnimPillow,
         {hide(&D::pillo_on_ground), show(&D::pilloinHand), show(&D::pillowPlacedDetect),
          flag(&C::is_M3Pillow_detect, false), type("Place This Pillow On The Pin As Soon As Poosible"),
          play(&D::itemPick)}},
        {"M3StopAnimPillowDetect", &D::M3StopAnimPillowDetect,
         {flag(&P::is_pilloPlaced, true), type(run_away_now), play(&D::itemPick)}},
        {"M3StopAnimHammerPick", &D::M3StopAnimHammerPick,
         {hide(&D::m3l2Hammer_onGround), show(&D::hammer_in_hand), flag(&D::is_M3hammer_pick, true),
          flag(&C::is_M3hammerDetect, false),
          type("Find Lock Cupboard To unlock Lock From Top"), play(&D::itemPick)}},
        {"M3l3LockBreak", &D::M3l3LockBreak,
         {enable(&D::m3l2lock), hide(&D::hammer_in_hand), attack(false), flag(&C::is_M3l2LockDetect, false),
          play(&D::itemPick), schedule("m3l2HideDoorLock", 1)}},
        {"m3l2HideDoorLock", &D::m3l2HideDoorLock,
         {hide(&D::m3l2lock), param(&D::m3l2leftDoor, "is_door_open", true),
          param(&D::m3l2rightDoor, "is_door_open", true), type("Now Pic This Cat Before Teacher Come"),
          play(&D::itemPick)}},
        {"M3l2CatPickAnim", &D::M3l2CatPickAnim,
         {hide(&D::cat_in_cupBoard), show(&D::cat_in_hand), flag(&P::is_catPicked, true), type(run_to_door),
          play(&D::itemPick)}},
        {"M3l3SparkleAnim", &D::M3l3SparkleAnim,
         {show(&D::m3l3SparkleOnHand), hide(&D::m3l3SparkleOnSofa), flag(&C::is_M3sparkDetect, false),
          flag(&D::is_M3l3sparkle_pick, true), type("Find Cake On Top Floar And Replace Candle With Sparkle"),
          play(&D::itemPick)}},
        {"M3l3SparkleOnCakeAnim", &D::M3l3SparkleOnCakeAnim,
         {flag(&P::is_SparklePlaced, true), type(run_to_door), play(&D::itemPick)}},
        {"M3l4GlovesPickAnim", &D::M3l4GlovesPickAnim,
         {show(&D::m3l4GlovesinHand), hide(&D::m3l4GlovesonTable), flag(&C::is_M3glovesDetect, false),
          flag(&D::is_m3l4Gloves_pick, true), type("Find Spider From First Floar And Pick It With Gloves"),
          play(&D::itemPick)}},
        {"M3l4SpiderPickAnim", &D::M3l4SpiderPickAnim,
         {show(&D::m3l4SpiderInHand), hide(&D::m3l4SpiderOnFloar), show(&D::m3l4BookPlace),
          flag(&C::is_M3spiderDetect, false), flag(&D::is_m3l4Spider_pick, true),
          type("Go To TV Room And Place Spider On Table"), play(&D::itemPick)}},
        {"M3l4SpiderPlaceAnim", &D::M3l4SpiderPlaceAnim,
         {flag(&C::is_M3bookPlaceDetect, false), flag(&D::is_m3l4Spider_place, true),
          type("Place Book On The Spdier"), play(&D::itemPick)}},
        {"M3l4BookPlaceAnim", &D::M3l4BookPlaceAnim,
         {flag(&P::is_bookPlaced, true), type(run_to_door), play(&D::itemPick)}},
    };
    // clang-format on
    return table;
}

}  // namespace

// Looks the name up by a plain walk through the table, which is built once, on first use. An
// unknown name runs nothing and reports nothing, so a misspelling shows only as a step without
// effect.
void DoorControl::run_ending(std::string_view name) {
    for (const Ending& e : endings())
        if (e.name == name) {
            // Later steps may count on earlier ones having run, such as the item hidden before its
            // copy in the hand is shown.
            for (const Step& s : e.steps)
                run(s);
            // Names are expected to be unique; of two rows with the same name only the first would
            // run.
            return;
        }
}

// Registers the operations from the same table that holds their steps, so a new row is callable by
// name without a change here. It still needs its method, declared in DoorControl and defined
// below.
void DoorControl::register_endings(pk::TypeBuilder<DoorControl>& b) {
    for (const Ending& e : endings())
        b.op(std::string(e.name), e.op);
}

// Each ending is an operation of its own so the scheduler can call it by name.
void DoorControl::StopAnim() {
    // The string must match the row's name exactly, here and in every method below.
    run_ending("StopAnim");
}
// Raises is_ratTrap_placed, whose exit row schedules no load of the level end.
void DoorControl::StopAnimNewsPaper() {
    run_ending("StopAnimNewsPaper");
}
// A typical pick-up: the item in the house is hidden, its copy in the hand shown, the picked flag
// raised and the camera's detection flag lowered.
void DoorControl::StopAnimSalt() {
    run_ending("StopAnimSalt");
}
// A typical last step: the placed item is hidden and the prank flag raised, which lets Player's
// exit react.
void DoorControl::StopAnimSalt2() {
    run_ending("StopAnimSalt2");
}
// Differs from the other pick-ups in leaving the camera's detection flag raised.
void DoorControl::StopAnimHammer() {
    run_ending("StopAnimHammer");
}
// Takes the hammer out of the hand and turns the attack off along with raising the prank flag; it
// plays mirroBreak in place of the usual itemPick.
void DoorControl::StopAnimTV() {
    run_ending("StopAnimTV");
}
// Shows the same hammer_in_hand as the first mode's hammer, but has a picked flag of its own, and
// plays two sounds.
void DoorControl::M2StopAnimHammer() {
    run_ending("M2StopAnimHammer");
}
// First half of breaking the lock: doorLock is enabled and still visible, and HideDoorLock follows
// 1 later to put it away.
void DoorControl::M2LockBreak() {
    run_ending("M2LockBreak");
}
// Second half, called by name from the schedule in M2LockBreak; the button comes on only now, once
// the lock is gone.
void DoorControl::HideDoorLock() {
    run_ending("HideDoorLock");
}
// Picking the dress is itself the prank, so there is no copy in the hand and the flag goes up at
// once.
void DoorControl::M2StopDressAnim() {
    run_ending("M2StopDressAnim");
}
void DoorControl::M2StopAnimchilli() {
    run_ending("M2StopAnimchilli");
}
void DoorControl::M2StopAnimchilli2() {
    run_ending("M2StopAnimchilli2");
}
// Follows the salt's pattern: picked flag up, detection flag down, and the bottle moved from the
// house to the hand.
void DoorControl::M2StopAnimoilBottle() {
    run_ending("M2StopAnimoilBottle");
}
// Also hides M2l3_particle, along with the bottle at the spot.
void DoorControl::M2StopAnimoilBottle2() {
    run_ending("M2StopAnimoilBottle2");
}
// Raises no picked flag; showing pinPlacedDetect is what opens the next step.
void DoorControl::M3StopAnimPin() {
    run_ending("M3StopAnimPin");
}
// Brings out the pillow only once the pin is in place, which keeps the order pin, then pillow.
void DoorControl::M3StopAnimPinDetect() {
    run_ending("M3StopAnimPinDetect");
}
// Works like the pin: the spot for the pillow appears when the pillow has been taken.
void DoorControl::M3StopAnimPillow() {
    run_ending("M3StopAnimPillow");
}
// Hides nothing; raising is_pilloPlaced is its whole effect on the game's state.
void DoorControl::M3StopAnimPillowDetect() {
    run_ending("M3StopAnimPillowDetect");
}
void DoorControl::M3StopAnimHammerPick() {
    run_ending("M3StopAnimHammerPick");
}
// Same two halves as M2LockBreak, with m3l2HideDoorLock run 1 later; here the detection flag of
// the lock is lowered too.
void DoorControl::M3l3LockBreak() {
    run_ending("M3l3LockBreak");
}
// Hides the lock and sets is_door_open on both doors in the same call, so neither door opens while
// the lock still hangs there.
void DoorControl::m3l2HideDoorLock() {
    run_ending("m3l2HideDoorLock");
}
// Shows the cat in the hand and raises the prank flag together, as nothing has to be placed
// afterwards.
void DoorControl::M3l2CatPickAnim() {
    run_ending("M3l2CatPickAnim");
}
// A pick-up like the salt's, with the copy in the hand shown before the original is hidden; both
// happen in one call.
void DoorControl::M3l3SparkleAnim() {
    run_ending("M3l3SparkleAnim");
}
void DoorControl::M3l3SparkleOnCakeAnim() {
    run_ending("M3l3SparkleOnCakeAnim");
}
// First of four rows in a chain: gloves, spider picked, spider placed, book placed. Only the last
// raises a prank flag.
void DoorControl::M3l4GlovesPickAnim() {
    run_ending("M3l4GlovesPickAnim");
}
// Shows m3l4BookPlace as well, before the spider is placed.
void DoorControl::M3l4SpiderPickAnim() {
    run_ending("M3l4SpiderPickAnim");
}
// Moves the chain on by flags alone: is_M3bookPlaceDetect goes down and is_m3l4Spider_place goes
// up.
void DoorControl::M3l4SpiderPlaceAnim() {
    run_ending("M3l4SpiderPlaceAnim");
}
// Ends the chain by raising is_bookPlaced, whose exit row loads the level end after 20.
void DoorControl::M3l4BookPlaceAnim() {
    run_ending("M3l4BookPlaceAnim");
}
