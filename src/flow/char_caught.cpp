/*
 * Hides an optional teacher object at the start, then leaves for the level end after the
 * configured delay.
 */
#include "flow/char_caught.hpp"

#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"

void char_caught::start() {
    if (m2l3TeacherWalk)
        m2l3TeacherWalk->set_shown(false);
    // The text must match the operation name given in register_type().
    invoke("load_next", delay);
}

// Nothing set is_complete, so the level end shows the failure panel.
void char_caught::load_next() {
    scene().load_scene("level_end");
}

void char_caught::register_type(pk::ComponentRegistry& r) {
    r.add<char_caught>("char_caught")
        .field("m2l3TeacherWalk", &char_caught::m2l3TeacherWalk)
        .field("delay", &char_caught::delay)
        .op("load_next", &char_caught::load_next);
}
