#pragma once
// Puts a run together: every component type, and the modules and scene systems the run needs.

namespace pk {

class ComponentRegistry;
class Engine;

struct BootConfig {
    bool headless = true;
};

// Registers every component type of the engine and of the game.
void register_all_components(ComponentRegistry& registry);
// Adds the run's modules and per-scene systems (windowed or headless backends).
void install_services(Engine& engine, const BootConfig& config);

}  // namespace pk
