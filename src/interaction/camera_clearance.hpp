#pragma once
// Keeps a cut-scene camera out of walls, doors and ceilings. After the camera has moved at a physics step
// (its follow component comes first on the object), a ray from the point it looks at back to the camera
// finds the first solid surface between them; a camera beyond it, or too close to it, is drawn in along the
// ray to stand `radius` in front of it. The subject's own colliders do not count. A camera that ends up close
// to its subject raises its look from the chest towards her face, so the head stays in the picture.

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class camera_clearance : public pk::Component {
public:
    // The point the camera looks at (the followed teacher's chest).
    pk::SceneObject* target = nullptr;
    // Whose colliders never push the camera (the teacher herself), with its descendants.
    pk::SceneObject* subject = nullptr;
    // How far the camera keeps from a surface: beyond its near plane and a little more.
    float radius = 0.2f;
    // The camera comes no nearer the target than this, whatever stands in the way.
    float min_distance = 0.6f;
    // Nearer than this the look rises, by up to `max_lift` at `min_distance`.
    float near_distance = 1.6f;
    float max_lift = 0.35f;

    // Draws the camera in front of the first surface between it and its target; raises a close look.
    void fixed_update() override;

    // Registers "camera_clearance" with its fields.
    static void register_type(pk::ComponentRegistry& r);
};
