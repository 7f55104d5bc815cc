/*
 * Drives a real engine in fixed steps so that animation can be checked at exact moments. Tests
 * derive from AnimRun, pass scene JSON to load, advance with frames, and reach objects and
 * components by path through at and get. Operations called on the probe end up in one shared list
 * that tests compare with the order they expect.
 */
#pragma once
// A headless run with only the animation parts installed (clips from tests/data/anim), and a small
// component whose operations animation events call.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/anim.hpp"
#include "platform/anim/anim_system.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/progress_store.hpp"

namespace pk::test {

// Notes every operation called on it.
class AnimEventProbe : public Component {
public:
    // Static, so tests read it without finding the component, and it outlives the scene's objects.
    static inline std::vector<std::string> calls;
    void hit() { calls.push_back("hit"); }
    void hit_n(int n) { calls.push_back("hit" + std::to_string(n)); }
    void hide_self() {
        calls.push_back("hide");
        object().set_shown(false);
    }
};

class AnimRun : public ::testing::Test {
protected:
    AnimRun() : engine(PK_SOURCE_DIR "/tests/data", make_memory_store()) {
        engine.log().set_stderr(false);
        engine.log().set_capture(true);
        register_anim_components(engine.registry());
        engine.registry()
            .add<AnimEventProbe>("AnimEventProbe")
            .op("hit", &AnimEventProbe::hit)
            .op("hit_n", &AnimEventProbe::hit_n)
            .op("hide_self", &AnimEventProbe::hide_self);
        install_anim(engine);
        engine.begin_run(1);
        // The list is shared by every test in the process, so each one has to start by emptying
        // it.
        AnimEventProbe::calls.clear();
    }
    ~AnimRun() override { engine.shutdown(); }

    void load(const std::string& json) {
        engine.scenes().add_scene_text("t", json);
        engine.load_scene("t");
    }
    // Runs `n` frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(1.0 / 60);
    }
    // Throws when nothing is found, because a function returning a reference cannot use the ASSERT
    // macros, which return void.
    SceneObject& at(const std::string& path) {
        SceneObject* o = engine.scene()->find_path(path);
        if (!o)
            throw std::runtime_error("no object at " + path);
        return *o;
    }
    template <class T>
    T& get(const std::string& path) {
        T* c = at(path).get<T>();
        if (!c)
            throw std::runtime_error("no such component at " + path);
        return *c;
    }

    Engine engine;
};

}  // namespace pk::test
