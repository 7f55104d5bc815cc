/*
 * Connects rendering to the engine in two steps: one gives the component types and their fields
 * names in a registry, the other turns a config into engine modules. A headless run gets a
 * renderer on a null backend and no window. A windowed run creates the window, makes the GL
 * backend from it, then adds the window and the renderer as modules in that order. Settings
 * refused here throw before any module is added.
 */
#include "platform/render/render.hpp"

#include <memory>

#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/components.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/window.hpp"

namespace pk {

void register_render_components(ComponentRegistry& registry) {
    // A registered name can differ from its member: `static` is a C++ keyword, so the member
    // behind it is is_static.
    registry.add<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("radius", &MeshRenderer::radius)
        .field("height", &MeshRenderer::height)
        .field("offset", &MeshRenderer::offset)
        .field("color", &MeshRenderer::color)
        .field("emissive", &MeshRenderer::emissive)
        .field("pattern", &MeshRenderer::pattern)
        .field("pattern_scale", &MeshRenderer::pattern_scale)
        .field("static", &MeshRenderer::is_static);
    registry.add<Camera>("Camera")
        .field("fov", &Camera::fov)
        .field("near", &Camera::near_clip)
        .field("far", &Camera::far_clip)
        .field("priority", &Camera::priority)
        .field("cut_scene", &Camera::cut_scene);
    registry.add<Lighting>("Lighting")
        .field("sun_direction", &Lighting::sun_direction)
        .field("sun_color", &Lighting::sun_color)
        .field("sky_color", &Lighting::sky_color)
        .field("ground_color", &Lighting::ground_color)
        .field("ambient", &Lighting::ambient)
        .field("shadows", &Lighting::shadows)
        .field("shadow_distance", &Lighting::shadow_distance);
    registry.add<Room>("Room").field("size", &Room::size);
    registry.add<Portal>("Portal")
        .field("size", &Portal::size)
        .field("rooms", &Portal::rooms)
        .field("blockers", &Portal::blockers);
}

void install_renderer(Engine& engine, const RenderConfig& config) {
    // Handled ahead of the size check, so a headless run accepts any width and height, even 0x0.
    if (config.headless) {
        if (config.screenshot)
            throw EngineError("a screenshot (" + config.screenshot->string() +
                              ") needs a window: it cannot be taken in a headless run");
        engine.add_module(std::make_unique<Renderer>(make_null_backend()));
        return;
    }
    if (config.width <= 0 || config.height <= 0)
        throw EngineError("window size " + std::to_string(config.width) + "x" +
                          std::to_string(config.height) + " is not a size");
    WindowConfig wc;
    wc.title = config.title;
    wc.width = config.width;
    wc.height = config.height;
    wc.vsync = config.vsync;
    wc.force_gles = config.force_gles;
    auto window = std::make_unique<Window>(wc);
    // Has to come before the window is moved into the engine, which leaves `window` null. The move
    // changes the owner and not the Window's address.
    auto backend = make_gl_backend(*window);
    // The window goes first: its input stage pumps the events every other module reads that frame.
    Window& w = engine.add_module(std::move(window));
    (void)w;
    auto& renderer = engine.add_module(std::make_unique<Renderer>(std::move(backend)));
    // An empty list of times becomes the single time 0.0, so a path alone still requests a
    // picture; {1.5, 3.0} is passed on as given. Without a path the times are ignored.
    if (config.screenshot)
        renderer.request_screenshots(*config.screenshot, config.screenshot_at.empty()
                                                             ? std::vector<double>{0.0}
                                                             : config.screenshot_at);
}

}  // namespace pk
