/*
 * Collects what a frame needs and passes it to a backend, which does the drawing. Components
 * report themselves between frames; render() then picks the camera and lighting, has the frame
 * drawn, feeds its cost to the adaptive scale, saves a due screenshot and presents. Cameras and
 * lightings are cached and looked up again only after views_dirty_ is set. The scene, its
 * components and the UI list are held as plain pointers, so they must be reported gone before they
 * die.
 */
#include "platform/render/renderer.hpp"

#include <algorithm>
#include <chrono>

#include "platform/app/app_services.hpp"
#include "platform/render/components.hpp"
#include "platform/render/image.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

namespace {

// Counts frames and otherwise does nothing; read_pixels() answers false, so render() writes no
// picture with it.
class NullBackend final : public RenderBackend {
public:
    bool is_null() const override { return true; }
    void scene_loaded(const std::vector<MeshRenderer*>&, const std::vector<Room*>&,
                      const std::vector<Portal*>&) override {}
    void rooms_changed() override {}
    void scene_unloading() override {}
    void mesh_removed(MeshRenderer&) override {}
    void draw(const RenderFrame&) override { ++stats_.frames; }
    bool read_pixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    void present() override {}
    void finish() override {}
    const RenderStats& stats() const override { return stats_; }
    std::string describe() const override { return ""; }

private:
    RenderStats stats_;
};

}  // namespace

std::unique_ptr<RenderBackend> make_null_backend() {
    return std::make_unique<NullBackend>();
}

// Falling back to the null backend keeps backend_ non-null, which is why the other methods use it
// unchecked.
Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : make_null_backend()) {}

Renderer::~Renderer() = default;

const RenderStats& Renderer::stats() const {
    return backend_->stats();
}

bool Renderer::headless() const {
    return backend_->is_null();
}

std::string Renderer::describe() const {
    return backend_->describe();
}

void Renderer::request_screenshot(std::filesystem::path file, double at) {
    request_screenshots(std::move(file), {at});
}

// Replaces an earlier request and starts counting again. The times must rise, because render()
// compares the clock only with the next one.
void Renderer::request_screenshots(std::filesystem::path file, std::vector<double> at) {
    screenshot_ = std::move(file);
    screenshot_at_ = std::move(at);
    screenshots_taken_ = 0;
}

Camera* Renderer::current_camera(Scene& scene) {
    if (views_dirty_) {
        cameras_ = scene.all_of<Camera>();
        lightings_ = scene.all_of<Lighting>();
        views_dirty_ = false;
    }
    Camera* best = nullptr;
    // The strict comparison keeps the earlier camera on ties: priorities 1, 5, 5 choose the
    // second.
    for (Camera* c : cameras_)
        if (c->active() && (!best || c->priority > best->priority))
            best = c;
    return best;
}

Lighting* Renderer::current_lighting(Scene& scene) {
    current_camera(scene);  // refreshes the lists
    for (Lighting* l : lightings_)
        if (l->active())
            return l;
    return nullptr;
}

void Renderer::add_mesh(MeshRenderer& r) {
    // A renderer reported twice is still listed, and so drawn, once.
    if (std::find(meshes_.begin(), meshes_.end(), &r) == meshes_.end())
        meshes_.push_back(&r);
}

void Renderer::remove_mesh(MeshRenderer& r) {
    // The backend lets go first, while the renderer still exists.
    backend_->mesh_removed(r);
    std::erase(meshes_, &r);
}

void Renderer::views_changed() {
    views_dirty_ = true;
}

void Renderer::set_player_choices(int render_scale, bool shadows) {
    adaptive_ = render_scale == RenderScaleSetting::k_adaptive;
    // A choice of 120 is held at 100. The adaptive 0 becomes 50 here, but render() ignores this
    // value while adaptive_ is set.
    fixed_percent_ =
        std::clamp(render_scale, RenderScaleSetting::k_min_percent, RenderScaleSetting::k_max_percent);
    if (adaptive_)
        adaptive_scale_.reset();
    shadows_ = shadows;
}

void Renderer::rooms_changed() {
    backend_->rooms_changed();
}

void Renderer::scene_loaded(Scene& scene) {
    views_dirty_ = true;
    backend_->scene_loaded(meshes_, scene.all_of<Room>(), scene.all_of<Portal>());
}

void Renderer::scene_unloading(Scene&) {
    // meshes_ is left alone, since renderers leave it one by one through remove_mesh().
    backend_->scene_unloading();
    cameras_.clear();
    lightings_.clear();
    views_dirty_ = true;
}

void Renderer::render(Scene& scene) {
    using clock = std::chrono::steady_clock;
    RenderFrame f;
    f.scene = &scene;
    f.camera = current_camera(scene);
    f.lighting = current_lighting(scene);
    f.meshes = &meshes_;
    f.particles = &particles_;
    f.ui = ui_;
    f.room_culling = room_culling_;
    f.scale_percent = adaptive_ ? adaptive_scale_.percent() : fixed_percent_;
    f.shadows = shadows_;
    backend_->draw(f);
    // The adaptive scale judges what the frame cost from the last swap to the end of this frame's drawing:
    // the game's own work and the drawing, without the wait for the display.
    if (adaptive_ && !backend_->is_null()) {
        // Drawing calls may only queue work, so without this wait the clock would miss the time
        // spent carrying it out.
        backend_->finish();
        auto done = clock::now();
        // The first frame has no earlier swap to measure from, so it is not judged.
        if (last_present_)
            adaptive_scale_.add_frame(
                std::chrono::duration<double, std::milli>(done - *last_present_).count(),
                std::chrono::duration<double>(done.time_since_epoch()).count(),
                f.camera && f.camera->cut_scene);
    }
    // Cleared with either backend, so particles added every frame do not pile up in a headless
    // run.
    particles_.clear();
    // At most one picture is taken per frame, so two times passed together are served by
    // successive frames. The read comes before present(), as a swap may leave the back buffer
    // undefined.
    if (screenshot_ && screenshots_taken_ < screenshot_at_.size() &&
        scene.time().time() >= screenshot_at_[screenshots_taken_]) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (backend_->read_pixels(w, h, rgba)) {
            std::filesystem::path file = *screenshot_;
            // With two times, shot.png becomes shot-1.png and shot-2.png.
            if (screenshot_at_.size() > 1)
                file.replace_filename(file.stem().string() + "-" + std::to_string(screenshots_taken_ + 1) +
                                      file.extension().string());
            ++screenshots_taken_;
            write_png(file, w, h, rgba);
            if (screenshots_taken_ == screenshot_at_.size())
                scene.app().quit();
        }
    }
    backend_->present();
    // Stamped after the swap so that the next frame's cost leaves out the wait for the display.
    last_present_ = clock::now();
}

}  // namespace pk
