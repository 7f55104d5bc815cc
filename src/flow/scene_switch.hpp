#pragma once
// A button's way to another scene: the menus' way into the teaser and the teaser's way back, with the
// menus' click sound when sound is on.

#include <string>

#include "platform/scene/component.hpp"

namespace pk {
class AudioSource;
class ComponentRegistry;
}  // namespace pk

class SceneSwitch : public pk::Component {
public:
    std::string scene_name;            // the scene a press loads
    pk::AudioSource* click = nullptr;  // played on a press when "Sound" reads 1

    // Loads `scene_name` at the end of the frame (nothing happens while it is empty).
    void load();

    // Registers "SceneSwitch" with its fields and operation.
    static void register_type(pk::ComponentRegistry& r);
};
