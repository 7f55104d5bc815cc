#include "platform/input/input.hpp"

#include <memory>

#include "platform/core/engine.hpp"

namespace pk {

InputModule& install_input(Engine& engine, const InputConfig& config) {
    // Read the replay and open the recording before the module joins the run, so a bad file leaves the
    // run as it was.
    std::unique_ptr<ReplayInput> replay;
    if (config.replay)
        replay = std::make_unique<ReplayInput>(*config.replay);
    auto module = std::make_unique<InputModule>(config.screen_width, config.screen_height);
    if (config.record)
        module->record_to(*config.record);
    if (replay)
        module->set_provider(std::move(replay));
    module->set_touch_controls_always(config.touch_controls_always);
    return engine.add_module(std::move(module));
}

}  // namespace pk
