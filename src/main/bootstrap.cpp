#include "main/bootstrap.hpp"

#include "ads/ads.hpp"
#include "flow/flow.hpp"
#include "interaction/interaction.hpp"
#include "platform/ads/ads_platform.hpp"
#include "platform/anim/anim.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/error.hpp"
#include "platform/core/settings.hpp"
#include "platform/input/input.hpp"
#include "platform/nav/nav.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/physics.hpp"
#include "platform/player/first_person.hpp"
#include "platform/scene/log_line.hpp"
#include "platform/ui/ui.hpp"
#include "teacher/l1_char_sit.hpp"

namespace pk {

void register_all_components(ComponentRegistry& registry) {
    LogLine::register_type(registry);
    register_physics_components(registry);
    register_nav_components(registry);
    register_anim_components(registry);
    register_audio_components(registry);
    register_ui_components(registry);
    FirstPersonController::register_type(registry);
    register_ads_components(registry);
    register_flow_components(registry);
    register_interaction_components(registry);
    l1_charSit::register_type(registry);
}

void install_services(Engine& engine, const BootConfig& config) {
    if (!config.settings) throw EngineError("install_services: no settings given");
    InputConfig input;
    input.screen_width = config.headless ? 1920 : config.width;
    input.screen_height = config.headless ? 1080 : config.height;
    input.record = config.record;
    input.replay = config.replay;
    install_input(engine, input);
    UiConfig ui;
    ui.screen_width = input.screen_width;
    ui.screen_height = input.screen_height;
    ui.draw = !config.headless;
    install_ui(engine, ui);
    install_audio(engine, config.headless);
    install_physics(engine);
    install_nav(engine);
    if (config.nav_cache) NavWorld::set_cache_dir(*config.nav_cache);
    install_anim(engine);
    install_ads(engine, ads_config_from(*config.settings, config.headless, config.seed));
}

}  // namespace pk
