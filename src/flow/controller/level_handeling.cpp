#include "flow/controller/level_handeling.hpp"

#include <array>
#include <string_view>

#include "flow/keys/keys.hpp"
#include "platform/app/log.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/time/game_clock.hpp"
#include "platform/ui/widgets.hpp"

namespace n_level_handeling {

namespace {

using pk::SceneObject;
using Obj = SceneObject* level_handeling::*;
using ObjList = std::vector<SceneObject*> level_handeling::*;

// An object of the controller shown or hidden by a level; a null member is no object.
struct Toggle {
    Obj object = nullptr;
    bool shown = false;
};

// Everything that differs between levels, from the start of the attempt to the hand-over.
struct LevelRow {
    int mode;
    int level;
    ObjList markers;        // start pose: entry level - 1
    ObjList level_objects;  // the level's own objects: entry level - 1
    std::string_view briefing;
    std::string_view cut_scene_key;
    Toggle at_start;
    bool first_play_guides;  // l1Arrow and l1Star until the cut scene has been seen once
    Obj cut_scene;
    double cut_scene_seconds;
    Obj teacher;
    std::string_view first_instruction;
    std::array<Toggle, 2> at_hand_over;
};

using L = level_handeling;

// The texts are the game's own, typos included: players know them by heart.
// clang-format off
const std::array<LevelRow, 10> k_levels = {{
    // mode, level, start markers, level objects
    //  briefing, cut-scene key, also at start, first-play guides
    //  cut scene, its length, in-play teacher
    //  first in-level instruction, also at hand-over
    {1, 1, &L::postion, &L::level,
     "Find Mouse Trap And Place On The Teacher Table", keys::Level1Skp, {}, true,
     &L::l1_cut_scene, 16, nullptr,
     "You Have To Find Mouse Trap Form Teacher Cup Board", {}},
    {1, 2, &L::postion, &L::level,
     "Find Salt Shaker And Ruin Madam Breakfast By Mixing Salt In Bowl", keys::Level2Skp, {}, false,
     &L::l2_cut_scene, 27, &L::l2_teacher_walk,
     "You Have To Find Salt Trash From Kitch From Top", {}},
    {1, 3, &L::postion, &L::level,
     "Its Time For Horror Show.. Find Hammer And Brak Madam TV By Hammer", keys::Level3Skp, {}, false,
     &L::l3_cut_scene, 15, &L::l3_teacher_walk,
     "You Have To Find Hammer From The Ground", {}},
    {2, 1, &L::M2postion, &L::M2level,
     "Find Hammer To Unlock Door, Pick Up Mam Dress And Run Away", keys::M2Level1Skp,
     {&L::M2_DoorLock, true}, false,
     &L::M2l1_cut_scene, 12, &L::M2l1_teacher_walk,
     "You Have To Find Hammer Form The Garden", {}},
    {2, 2, &L::M2postion, &L::M2level,
     "Find Red Chilli Bottle And Mixed It In Mam Pizza", keys::M2Level2Skp, {}, false,
     &L::M2l2_cut_scene, 17, &L::M2l2_teacher_walk,
     "You Have To Find Red Chilli Bottle From First Floar Kitchen",
     {{{&L::pizza_on_shelf, false}, {&L::pizza_on_table, true}}}},
    {2, 3, &L::M2postion, &L::M2level,
     "Find Oil Bottle And Drop Oil Out Of Madam Room", keys::M2Level3Skp, {}, false,
     &L::M2l3_cut_scene, 27, &L::M2l3_teacher_walk,
     "You Have To Find Oil Bottle From First Floar At Corner",
     {{{&L::M2l3_particle, true}, {}}}},
    {3, 1, &L::M3postion, &L::M3level,
     "Find Pin From Ground And Place On Madam Sofa At Top", keys::M3Level1Skp, {}, false,
     &L::M3l1_cut_scene, 18, &L::M3l1_teacher_walk,
     "Fin Pin From Ground Floar", {}},
    {3, 2, &L::M3postion, &L::M3level,
     "Free The Cat That Madam Has Lock Up", keys::M3Level2Skp, {}, false,
     &L::M3l2_cut_scene, 16, &L::M3l2_teacher_walk,
     "You Have To Find Hammer From Sport Room On Ground Floar", {}},
    {3, 3, &L::M3postion, &L::M3level,
     "Its a Time To Ruin Miss Birthday. Blow Up Her Cake And Enjoy The Fireworks", keys::M3Level3Skp,
     {}, false,
     &L::M3l3_cut_scene, 15, &L::M3l3_teacher_walk,
     "You Have To Find Spark From Ground Floar",
     {{{&L::M2l3_particle, true}, {&L::cake_onTable, true}}}},
    {3, 4, &L::M3postion, &L::M3level,
     "To Teach Lesson Place A Spider On Madam Books", keys::M3Level4Skp, {}, false,
     &L::M3l4_cut_scene, 12, &L::M3l4_teacher_walk,
     "You Have To Find Gloves From Sports Room",
     {{{&L::M2l3_particle, true}, {&L::cake_onTable, true}}}},
}};
// clang-format on

const LevelRow* row_of(int mode, int level) {
    for (const LevelRow& r : k_levels)
        if (r.mode == mode && r.level == level)
            return &r;
    return nullptr;
}

void show(SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}

// Entry `level` - 1 of a per-level list, or null when the list is shorter.
SceneObject* entry(const std::vector<SceneObject*>& list, int level) {
    if (level < 1 || static_cast<size_t>(level) > list.size())
        return nullptr;
    return list[static_cast<size_t>(level) - 1];
}

constexpr double k_type_step = 0.06;  // seconds per typed character
constexpr double k_ok_delay = 1.0;    // from the end of the briefing to its OK button
constexpr int k_level_coins = 100;

}  // namespace

void level_handeling::write_text(pk::Text* widget, const std::string& text) {
    if (widget)
        widget->set_text(text);
}

void level_handeling::created() {
    show(map, true);
}

void level_handeling::start() {
    isCutSceneSkip = false;
    is_complete = false;
    is_time = false;
    Instance = this;
    is_level_enable = false;

    show(ok_btn, false);
    show(M2_DoorLock, false);

    i_mode = store().get(keys::SelectMode);
    i_level = store().get(keys::SelectLevel);
    log().line("Level : " + std::to_string(i_level));

    show(l1_cut_scene, false);
    show(canvas_, false);
    for (SceneObject* o : level)
        show(o, false);
    for (SceneObject* o : M2level)
        show(o, false);

    // A level left from the pause menu must not start paused.
    time().set_time_scale(1);

    if (const LevelRow* row = row_of(i_mode, i_level)) {
        if (SceneObject* marker = entry(this->*row->markers, i_level); marker && player) {
            player->set_position(marker->position());
            player->set_rotation(marker->rotation());
        }
        str = std::string(row->briefing);
        i_score = k_level_coins;
        if (row->at_start.object)
            show(this->*row->at_start.object, row->at_start.shown);

        const bool seen = store().get(row->cut_scene_key) != 0;
        show(skipCanvas_, seen);
        if (row->first_play_guides) {
            show(l1Arrow, !seen);
            show(l1Star, !seen);
        }
    }

    showString();
}

void level_handeling::update() {
    if (!is_time || is_level_enable)
        return;
    is_level_enable = true;
    if (cutsceneMusic)
        cutsceneMusic->play();
    if (const LevelRow* row = row_of(i_mode, i_level)) {
        show(entry(this->*row->level_objects, i_level), true);
        show(this->*row->cut_scene, true);
        invoke("ShowPlayer", row->cut_scene_seconds);
    }
}

void level_handeling::ShowPlayer() {
    // The skip button and the end of the cut scene both land here; only the first one counts.
    if (isCutSceneSkip)
        return;
    isCutSceneSkip = true;

    show(skipCanvas_, false);
    show(player, true);
    show(canvas_, true);
    if (cutsceneMusic)
        cutsceneMusic->stop();

    const LevelRow* row = row_of(i_mode, i_level);
    if (!row)
        return;
    if (row->teacher)
        show(this->*row->teacher, true);
    show(this->*row->cut_scene, false);
    show_inst_String(std::string(row->first_instruction));
    for (const Toggle& t : row->at_hand_over)
        if (t.object)
            show(this->*t.object, t.shown);

    if (store().get(row->cut_scene_key) == 0)
        store().set(row->cut_scene_key, 1);
}

void level_handeling::show_inst_String(const std::string& text) {
    inst_string = text;
    // A step already waiting picks the new text up, so two chains never type at once.
    if (!is_invoking("show_inst_text")) {
        show_inst_text();
        return;
    }
    // Typing goes on from the count reached, unless that is already the whole new text or more: then the
    // waiting step would stop on the old text's prefix, so the new text is typed from its start.
    if (str_l >= static_cast<int>(inst_string.size()))
        str_l = 0;
}

void level_handeling::showString() {
    if (str_l < static_cast<int>(str.size())) {
        ++str_l;
        str2 = str.substr(0, static_cast<size_t>(str_l));
        invoke("showString", k_type_step);
    } else {
        if (keyBoardtype)
            keyBoardtype->stop();
        invoke("showOK", k_ok_delay);
        str_l = 0;
    }
    // Looked up at every step: the instruction panel may be gone by now.
    if (SceneObject* o = scene().find("instruction_text"))
        write_text(o->get<pk::Text>(), str2);
}

void level_handeling::show_inst_text() {
    log().line("lenghht" + std::to_string(str_l));
    log().line("String" + str2);
    if (str_l == 0) {
        if (keyBoardtype)
            keyBoardtype->play();
        str2.clear();
    }
    if (str_l < static_cast<int>(inst_string.size())) {
        ++str_l;
        str2 = inst_string.substr(0, static_cast<size_t>(str_l));
        invoke("show_inst_text", k_type_step);
    } else {
        if (keyBoardtype)
            keyBoardtype->stop();
        str_l = 0;
    }
    write_text(t_inst, str2);
}

void level_handeling::showOK() {
    show(ok_btn, true);
}

void level_handeling::register_type(pk::ComponentRegistry& r) {
    r.add<level_handeling>("level_handeling")
        .field("level", &L::level)
        .field("M2level", &L::M2level)
        .field("M3level", &L::M3level)
        .field("postion", &L::postion)
        .field("M2postion", &L::M2postion)
        .field("M3postion", &L::M3postion)
        .field("player", &L::player)
        .field("canvas_", &L::canvas_)
        .field("skipCanvas_", &L::skipCanvas_)
        .field("map", &L::map)
        .field("t_inst", &L::t_inst)
        .field("ok_btn", &L::ok_btn)
        .field("keyBoardtype", &L::keyBoardtype)
        .field("cutsceneMusic", &L::cutsceneMusic)
        .field("l1_cut_scene", &L::l1_cut_scene)
        .field("l2_cut_scene", &L::l2_cut_scene)
        .field("l3_cut_scene", &L::l3_cut_scene)
        .field("M2l1_cut_scene", &L::M2l1_cut_scene)
        .field("M2l2_cut_scene", &L::M2l2_cut_scene)
        .field("M2l3_cut_scene", &L::M2l3_cut_scene)
        .field("M3l1_cut_scene", &L::M3l1_cut_scene)
        .field("M3l2_cut_scene", &L::M3l2_cut_scene)
        .field("M3l3_cut_scene", &L::M3l3_cut_scene)
        .field("M3l4_cut_scene", &L::M3l4_cut_scene)
        .field("l2_teacher_walk", &L::l2_teacher_walk)
        .field("l3_teacher_walk", &L::l3_teacher_walk)
        .field("M2l1_teacher_walk", &L::M2l1_teacher_walk)
        .field("M2l2_teacher_walk", &L::M2l2_teacher_walk)
        .field("M2l3_teacher_walk", &L::M2l3_teacher_walk)
        .field("M3l1_teacher_walk", &L::M3l1_teacher_walk)
        .field("M3l2_teacher_walk", &L::M3l2_teacher_walk)
        .field("M3l3_teacher_walk", &L::M3l3_teacher_walk)
        .field("M3l4_teacher_walk", &L::M3l4_teacher_walk)
        .field("l1Arrow", &L::l1Arrow)
        .field("l1Star", &L::l1Star)
        .field("M2_DoorLock", &L::M2_DoorLock)
        .field("pizza_on_shelf", &L::pizza_on_shelf)
        .field("pizza_on_table", &L::pizza_on_table)
        .field("M2l3_particle", &L::M2l3_particle)
        .field("cake_onTable", &L::cake_onTable)
        .op("ShowPlayer", &L::ShowPlayer)
        .op("showString", &L::showString)
        .op("show_inst_text", &L::show_inst_text)
        .op("showOK", &L::showOK)
        .class_values([] {
            isCutSceneSkip = false;
            is_complete = false;
            is_time = false;
            i_score = 0;
        });
}

}  // namespace n_level_handeling
