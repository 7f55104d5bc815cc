/*
 * Copies its object's position and rotation to the shared marker once, at start; later moves of
 * the object are not followed.
 */
#include "interaction/level_marker.hpp"

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

void level_marker::start() {
    if (!marker)
        return;
    marker->set_position(object().position());
    marker->set_rotation(object().rotation());
}

void level_marker::register_type(pk::ComponentRegistry& r) {
    r.add<level_marker>("level_marker").field("marker", &level_marker::marker);
}
