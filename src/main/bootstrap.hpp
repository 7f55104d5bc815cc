#pragma once
// Puts a run together: every component type, and the modules and scene systems the run needs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace pk {

class ComponentRegistry;
class Engine;
class Settings;

struct BootConfig {
    bool headless = true;
    uint64_t seed = 1;
    const Settings* settings =
        nullptr;                     // required by the ad networks; read from data/settings.json by default
    int width = 1280, height = 720;  // window size; headless runs lay out on 1920x1080
    bool vsync = true;
    std::optional<std::filesystem::path> screenshot;
    std::vector<double> screenshot_at;  // game seconds (none: the first frame)
    std::optional<std::filesystem::path> record, replay;
    std::optional<std::filesystem::path> nav_cache;  // where built navigation meshes are kept (none: rebuilt)
};

// Registers every component type of the engine and of the game.
void register_all_components(ComponentRegistry& registry);
// Adds the run's modules and per-scene systems (windowed or headless backends).
void install_services(Engine& engine, const BootConfig& config);

}  // namespace pk
