#pragma once
// The game-flow components: level controller, play screen, caught sequence and level end.

namespace pk {
class ComponentRegistry;
}

// Registers every component type of the game flow.
void register_flow_components(pk::ComponentRegistry& registry);
