#pragma once
// Lays out the level's two collectable stars: of the star places in the house, two different ones are
// shown at every attempt, chosen at random. The camera's ray picks them up.

#include <vector>

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class Star : public pk::Component {
public:
    // The possible star places, hidden in the scene; the first one is drawn from the first five.
    std::vector<pk::SceneObject*> stars;
    int val1 = 0;
    int val2 = 0;

    void start() override;
    // A random index into `stars` other than `val1`; -1 when there is no other entry to draw.
    int Ran2();

    // Registers "Star" with its fields.
    static void register_type(pk::ComponentRegistry& r);
};
