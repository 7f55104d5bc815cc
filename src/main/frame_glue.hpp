#pragma once
// Joins modules that do not know each other: window resizes reach the UI layout, the particle effects the
// animation stage moved reach the renderer, and the camera that renders is where the audio's ears are.

#include "platform/base/frame_hooks.hpp"

namespace pk {

class AnimSystem;
class AudioSystem;
class Renderer;
class UiSystem;
class Window;

class FrameGlue : public EngineModule {
public:
    FrameGlue(Window* window, UiSystem* ui, Renderer* renderer, AnimSystem* anim, AudioSystem* audio)
        : window_(window), ui_(ui), renderer_(renderer), anim_(anim), audio_(audio) {}
    // Puts the audio's ears where the camera that renders is; passes the window's resizes to the UI layout.
    void input(Scene& scene) override;
    // Puts the audio's ears where the camera that renders is; hands the live particles to the renderer.
    void late_update(Scene& scene, double dt) override;

private:
    void place_ears(Scene& scene);

    Window* window_;
    UiSystem* ui_;
    Renderer* renderer_;
    AnimSystem* anim_;
    AudioSystem* audio_;
};

}  // namespace pk
