/*
 * Decides what the action button does and carries it out. Walking into a door's zone raises that
 * door's enter flag, and the camera's ray raises detection flags; a press goes to the first
 * entered door, then to the wardrobe, then to the first item row that is ready. Doors and item
 * steps are rows of tables holding pointers to members, so one piece of code serves them all. An
 * item row runs its steps at once and schedules its ending by name. `next_press` walks the same
 * order without changing anything, for the prompt.
 */
#include "interaction/door_control.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "interaction/camera_raycast.hpp"
#include "interaction/door_steps.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/log.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"

namespace {

using D = DoorControl;
using C = camera_raycast;
using pk::SceneObject;

// A door with a zone. `tag` is the tag of its zone; the gate's zone was tagged "main_gait" long ago and
// the house still says so.
struct Door {
    // Also the base of the registered field names, see `register_type`.
    std::string_view name;
    std::string_view tag;
    bool D::*open;
    bool D::*enter;
    SceneObject* D::*door;
    std::string_view enter_line;  // written when the zone is entered
    std::string_view open_line;   // written when the door is pressed
    bool line_first;              // the line comes before the creak (the gate), not after (inner doors)
    bool lockable;                // the main door, locked in mode 2 level 1 until the hammer strikes it
};

// clang-format off
const std::array<Door, 17> k_doors = {{
    {"main_gate", "main_gait", &D::is_main_gate_open, &D::is_main_gate_enter, &D::main_gate, {}, "Main Gate open", true, false},
    {"main_door", "main_door", &D::is_main_door_open, &D::is_main_door_enter, &D::main_door, {}, {}, false, true},
    {"door1", "door1", &D::is_door1_open, &D::is_door1_enter, &D::door1, "Door 1 enter", "Door 1 open", false, false},
    {"door2", "door2", &D::is_door2_open, &D::is_door2_enter, &D::door2, {}, "Door 2 open", false, false},
    {"door3", "door3", &D::is_door3_open, &D::is_door3_enter, &D::door3, {}, "Door 3 open", false, false},
    {"door4", "door4", &D::is_door4_open, &D::is_door4_enter, &D::door4, {}, {}, false, false},
    {"door5", "door5", &D::is_door5_open, &D::is_door5_enter, &D::door5, {}, {}, false, false},
    {"door6", "door6", &D::is_door6_open, &D::is_door6_enter, &D::door6, {}, {}, false, false},
    {"door7", "door7", &D::is_door7_open, &D::is_door7_enter, &D::door7, {}, {}, false, false},
    {"door8", "door8", &D::is_door8_open, &D::is_door8_enter, &D::door8, {}, {}, false, false},
    {"door9", "door9", &D::is_door9_open, &D::is_door9_enter, &D::door9, {}, {}, false, false},
    {"top_door1", "top_door1", &D::is_top_door1_open, &D::is_top_door1_enter, &D::top_door1, {}, {}, false, false},
    {"top_door2", "top_door2", &D::is_top_door2_open, &D::is_top_door2_enter, &D::top_door2, {}, {}, false, false},
    {"top_door3", "top_door3", &D::is_top_door3_open, &D::is_top_door3_enter, &D::top_door3, {}, {}, false, false},
    {"top_door4", "top_door4", &D::is_top_door4_open, &D::is_top_door4_enter, &D::top_door4, {}, {}, false, false},
    {"top_door5", "top_door5", &D::is_top_door5_open, &D::is_top_door5_enter, &D::top_door5, {}, {}, false, false},
    {"top_door6", "top_door6", &D::is_top_door6_open, &D::is_top_door6_enter, &D::top_door6, {}, {}, false, false},
}};
// clang-format on

bool* const k_pick_flags[] = {&D::is_mouse_trap_pick,  &D::is_salt_trash_pick, &D::is_hammer_pick,
                              &D::is_M2hammer_pick,    &D::is_lockBreak,       &D::is_M2chilli_pick,
                              &D::is_M2oilBottle_pick, &D::is_M3hammer_pick,   &D::is_M3l3sparkle_pick,
                              &D::is_m3l4Gloves_pick,  &D::is_m3l4Spider_pick, &D::is_m3l4Spider_place};

// One item step: when the detection flag (and the pick flag, where there is one) holds, the press runs
// its steps and schedules the ending.
struct PressRow {
    // Points at a class-wide flag that camera_raycast raises, so the row reads its value at the
    // moment of the press.
    bool* detect;
    bool* pick;       // null: no item needs to be in hand
    bool D::*unless;  // null, or a flag of this component that rules the row out (the TV's is_break)
    // Run in this order, all within the press itself.
    std::vector<DoorControl::Step> at_press;
    // Invoked by name after `delay`, and also the key by which action_prompt finds the row's text.
    std::string_view ending;
    double delay;
};

// The first ready row wins, so the order matters: detection flags can be raised together when the
// look passes straight from one thing to another. The hammer's row stands before the TV's, which
// is why the ray drops the hammer's flag on seeing the TV; otherwise the press would pick the
// hammer up again. The table is built once, on the first call, so pointers to its rows stay good.
const std::vector<PressRow>& press_rows() {
    using namespace door_steps;
    // clang-format off
    static const std::vector<PressRow> rows = {
        {&C::is_mousetrap_detect, nullptr, nullptr,
         {enable(&D::mouse_trap)}, "StopAnim", 1},
        {&C::is_newspaper_detect, &D::is_mouse_trap_pick, nullptr,
         {hide(&D::mouse_trap_in_hand), enable(&D::news_paper)}, "StopAnimNewsPaper", 1},
        {&C::is_saltShaker_detect, nullptr, nullptr,
         {enable(&D::saltTrah)}, "StopAnimSalt", 1},
        {&C::is_bowl_detect, &D::is_salt_trash_pick, nullptr,
         {show(&D::salt_drop_in_bowl), hide(&D::salt_trap_in_hand)}, "StopAnimSalt2", 3},
        {&C::is_hammer_detect, nullptr, nullptr,
         {log("Hammer Pick"), enable(&D::hammer_on_ground)}, "StopAnimHammer", 1},
        {&C::is_tele_detect, &D::is_hammer_pick, &D::is_break,
         {log("Tele Detect"), field(&D::is_break, true), hide(&D::simple_screen), show(&D::break_screen),
          attack(true)}, "StopAnimTV", 0.5},
        {&C::is_M2hammer_detect, nullptr, nullptr,
         {log("Hammer Pick"), enable(&D::M2hammer_on_ground)}, "M2StopAnimHammer", 1},
        {&C::is_M2dress_detect, &D::is_M2hammer_pick, nullptr,
         {log("Hammer Pick"), enable(&D::dress_anim)}, "M2StopDressAnim", 1},
        {&C::is_M2chilli_detect, nullptr, nullptr,
         {enable(&D::M2Chillibottle)}, "M2StopAnimchilli", 1},
        {&C::is_M2pizza_detect, &D::is_M2chilli_pick, nullptr,
         {hide(&D::chili_in_hand), show(&D::M2_mixchiliBottle)}, "M2StopAnimchilli2", 3},
        {&C::is_M2oilBottle_detect, nullptr, nullptr,
         {enable(&D::M2oilbottle)}, "M2StopAnimoilBottle", 1},
        {&C::is_M2oilPlace_detect, &D::is_M2oilBottle_pick, nullptr,
         {show(&D::M2_dropoilbottle), hide(&D::oilbottle_in_hand)}, "M2StopAnimoilBottle2", 3},
        {&C::is_M3Pin_detect, nullptr, nullptr,
         {enable(&D::pin_on_sofa)}, "M3StopAnimPin", 1},
        {&C::is_M3Pinplaced_detect, nullptr, nullptr,
         {hide(&D::pininhand), show(&D::pinPlaced), hide(&D::pinPlacedDetect)}, "M3StopAnimPinDetect", 1},
        {&C::is_M3Pillow_detect, nullptr, nullptr,
         {enable(&D::pillo_on_ground)}, "M3StopAnimPillow", 1},
        {&C::is_M3PillowPlaced_detect, nullptr, nullptr,
         {hide(&D::pilloinHand), show(&D::pilloPlaced), hide(&D::pillowPlacedDetect)}, "M3StopAnimPillowDetect", 1},
        {&C::is_M3hammerDetect, nullptr, nullptr,
         {enable(&D::m3l2Hammer_onGround)}, "M3StopAnimHammerPick", 1},
        {&C::is_M3l2LockDetect, &D::is_M3hammer_pick, nullptr,
         {attack(true), button(false)}, "M3l3LockBreak", 0.5},
        {&C::is_M3l2CatDetect, nullptr, nullptr,
         {enable(&D::cat_in_cupBoard)}, "M3l2CatPickAnim", 1},
        {&C::is_M3sparkDetect, nullptr, nullptr,
         {enable(&D::m3l3SparkleOnSofa), button(false)}, "M3l3SparkleAnim", 0.5},
        {&C::is_M3cakeDetect, &D::is_M3l3sparkle_pick, nullptr,
         {hide(&D::m3l3SparkleOnHand), show(&D::m3l3SparkleOnCake), button(false)}, "M3l3SparkleOnCakeAnim", 0.5},
        {&C::is_M3glovesDetect, nullptr, nullptr,
         {enable(&D::m3l4GlovesonTable), button(false)}, "M3l4GlovesPickAnim", 1},
        {&C::is_M3spiderDetect, &D::is_m3l4Gloves_pick, nullptr,
         {enable(&D::m3l4SpiderOnFloar), button(false)}, "M3l4SpiderPickAnim", 1},
        {&C::is_M3bookPlaceDetect, &D::is_m3l4Spider_pick, nullptr,
         {show(&D::m3l4SpiderOnTable), hide(&D::m3l4SpiderInHand), hide(&D::m3l4BookPlace), button(false)},
         "M3l4SpiderPlaceAnim", 1},
        {&C::is_M3bookDetect, &D::is_m3l4Spider_place, nullptr,
         {enable(&D::m3l4BookonTable), button(false)}, "M3l4BookPlaceAnim", 1},
    };
    // clang-format on
    return rows;
}

// The level whose main door is locked until the hammer strikes it.
constexpr int k_lock_mode = 2;
constexpr int k_lock_level = 1;
constexpr double k_lock_strike_delay = 0.5;

const pk::UiColor k_available{1, 0, 0, 1};    // red
const pk::UiColor k_unavailable{1, 1, 1, 1};  // white

void play(pk::AudioSource* s) {
    if (s)
        s->play();
}

// An open leaf stands across the room's side of its doorway's jamb, square to the wall: one walking in
// and turning towards the hinge's side would cut the corner into it (the walking mesh knows nothing of
// leaves). While its door is open the leaf's collider leaves the world's layer for the props': walkers
// pass it, rays still meet it. Shut, it blocks again at once, before the swing back begins.
void set_leaf_blocking(SceneObject* hinge, bool blocking) {
    // The collider is looked up on a child named "leaf", not on the hinge. A door without that
    // child or without a box on it is left as it is.
    SceneObject* leaf = hinge ? hinge->child("leaf") : nullptr;
    auto* box = leaf ? leaf->get<pk::BoxCollider>() : nullptr;
    if (!box)
        return;
    const char* layer = blocking ? "world" : "prop";
    // Rejoining the world is needed only when the layer really changes.
    if (box->layer == layer)
        return;
    box->layer = layer;
    // A collider reads its layer when it joins the world.
    if (box->enabled()) {
        box->set_enabled(false);
        box->set_enabled(true);
    }
}

// A door's sounds, heard from the door: the creak of every swing, a little different each time, and when it
// swings shut the thud and latch of the leaf meeting the frame as the swing ends.
constexpr float k_door_pitch_spread = 0.06f;
constexpr float k_door_volume_spread = 0.2f;
constexpr float k_door_near = 2.5f, k_door_far = 22.0f;
constexpr double k_door_swing_seconds = 0.55;
constexpr float k_door_shut_volume = 0.9f;

// The source is also the way to the audio system and the scene, so without it there is no thud
// either. `opening` is the state the door is going to, which means callers work it out before they
// toggle.
void door_sounds(pk::AudioSource* creak, SceneObject* door, bool opening) {
    if (!creak)
        return;
    pk::PlayOptions how;
    how.pitch_spread = k_door_pitch_spread;
    how.volume_spread = k_door_volume_spread;
    how.near = k_door_near;
    how.far = k_door_far;
    if (door)
        how.at = door->position();
    creak->play(how);
    auto* audio = creak->scene().module<pk::AudioSystem>();
    // An opening door has no thud, and an inactive source gets none after its creak.
    if (opening || !audio || !creak->active())
        return;
    pk::VoiceStart shut;
    // The thud is started together with the creak but delayed by the length of the swing, so no
    // later call is needed.
    shut.delay = k_door_swing_seconds;
    shut.pitch = creak->pitch;
    shut.volume = k_door_shut_volume;
    // The thud's volume is lowered here for the distance between door and listener, over the same
    // near and far range as the creak. With no door or no listener it stays at 0.9.
    if (door && audio->listener())
        shut.volume *= pk::distance_gain(k_door_near, k_door_far,
                                         pk::distance(door->position(), audio->listener()->position));
    audio->play_clip(creak->scene(), "door_shut", creak->object().name(), shut,
                     door ? std::optional(door->position()) : std::nullopt);
}

// The only way the item steps reach the level controller.
void type_instruction(std::string_view text) {
    // With no level controller present the text is dropped.
    if (auto& controller = n_level_handeling::level_handeling::Instance)
        controller->show_inst_String(std::string(text));
}

}  // namespace

// These flags are class-wide and outlive a component, so what was in hand in one attempt would
// otherwise carry over to the next.
void DoorControl::clear_pick_flags() {
    for (bool* f : k_pick_flags)
        *f = false;
}

void DoorControl::start() {
    // From here on the camera's ray and the action prompt reach this component.
    Instance = this;
    show_btn_img(false);
    for (const Door& d : k_doors) {
        // A door the teacher opened during the intro swings shut: every attempt starts with them closed.
        if (this->*d.open)
            toggle(this->*d.door, this->*d.open);
        this->*d.open = false;
        // Done for every door, not just those found open, so each leaf begins the attempt
        // blocking.
        set_leaf_blocking(this->*d.door, true);
        this->*d.enter = false;
    }
    is_r_almaridoor_open = false;
    is_l_almaridoor_open = false;
    is_break = false;
    clear_pick_flags();
}

// The button and the centre image are each optional and are handled apart, so a scene with one of
// them still works.
void DoorControl::show_btn_img(bool flag) {
    if (b_door)
        if (auto* button = b_door->get<pk::Button>())
            button->set_interactable(flag);
    if (img_centre)
        if (auto* image = img_centre->get<pk::Image>())
            image->color = flag ? k_available : k_unavailable;
}

void DoorControl::trigger_enter(pk::Collider& other) {
    // Kept for `locked_level`, which the later press and its preview ask. They are read afresh at
    // each entry.
    i_mode = store().get(keys::SelectMode);
    i_level = store().get(keys::SelectLevel);
    const std::string& tag = other.object().tag();
    for (const Door& d : k_doors) {
        if (tag != d.tag)
            continue;
        // Without the hammer the locked main door has nothing to offer.
        if (d.lockable && locked_level() && !is_M2hammer_pick)
            return;
        this->*d.enter = true;
        if (!d.enter_line.empty())
            log().line(d.enter_line);
        show_btn_img(true);
        return;
    }
}

// Lowers every door's enter flag without asking which zone was left, and disarms the button.
void DoorControl::trigger_leave(pk::Collider& /*other*/) {
    for (const Door& d : k_doors)
        this->*d.enter = false;
    show_btn_img(false);
}

// The door functions that take an index share one numbering, the row in `k_doors`, from 0 to one
// less than this count. An index beyond it makes `at` throw.
size_t DoorControl::door_count() {
    return k_doors.size();
}

SceneObject* DoorControl::door_object(size_t i) const {
    return this->*k_doors.at(i).door;
}

bool DoorControl::door_open(size_t i) const {
    return this->*k_doors.at(i).open;
}

bool DoorControl::door_locked(size_t i) const {
    // The zone entry reads mode and level only when the player walks into a zone; she may meet the door
    // first.
    return k_doors.at(i).lockable && store().get(keys::SelectMode) == k_lock_mode &&
           store().get(keys::SelectLevel) == k_lock_level && !is_lockBreak;
}

// Opens a door without the player's press: it never shuts one, writes no log line and leaves the
// button alone. A door that is already open or still locked is not touched, so repeated calls are
// harmless.
void DoorControl::open_door(size_t i) {
    const Door& d = k_doors.at(i);
    if (this->*d.open || door_locked(i))
        return;
    door_sounds(doorClose, this->*d.door, true);
    toggle(this->*d.door, this->*d.open);
    // Read after the toggle: the flag is now true, so the leaf stops blocking.
    set_leaf_blocking(this->*d.door, !(this->*d.open));
}

// Goes by the values from the last zone entry, unlike `door_locked`, which asks the store. That is
// enough for a press, since `trigger_enter` reads both before it raises a door's flag.
bool DoorControl::locked_level() const {
    return i_mode == k_lock_mode && i_level == k_lock_level;
}

// `open` is a reference to the door's own flag and is flipped even when there is no door object or
// animator. The two animator parameters are kept opposite to each other.
void DoorControl::toggle(SceneObject* door, bool& open) {
    open = !open;
    if (!door)
        return;
    if (auto* anim = door->get<pk::Animator>()) {
        anim->set_bool("is_door_open", open);
        anim->set_bool("is_door_close", !open);
    }
}

void DoorControl::press_door(size_t i) {
    const Door& d = k_doors.at(i);
    // In mode 2 level 1 the main door takes this branch once. The flag raised here sends later
    // presses on to the ordinary swing, and `door_locked` reports the door as unlocked from this
    // moment, before the scheduled "M2LockBreak" comes.
    if (d.lockable && locked_level() && !is_lockBreak) {
        // The first press at the locked door swings the hammer at the lock; the door stays shut.
        is_lockBreak = true;
        run(door_steps::attack(true));
        // The delay leaves the attack time to play before the lock's ending runs.
        invoke("M2LockBreak", k_lock_strike_delay);
        show_btn_img(false);
        return;
    }
    if (d.line_first)
        log().line(d.open_line);
    // The flag still holds the old state here, hence the negation. For a shut door the sound gets
    // true for opening, the toggle then raises the flag, and the last line passes false for
    // blocking.
    door_sounds(doorClose, this->*d.door, !(this->*d.open));
    if (!d.line_first && !d.open_line.empty())
        log().line(d.open_line);
    toggle(this->*d.door, this->*d.open);
    set_leaf_blocking(this->*d.door, !(this->*d.open));
}

namespace {

// The door of the first zone the player stands in, in the press's order.
const Door* entered_door(const D& c) {
    for (const Door& d : k_doors)
        if (c.*d.enter)
            return &d;
    return nullptr;
}

// The first item row a press would run: its detection flag raised, its pick flag (if any) too.
const PressRow* ready_row(const D& c) {
    // A row that fails a test is passed over, not final: a bowl in sight without the salt in hand
    // still lets a later row with its flags raised win.
    for (const PressRow& row : press_rows()) {
        if (!*row.detect)
            continue;
        if (row.pick && !*row.pick)
            continue;
        // For the TV this is `is_break`, raised by the row's own steps, so a broken TV cannot be
        // struck again.
        if (row.unless && c.*row.unless)
            continue;
        return &row;
    }
    return nullptr;
}

}  // namespace

// Has to keep the same order and the same lock test as `door_open_close` and `press_door`; a
// change in just one of them would make the prompt promise something the press does not do.
DoorControl::PressPreview DoorControl::next_press() const {
    using K = PressPreview::Kind;
    if (const Door* d = entered_door(*this)) {
        // At the locked door the first press strikes the lock; once that has happened the preview
        // goes over to opening.
        if (d->lockable && locked_level() && !is_lockBreak)
            return {K::strike_lock, {}};
        return {this->*d->open ? K::close_door : K::open_door, {}};
    }
    if (camera_raycast::is_leftAlmaridoor)
        return {is_l_almaridoor_open ? K::close_door : K::open_door, {}};
    if (camera_raycast::is_righAlmaridoor)
        return {is_r_almaridoor_open ? K::close_door : K::open_door, {}};
    if (const PressRow* row = ready_row(*this))
        return {K::item, row->ending};
    return {};
}

// One press does one thing: each branch returns, so an entered door zone hides the wardrobe and
// the items, and the left wardrobe door goes before the right.
void DoorControl::door_open_close() {
    if (const Door* found = entered_door(*this)) {
        // The row's distance from the start of the table is its index: "door1" is the third row
        // and gives 2.
        press_door(static_cast<size_t>(found - k_doors.data()));
        return;
    }
    if (camera_raycast::is_leftAlmaridoor) {
        log().line("Almari open left");
        // The wardrobe doors have no row in `k_doors`, so they have no lock and their leaves keep
        // their layer; they share the sounds and the toggle.
        door_sounds(doorClose, l_almari_door, !is_l_almaridoor_open);
        toggle(l_almari_door, is_l_almaridoor_open);
        return;
    }
    if (camera_raycast::is_righAlmaridoor) {
        door_sounds(doorClose, r_almari_door, !is_r_almaridoor_open);
        log().line("Almari open right");
        toggle(r_almari_door, is_r_almaridoor_open);
        return;
    }
    press_item();
}

// For the TV, the steps raise `is_break`, swap the two screens and start the attack at once, and
// "StopAnimTV" follows after 0.5. With no ready row the press does nothing.
void DoorControl::press_item() {
    const PressRow* row = ready_row(*this);
    if (!row)
        return;
    for (const Step& s : row->at_press)
        run(s);
    invoke(row->ending, row->delay);
}

void DoorControl::run(const Step& s) {
    using K = Step::Kind;
    // Steps that act on no object leave the member pointer null. A step whose object is not set in
    // the scene is skipped, and the remaining steps still run.
    SceneObject* o = s.object ? this->*s.object : nullptr;
    switch (s.kind) {
    case K::hide:
        if (o)
            o->set_shown(false);
        break;
    case K::show:
        if (o)
            o->set_shown(true);
        break;
    case K::enable:
        if (o)
            if (auto* anim = o->get<pk::Animator>())
                anim->set_enabled(true);
        break;
    // Sets the animator's bool named by `text`, while `enable` above switches the whole animator
    // on.
    case K::param:
        if (o)
            if (auto* anim = o->get<pk::Animator>())
                anim->set_bool(s.text, s.value);
        break;
    // `flag` is a plain pointer and can reach class-wide flags; `field` below is a member pointer
    // and sets a flag of this component.
    case K::flag:
        *s.flag = s.value;
        break;
    case K::field:
        this->*s.field = s.value;
        break;
    case K::type:
        type_instruction(s.text);
        break;
    case K::play:
        play(this->*s.sound);
        break;
    case K::log:
        log().line(s.text);
        break;
    case K::button:
        show_btn_img(s.value);
        break;
    // Lets a list of steps invoke a further operation by name after a delay.
    case K::schedule:
        invoke(s.text, s.delay);
        break;
    // Shows the object only when the store holds 1 under `Level1Skp`; otherwise its shown state is
    // left as it was.
    case K::show_if_seen:
        if (o && store().get(keys::Level1Skp) == 1)
            o->set_shown(true);
        break;
    }
}

void DoorControl::register_type(pk::ComponentRegistry& r) {
    auto b = r.add<DoorControl>("DoorControl");
    b.field("b_door", &D::b_door).field("img_centre", &D::img_centre);
    for (const Door& d : k_doors) {
        // The row "door1" registers "is_door1_open", "is_door1_enter" and "door1". The name is
        // used and not the tag, so the gate's fields say "main_gate" although its zone is tagged
        // "main_gait".
        const std::string n(d.name);
        b.field("is_" + n + "_open", d.open).field("is_" + n + "_enter", d.enter).field(n, d.door);
    }
    b.field("is_r_almaridoor_open", &D::is_r_almaridoor_open)
        .field("r_almari_door", &D::r_almari_door)
        .field("is_l_almaridoor_open", &D::is_l_almaridoor_open)
        .field("l_almari_door", &D::l_almari_door)
        .field("itemPick", &D::itemPick)
        .field("doorClose", &D::doorClose)
        .field("mirroBreak", &D::mirroBreak)
        .field("doorLockAud", &D::doorLockAud)
        .field("is_break", &D::is_break);

    // clang-format off
    const std::pair<const char*, SceneObject* D::*> items[] = {
        {"mouse_trap", &D::mouse_trap}, {"mouse_trap_in_hand", &D::mouse_trap_in_hand},
        {"news_paper", &D::news_paper}, {"l1_Star1", &D::l1_Star1}, {"l1_Star2", &D::l1_Star2},
        {"saltTrah", &D::saltTrah}, {"salt_trap_in_hand", &D::salt_trap_in_hand},
        {"salt_drop_in_bowl", &D::salt_drop_in_bowl},
        {"hammer_on_ground", &D::hammer_on_ground}, {"hammer_in_hand", &D::hammer_in_hand},
        {"simple_screen", &D::simple_screen}, {"break_screen", &D::break_screen}, {"anim_hand", &D::anim_hand},
        {"M2hammer_on_ground", &D::M2hammer_on_ground}, {"doorLock", &D::doorLock}, {"dress", &D::dress},
        {"dress_anim", &D::dress_anim},
        {"M2Chillibottle", &D::M2Chillibottle}, {"chili_in_hand", &D::chili_in_hand},
        {"M2_mixchiliBottle", &D::M2_mixchiliBottle},
        {"M2oilbottle", &D::M2oilbottle}, {"oilbottle_in_hand", &D::oilbottle_in_hand},
        {"M2_dropoilbottle", &D::M2_dropoilbottle}, {"M2l3_particle", &D::M2l3_particle},
        {"pin_on_sofa", &D::pin_on_sofa}, {"pininhand", &D::pininhand}, {"pinPlaced", &D::pinPlaced},
        {"pinPlacedDetect", &D::pinPlacedDetect}, {"pillo_on_ground", &D::pillo_on_ground},
        {"pilloinHand", &D::pilloinHand}, {"pilloPlaced", &D::pilloPlaced},
        {"pillowPlacedDetect", &D::pillowPlacedDetect},
        {"m3l2Hammer_onGround", &D::m3l2Hammer_onGround}, {"m3l2lock", &D::m3l2lock},
        {"m3l2leftDoor", &D::m3l2leftDoor}, {"m3l2rightDoor", &D::m3l2rightDoor},
        {"cat_in_cupBoard", &D::cat_in_cupBoard}, {"cat_in_hand", &D::cat_in_hand},
        {"m3l3SparkleOnSofa", &D::m3l3SparkleOnSofa}, {"m3l3SparkleOnHand", &D::m3l3SparkleOnHand},
        {"m3l3SparkleOnCake", &D::m3l3SparkleOnCake},
        {"m3l4GlovesinHand", &D::m3l4GlovesinHand}, {"m3l4GlovesonTable", &D::m3l4GlovesonTable},
        {"m3l4SpiderOnFloar", &D::m3l4SpiderOnFloar}, {"m3l4SpiderInHand", &D::m3l4SpiderInHand},
        {"m3l4SpiderOnTable", &D::m3l4SpiderOnTable}, {"m3l4BookPlace", &D::m3l4BookPlace},
        {"m3l4BookonTable", &D::m3l4BookonTable},
    };
    // clang-format on
    for (const auto& [name, member] : items)
        b.field(name, member);

    b.op("door_open_close", &D::door_open_close);
    register_endings(b);
    // The pick flags belong to no single component, so they are given as a function that resets
    // them and not as fields.
    b.class_values([] { clear_pick_flags(); });
}
