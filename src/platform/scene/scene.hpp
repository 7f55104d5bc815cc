#pragma once
// A loaded scene: its objects in scene order, the per-scene systems, and the way to the run's services.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/frame_hooks.hpp"
#include "platform/scene/scene_object.hpp"

namespace pk {

class AppServices;
class ComponentRegistry;
class GameClock;
class Log;
class ProgressStore;
class Scheduler;
class SceneManager;
class Settings;

// The run's services, as every scene of the run sees them.
struct RunContext {
    ComponentRegistry* registry = nullptr;
    GameClock* clock = nullptr;
    Scheduler* scheduler = nullptr;
    ProgressStore* store = nullptr;
    Log* log = nullptr;
    AppServices* app = nullptr;
    SceneManager* scenes = nullptr;
    std::vector<EngineModule*> modules;
    std::unordered_map<std::type_index, EngineModule*> module_by_type;
};

class Scene {
public:
    Scene(std::string name, RunContext& run);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }

    // Makes a new object (last child of `parent`, or a new root); created at once if it ends up shown.
    SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
    // First shown object with this name, in scene order, or null.
    SceneObject* find(std::string_view name) const;
    // First shown object with this tag, in scene order, or null.
    SceneObject* find_with_tag(std::string_view tag) const;
    // Every shown object with this tag, in scene order.
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
    // The object at an absolute path ("/house/doors/door1"), shown or not, or null.
    SceneObject* find_path(std::string_view path) const;
    // Every object, in scene order.
    const std::vector<SceneObject*>& objects() const { return order_; }
    // Every component of type T (or derived), in scene order, shown or not.
    template <class T>
    std::vector<T*> all_of() const {
        std::vector<T*> out;
        for (auto* o : order_)
            for (auto& c : o->components())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }

    // Asks for `name` to be loaded at the end of the frame; the rest of the calling operation still runs.
    void load_scene(const std::string& name);

    // The run's services.
    RunContext& run() const { return run_; }
    ProgressStore& store() const { return *run_.store; }
    Log& log() const { return *run_.log; }
    GameClock& time() const { return *run_.clock; }
    Scheduler& scheduler() const { return *run_.scheduler; }
    AppServices& app() const { return *run_.app; }
    ComponentRegistry& registry() const { return *run_.registry; }
    SceneManager& scenes() const { return *run_.scenes; }
    // A run-wide module of type T, or null.
    template <class T>
    T* module() const {
        auto it = run_.module_by_type.find(std::type_index(typeid(T)));
        return it == run_.module_by_type.end() ? nullptr : static_cast<T*>(it->second);
    }
    // A per-scene system of type T, or null.
    template <class T>
    T* system() const {
        auto it = system_by_type_.find(std::type_index(typeid(T)));
        return it == system_by_type_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Adds a per-scene system (done by the engine before the scene's objects are made).
    template <class T>
    T& add_system(std::unique_ptr<T> s) {
        T& ref = *s;
        system_by_type_[std::type_index(typeid(T))] = s.get();
        systems_.push_back(std::move(s));
        return ref;
    }
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

    // Frame stages, run by the engine.
    void run_fixed_updates();
    void run_updates();
    // Starts the lifecycle of a freshly loaded scene: created and on_enable for shown objects, in order.
    void begin_lifecycle();
    // Removes objects whose destroy() was called this frame.
    void flush_destroyed();
    // Destroys every object (components get destroyed(); their calls and routines are dropped).
    void clear();

private:
    friend class SceneObject;
    friend class SceneManager;
    friend class SceneLoader;

    void insert(std::unique_ptr<SceneObject> obj, SceneObject* parent);
    void destroy_subtree(SceneObject* obj);
    void rebuild_order();
    std::vector<std::unique_ptr<SceneObject>> take_survivors();
    void adopt_survivors(std::vector<std::unique_ptr<SceneObject>> survivors);

    std::string name_;
    RunContext& run_;
    std::vector<std::unique_ptr<SceneObject>> owned_;  // storage, any order
    std::vector<SceneObject*> order_;                  // scene order: roots in order, each depth first
    std::vector<SceneObject*> roots_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::unordered_map<std::type_index, SceneSystem*> system_by_type_;
    void rebuild_active();

    // Active components in scene order that need the update pass (an update of their own, or a start still
    // to come) and the fixed pass; rebuilt when the set of active components changes.
    std::vector<Component*> active_list_;
    std::vector<Component*> fixed_list_;
    bool active_dirty_ = true;
    bool live_ = false;
    bool order_dirty_ = false;
    bool has_destroyed_ = false;
};

}  // namespace pk
