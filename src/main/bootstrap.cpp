#include "main/bootstrap.hpp"

#include "platform/core/engine.hpp"
#include "platform/scene/log_line.hpp"

namespace pk {

void register_all_components(ComponentRegistry& registry) {
    LogLine::register_type(registry);
}

void install_services(Engine& /*engine*/, const BootConfig& /*config*/) {}

}  // namespace pk
