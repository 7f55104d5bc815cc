#pragma once
// The teacher's eyes: every frame a ray of `distance` units along the facing of the object it sits on.
// When the nearest thing on it is the player, both in-play walkers hear that she saw him; walls, doors
// and furniture in between hide him.

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
}

class madam_raycast : public pk::Component {
public:
    int distance = 0;  // length of the sight ray, units

    void start() override;
    // Looks once; raises the walkers' detection flags when the player is the nearest thing seen.
    void update() override;

    // Registers "madam_raycast" with its field.
    static void register_type(pk::ComponentRegistry& r);
};
