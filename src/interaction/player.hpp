#pragma once
// The player's avatar at the end of a won level: with the level's prank done, walking into the exit
// point hides the play screen and the avatar, shows the final cut scene in which the teacher falls for
// the prank, and a fixed time later marks the level complete and loads the level end.

#include "platform/scene/component.hpp"

namespace pk {
class AudioSource;
class Collider;
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class Player : public pk::Component {
public:
    // Prank flags, class-wide: raised by the last item step of each level.
    static inline bool is_ratTrap_placed = false;
    static inline bool is_saltMixed = false;
    static inline bool is_tvBreak = false;
    static inline bool is_dressPicked = false;
    static inline bool is_chilliMixed = false;
    static inline bool is_oilDroped = false;
    static inline bool is_pilloPlaced = false;
    static inline bool is_catPicked = false;
    static inline bool is_SparklePlaced = false;
    static inline bool is_bookPlaced = false;

    pk::SceneObject* player = nullptr;
    pk::SceneObject* cut_scene_on = nullptr;
    pk::SceneObject* l2_finalCutScene = nullptr;
    pk::SceneObject* l2_char_Walk = nullptr;
    pk::SceneObject* l3_finalCutScene = nullptr;
    pk::SceneObject* l3_char_Walk = nullptr;
    pk::SceneObject* canvas_ = nullptr;
    pk::AudioSource* completeSound = nullptr;
    pk::AudioSource* cutsceneMusic = nullptr;
    pk::AudioSource* detectMusic = nullptr;
    pk::SceneObject* M2_l1_finalCutScene = nullptr;
    pk::SceneObject* M2_l1_char_Walk = nullptr;
    pk::SceneObject* M2_l2_finalCutScene = nullptr;
    pk::SceneObject* M2_l2_char_Walk = nullptr;
    pk::SceneObject* M2_l3_finalCutScene = nullptr;
    pk::SceneObject* M2_l3_char_Walk = nullptr;
    pk::SceneObject* M3_l1_finalCutScene = nullptr;
    pk::SceneObject* M3_l1_char_Walk = nullptr;
    pk::SceneObject* M3_l2_finalCutScene = nullptr;
    pk::SceneObject* M3_l2_char_Walk = nullptr;
    pk::SceneObject* M3_l3_finalCutScene = nullptr;
    pk::SceneObject* M3_l3_char_Walk = nullptr;
    pk::SceneObject* M3_l4_finalCutScene = nullptr;
    pk::SceneObject* M3_l4_char_Walk = nullptr;

    // The attempt begins with no prank done.
    void start() override;
    // The exit point ends the level once its prank is done; every other zone is only logged.
    void trigger_enter(pk::Collider& other) override;

    // The first half of every exit: sounds, the play screen and the avatar put away.
    void commn();
    // Starts the cut-scene music.
    void PlaySound();
    // Marks the level complete and loads the level end.
    void load_next();

    // Puts every prank flag down.
    static void clear_prank_flags();
    // True once any level's prank flag is raised: the way out is open.
    static bool any_prank_done();

    // Registers "Player" with its fields, operations and class-wide values.
    static void register_type(pk::ComponentRegistry& r);
};
