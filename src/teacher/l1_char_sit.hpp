#pragma once
// The seated teacher of the first level's final cut scene: she finds the mouse trap on her table, holds
// it up, cries, and the level is won.

#include "platform/scene/component.hpp"
#include "platform/scene/routine.hpp"

namespace pk {
class AudioSource;
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class l1_charSit : public pk::Component {
public:
    pk::SceneObject* trapinHand = nullptr;
    pk::AudioSource* cry_sound = nullptr;

    // Begins MousetRap.
    void start() override;
    // The trap in her hand after 2 s, her crying from 3 s, the level end at 8 s.
    pk::Routine MousetRap();

    // Registers "l1_charSit" with its fields.
    static void register_type(pk::ComponentRegistry& r);
};
