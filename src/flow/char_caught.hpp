#pragma once
// Ends an attempt in which the teacher caught the player: sits on the caught sequence and loads the level
// end a set time after the sequence starts, which then shows the failure panel.

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class char_caught : public pk::Component {
public:
    pk::SceneObject* m2l3TeacherWalk = nullptr;  // hidden as the sequence starts
    float delay = 0;                             // seconds from the start of the sequence to the level end

    void start() override;
    // Loads "level_end".
    void load_next();

    // Registers "char_caught" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);
};
