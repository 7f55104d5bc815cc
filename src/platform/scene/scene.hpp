#pragma once
// A loaded scene: its objects in scene order, the per-scene systems, and the way to the run's services.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/frame_hooks.hpp"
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
    // The same modules by type_key<T>(), for the lookups made every frame.
    std::vector<std::pair<const void*, EngineModule*>> module_by_key;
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
    const std::vector<SceneObject*>& objects() const { return order(); }
    // Changes whenever objects are added, removed, shown or hidden, or components added, enabled or
    // disabled; never repeats across scenes of a run (lets systems keep what they derived from the tree).
    uint64_t structure_version() const { return structure_version_; }
    // Every component of type T (or derived), in scene order, shown or not.
    template <class T>
    std::vector<T*> all_of() const {
        std::vector<T*> out;
        for (auto* o : order())
            for (auto& c : o->components())
                if (auto* p = dynamic_cast<T*>(c.get()))
                    out.push_back(p);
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
        const void* key = type_key<T>();
        for (auto& [k, m] : run_.module_by_key)
            if (k == key)
                return static_cast<T*>(m);
        return nullptr;
    }
    // A per-scene system of type T, or null.
    template <class T>
    T* system() const {
        const void* key = type_key<T>();
        for (auto& [k, s] : system_by_key_)
            if (k == key)
                return static_cast<T*>(s);
        return nullptr;
    }
    // Adds a per-scene system (done by the engine before the scene's objects are made).
    template <class T>
    T& add_system(std::unique_ptr<T> s) {
        T& ref = *s;
        const void* key = type_key<T>();
        std::erase_if(system_by_key_, [&](const auto& e) { return e.first == key; });
        system_by_key_.emplace_back(key, s.get());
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
    // Scene order, rebuilt first if objects came or went since it was last read.
    const std::vector<SceneObject*>& order() const {
        rebuild_order();
        return order_;
    }
    void rebuild_order() const;
    // Objects came, went or moved in the tree: the order and the update lists are rebuilt when next needed.
    void order_changed();
    void structure_changed();
    // Notes that `c` became active (`now`) or stopped being so: the update list is rebuilt before the next
    // pass, and a pass in progress skips a component switched off (or takes it back when switched on again).
    void active_changed(Component* c, bool now);
    std::vector<std::unique_ptr<SceneObject>> take_survivors();
    void adopt_survivors(std::vector<std::unique_ptr<SceneObject>> survivors);

    std::string name_;
    RunContext& run_;
    std::vector<std::unique_ptr<SceneObject>> owned_;  // storage, any order
    mutable std::vector<SceneObject*> order_;          // scene order: roots in order, each depth first
    std::vector<SceneObject*> roots_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::vector<std::pair<const void*, SceneSystem*>> system_by_key_;
    void rebuild_active();

    // Active components in scene order that need the update pass (an update of their own, or a start still
    // to come) and the fixed pass; rebuilt when the set of active components changes.
    std::vector<Component*> active_list_;
    std::vector<Component*> fixed_list_;
    size_t unstarted_ = 0;   // components of active_list_ whose start() is still to come
    bool updating_ = false;  // the unchecked update pass is walking active_list_
    std::vector<std::pair<size_t, Component*>> parked_;  // entries it swapped for the idle stand-in
    bool active_dirty_ = true;
    uint64_t structure_version_ = 0;
    bool live_ = false;
    mutable bool order_dirty_ = false;
    bool has_destroyed_ = false;
};

}  // namespace pk
