#pragma once
// Navigation's entry points for the bootstrap: the NavAgent component type and the per-scene NavWorld.

namespace pk {

class ComponentRegistry;
class Engine;

// Registers the "NavAgent" component type (once; a second call does nothing).
void register_nav_components(ComponentRegistry& registry);
// Gives every scene the engine loads a NavWorld (once per scene, however often this is called).
void install_nav(Engine& engine);

}  // namespace pk
