#pragma once
// Installation of the input module into a run, with recording and replay of its input.

#include <filesystem>
#include <optional>

#include "platform/input/input_module.hpp"
#include "platform/input/input_provider.hpp"
#include "platform/input/input_snapshot.hpp"

namespace pk {

class Engine;

struct InputConfig {
    int screen_width = 1920;  // screen the positions refer to until the window reports its size
    int screen_height = 1080;
    std::optional<std::filesystem::path> record;  // write every frame's raw input here
    std::optional<std::filesystem::path> replay;  // feed a recording back instead of live input
    bool touch_controls_always = false;           // show the joystick and look area without a TouchControls
};

// Adds the InputModule to the run. Throws EngineError naming the file when the replay cannot be read
// (missing, garbled, cut short) or the recording cannot be created.
InputModule& install_input(Engine& engine, const InputConfig& config);

}  // namespace pk
