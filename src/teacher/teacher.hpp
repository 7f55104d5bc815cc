#pragma once
// The teacher's components: the in-play walkers, the intro and reaction routes and the seated scripts.
// Her sight (interaction/sight/) and the teaser toy (interaction/) belong to the player's interaction.

namespace pk {
class ComponentRegistry;
}

// Registers every component type of the teacher.
void register_teacher_components(pk::ComponentRegistry& registry);
