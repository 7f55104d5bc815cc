/*
 * Turns a raised prank flag into the end of a level, driven by one table with a row for each flag.
 * Entering the exit zone picks the first row whose flag is up, runs the common part, swaps the
 * teacher for the cut scene and, where the row has a time, schedules the load of the level end.
 * The flags are shared by the whole class and are raised from outside by the item steps, so they
 * are cleared whenever a Player starts.
 */
#include "interaction/player.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "flow/controller/level_handeling.hpp"
#include "platform/app/log.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"

namespace {

using P = Player;
using pk::SceneObject;

// How each level ends once its prank is done. Mode 1 level 1 schedules no end: the seated teacher of
// its final cut scene ends it.
struct ExitRow {
    // Points straight at the class-wide flag, while the two scene objects below are members looked
    // up on the Player that was triggered.
    bool* prank;
    SceneObject* P::*final_cut_scene;
    // Null when the row has no teacher to hide, as in the first row.
    SceneObject* P::*teacher;  // the in-play teacher, put away for the cut scene
    // The shortest scheduled time is 12, well past the music delay of 1, so the music starts
    // before the level end is loaded.
    double load_next_after;    // 0: not scheduled
};

// clang-format off
const std::array<ExitRow, 10> k_exits = {{
    {&P::is_ratTrap_placed, &P::cut_scene_on,        nullptr,             0},
    {&P::is_saltMixed,      &P::l2_finalCutScene,    &P::l2_char_Walk,    38},
    {&P::is_tvBreak,        &P::l3_finalCutScene,    &P::l3_char_Walk,    12},
    {&P::is_dressPicked,    &P::M2_l1_finalCutScene, &P::M2_l1_char_Walk, 22},
    {&P::is_chilliMixed,    &P::M2_l2_finalCutScene, &P::M2_l2_char_Walk, 22},
    {&P::is_oilDroped,      &P::M2_l3_finalCutScene, &P::M2_l3_char_Walk, 12},
    {&P::is_pilloPlaced,    &P::M3_l1_finalCutScene, &P::M3_l1_char_Walk, 15},
    {&P::is_catPicked,      &P::M3_l2_finalCutScene, &P::M3_l2_char_Walk, 15},
    {&P::is_SparklePlaced,  &P::M3_l3_finalCutScene, &P::M3_l3_char_Walk, 19},
    {&P::is_bookPlaced,     &P::M3_l4_finalCutScene, &P::M3_l4_char_Walk, 20},
}};
// clang-format on

constexpr double k_music_delay = 1.0;

// Scene references may be left unset; a null object is simply passed over.
void show(SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}

// The only way the avatar reaches the level controller.
void mark_level_complete() {
    n_level_handeling::level_handeling::is_complete = true;
}

}  // namespace

// Reads the same table as the exit, so a flag counts here exactly when it has a row there.
bool Player::any_prank_done() {
    return std::any_of(k_exits.begin(), k_exits.end(), [](const ExitRow& r) { return *r.prank; });
}

void Player::clear_prank_flags() {
    for (const ExitRow& r : k_exits)
        *r.prank = false;
}

// Statics outlive the scene, so without this a prank from an earlier attempt would open the exit
// at once.
void Player::start() {
    clear_prank_flags();
}

void Player::trigger_enter(pk::Collider& other) {
    const std::string& tag = other.object().tag();
    log().line("Enter " + tag);
    if (tag != "exit_point")
        return;
    // Only one ending runs: with both is_saltMixed and is_tvBreak up, the salt row wins because it
    // stands first. With no flag up the loop falls through and nothing happens.
    for (const ExitRow& r : k_exits) {
        if (!*r.prank)
            continue;
        // Starts the part shared by all rows; for is_tvBreak, l3_finalCutScene is then shown,
        // l3_char_Walk hidden and load_next set for 12 later.
        commn();
        show(this->*r.final_cut_scene, true);
        if (r.teacher)
            show(this->*r.teacher, false);
        // A time of 0 must not reach invoke, as it stands for no scheduled load rather than an
        // immediate one.
        if (r.load_next_after > 0)
            invoke("load_next", r.load_next_after);
        return;
    }
}

void Player::commn() {
    if (completeSound)
        completeSound->play();
    if (detectMusic)
        detectMusic->stop();
    // The cut-scene music waits a moment, leaving the completion sound to be heard first.
    invoke("PlaySound", k_music_delay);
    show(canvas_, false);
    show(player, false);
}

void Player::PlaySound() {
    if (cutsceneMusic)
        cutsceneMusic->play();
}

void Player::load_next() {
    // Raised before the load is requested, so whatever the next scene reads at its start already
    // finds the level complete.
    mark_level_complete();
    scene().load_scene("level_end");
}

// The names "PlaySound" and "load_next" must stay the same as the strings given to invoke above.
void Player::register_type(pk::ComponentRegistry& r) {
    r.add<Player>("Player")
        .field("player", &P::player)
        .field("cut_scene_on", &P::cut_scene_on)
        .field("l2_finalCutScene", &P::l2_finalCutScene)
        .field("l2_char_Walk", &P::l2_char_Walk)
        .field("l3_finalCutScene", &P::l3_finalCutScene)
        .field("l3_char_Walk", &P::l3_char_Walk)
        .field("canvas_", &P::canvas_)
        .field("completeSound", &P::completeSound)
        .field("cutsceneMusic", &P::cutsceneMusic)
        .field("detectMusic", &P::detectMusic)
        .field("M2_l1_finalCutScene", &P::M2_l1_finalCutScene)
        .field("M2_l1_char_Walk", &P::M2_l1_char_Walk)
        .field("M2_l2_finalCutScene", &P::M2_l2_finalCutScene)
        .field("M2_l2_char_Walk", &P::M2_l2_char_Walk)
        .field("M2_l3_finalCutScene", &P::M2_l3_finalCutScene)
        .field("M2_l3_char_Walk", &P::M2_l3_char_Walk)
        .field("M3_l1_finalCutScene", &P::M3_l1_finalCutScene)
        .field("M3_l1_char_Walk", &P::M3_l1_char_Walk)
        .field("M3_l2_finalCutScene", &P::M3_l2_finalCutScene)
        .field("M3_l2_char_Walk", &P::M3_l2_char_Walk)
        .field("M3_l3_finalCutScene", &P::M3_l3_finalCutScene)
        .field("M3_l3_char_Walk", &P::M3_l3_char_Walk)
        .field("M3_l4_finalCutScene", &P::M3_l4_finalCutScene)
        .field("M3_l4_char_Walk", &P::M3_l4_char_Walk)
        .op("commn", &P::commn)
        .op("PlaySound", &P::PlaySound)
        .op("load_next", &P::load_next)
        .class_values([] { clear_prank_flags(); });
}
