#pragma once
// The player's side of the house: the camera's item detection, the doors and the action button with the
// prank steps, the avatar's exit, the following camera, the stars, the teacher's sight and the teaser toy.

namespace pk {
class ComponentRegistry;
}

// Registers every component type of the player's interaction with the house.
void register_interaction_components(pk::ComponentRegistry& registry);
