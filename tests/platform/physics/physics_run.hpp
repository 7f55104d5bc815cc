#pragma once
// A headless engine with only the physics parts installed, a scene loaded from JSON text, and a component
// that writes the trigger and contact calls it hears into a journal.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/character_motor.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/store/progress_store.hpp"

namespace pk::test {

// Writes "self:enter:other", "self:leave:other" and "self:contact:other" (object names) into `journal`.
class PhysicsListener : public Component {
public:
    static inline std::vector<std::string> journal;
    bool hide_other_on_enter = false;

    void trigger_enter(Collider& other) override {
        note("enter", other);
        if (hide_other_on_enter)
            other.object().set_shown(false);
    }
    void trigger_leave(Collider& other) override { note("leave", other); }
    void contact(Collider& other) override { note("contact", other); }

    static void register_type(ComponentRegistry& r) {
        r.add<PhysicsListener>("PhysicsListener")
            .field("hide_other_on_enter", &PhysicsListener::hide_other_on_enter);
    }

private:
    void note(const char* what, Collider& other) {
        journal.push_back(object().name() + ":" + what + ":" + other.object().name());
    }
};

class PhysicsRun {
public:
    PhysicsRun()
        : engine_(std::make_unique<Engine>(std::string(PK_SOURCE_DIR) + "/tests/data", make_memory_store())) {
        engine_->log().set_stderr(false);
        engine_->log().set_capture(true);
        register_physics_components(engine_->registry());
        PhysicsListener::register_type(engine_->registry());
        install_physics(*engine_);
        engine_->begin_run(1);
        PhysicsListener::journal.clear();
    }
    ~PhysicsRun() { engine_->shutdown(); }

    // Loads scene JSON text as the run's scene.
    void load(const std::string& json) {
        engine_->scenes().add_scene_text("physics_test", json);
        engine_->load_scene("physics_test");
    }
    Scene& scene() { return *engine_->scene(); }
    PhysicsWorld& world() { return *scene().system<PhysicsWorld>(); }
    // The object at an absolute path; fails the test when there is none.
    SceneObject& at(const std::string& path) {
        SceneObject* o = scene().find_path(path);
        if (!o)
            throw std::runtime_error("no object at " + path);
        return *o;
    }
    // Runs frames of exactly one fixed step each.
    void steps(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine_->frame(0.02);
    }
    // The journal written since the last take.
    std::vector<std::string> take() { return std::exchange(PhysicsListener::journal, {}); }
    Engine& engine() { return *engine_; }

private:
    std::unique_ptr<Engine> engine_;
};

// A scene of `objects` (a JSON array body, without the brackets).
inline std::string scene_of(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

}  // namespace pk::test
