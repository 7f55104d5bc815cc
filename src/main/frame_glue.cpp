/*
 * Passes data between modules at two points of a frame: the input hook places the listener and
 * forwards resizes, and the late update places the listener again and copies particles out. Each
 * transfer is skipped when a module it needs is null.
 */
#include "main/frame_glue.hpp"

#include "platform/anim/anim_system.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/render/components.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/window.hpp"
#include "platform/ui/ui_system.hpp"

namespace pk {

void FrameGlue::place_ears(Scene& scene) {
    if (renderer_ && audio_)
        if (Camera* eye = renderer_->current_camera(scene))
            audio_->set_listener({eye->object().position(), eye->object().forward()});
}

void FrameGlue::input(Scene& scene) {
    // The ears are in place before anything of the frame plays (the first frame of a scene included).
    place_ears(scene);
    if (!window_ || !ui_)
        return;
    for (const WindowEvent& e : window_->events())
        if (e.kind == WindowEvent::Kind::resized) {
            // Read from the window rather than the event, so several resizes in one frame all
            // apply the current size.
            PixelSize size = window_->window_size();
            ui_->set_screen_size(size.width, size.height);
        }
}

void FrameGlue::late_update(Scene& scene, double) {
    // Repeated because the camera may have moved since the input hook.
    place_ears(scene);
    if (!renderer_ || !anim_ || renderer_->headless())
        return;
    // A reference to the renderer's own list: particles are appended to whatever it already holds.
    auto& out = renderer_->particles();
    for (ParticleEffect* fx : anim_->particle_effects())
        for (const Particle& p : fx->particles()) {
            ParticleDraw d;
            d.pos = p.position;
            d.size = p.size;
            d.r = p.r;
            d.g = p.g;
            d.b = p.b;
            d.a = p.a;
            out.push_back(d);
        }
}

}  // namespace pk
