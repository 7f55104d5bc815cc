/*
 * Builds a scene as JSON text from a few tables, loads it into a headless engine and drives it
 * frame by frame so that tests can steer the player and read back what the game did. The tables
 * are the single source of names: the same entry yields both an object in the scene and the path
 * by which a component refers to it, so the two cannot drift apart. A test loads the house first,
 * since the accessors look objects up by path in the current scene. It then moves the player or
 * the target, lets frames run, and reads flags, button state, sounds or log lines. The flags are
 * class statics rather than scene data, so they are reached through pointers and not through the
 * scene.
 */
#pragma once
// A headless run with the interaction components and what they stand on (physics, animation, audio, UI,
// the level controller), and a small fixture house built as JSON text: the player with its camera, a
// movable target in front of the camera, a trigger zone for every door, the exit point, every door and
// item object, the sounds and the play screen's action button.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/flow.hpp"
#include "interaction/camera_raycast.hpp"
#include "interaction/door_control.hpp"
#include "interaction/interaction.hpp"
#include "interaction/player.hpp"
#include "platform/anim/anim.hpp"
#include "platform/anim/anim_system.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/ui.hpp"
#include "teacher/l1_char_sit.hpp"
#include "tests/support/game_run.hpp"

namespace interaction_test {

using json = nlohmann::json;
using n_level_handeling::level_handeling;

// The seventeen zoned doors: field name and the tag of the zone.
inline const std::vector<std::pair<std::string, std::string>> k_doors = {
    {"main_gate", "main_gait"}, {"main_door", "main_door"}, {"door1", "door1"},
    {"door2", "door2"},         {"door3", "door3"},         {"door4", "door4"},
    {"door5", "door5"},         {"door6", "door6"},         {"door7", "door7"},
    {"door8", "door8"},         {"door9", "door9"},         {"top_door1", "top_door1"},
    {"top_door2", "top_door2"}, {"top_door3", "top_door3"}, {"top_door4", "top_door4"},
    {"top_door5", "top_door5"}, {"top_door6", "top_door6"}};

// Every item object DoorControl refers to; anim_hand is the hand whose animator is always on.
inline const std::vector<std::string> k_items = {"mouse_trap",
                                                 "mouse_trap_in_hand",
                                                 "news_paper",
                                                 "l1_Star1",
                                                 "l1_Star2",
                                                 "saltTrah",
                                                 "salt_trap_in_hand",
                                                 "salt_drop_in_bowl",
                                                 "hammer_on_ground",
                                                 "hammer_in_hand",
                                                 "simple_screen",
                                                 "break_screen",
                                                 "anim_hand",
                                                 "M2hammer_on_ground",
                                                 "doorLock",
                                                 "dress",
                                                 "dress_anim",
                                                 "M2Chillibottle",
                                                 "chili_in_hand",
                                                 "M2_mixchiliBottle",
                                                 "M2oilbottle",
                                                 "oilbottle_in_hand",
                                                 "M2_dropoilbottle",
                                                 "M2l3_particle",
                                                 "pin_on_sofa",
                                                 "pininhand",
                                                 "pinPlaced",
                                                 "pinPlacedDetect",
                                                 "pillo_on_ground",
                                                 "pilloinHand",
                                                 "pilloPlaced",
                                                 "pillowPlacedDetect",
                                                 "m3l2Hammer_onGround",
                                                 "m3l2lock",
                                                 "m3l2leftDoor",
                                                 "m3l2rightDoor",
                                                 "cat_in_cupBoard",
                                                 "cat_in_hand",
                                                 "m3l3SparkleOnSofa",
                                                 "m3l3SparkleOnHand",
                                                 "m3l3SparkleOnCake",
                                                 "m3l4GlovesinHand",
                                                 "m3l4GlovesonTable",
                                                 "m3l4SpiderOnFloar",
                                                 "m3l4SpiderInHand",
                                                 "m3l4SpiderOnTable",
                                                 "m3l4BookPlace",
                                                 "m3l4BookonTable"};

// The final cut scene and in-play teacher of each level, in the order of the prank flags.
struct LevelExit {
    // A row joins a mode and level pair to the flag, cut scene and teacher that belong to it.
    // Modes 1 and 2 have three levels and mode 3 has four, which gives ten rows.
    int mode, level;
    std::string prank_flag;
    std::string cut_scene;
    std::string teacher;     // empty: none
    double load_next_after;  // 0: the avatar schedules no end
};
// The scene builder walks this table too: each row gives a hidden object under "/cut" and, when a
// teacher is named, one under "/teachers". The first row has no teacher, so the Player component
// gets no teacher path for it. The names must match the field names of Player, because they are
// used as its JSON keys.
inline const std::vector<LevelExit> k_exits = {
    {1, 1, "is_ratTrap_placed", "cut_scene_on", "", 0},
    {1, 2, "is_saltMixed", "l2_finalCutScene", "l2_char_Walk", 38},
    {1, 3, "is_tvBreak", "l3_finalCutScene", "l3_char_Walk", 12},
    {2, 1, "is_dressPicked", "M2_l1_finalCutScene", "M2_l1_char_Walk", 22},
    {2, 2, "is_chilliMixed", "M2_l2_finalCutScene", "M2_l2_char_Walk", 22},
    {2, 3, "is_oilDroped", "M2_l3_finalCutScene", "M2_l3_char_Walk", 12},
    {3, 1, "is_pilloPlaced", "M3_l1_finalCutScene", "M3_l1_char_Walk", 15},
    {3, 2, "is_catPicked", "M3_l2_finalCutScene", "M3_l2_char_Walk", 15},
    {3, 3, "is_SparklePlaced", "M3_l3_finalCutScene", "M3_l3_char_Walk", 19},
    {3, 4, "is_bookPlaced", "M3_l4_finalCutScene", "M3_l4_char_Walk", 20}};

// Every class-wide flag of the interaction, by its name.
inline const std::map<std::string, bool*>& flags() {
    using C = camera_raycast;
    using D = DoorControl;
    using P = Player;
    // Built once, on the first call. The map is const but the flags it points to are not, so a
    // test can set one with *flags().at(name) = true and the game sees it at once. Static members
    // outlive scene loads, so the pointers stay valid when the house is loaded again.
    static const std::map<std::string, bool*> m = {{"is_righAlmaridoor", &C::is_righAlmaridoor},
                                                   {"is_leftAlmaridoor", &C::is_leftAlmaridoor},
                                                   {"is_mousetrap_detect", &C::is_mousetrap_detect},
                                                   {"is_newspaper_detect", &C::is_newspaper_detect},
                                                   {"is_saltShaker_detect", &C::is_saltShaker_detect},
                                                   {"is_bowl_detect", &C::is_bowl_detect},
                                                   {"is_hammer_detect", &C::is_hammer_detect},
                                                   {"is_tele_detect", &C::is_tele_detect},
                                                   {"is_M2hammer_detect", &C::is_M2hammer_detect},
                                                   {"is_M2dress_detect", &C::is_M2dress_detect},
                                                   {"is_M2chilli_detect", &C::is_M2chilli_detect},
                                                   {"is_M2pizza_detect", &C::is_M2pizza_detect},
                                                   {"is_M2oilBottle_detect", &C::is_M2oilBottle_detect},
                                                   {"is_M2oilPlace_detect", &C::is_M2oilPlace_detect},
                                                   {"is_M3Pin_detect", &C::is_M3Pin_detect},
                                                   {"is_M3Pinplaced_detect", &C::is_M3Pinplaced_detect},
                                                   {"is_M3Pillow_detect", &C::is_M3Pillow_detect},
                                                   {"is_M3PillowPlaced_detect", &C::is_M3PillowPlaced_detect},
                                                   {"is_M3hammerDetect", &C::is_M3hammerDetect},
                                                   {"is_M3l2LockDetect", &C::is_M3l2LockDetect},
                                                   {"is_M3l2CatDetect", &C::is_M3l2CatDetect},
                                                   {"is_M3sparkDetect", &C::is_M3sparkDetect},
                                                   {"is_M3cakeDetect", &C::is_M3cakeDetect},
                                                   {"is_M3glovesDetect", &C::is_M3glovesDetect},
                                                   {"is_M3spiderDetect", &C::is_M3spiderDetect},
                                                   {"is_M3bookPlaceDetect", &C::is_M3bookPlaceDetect},
                                                   {"is_M3bookDetect", &C::is_M3bookDetect},
                                                   {"is_mouse_trap_pick", &D::is_mouse_trap_pick},
                                                   {"is_salt_trash_pick", &D::is_salt_trash_pick},
                                                   {"is_hammer_pick", &D::is_hammer_pick},
                                                   {"is_M2hammer_pick", &D::is_M2hammer_pick},
                                                   {"is_lockBreak", &D::is_lockBreak},
                                                   {"is_M2chilli_pick", &D::is_M2chilli_pick},
                                                   {"is_M2oilBottle_pick", &D::is_M2oilBottle_pick},
                                                   {"is_M3hammer_pick", &D::is_M3hammer_pick},
                                                   {"is_M3l3sparkle_pick", &D::is_M3l3sparkle_pick},
                                                   {"is_m3l4Gloves_pick", &D::is_m3l4Gloves_pick},
                                                   {"is_m3l4Spider_pick", &D::is_m3l4Spider_pick},
                                                   {"is_m3l4Spider_place", &D::is_m3l4Spider_place},
                                                   {"is_ratTrap_placed", &P::is_ratTrap_placed},
                                                   {"is_saltMixed", &P::is_saltMixed},
                                                   {"is_tvBreak", &P::is_tvBreak},
                                                   {"is_dressPicked", &P::is_dressPicked},
                                                   {"is_chilliMixed", &P::is_chilliMixed},
                                                   {"is_oilDroped", &P::is_oilDroped},
                                                   {"is_pilloPlaced", &P::is_pilloPlaced},
                                                   {"is_catPicked", &P::is_catPicked},
                                                   {"is_SparklePlaced", &P::is_SparklePlaced},
                                                   {"is_bookPlaced", &P::is_bookPlaced}};
    return m;
}

// Names of the 27 detection flags.
inline std::vector<std::string> detection_flags() {
    // The flags are picked by spelling, not from a second list. The match is case-sensitive, so
    // both "detect" and "Detect" are tried, and the two cupboard doors, which contain neither, are
    // caught by "Almaridoor". A new flag with one of these words in its name joins the result by
    // itself.
    std::vector<std::string> out;
    // The map sorts by character code, so capitals come first: "is_M2dress_detect" precedes
    // "is_bowl_detect". Expected lists that are compared in order must follow this sorting, not
    // the order in which the map is written.
    for (auto& [name, ptr] : flags())
        if (name.find("detect") != std::string::npos || name.find("Detect") != std::string::npos ||
            name.find("Almaridoor") != std::string::npos)
            out.push_back(name);
    return out;
}

// The helpers below take a JSON value by copy and return the changed copy, so they can be nested
// freely: tagged(at(object(...), x, y, z), "stars") gives one object with all three settings.
inline json object(const std::string& name, json components = json::array(), json children = json::array()) {
    json o = {{"name", name}, {"components", std::move(components)}};
    // An object without children gets no "children" key at all, so a leaf and an object passed an
    // empty array produce the same text.
    if (!children.empty())
        o["children"] = std::move(children);
    return o;
}
// Replaces the whole "transform" entry, so anything set there earlier is lost. Inside
// InteractionRun the plain name at means the inherited lookup by path, because class scope hides
// this function.
inline json at(json o, float x, float y, float z) {
    o["transform"] = {{"position", {x, y, z}}};
    return o;
}
// Affects only the initial state; a hidden object is still part of the scene and can be looked up
// by its path.
inline json hidden(json o) {
    o["shown"] = false;
    return o;
}
// An object that does not go through here has no "tag" key.
inline json tagged(json o, const std::string& tag) {
    o["tag"] = tag;
    return o;
}

// Where the zone of door `i` lies; the player stands at its centre to be inside it.
inline pk::Vec3 zone_position(size_t i) {
    // Door 0 lies at x = 10 and door 16, the last, at x = 170. The zones are 2 wide, so door 0
    // covers x from 9 to 11 and the next begins at 19. The gap is far wider than the player's
    // sphere of radius 0.3, so the player touches one door zone at most.
    return {10.0f * static_cast<float>(i + 1), 0, 0};
}
// The exit and the plain zone lie behind the origin on the Z axis, away from the row of doors on
// the X axis. They cover z from -21 to -19 and from -31 to -29, so standing in one does not touch
// the other.
inline const pk::Vec3 k_exit_position{0, 0, -20};
inline const pk::Vec3 k_plain_zone_position{0, 0, -30};
// The camera sits this high on the player and looks along +Z.
constexpr float k_eye_height = 1.5f;
// Half the target's depth: a target at distance d from the camera has its centre d + this away.
constexpr float k_target_half = 0.25f;

// Doors, items and stars all get the same four parameters unless a caller passes others, so one
// helper serves every kind of object. Only the enabled state differs between them.
inline json animator(bool enabled, json params = {"is_attack", "is_door_open", "is_door_close", "is_trap"}) {
    return {{"type", "Animator"}, {"enabled", enabled}, {"parameters", std::move(params)}};
}

// Neither looping nor starting with the scene is the default, so a plain effect needs just a name
// and a clip.
inline json sound(const std::string& name, const std::string& clip, bool loop = false,
                  bool on_start = false) {
    // The three opening braces matter: the outer pair is the argument list of json::array, the
    // next is its single element, and the inner ones are key and value pairs, which the library
    // turns into an object. With one level less, the result would be an array of pairs instead of
    // an array holding one component.
    return object(
        name, json::array(
                  {{{"type", "AudioSource"}, {"clip", clip}, {"loop", loop}, {"play_on_start", on_start}}}));
}

// The fixture house. `extra` objects are appended at the end of the scene; `seated` objects go inside
// the first level's final cut scene.
inline std::string house_scene(json extra = json::array(), json seated = json::array()) {
    // References between objects are absolute paths, such as "/items/hammer_in_hand". Renaming or
    // moving a group object below therefore means changing the paths written here and in the
    // accessors of InteractionRun.
    json objects = json::array();
    objects.push_back(object("controller", json::array({{{"type", "level_handeling"}}})));

    // The two almari doors are written out by hand because they have no zone and so no row in
    // k_doors.
    json doors = {{"type", "DoorControl"},
                  {"b_door", "/play_canvas/b_door"},
                  {"img_centre", "/play_canvas/img_centre"},
                  {"itemPick", "/sounds/itemPick"},
                  {"doorClose", "/sounds/doorClose"},
                  {"mirroBreak", "/sounds/mirroBreak"},
                  {"doorLockAud", "/sounds/doorLockAud"},
                  {"r_almari_door", "/doors/r_almari_door"},
                  {"l_almari_door", "/doors/l_almari_door"}};
    // Field and object share the first name of the pair; the tag plays no part here. For the first
    // row the field "main_gate" gets "/doors/main_gate", while "main_gait" appears only as the tag
    // of its zone.
    for (auto& [name, tag] : k_doors)
        doors[name] = "/doors/" + name;
    // Each item name serves as a DoorControl field and as an object under "/items", so adding a
    // name to k_items extends both.
    for (auto& n : k_items)
        doors[n] = "/items/" + n;

    // The component refers to the object that carries it as "/player", which is also the target of
    // the action button.
    json player = {{"type", "Player"},
                   {"player", "/player"},
                   {"canvas_", "/play_canvas"},
                   {"completeSound", "/sounds/completeSound"},
                   {"cutsceneMusic", "/sounds/cutsceneMusic"},
                   {"detectMusic", "/sounds/detectMusic"}};
    // The keys for cut scenes and teachers come from the exit table. A row with an empty teacher
    // must be skipped, or the component would get a field with an empty name and a path that leads
    // to no object.
    for (auto& e : k_exits) {
        player[e.cut_scene] = "/cut/" + e.cut_scene;
        if (!e.teacher.empty())
            player[e.teacher] = "/teachers/" + e.teacher;
    }
    // A child of the player, so that moving the player carries the camera along at eye height.
    // look() relies on this when it asks for the camera's position after the player has moved.
    json camera = at(object("camera", json::array({{{"type", "camera_raycast"},
                                                    {"t_total_stars", "/play_canvas/t_total_stars"},
                                                    {"t_totStarMain", "/play_canvas/t_totStarMain"}}})),
                     0, k_eye_height, 0);
    // The component objects are copied into the array here, so every key of doors and player has
    // to be set before this point.
    objects.push_back(tagged(
        object(
            "player",
            json::array({{{"type", "SphereCollider"}, {"radius", 0.3}, {"moves", true}, {"layer", "player"}},
                         doors,
                         player}),
            json::array({camera})),
        "Player"));

    // Starts far to the side, at the camera's height, so a camera at the origin looking along +Z
    // meets nothing until look() brings the target in front of it. The size of 0.5 must stay twice
    // k_target_half, or the distances given to look() would be wrong.
    objects.push_back(at(
        object(
            "target",
            json::array(
                {{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}, {"moves", true}, {"layer", "prop"}}})),
        100, k_eye_height, 0));

    json zones = json::array();
    // All zones are trigger boxes of the same size centred on the given point. Tags are added by
    // the caller, so that a zone without one can be made too.
    auto zone = [](const std::string& name, const pk::Vec3& p) {
        return at(
            object(name,
                   json::array(
                       {{{"type", "BoxCollider"}, {"size", {2, 2, 2}}, {"trigger", true}, {"moves", true}}})),
            p.x, p.y, p.z);
    };
    // The object is named after the field and tagged with the second name: row 0 gives
    // "zone_main_gate" with the tag "main_gait".
    for (size_t i = 0; i < k_doors.size(); ++i)
        zones.push_back(tagged(zone("zone_" + k_doors[i].first, zone_position(i)), k_doors[i].second));
    zones.push_back(tagged(zone("zone_exit", k_exit_position), "exit_point"));
    // Has no tag, so a test can stand in a trigger that is neither a door nor the exit.
    zones.push_back(zone("zone_plain", k_plain_zone_position));
    objects.push_back(object("zones", json::array(), zones));

    // Every door has its animator switched on from the start, unlike most of the items.
    json door_objects = json::array();
    for (auto& [name, tag] : k_doors)
        door_objects.push_back(object(name, json::array({animator(true)})));
    // Added after the loop because these two are not in k_doors. Their names must match the
    // "/doors/..." paths given to DoorControl.
    door_objects.push_back(object("r_almari_door", json::array({animator(true)})));
    door_objects.push_back(object("l_almari_door", json::array({animator(true)})));
    objects.push_back(object("doors", json::array(), door_objects));

    json items = json::array();
    // The comparison is true for a single name, so every other item starts with its animator
    // disabled and a test can tell when the game enables one.
    for (auto& n : k_items)
        items.push_back(object(n, json::array({animator(n == "anim_hand")})));
    objects.push_back(object("items", json::array(), items));

    // Both music sources loop, but only detectMusic is set to play on start. Its play can
    // therefore be in the audio record before a test does anything, so take an audio_mark() first
    // and look only at later events.
    objects.push_back(
        object("sounds", json::array(),
               json::array({sound("itemPick", "pickup"), sound("doorClose", "door"),
                            sound("mirroBreak", "glass_break"), sound("doorLockAud", "lock"),
                            sound("completeSound", "coin"), sound("cutsceneMusic", "cutscene_music", true),
                            sound("detectMusic", "chase_alarm", true, true)})));

    // The button starts pressable and the image red: the attempt's start must put both right.
    json button = {{"type", "Button"},
                   {"interactable", true},
                   {"anchor", "bottom_right"},
                   {"pos", {-200, -200}},
                   {"on_press", {{"target", "/player"}, {"op", "door_open_close"}}}};
    // A press is routed by its on_press entry to the operation door_open_close on "/player". The
    // canvas is also what walk_to_exit() watches, and the button and image are read together by
    // button_available(), so these names are fixed.
    objects.push_back(object(
        "play_canvas", json::array({{{"type", "Canvas"}}}),
        json::array({object("b_door", json::array({button})),
                     object("img_centre",
                            json::array({{{"type", "Image"}, {"color", {1, 0, 0, 1}}, {"size", {20, 20}}}})),
                     object("t_total_stars", json::array({{{"type", "Text"}, {"anchor", "top_left"}}})),
                     object("t_totStarMain", json::array({{{"type", "Text"}, {"anchor", "top_right"}}}))})));

    // Cut scenes start hidden while teachers start shown, so a test can see both changes when an
    // exit runs.
    json cuts = json::array(), teachers = json::array();
    for (auto& e : k_exits) {
        // Only the first level's cut scene receives the seated objects; the other rows pass an
        // empty array and end up without children.
        cuts.push_back(hidden(
            object(e.cut_scene, json::array(), e.cut_scene == "cut_scene_on" ? seated : json::array())));
        if (!e.teacher.empty())
            teachers.push_back(object(e.teacher));
    }
    objects.push_back(object("cut", json::array(), cuts));
    objects.push_back(object("teachers", json::array(), teachers));
    // Expects an array even for a single object: iterating over a JSON object would visit its
    // values and append those to the scene instead. The appended objects are at the root, so one
    // named "star" is found at "/star".
    for (auto& o : extra)
        objects.push_back(o);
    return json{{"objects", objects}}.dump();
}

// A star: tagged, with the box collider the ray meets and the animator of its pick-up.
inline json star_object(const std::string& name, float x, float y, float z) {
    // Uses the same box size and layer as the movable target, and its animator starts disabled.
    // The result is meant to go into the extra array of load_house().
    return tagged(
        at(object(
               name,
               json::array(
                   {{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}, {"moves", true}, {"layer", "prop"}},
                    animator(false)})),
           x, y, z),
        "stars");
}

// Test base that adds the steps and readings of the interaction to the general game run. Most
// helpers that change something also run at least one frame, so the effect can be read as soon as
// they return.
class InteractionRun : public pk::test::GameRun {
public:
    InteractionRun() {
        // Registers a scene under the name "level_end" before any house is loaded, so a switch to
        // that name has something to load. A test can recognise it by its single object,
        // "end_root".
        engine().scenes().add_scene_text("level_end", R"({"objects": [{"name": "end_root"}]})");
    }

    // Loads the fixture house as "game_play" with this mode and level picked.
    void load_house(int mode = 1, int level = 1, json extra = json::array(), json seated = json::array()) {
        // The choice is stored before the scene is loaded, so that components reading it when they
        // start find this mode and level. One frame has already run when the method returns, so
        // game time and the audio record may have moved on.
        store().set("SelectMode", mode);
        store().set("SelectLevel", level);
        load_text("game_play", house_scene(std::move(extra), std::move(seated)));
        frame();
    }

    // This and the accessors below dereference the lookup without a check, so the house must be
    // loaded. The references belong to the current scene; fetch them again after another load.
    DoorControl& doors() { return *at("/player").get<DoorControl>(); }
    camera_raycast& camera() { return *at("/player/camera").get<camera_raycast>(); }
    pk::Animator& anim(const std::string& path) { return *at(path).get<pk::Animator>(); }
    pk::AudioSystem& audio() { return *scene().module<pk::AudioSystem>(); }
    pk::UiSystem& ui() { return *scene().module<pk::UiSystem>(); }

    // Puts the target `distance` in front of the camera with `tag`, and runs a frame.
    void look(const std::string& tag, float distance) {
        // The distance is measured to the near face, not to the centre. With the camera at z = 0
        // and a distance of 2, the centre goes to z = 2.25 and the face, 0.25 nearer, lies at
        // exactly 2. The eye's x and y are kept, so the ray meets the middle of the box wherever
        // the player stands.
        pk::SceneObject& t = at("/target");
        t.set_tag(tag);
        pk::Vec3 eye = at("/player/camera").position();
        t.set_position({eye.x, eye.y, eye.z + distance + k_target_half});
        frame();
    }
    // Moves the target out of the camera's way: the ray meets nothing.
    void look_nowhere() {
        // The tag stays as look() left it; only the position changes, so later calls must set the
        // tag they need.
        at("/target").set_position({500, 500, 500});
        frame();
    }
    // Taps the action button; false when it cannot be pressed. The press runs in the next frame.
    bool press() {
        // The result is taken before the frame, because the press itself may change whether the
        // button can be pressed. The frame runs even when the press was refused.
        bool ok = ui().press_button(at("/play_canvas/b_door"));
        frame();
        return ok;
    }
    // Walks the player to `p` and lets the physics report the zones there.
    void stand_at(const pk::Vec3& p) {
        // The position is set in one jump, so zones between the old and the new place are not
        // crossed. Several frames follow because entering and leaving are reported by the physics
        // as it steps, not by setting the position.
        at("/player").set_position(p);
        for (int i = 0; i < 3; ++i)
            frame();
    }
    // The index is the row in k_doors, from 0 to 16. A larger one raises no error and just puts
    // the player where there is no zone.
    void enter_door_zone(size_t i) { stand_at(zone_position(i)); }
    // The origin is outside every zone of the house: the nearest door zone begins at x = 9 and the
    // exit zone at z = -19.
    void leave_zones() { stand_at({0, 0, 0}); }

    // The action button's state; fails the test when the button and the image disagree.
    bool button_available() {
        // A pressable button goes with a red image and a blocked one with a white image. Any other
        // colour fails in both cases.
        bool pressable = at("/play_canvas/b_door").get<pk::Button>()->interactable;
        const pk::UiColor c = at("/play_canvas/img_centre").get<pk::Image>()->color;
        // Exact comparison works here because 0 and 1 are stored exactly as floats. Alpha is left
        // out of the check.
        const bool red = c.r == 1 && c.g == 0 && c.b == 0;
        const bool white = c.r == 1 && c.g == 1 && c.b == 1;
        // A mismatch is recorded but does not stop the test, and the value returned is still the
        // button's own state.
        EXPECT_TRUE(pressable ? red : white) << "button and centre image disagree";
        return pressable;
    }

    // Walks the player onto the exit point; returns the game time of the frame in which the exit ran, or
    // a negative value when the play screen stayed up.
    double walk_to_exit() {
        // The exit is recognised by the play canvas being hidden, checked after each of up to six
        // frames. The loop stops at the first such frame, so the returned time is a fit base for
        // later waits: with a load_next_after of 12, the end is expected 12 seconds after it.
        at("/player").set_position(k_exit_position);
        for (int i = 0; i < 6; ++i) {
            frame();
            if (!at("/play_canvas").shown())
                return clock().time();
        }
        return -1;
    }
    // Game time of the first play (or stop) of the source on `object` from audio event `from` on; -1 if none.
    double event_time(const std::string& object, bool play, size_t from) {
        // The search goes forward and stops at the first match, so later plays of the same source
        // are found only by passing a larger start index. A start at or beyond the end of the
        // record gives -1.
        const auto& ev = audio_record().events();
        for (size_t i = from; i < ev.size(); ++i)
            if (ev[i].object == object && ev[i].play == play)
                return ev[i].time;
        return -1;
    }

    // Runs frames until game time reaches `t`.
    void run_to(double t) {
        // The small tolerance absorbs rounding in summed frame times. Ten steps of 0.1 add up to
        // 0.9999999999999999, and without it a wait for 1.0 would run an eleventh frame. A time
        // already reached runs no frame, and the last frame may go past the target.
        while (clock().time() < t - 1e-9)
            frame();
    }
    // The end is worked out once from the current time, so the wait does not drift with the number
    // of frames.
    void run_for(double seconds) { run_to(clock().time() + seconds); }

    // Names of the sources played from audio event `from` on, in order.
    std::vector<std::string> plays_since(size_t from) {
        // Stops are skipped and repeats are kept, so a source played twice appears twice.
        std::vector<std::string> out;
        const auto& ev = audio_record().events();
        for (size_t i = from; i < ev.size(); ++i)
            if (ev[i].play)
                out.push_back(ev[i].object);
        return out;
    }
    // The clips of the plays since `from`.
    std::vector<std::string> clips_since(size_t from) {
        // Uses the same filter as plays_since(), so with the same start index the entries of both
        // lists match up one to one.
        std::vector<std::string> out;
        const auto& ev = audio_record().events();
        for (size_t i = from; i < ev.size(); ++i)
            if (ev[i].play)
                out.push_back(ev[i].clip);
        return out;
    }
    // Counts stops as well as plays, which makes it an index into the whole record. Take it before
    // the action whose sounds are to be checked.
    size_t audio_mark() { return audio_record().events().size(); }

    // How many captured log lines (without time stamps) equal `line`.
    size_t count_lines(const std::string& line) const {
        // Each comparison adds 1 or 0. The whole text has to be equal; a line that merely contains
        // the wanted words does not count.
        size_t n = 0;
        for (auto& t : log_texts())
            n += t == line;
        return n;
    }
    // The instruction the level controller was last asked to type.
    std::string instruction() {
        // The placeholder keeps a missing controller apart from one whose instruction is empty,
        // and shows up readably in a failed comparison.
        return level_handeling::Instance ? level_handeling::Instance->inst_string
                                         : std::string("<no controller>");
    }
    // Names of the raised detection flags.
    std::vector<std::string> raised_detection_flags() {
        // The names come from the same map they are looked up in, so at() always finds them. The
        // result keeps the sorted order of detection_flags() and is empty when nothing is
        // detected.
        std::vector<std::string> out;
        for (auto& n : detection_flags())
            if (*flags().at(n))
                out.push_back(n);
        return out;
    }
};

}  // namespace interaction_test
