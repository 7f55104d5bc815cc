#pragma once
// The renderer module: draws the scene's MeshRenderers from the chosen Camera with the scene's Lighting
// (sun with a shadow map, hemisphere ambient, procedural surface patterns), then particles, then the UI.
// Static renderers shown at load are merged into a few shared buffers per scene; the rest are drawn one by
// one. The headless run gets the same module with a null backend that draws nothing.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/frame_hooks.hpp"
#include "platform/render/particles_draw.hpp"
#include "platform/render/render_scale.hpp"

namespace pk {

class Camera;
class Lighting;
class MeshRenderer;
class Portal;
class Room;
class Scene;
class Window;
struct UiDrawList;

// What the last frame cost the GPU side.
struct RenderStats {
    int draw_calls = 0;          // every draw call: shadow map, sky, meshes, particles, UI
    int mesh_draw_calls = 0;     // scene meshes in the main pass (merged buffers plus single renderers)
    int shadow_draw_calls = 0;   // scene meshes drawn into the shadow map
    int prepass_draw_calls = 0;  // scene meshes drawn depth only before the main pass
    int merged_batches = 0;      // merged static buffers of the scene
    int merged_objects = 0;      // static renderers drawn from them
    int single_objects = 0;      // renderers drawn one by one in the main pass (after culling)
    int rooms_seen = 0;       // rooms the camera sees through open portals (the outside counts; 0: no rooms)
    int scale_percent = 100;  // the 3D view's share of the window
    long triangles = 0;       // triangles of the main pass
    int gl_errors = 0;        // GL errors seen since the renderer started (0 on a healthy context)
    uint64_t frames = 0;      // frames drawn
};

// A backend does the drawing; the null backend of headless runs does nothing.
class RenderBackend;
struct RenderFrame;

class Renderer : public EngineModule {
public:
    // A renderer drawing through `backend` (null: nothing is drawn).
    explicit Renderer(std::unique_ptr<RenderBackend> backend);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The particles to draw this frame; filled by the particle system, cleared once the frame is drawn.
    std::vector<ParticleDraw>& particles() { return particles_; }
    // The UI drawn over the scene every frame from now on (null: none). The list must outlive its use.
    void set_ui(const UiDrawList* ui) { ui_ = ui; }
    // Counters of the last frame.
    const RenderStats& stats() const;
    // True for the null renderer of headless runs.
    bool headless() const;
    // GL version and renderer of the context ("" when headless).
    std::string describe() const;
    // Writes the frame drawn once game time reaches `at` seconds to `file` (PNG), then asks the game to quit.
    void request_screenshot(std::filesystem::path file, double at);
    // The same at each of the rising times `at`, a frame each, into FILE-1.png, FILE-2.png, ... when there
    // are several; the game is asked to quit after the last.
    void request_screenshots(std::filesystem::path file, std::vector<double> at);

    // The camera that renders: the active one of highest priority, first in scene order on ties; or null.
    Camera* current_camera(Scene& scene);
    // The scene's lighting (first active one), or null for the defaults.
    Lighting* current_lighting(Scene& scene);

    // Whether a view draws only the rooms it sees through open portals (on by default); off, it draws
    // everything in view, for comparing pictures.
    void set_room_culling(bool on) { room_culling_ = on; }
    // The player's choices: the 3D view's scale (a percent of the window from 50 to 100, held there, or 0 for
    // the adaptive mode that keeps frames within 60 a second) and sun shadows on or off. Until told, the
    // scale is adaptive and shadows are on.
    void set_player_choices(int render_scale, bool shadows);
    // True while the adaptive mode picks the scale.
    bool adaptive_scale() const { return adaptive_; }

    // MeshRenderer, Camera, Lighting, Room and Portal report their creation and destruction here.
    void add_mesh(MeshRenderer& r);
    void remove_mesh(MeshRenderer& r);
    void views_changed();
    void rooms_changed();

    void scene_loaded(Scene& scene) override;
    void scene_unloading(Scene& scene) override;
    void render(Scene& scene) override;

private:
    std::unique_ptr<RenderBackend> backend_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<Camera*> cameras_;
    std::vector<Lighting*> lightings_;
    bool views_dirty_ = true;
    bool room_culling_ = true;
    bool adaptive_ = true;
    int fixed_percent_ = RenderScaleSetting::k_max_percent;
    bool shadows_ = true;
    AdaptiveScale adaptive_scale_;
    std::optional<std::chrono::steady_clock::time_point> last_present_;
    std::vector<ParticleDraw> particles_;
    const UiDrawList* ui_ = nullptr;
    std::optional<std::filesystem::path> screenshot_;
    std::vector<double> screenshot_at_;
    size_t screenshots_taken_ = 0;
};

}  // namespace pk
