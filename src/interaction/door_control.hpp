#pragma once
// The player's hands: the one action button of the play screen, the door zones the player walks into,
// the doors and the wardrobe it opens and closes, and the pick-up and placing steps of every prank. A
// press starts a step's animation; the step's ending (same component, called by name a moment later)
// moves the item into the hand or onto its spot and types the next instruction.

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {
class AudioSource;
class Collider;
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class DoorControl : public pk::Component {
public:
    static inline pk::Single<DoorControl> Instance;

    // Pick flags, class-wide: which items the player holds or has placed in this attempt.
    static inline bool is_mouse_trap_pick = false;
    static inline bool is_salt_trash_pick = false;
    static inline bool is_hammer_pick = false;
    static inline bool is_M2hammer_pick = false;
    static inline bool is_lockBreak = false;
    static inline bool is_M2chilli_pick = false;
    static inline bool is_M2oilBottle_pick = false;
    // The hammer of mode 3 level 2 is in hand: the cupboard's padlock yields only to it.
    static inline bool is_M3hammer_pick = false;
    static inline bool is_M3l3sparkle_pick = false;
    static inline bool is_m3l4Gloves_pick = false;
    static inline bool is_m3l4Spider_pick = false;
    static inline bool is_m3l4Spider_place = false;

    // The action button and the centre image; both are looked up on these objects at every change.
    pk::SceneObject* b_door = nullptr;
    pk::SceneObject* img_centre = nullptr;

    // Zoned doors: open flag, zone flag, the door (its animator has "is_door_open" and "is_door_close").
    bool is_main_gate_open = false, is_main_gate_enter = false;
    pk::SceneObject* main_gate = nullptr;
    bool is_main_door_open = false, is_main_door_enter = false;
    pk::SceneObject* main_door = nullptr;
    bool is_door1_open = false, is_door1_enter = false;
    pk::SceneObject* door1 = nullptr;
    bool is_door2_open = false, is_door2_enter = false;
    pk::SceneObject* door2 = nullptr;
    bool is_door3_open = false, is_door3_enter = false;
    pk::SceneObject* door3 = nullptr;
    bool is_door4_open = false, is_door4_enter = false;
    pk::SceneObject* door4 = nullptr;
    bool is_door5_open = false, is_door5_enter = false;
    pk::SceneObject* door5 = nullptr;
    bool is_door6_open = false, is_door6_enter = false;
    pk::SceneObject* door6 = nullptr;
    bool is_door7_open = false, is_door7_enter = false;
    pk::SceneObject* door7 = nullptr;
    bool is_door8_open = false, is_door8_enter = false;
    pk::SceneObject* door8 = nullptr;
    bool is_door9_open = false, is_door9_enter = false;
    pk::SceneObject* door9 = nullptr;
    bool is_top_door1_open = false, is_top_door1_enter = false;
    pk::SceneObject* top_door1 = nullptr;
    bool is_top_door2_open = false, is_top_door2_enter = false;
    pk::SceneObject* top_door2 = nullptr;
    bool is_top_door3_open = false, is_top_door3_enter = false;
    pk::SceneObject* top_door3 = nullptr;
    bool is_top_door4_open = false, is_top_door4_enter = false;
    pk::SceneObject* top_door4 = nullptr;
    bool is_top_door5_open = false, is_top_door5_enter = false;
    pk::SceneObject* top_door5 = nullptr;
    bool is_top_door6_open = false, is_top_door6_enter = false;
    pk::SceneObject* top_door6 = nullptr;

    // The wardrobe's two doors: no zone, the camera finds them.
    bool is_r_almaridoor_open = false;
    pk::SceneObject* r_almari_door = nullptr;
    bool is_l_almaridoor_open = false;
    pk::SceneObject* l_almari_door = nullptr;

    pk::AudioSource* itemPick = nullptr;
    pk::AudioSource* doorClose = nullptr;
    pk::AudioSource* mirroBreak = nullptr;
    pk::AudioSource* doorLockAud = nullptr;

    // Mode 1 level 1.
    pk::SceneObject* mouse_trap = nullptr;
    pk::SceneObject* mouse_trap_in_hand = nullptr;
    pk::SceneObject* news_paper = nullptr;
    pk::SceneObject* l1_Star1 = nullptr;
    pk::SceneObject* l1_Star2 = nullptr;
    // Mode 1 level 2.
    pk::SceneObject* saltTrah = nullptr;
    pk::SceneObject* salt_trap_in_hand = nullptr;
    pk::SceneObject* salt_drop_in_bowl = nullptr;
    // Mode 1 level 3; hammer_in_hand serves every level with a hammer, anim_hand every swing.
    pk::SceneObject* hammer_on_ground = nullptr;
    pk::SceneObject* hammer_in_hand = nullptr;
    pk::SceneObject* simple_screen = nullptr;
    pk::SceneObject* break_screen = nullptr;
    pk::SceneObject* anim_hand = nullptr;
    bool is_break = false;
    // Mode 2 level 1.
    pk::SceneObject* M2hammer_on_ground = nullptr;
    pk::SceneObject* doorLock = nullptr;
    pk::SceneObject* dress = nullptr;
    pk::SceneObject* dress_anim = nullptr;
    // Mode 2 level 2.
    pk::SceneObject* M2Chillibottle = nullptr;
    pk::SceneObject* chili_in_hand = nullptr;
    pk::SceneObject* M2_mixchiliBottle = nullptr;
    // Mode 2 level 3.
    pk::SceneObject* M2oilbottle = nullptr;
    pk::SceneObject* oilbottle_in_hand = nullptr;
    pk::SceneObject* M2_dropoilbottle = nullptr;
    pk::SceneObject* M2l3_particle = nullptr;
    // Mode 3 level 1.
    pk::SceneObject* pin_on_sofa = nullptr;
    pk::SceneObject* pininhand = nullptr;
    pk::SceneObject* pinPlaced = nullptr;
    pk::SceneObject* pinPlacedDetect = nullptr;
    pk::SceneObject* pillo_on_ground = nullptr;
    pk::SceneObject* pilloinHand = nullptr;
    pk::SceneObject* pilloPlaced = nullptr;
    pk::SceneObject* pillowPlacedDetect = nullptr;
    // Mode 3 level 2.
    pk::SceneObject* m3l2Hammer_onGround = nullptr;
    pk::SceneObject* m3l2lock = nullptr;
    pk::SceneObject* m3l2leftDoor = nullptr;
    pk::SceneObject* m3l2rightDoor = nullptr;
    pk::SceneObject* cat_in_cupBoard = nullptr;
    pk::SceneObject* cat_in_hand = nullptr;
    // Mode 3 level 3.
    pk::SceneObject* m3l3SparkleOnSofa = nullptr;
    pk::SceneObject* m3l3SparkleOnHand = nullptr;
    pk::SceneObject* m3l3SparkleOnCake = nullptr;
    // Mode 3 level 4.
    pk::SceneObject* m3l4GlovesinHand = nullptr;
    pk::SceneObject* m3l4GlovesonTable = nullptr;
    pk::SceneObject* m3l4SpiderOnFloar = nullptr;
    pk::SceneObject* m3l4SpiderInHand = nullptr;
    pk::SceneObject* m3l4SpiderOnTable = nullptr;
    pk::SceneObject* m3l4BookPlace = nullptr;
    pk::SceneObject* m3l4BookonTable = nullptr;

    // Mode and level as read at the last zone entry.
    int i_mode = 0;
    int i_level = 0;

    // The attempt begins: the button unavailable, every door shut, nothing in hand.
    void start() override;
    // Zone entry: arms the button for the door whose zone the player walked into.
    void trigger_enter(pk::Collider& other) override;
    // Zone exit: leaving any trigger leaves every door zone.
    void trigger_leave(pk::Collider& other) override;

    // Makes the action button available (pressable, centre image red) or not (not pressable, white).
    void show_btn_img(bool flag);
    // The action button's press: a door of the zone the player stands in, the wardrobe, or an item step.
    void door_open_close();
    // The press in the zone of door `i` (an index of door_object): the door swings the other way, or the
    // hammer strikes the locked main door's lock.
    void press_door(size_t i);

    // What a press would do now, for the play screen's prompt: nothing, a door (opening or closing it, or
    // the first strike at the locked main door), a wardrobe door, or an item step named by its ending.
    struct PressPreview {
        enum class Kind { nothing, open_door, close_door, strike_lock, item };
        Kind kind = Kind::nothing;
        std::string_view ending;  // the item step's ending ("StopAnim"), for Kind::item
    };
    // Looks at the same zones, flags and rows as the press, in the same order, and changes nothing.
    PressPreview next_press() const;

    // Endings of the item steps, called by name a fixed time after their press.
    void StopAnim();
    void StopAnimNewsPaper();
    void StopAnimSalt();
    void StopAnimSalt2();
    void StopAnimHammer();
    void StopAnimTV();
    void M2StopAnimHammer();
    void M2LockBreak();
    void HideDoorLock();
    void M2StopDressAnim();
    void M2StopAnimchilli();
    void M2StopAnimchilli2();
    void M2StopAnimoilBottle();
    void M2StopAnimoilBottle2();
    void M3StopAnimPin();
    void M3StopAnimPinDetect();
    void M3StopAnimPillow();
    void M3StopAnimPillowDetect();
    void M3StopAnimHammerPick();
    void M3l3LockBreak();
    void m3l2HideDoorLock();
    void M3l2CatPickAnim();
    void M3l3SparkleAnim();
    void M3l3SparkleOnCakeAnim();
    void M3l4GlovesPickAnim();
    void M3l4SpiderPickAnim();
    void M3l4SpiderPlaceAnim();
    void M3l4BookPlaceAnim();

    // Puts every pick flag down.
    static void clear_pick_flags();

    // The zoned doors seen from the teacher's side: she opens a closed door in her way through the same open
    // flags the action button toggles, so she and the player never disagree about a door.
    // How many zoned doors there are: the gate, the main door, the inner doors and the top floor's.
    static size_t door_count();
    // The door's hinge object (its leaf is the child "leaf"); null when the scene sets none.
    pk::SceneObject* door_object(size_t i) const;
    // True while the door's open flag is raised.
    bool door_open(size_t i) const;
    // True while nobody can open the door: mode 2 level 1's main door until its lock is struck.
    bool door_locked(size_t i) const;
    // Opens a closed door as a press would, with its creak and its animation; an open or locked door stays.
    void open_door(size_t i);

    // Registers "DoorControl" with its fields, the press, the endings and the class-wide values.
    static void register_type(pk::ComponentRegistry& r);

    // One thing a press or an ending does; a row of either table is a list of these, run in order.
    struct Step;

private:
    // Adds the endings to the registration (prank_steps.cpp, beside their table).
    static void register_endings(pk::TypeBuilder<DoorControl>& b);
    void run(const Step& step);
    void run_ending(std::string_view name);
    void toggle(pk::SceneObject* door, bool& open);
    void press_item();
    // The mode and level of the last zone entry are those of the locked main door.
    bool locked_level() const;
};
