#pragma once
// The seams through which subsystems plug into a frame. A SceneSystem lives as long as one scene (the
// physics world, the navigation mesh); an EngineModule as long as the run (input, UI, renderer, audio).
// The frame calls every hook of a stage on the run's modules first, then on the scene's systems, in the
// order they were added.

namespace pk {

class Scene;

class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    // A scene has been loaded and its shown objects created.
    virtual void scene_loaded(Scene&) {}
    // A scene is about to be destroyed.
    virtual void scene_unloading(Scene&) {}
    // Stage 1: take the frame's input snapshot.
    virtual void input(Scene&) {}
    // Stage 2, after the components' fixed updates of one step: physics step and trigger calls.
    virtual void fixed_step(Scene&, double /*step*/) {}
    // Stage 3: UI presses run their bound operations.
    virtual void ui(Scene&) {}
    // Stage 6: navigation agents, animators and audio advance by the frame's scaled delta.
    virtual void late_update(Scene&, double /*dt*/) {}
    // Stage 7: draw the frame.
    virtual void render(Scene&) {}
};

class SceneSystem : public FrameHooks {};
class EngineModule : public FrameHooks {};

}  // namespace pk
