#pragma once
// A camera that trails its target at a constant offset and keeps looking at it; the cut scenes use it,
// and the teacher's route scripts move the offset to frame her.

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class camera_follow : public pk::Component {
public:
    pk::SceneObject* target = nullptr;
    // Share of the remaining way covered at each physics step.
    float smoot_speed = 0.125f;
    pk::Vec3 offset{};

    // Turns to the target from where the camera stands, then moves part of the way to its place.
    void fixed_update() override;

    // Registers "camera_follow" with its fields.
    static void register_type(pk::ComponentRegistry& r);
};
