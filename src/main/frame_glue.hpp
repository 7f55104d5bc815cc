#pragma once
// Joins modules that do not know each other: window resizes reach the UI layout, and the particle effects
// the animation stage moved reach the renderer.

#include "platform/base/frame_hooks.hpp"

namespace pk {

class AnimSystem;
class Renderer;
class UiSystem;
class Window;

class FrameGlue : public EngineModule {
public:
    FrameGlue(Window* window, UiSystem* ui, Renderer* renderer, AnimSystem* anim)
        : window_(window), ui_(ui), renderer_(renderer), anim_(anim) {}
    // Passes the window's resizes to the UI layout.
    void input(Scene& scene) override;
    // Hands the live particles to the renderer.
    void late_update(Scene& scene, double dt) override;

private:
    Window* window_;
    UiSystem* ui_;
    Renderer* renderer_;
    AnimSystem* anim_;
};

}  // namespace pk
