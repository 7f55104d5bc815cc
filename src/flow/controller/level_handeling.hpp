#pragma once
// The level controller of "game_play": reads the picked mode and level, puts the player at the level's
// start point, types the briefing, plays the intro cut scene once the briefing is confirmed, then hands the
// level to the player and types the in-level instructions.

#include <string>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {
class AudioSource;
class ComponentRegistry;
class SceneObject;
class Text;
}  // namespace pk

namespace n_level_handeling {

class level_handeling : public pk::Component {
public:
    // Class-wide values: they outlive scene loads within a run, so the level end can read them.
    static inline pk::Single<level_handeling> Instance;
    static inline bool isCutSceneSkip = false;
    static inline bool is_complete = false;
    static inline bool is_time = false;
    static inline int i_score = 0;

    // One object per level of each mode (index = level - 1) holding that level's own objects.
    std::vector<pk::SceneObject*> level, M2level, M3level;
    // One marker per level of each mode whose position and rotation are the player's start pose.
    std::vector<pk::SceneObject*> postion, M2postion, M3postion;

    pk::SceneObject* player = nullptr;
    pk::SceneObject* canvas_ = nullptr;
    pk::SceneObject* skipCanvas_ = nullptr;
    pk::SceneObject* map = nullptr;
    pk::Text* t_inst = nullptr;
    pk::SceneObject* ok_btn = nullptr;
    pk::AudioSource* keyBoardtype = nullptr;
    pk::AudioSource* cutsceneMusic = nullptr;

    // Intro cut scenes.
    pk::SceneObject* l1_cut_scene = nullptr;
    pk::SceneObject* l2_cut_scene = nullptr;
    pk::SceneObject* l3_cut_scene = nullptr;
    pk::SceneObject* M2l1_cut_scene = nullptr;
    pk::SceneObject* M2l2_cut_scene = nullptr;
    pk::SceneObject* M2l3_cut_scene = nullptr;
    pk::SceneObject* M3l1_cut_scene = nullptr;
    pk::SceneObject* M3l2_cut_scene = nullptr;
    pk::SceneObject* M3l3_cut_scene = nullptr;
    pk::SceneObject* M3l4_cut_scene = nullptr;

    // In-play teachers, shown when the player takes over.
    pk::SceneObject* l2_teacher_walk = nullptr;
    pk::SceneObject* l3_teacher_walk = nullptr;
    pk::SceneObject* M2l1_teacher_walk = nullptr;
    pk::SceneObject* M2l2_teacher_walk = nullptr;
    pk::SceneObject* M2l3_teacher_walk = nullptr;
    pk::SceneObject* M3l1_teacher_walk = nullptr;
    pk::SceneObject* M3l2_teacher_walk = nullptr;
    pk::SceneObject* M3l3_teacher_walk = nullptr;
    pk::SceneObject* M3l4_teacher_walk = nullptr;

    // Objects only some levels use.
    pk::SceneObject* l1Arrow = nullptr;
    pk::SceneObject* l1Star = nullptr;
    pk::SceneObject* M2_DoorLock = nullptr;
    pk::SceneObject* pizza_on_shelf = nullptr;
    pk::SceneObject* pizza_on_table = nullptr;
    pk::SceneObject* M2l3_particle = nullptr;
    pk::SceneObject* cake_onTable = nullptr;

    // Working state of the attempt. Both typewriters share str2 and str_l.
    int i_mode = 0;
    int i_level = 0;
    std::string str;
    std::string inst_string;
    std::string str2;
    int str_l = 0;
    bool is_level_enable = false;

    void created() override;
    void start() override;
    void update() override;

    // Stores `text` as the instruction being typed and types it into t_inst; an instruction still being
    // typed is replaced, and typing carries on from the characters already counted.
    void show_inst_String(const std::string& text);
    // Hands the level to the player: once per attempt, whether the cut scene ended or was skipped.
    void ShowPlayer();
    // One step of the briefing typewriter.
    void showString();
    // One step of the in-level typewriter.
    void show_inst_text();
    // Shows the briefing's OK button.
    void showOK();

    // Registers "level_handeling" with its fields, operations and class-wide values.
    static void register_type(pk::ComponentRegistry& r);

private:
    // Writes the text of a text widget; a missing widget skips the write.
    static void write_text(pk::Text* widget, const std::string& text);
};

}  // namespace n_level_handeling
