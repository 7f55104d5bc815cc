#pragma once
// Registration of the widget components and installation of the user interface into a run.

#include "platform/ui/ui_system.hpp"
#include "platform/ui/widgets.hpp"

namespace pk {

class ComponentRegistry;
class Engine;

struct UiConfig {
    int screen_width = 1920;  // used for layout when no input module reports the screen (headless)
    int screen_height = 1080;
    bool draw = true;        // build a draw list every frame
    bool load_fonts = true;  // read the font files at installation, so a missing one fails at once
};

// Registers Canvas, Text, Image, Button, ProgressBar and the on-screen controls (TouchControls).
void register_ui_components(ComponentRegistry& registry);
// Adds the UiSystem module to the run; throws EngineError naming a missing font file when `load_fonts`.
UiSystem& install_ui(Engine& engine, const UiConfig& config);

}  // namespace pk
