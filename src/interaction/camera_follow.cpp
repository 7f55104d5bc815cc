/*
 * Eases a camera towards its target's position plus an offset, after turning it to the target.
 */
#include "interaction/camera_follow.hpp"

#include <algorithm>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

void camera_follow::fixed_update() {
    if (!target)
        return;
    pk::SceneObject& self = object();
    const pk::Vec3 aim = target->position();
    // The look comes first, from the old position: the camera leads with its eyes.
    self.look_at(aim);
    const pk::Vec3 desired = aim + offset;
    // At the default share, 8 units of remaining way become 7 after one step; the clamp prevents
    // overshooting and moving backwards.
    self.set_position(pk::lerp(self.position(), desired, std::clamp(smoot_speed, 0.0f, 1.0f)));
}

void camera_follow::register_type(pk::ComponentRegistry& r) {
    r.add<camera_follow>("camera_follow")
        .field("target", &camera_follow::target)
        .field("smoot_speed", &camera_follow::smoot_speed)
        .field("offset", &camera_follow::offset);
}
