/*
 * Shortens the line from the target to the camera when a ray along it meets a surface, then tilts
 * a close camera upwards, so it needs the camera's position for this step to be set already.
 */
#include "interaction/camera_clearance.hpp"

#include <algorithm>

#include "platform/physics/physics_world.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"

void camera_clearance::fixed_update() {
    auto* world = scene().system<pk::PhysicsWorld>();
    if (!target || !world)
        return;
    const pk::Vec3 from = target->position();
    const pk::Vec3 to = object().position() - from;
    const float length = to.length();
    if (length < 1e-4f)
        return;
    const pk::Vec3 dir = to * (1.0f / length);
    // The ray reaches past the camera by the clearance, so a camera just in front of a wall steps off it too.
    float keep = length;
    // With the default radius, a camera 3 away and a wall at 2.5 give 2.3; a wall at 0.5 gives
    // `min_distance`, 0.6. The outer min never pushes the camera outwards.
    if (const auto hit = world->raycast(from, dir, length + radius, subject))
        keep = std::min(length, std::max(min_distance, hit->distance - radius));
    if (keep < length)
        object().set_position(from + dir * keep);
    // The second test keeps the division from being by zero. With the defaults, 1.1 away gives
    // half the lift, 0.175.
    if (keep < near_distance && near_distance > min_distance) {
        const float share = std::clamp((near_distance - keep) / (near_distance - min_distance), 0.0f, 1.0f);
        object().look_at(from + pk::Vec3{0, max_lift * share, 0});
    }
}

void camera_clearance::register_type(pk::ComponentRegistry& r) {
    r.add<camera_clearance>("camera_clearance")
        .field("target", &camera_clearance::target)
        .field("subject", &camera_clearance::subject)
        .field("radius", &camera_clearance::radius)
        .field("min_distance", &camera_clearance::min_distance)
        .field("near_distance", &camera_clearance::near_distance)
        .field("max_lift", &camera_clearance::max_lift);
}
