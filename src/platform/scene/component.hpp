#pragma once
// Behaviour attached to a scene object. The engine calls, in this order of a life:
//   created()   once, when the object is first shown in the hierarchy (all objects shown at load are
//               created, in scene order, before any starts)
//   on_enable() each time the component becomes active (enabled and its object shown in the hierarchy)
//   start()     once, just before the first update
//   update()    every frame while active; fixed_update() at every fixed step while active
//   trigger_enter / trigger_leave / contact   after each physics step
//   on_disable() each time it stops being active; destroyed() once, before it goes away

#include <string_view>
#include <vector>

#include "platform/scene/routine.hpp"

namespace pk {

class Collider;
class ComponentType;
class GameClock;
class Log;
class ProgressStore;
class AppServices;
class Scene;
class SceneObject;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // The object this component sits on.
    SceneObject& object() const { return *object_; }
    // The scene of that object.
    Scene& scene() const;
    // The registered type of this component.
    const ComponentType& type() const { return *type_; }

    // Whether the component itself is switched on.
    bool enabled() const { return enabled_; }
    // Switches the component on or off (on_enable/on_disable follow when its object is shown).
    void set_enabled(bool on);
    // Enabled and its object shown in the hierarchy.
    bool active() const;

    virtual void created() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void on_disable() {}
    virtual void destroyed() {}
    virtual void trigger_enter(Collider& /*other*/) {}
    virtual void trigger_leave(Collider& /*other*/) {}
    virtual void contact(Collider& /*other*/) {}

    // Calls the operation named `op` of this component `delay` game seconds from now.
    void invoke(std::string_view op, double delay);
    // Calls `op` first after `first_delay` s, then every `period` s.
    void invoke_repeating(std::string_view op, double first_delay, double period);
    // Drops every waiting call of this component.
    void cancel_invoke();
    // Drops the waiting calls of `op`.
    void cancel_invoke(std::string_view op);
    // True while a call of `op` is waiting.
    bool is_invoking(std::string_view op) const;

    // Begins a routine owned by this component; its first step runs now.
    void begin(Routine routine);
    // Ends every routine of this component.
    void stop_routines();
    // Number of routines still running.
    size_t routine_count() const { return routines_.size(); }

    // Shortcuts to the run's services through the scene.
    ProgressStore& store() const;
    Log& log() const;
    GameClock& time() const;
    AppServices& app() const;

private:
    friend class SceneObject;
    friend class Scene;
    friend class Scheduler;
    friend class SceneManager;
    friend class ComponentType;

    void forget_routine(Routine::Handle h);

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool active_ = false;  // last state reported through on_enable/on_disable
    std::vector<Routine::Handle> routines_;
};

}  // namespace pk
