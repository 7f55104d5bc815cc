#pragma once
// The teacher's components: the in-play walkers, the intro and reaction routes, the seated scripts, her
// sight, and the teaser toy.

namespace pk {
class ComponentRegistry;
}

// Registers every component type of the teacher.
void register_teacher_components(pk::ComponentRegistry& registry);
