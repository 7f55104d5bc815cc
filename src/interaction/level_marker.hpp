#pragma once
// Puts a guide marker that several levels share where the current level wants it. The component sits on an
// empty object inside a level's own object, which the level controller shows only in that level: when it
// starts there, it moves `marker` to its own world position and rotation.

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class level_marker : public pk::Component {
public:
    // The shared marker to place (a glow the level controller shows at the hand-over).
    pk::SceneObject* marker = nullptr;

    void start() override;

    // Registers "level_marker" with its field.
    static void register_type(pk::ComponentRegistry& r);
};
