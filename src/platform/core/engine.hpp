#pragma once
// One run of the game: the clock, scheduler, registry, store, log, app services, modules and the scene
// manager, and the frame that drives them in a fixed order.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/app/app_services.hpp"
#include "platform/app/log.hpp"
#include "platform/base/frame_hooks.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/scene/scheduler.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

class Engine {
public:
    // An engine reading scenes from `data_dir` and keeping progress in `store`.
    Engine(std::filesystem::path data_dir, std::unique_ptr<ProgressStore> store);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ComponentRegistry& registry() { return registry_; }
    GameClock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    ProgressStore& store() { return *store_; }
    Log& log() { return log_; }
    AppServices& app() { return app_; }
    SceneManager& scenes() { return scenes_; }
    RunContext& context() { return run_; }
    // The folder scenes, prefabs and the game's other files are read from.
    const std::filesystem::path& data_dir() const { return data_dir_; }
    // The loaded scene, or null.
    Scene* scene() { return scenes_.current(); }

    // Adds a run-wide module; its hooks run every frame before the scene's systems.
    template <class T>
    T& add_module(std::unique_ptr<T> m) {
        T& ref = *m;
        run_.modules.push_back(m.get());
        run_.module_by_type[std::type_index(typeid(T))] = m.get();
        const void* key = type_key<T>();
        std::erase_if(run_.module_by_key, [&](const auto& e) { return e.first == key; });
        run_.module_by_key.emplace_back(key, m.get());
        modules_.push_back(std::move(m));
        return ref;
    }
    // Begins a run: class-wide values and single-instance references reset, clock and scheduler cleared,
    // the random generator seeded.
    void begin_run(uint64_t seed);
    // Loads `name` at once (the first scene of a run), logging "scene NAME".
    void load_scene(const std::string& name);
    // Runs one frame of `real_dt` seconds in the engine's frame order.
    void frame(double real_dt);
    // True once something asked the game to quit.
    bool quit_requested() const { return app_.quit_requested(); }
    // Destroys the scene and the survivors.
    void shutdown();

private:
    // Calls `f` on every module, then on every system of the loaded scene (defined where used).
    template <class F>
    void each_hook(F&& f);

    std::filesystem::path data_dir_;
    GameClock clock_;
    Scheduler scheduler_;
    ComponentRegistry registry_;
    std::unique_ptr<ProgressStore> store_;
    Log log_;
    AppServices app_;
    RunContext run_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    SceneManager scenes_;
};

}  // namespace pk
