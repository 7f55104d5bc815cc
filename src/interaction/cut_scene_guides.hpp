#pragma once
// Keeps the play's guides (the level's markers, the bought hint beams, the exit beacon) out of the cut
// scenes: while any cut scene under `cut_scenes` is shown, the groups holding the guides are hidden, and
// shown again when the play goes on. The guides themselves keep their own shown flags, which the game's steps
// set, so a hint bought before a cut scene is there again after it.

#include <vector>

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class cut_scene_guides : public pk::Component {
public:
    // The parent of every cut scene object.
    pk::SceneObject* cut_scenes = nullptr;
    // The groups of guides to hide while one plays.
    std::vector<pk::SceneObject*> guides;

    // Hides or shows the guide groups by whether a cut scene is shown.
    void update() override;

    // Registers "cut_scene_guides" with its fields.
    static void register_type(pk::ComponentRegistry& r);
};
