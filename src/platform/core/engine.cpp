#include "platform/core/engine.hpp"

namespace pk {

Engine::Engine(std::filesystem::path data_dir, std::unique_ptr<ProgressStore> store)
    : data_dir_(std::move(data_dir)),
      scheduler_(clock_),
      store_(std::move(store)),
      log_([this] { return clock_.time(); }),
      app_(log_),
      scenes_(run_, data_dir_) {
    run_.registry = &registry_;
    run_.clock = &clock_;
    run_.scheduler = &scheduler_;
    run_.store = store_.get();
    run_.log = &log_;
    run_.app = &app_;
    run_.scenes = &scenes_;
}

Engine::~Engine() {
    shutdown();
}

void Engine::shutdown() {
    scenes_.unload_all();
}

void Engine::begin_run(uint64_t seed) {
    scenes_.unload_all();
    scheduler_.clear();
    clock_.reset();
    registry_.reset_class_values();
    app_.seed(seed);
}

void Engine::load_scene(const std::string& name) {
    scenes_.load_now(name);
}

template <class F>
void Engine::each_hook(F&& f) {
    for (auto* m : run_.modules)
        f(*m);
    if (Scene* s = scenes_.current())
        for (auto& sys : s->systems())
            f(*sys);
}

void Engine::frame(double real_dt) {
    Scene* scene = scenes_.current();
    if (!scene)
        return;
    clock_.begin_frame(real_dt);
    // 1. Input snapshot.
    each_hook([&](FrameHooks& h) { h.input(*scene); });
    // 2. Fixed steps: fixed updates, then physics and trigger calls.
    while (clock_.take_fixed_step()) {
        scene->run_fixed_updates();
        each_hook([&](FrameHooks& h) { h.fixed_step(*scene, GameClock::k_fixed_step); });
    }
    // 3. UI presses.
    each_hook([&](FrameHooks& h) { h.ui(*scene); });
    // 4. Updates in scene order.
    scene->run_updates();
    // 5. Scheduled calls, then routines.
    scheduler_.run_due();
    // 6. Agents, animators, audio.
    each_hook([&](FrameHooks& h) { h.late_update(*scene, clock_.delta()); });
    scene->flush_destroyed();
    // 7. Render.
    each_hook([&](FrameHooks& h) { h.render(*scene); });
    // 8. A requested scene load.
    scenes_.apply_pending();
}

}  // namespace pk
