/*
 * Takes a level from its briefing into play and handles the pause menu. start shows the briefing,
 * and press_ok closes it and raises the shared flag level_handeling::is_time, the signal for the
 * level to begin. Pausing changes two settings that outlast this component's panels, the listener
 * volume and the time scale, so each way out of the pause (resume, retry and menu) has to put both
 * back to 1.
 */
#include "flow/play_ui.hpp"

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/time/game_clock.hpp"

namespace {

void show(pk::SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}

// Not 0: calls already scheduled stay pending and the level stands practically still.
constexpr double k_paused_time_scale = 0.000001;

}  // namespace

// Sets the volume of the listener, not of a single source, so it covers the level's sounds
// together; without an audio system nothing happens.
void playUI::set_volume(float v) {
    if (auto* audio = scene().module<pk::AudioSystem>())
        audio->set_listener_volume(v);
}

void playUI::start() {
    // The briefing is being typed from the first frame; level_handeling stops this sound when it is done.
    if (keyBoardtype)
        keyBoardtype->play();
    show(pause_panel, false);
    show(pause_button, false);
    show(instructional_panel, true);
}

void playUI::press_ok() {
    show(instructional_panel, false);
    show(pause_button, true);
    n_level_handeling::level_handeling::is_time = true;
    click_sound();
    set_volume(1);
}

void playUI::pause() {
    click_sound();
    set_volume(0);
    show(pause_panel, true);
    time().set_time_scale(k_paused_time_scale);
}

void playUI::resume() {
    click_sound();
    show(pause_panel, false);
    time().set_time_scale(1);
    set_volume(1);
}

// The scene load waits for the end of the frame, so the lines after it still run. Without them the
// reloaded level would start almost frozen and silent, as the pause left it.
void playUI::retry() {
    click_sound();
    loadCurrent();
    time().set_time_scale(1);
    set_volume(1);
}

void playUI::menu() {
    click_sound();
    scene().load_scene("main_menu");
    time().set_time_scale(1);
    set_volume(1);
}

void playUI::loadCurrent() {
    scene().load_scene("game_play");
}

// Any stored value other than 1 counts as sound off, and an unset click source is skipped.
void playUI::click_sound() {
    if (click && store().get(keys::Sound) == 1)
        click->play();
}

void playUI::register_type(pk::ComponentRegistry& r) {
    r.add<playUI>("playUI")
        .field("pause_panel", &playUI::pause_panel)
        .field("pause_button", &playUI::pause_button)
        .field("instructional_panel", &playUI::instructional_panel)
        .field("click", &playUI::click)
        .field("keyBoardtype", &playUI::keyBoardtype)
        .op("pause", &playUI::pause)
        .op("resume", &playUI::resume)
        .op("retry", &playUI::retry)
        .op("menu", &playUI::menu)
        .op("press_ok", &playUI::press_ok)
        .op("loadCurrent", &playUI::loadCurrent)
        .op("click_sound", &playUI::click_sound);
}
