/*
 * Builds a run in two steps: one function fills the component registry, the other installs the
 * services on the engine and then wires them to each other. Settings from the boot configuration
 * are first copied into the render, input and UI configurations, and each install call takes its
 * share. Once the modules exist, the engine's module list is searched for those that need direct
 * links, and a final glue module receives the pointers found. A module that is absent leaves its
 * pointer null, and the wiring that depends on it is skipped.
 */
#include "main/bootstrap.hpp"

#include "ads/ads.hpp"
#include "flow/flow.hpp"
#include "flow/menus.hpp"
#include "interaction/interaction.hpp"
#include "interaction/sight/madam_raycast.hpp"
#include "main/frame_glue.hpp"
#include "platform/ads/ad_card_view.hpp"
#include "platform/ads/ads_platform.hpp"
#include "platform/ambience/ambience.hpp"
#include "platform/anim/anim.hpp"
#include "platform/anim/anim_system.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/link_settings.hpp"
#include "platform/core/log_line.hpp"
#include "platform/core/settings.hpp"
#include "platform/input/input.hpp"
#include "platform/nav/nav.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/physics.hpp"
#include "platform/player/first_person.hpp"
#include "platform/prefs/captions.hpp"
#include "platform/prefs/player_settings.hpp"
#include "platform/render/render.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/window.hpp"
#include "platform/ui/button_shortcut.hpp"
#include "platform/ui/ui.hpp"
#include "rewards/rewards.hpp"
#include "teacher/teacher.hpp"

namespace pk {

void register_all_components(ComponentRegistry& registry) {
    LogLine::register_type(registry);
    register_physics_components(registry);
    register_nav_components(registry);
    register_anim_components(registry);
    register_audio_components(registry);
    register_ui_components(registry);
    register_render_components(registry);
    ButtonShortcut::register_type(registry);
    FirstPersonController::register_type(registry);
    CaptionStrip::register_type(registry);
    register_ads_components(registry);
    AdCardView::register_type(registry);
    register_menu_components(registry);
    register_rewards_components(registry);
    register_flow_components(registry);
    register_interaction_components(registry);
    register_teacher_components(registry);
    madam_raycast::register_type(registry);
}

void install_services(Engine& engine, const BootConfig& config) {
    // Checked before anything is installed, so a missing settings object leaves the engine
    // untouched; the ads and web links below dereference it unconditionally.
    if (!config.settings)
        throw EngineError("install_services: no settings given");
    // The window comes first: its input hook pumps the platform's events that the input module reads.
    RenderConfig render;
    render.headless = config.headless;
    render.vsync = config.vsync;
    render.width = config.width;
    render.height = config.height;
    render.screenshot = config.screenshot;
    render.screenshot_at = config.screenshot_at;
    install_renderer(engine, render);
    InputConfig input;
    // Headless runs ignore the configured window size: 1280x720 in the config still gives
    // 1920x1080 here. The UI takes the same numbers below, so pointer positions and layout share
    // one coordinate space.
    input.screen_width = config.headless ? 1920 : config.width;
    input.screen_height = config.headless ? 1080 : config.height;
    input.record = config.record;
    input.replay = config.replay;
    InputModule& in = install_input(engine, input);
    UiConfig ui_config;
    ui_config.screen_width = input.screen_width;
    ui_config.screen_height = input.screen_height;
    ui_config.draw = !config.headless;
    UiSystem& ui = install_ui(engine, ui_config);
    install_audio(engine, config.headless);
    install_player_settings(engine, engine.scenes().data_dir() / "captions.json");
    install_ambience(engine, engine.scenes().data_dir() / "ambience.json");
    install_physics(engine);
    install_nav(engine);
    if (config.nav_cache)
        NavWorld::set_cache_dir(*config.nav_cache);
    install_anim(engine);
    install_ads(engine, ads_config_from(*config.settings, config.headless, config.seed));
    engine.app().set_links(web_links_from(*config.settings));

    Window* window = nullptr;
    Renderer* renderer = nullptr;
    AnimSystem* anim = nullptr;
    AudioSystem* audio = nullptr;
    // The modules are told apart by dynamic type, since the install calls for them hand back no
    // pointer here. If two modules matched one type, the later would win.
    for (auto* m : engine.context().modules) {
        if (auto* a = dynamic_cast<AudioSystem*>(m))
            audio = a;
        if (auto* w = dynamic_cast<Window*>(m))
            window = w;
        if (auto* r = dynamic_cast<Renderer*>(m))
            renderer = r;
        if (auto* a = dynamic_cast<AnimSystem*>(m))
            anim = a;
    }
    if (window) {
        // The capture refers to the input module itself, not to a local of this function, so it
        // stays valid after the return for as long as that module lives.
        window->add_event_listener([&in](const void* e) { in.handle_sdl_event(e); });
        // Game pads are an extra: without them the game plays with the keyboard, mouse and touch.
        if (std::string why; !in.open_game_pads(why))
            engine.log().warning("no game pads: " + why);
        // The size the window really got replaces the requested one in both input and UI, which
        // must agree for taps to land on what is drawn.
        PixelSize size = window->window_size();
        in.set_screen_size(size.width, size.height);
        ui.set_screen_size(size.width, size.height);
    }
    // The renderer is given the address of the UI's own draw list, so the UI must outlive the
    // renderer's use of it.
    if (renderer)
        renderer->set_ui(&ui.draw_list());
    // Comes after the search so that the pointers are settled; some may be null, which the glue
    // checks for.
    engine.add_module(std::make_unique<FrameGlue>(window, &ui, renderer, anim, audio));
}

}  // namespace pk
