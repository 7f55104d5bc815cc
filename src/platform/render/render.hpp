#pragma once
// Putting the window and the renderer into a run: the component types they draw (MeshRenderer, Camera,
// Lighting) and the choice between a real window with OpenGL and the null renderer of headless runs.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pk {

class ComponentRegistry;
class Engine;

struct RenderConfig {
    bool headless = true;  // no window, nothing drawn (the null renderer)
    bool vsync = true;     // wait for the display between frames
    int width = 1280;      // window size in screen pixels (landscape)
    int height = 720;
    // PNG written from the first frame at each of screenshot_at (game seconds; none: the first frame); with
    // more than one time, FILE-1.png, FILE-2.png, ...
    std::optional<std::filesystem::path> screenshot;
    std::vector<double> screenshot_at;
    bool force_gles = false;  // skip the desktop 3.3 core context and ask for OpenGL ES 3.0 straight away
    std::string title = "Prankster";
};

// Registers MeshRenderer, Camera and Lighting.
void register_render_components(ComponentRegistry& registry);
// Adds the window module and the OpenGL renderer, or the null renderer when headless; throws EngineError when
// the window cannot be opened or when a screenshot is asked of a headless run.
void install_renderer(Engine& engine, const RenderConfig& config);

}  // namespace pk
