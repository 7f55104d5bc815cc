#pragma once
// The short line over the action button that says what a press will do ("OPEN THE DOOR", "PICK UP THE
// HAMMER"), read every frame from DoorControl's own order of zones, wardrobe and item steps. It shows only
// while the button can be pressed and the press would do something.

#include <string_view>

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class action_prompt : public pk::Component {
public:
    // The prompt's text widget (its object is shown and hidden with it) and the action button it explains.
    pk::SceneObject* prompt = nullptr;
    pk::SceneObject* button = nullptr;

    // Shows, rewrites or hides the prompt.
    void update() override;

    // The prompt for an item step, by its ending's name; empty for an unknown one.
    static std::string_view item_prompt(std::string_view ending);

    // Registers "action_prompt" with its fields.
    static void register_type(pk::ComponentRegistry& r);
};
