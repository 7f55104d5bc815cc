#pragma once
// The player's side of the house: the camera's item detection, the doors and the action button with the
// prank steps, the avatar's exit, the following camera, the stars and the teaser toy. The teacher's sight
// (sight/) stands above the teacher's components and registers on its own.

namespace pk {
class ComponentRegistry;
}

// Registers every component type of the player's interaction with the house.
void register_interaction_components(pk::ComponentRegistry& registry);
