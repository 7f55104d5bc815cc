#pragma once
// The seam between the renderer module and what draws: the OpenGL backend of a windowed run, or the null
// backend of a headless one. Internal to src/platform/render.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/renderer.hpp"

namespace pk {

// Everything one frame draws.
struct RenderFrame {
    Scene* scene = nullptr;
    Camera* camera = nullptr;                            // null: only the background and the UI
    Lighting* lighting = nullptr;                        // null: the default lighting
    const std::vector<MeshRenderer*>* meshes = nullptr;  // every created renderer, in no particular order
    const std::vector<ParticleDraw>* particles = nullptr;
    const UiDrawList* ui = nullptr;
    bool room_culling = true;  // draw only the rooms the camera sees (false: everything in view)
    int scale_percent =
        100;              // the 3D view's share of the window, stretched to it (the UI is drawn at full size)
    bool shadows = true;  // the player's choice: sun shadows where the lighting has them
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // True for the backend that draws nothing.
    virtual bool is_null() const = 0;
    // A scene was loaded: `meshes` are its created renderers, ready to be merged, placed in its `rooms`
    // joined by its `portals` (both may be empty). Throws EngineError when the rooms do not fit together.
    virtual void scene_loaded(const std::vector<MeshRenderer*>& meshes, const std::vector<Room*>& rooms,
                              const std::vector<Portal*>& portals) = 0;
    // A room or portal is going away: from now on everything in view is drawn.
    virtual void rooms_changed() = 0;
    // The scene is going away: drop everything tied to its renderers.
    virtual void scene_unloading() = 0;
    // A renderer is being destroyed.
    virtual void mesh_removed(MeshRenderer& r) = 0;
    // Draws a frame into the back buffer.
    virtual void draw(const RenderFrame& frame) = 0;
    // Reads the frame just drawn as RGBA rows, top row first; false when there is nothing to read.
    virtual bool read_pixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Waits until the frame drawn so far is finished, so its cost can be measured before the swap.
    virtual void finish() = 0;
    virtual const RenderStats& stats() const = 0;
    virtual std::string describe() const = 0;
};

// The backend of headless runs.
std::unique_ptr<RenderBackend> make_null_backend();
// The OpenGL backend drawing into `window` (its context must be current); throws EngineError when a shader
// does not build or the context lacks a function.
std::unique_ptr<RenderBackend> make_gl_backend(Window& window);

}  // namespace pk
