/*
 * Lets a test load a scene from JSON text, push input and step time by hand. The constructor
 * builds the engine on an in-memory store, registers the components, installs input and then the
 * interface, and begins a run. A scene has to be loaded before objects are looked up by path.
 * Pushed input takes effect as frames run, and buttons bound to the counter leave their trace in
 * its fields.
 */
#pragma once
// A small headless run with only the user interface and input installed, input fed frame by frame
// through a queue, and a Counter component whose operations buttons can be bound to.

#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/registry.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/ui.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {

class Counter : public Component {
public:
    int hits = 0;
    int last_arg = 0;
    void hit() { ++hits; }
    void hit_n(int n) {
        ++hits;
        last_arg = n;
    }
};

class UiRun {
public:
    explicit UiRun(int width = 1920, int height = 1080, InputConfig config = {})
        : engine_(std::make_unique<Engine>(test_data_dir(), make_memory_store())) {
        engine_->log().set_stderr(false);
        engine_->log().set_capture(true);
        register_ui_components(engine_->registry());
        engine_->registry().add<Counter>("Counter").op("hit", &Counter::hit).op("hit_n", &Counter::hit_n);
        config.screen_width = width;
        config.screen_height = height;
        // With a replay configured the input layer keeps its own provider and queue_ stays null,
        // so queue() and tap() may be used only in runs without one.
        bool replay = config.replay.has_value();
        input_ = &install_input(*engine_, config);
        ui_ = &install_ui(*engine_, UiConfig{width, height});
        if (!replay) {
            auto q = std::make_unique<QueuedInput>();
            // The raw pointer is taken before the move, since the input module owns the queue
            // afterwards.
            queue_ = q.get();
            input_->set_provider(std::move(q));
        }
        engine_->begin_run(1);
    }
    ~UiRun() { engine_->shutdown(); }

    Engine& engine() { return *engine_; }
    Scene& scene() { return *engine_->scene(); }
    InputModule& input() { return *input_; }
    UiSystem& ui() { return *ui_; }
    QueuedInput& queue() { return *queue_; }

    void load(const std::string& json) {
        engine_->scenes().add_scene_text("t", json);
        engine_->load_scene("t");
    }
    void frame(double dt = 1.0 / 60.0) { engine_->frame(dt); }
    void advance(double seconds, double dt = 1.0 / 60.0) {
        // Rounds to whole frames: 0.25 s at 1/60 s is 15 frames.
        long n = std::lround(seconds / dt);
        for (long i = 0; i < n; ++i)
            frame(dt);
    }
    // A finger goes down at (x, y) and lifts there, over two frames.
    void tap(float x, float y) {
        queue_->tap(x, y);
        frame();
        frame();
    }
    SceneObject& at(const std::string& path) {
        SceneObject* o = scene().find_path(path);
        // Throwing with the path ends the test with a readable message instead of a null
        // dereference.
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

private:
    std::unique_ptr<Engine> engine_;
    InputModule* input_ = nullptr;
    UiSystem* ui_ = nullptr;
    QueuedInput* queue_ = nullptr;
};

}  // namespace pk::test
