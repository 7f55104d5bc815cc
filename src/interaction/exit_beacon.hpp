#pragma once
// Shows the way out once the level's prank is done: the beacon over the exit point (a ring on the ground,
// a tall column of light and a bobbing arrow, seen from the front door and from the windows) is hidden
// until any prank flag of the player's is raised, and shown from then on.

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class exit_beacon : public pk::Component {
public:
    pk::SceneObject* beacon = nullptr;

    // Hides the beacon at the start of an attempt.
    void start() override;
    // Shows it once the prank is done.
    void update() override;

    // Registers "exit_beacon" with its field.
    static void register_type(pk::ComponentRegistry& r);
};
