/*
 * Runs the main menu by switching panels on and off: start puts up the loading screen and begins
 * the loading routine, which brings in the menu once its waits are over, and from then on the
 * registered operations swap panels as buttons are pressed. Sound lives in three places that must
 * agree: the stored Sound value, the pair of switch buttons and the music's volume. The two switch
 * operations change all of them together, while start derives the buttons from the store and
 * click_sound reads the store again for each click.
 */
#include "flow/main_ui.hpp"

#include "flow/keys/keys.hpp"
#include "platform/app/app_services.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/time/game_clock.hpp"

namespace {
// A panel field that is left unset is skipped, so callers can switch panels without checking each
// pointer.
void show(pk::SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}
}  // namespace

void main_UI::start() {
    store().set(keys::ControlSelect, 1);
    // The play screen's pause sets a time scale close to 0; setting 1 here gives the menu normal
    // speed whatever ran before it.
    time().set_time_scale(1);
    show(main_menu_panel, false);
    show(loading_panel, true);
    // The switch shows what "Sound" holds; the music's volume is left as the scene sets it.
    const bool sound = store().get(keys::Sound) == 1;
    show(sound_on, sound);
    show(soundOff, !sound);
    begin(loading());
}

// A coroutine: begin() starts it and the waits add up, so it resumes at 1, 3 and finally 6
// seconds. The panels change only after the last wait, all in the same resume, so no frame falls
// between the menu appearing and the loading screen going.
pk::Routine main_UI::loading() {
    for (double step : k_loading_steps)
        co_await pk::wait(step);
    show(daily_reward_landscape, true);
    show(main_menu_panel, true);
    show(loading_panel, false);
}

void main_UI::click_sound() {
    if (store().get(keys::Sound) == 1 && click)
        click->play();
}

void main_UI::play() {
    click_sound();
    show(main_menu_panel, false);
    show(mode_Selection, true);
}

// Closes the exit question as well, so that the two panels are not open together.
void main_UI::show_setting() {
    show(setting_panel, true);
    show(exit_panel, false);
}

void main_UI::hide_setting() {
    show(setting_panel, false);
    show(exit_panel, false);
}

// Looks the music object up by name on each call; without that object, or without an audio source
// on it, the volume is left alone.
void main_UI::set_music_volume(float volume) {
    pk::SceneObject* music = scene().find(k_music_object);
    if (auto* source = music ? music->get<pk::AudioSource>() : nullptr)
        source->set_volume(volume);
}

// The music is muted through its volume, not stopped. Storing 0 also silences click_sound and
// makes the next start show the soundOff button.
void main_UI::sound_on_func() {
    set_music_volume(0);
    show(soundOff, true);
    show(sound_on, false);
    store().set(keys::Sound, 0);
}

void main_UI::sound_off_func() {
    set_music_volume(1);
    show(soundOff, false);
    show(sound_on, true);
    store().set(keys::Sound, 1);
}

void main_UI::exit() {
    show(exit_panel, true);
    click_sound();
}

void main_UI::yes() {
    app().quit();
}

void main_UI::no() {
    show(exit_panel, false);
    click_sound();
}

void main_UI::show_watch_video_popUp() {
    show(watch_video_panel, true);
}

void main_UI::hide_watch_video() {
    show(watch_video_panel, false);
}

void main_UI::show_daily_reward() {
    show(daily_reward, true);
}

void main_UI::open(const std::string& url) {
    // A run set up without the settings has no address to open.
    if (!url.empty())
        app().open_url(url);
}

void main_UI::rate_us() {
    click_sound();
    open(app().links().store_page);
}

void main_UI::more_game() {
    open(app().links().developer_page);
}

void main_UI::show_GameAds() {
    open(app().links().other_game);
}

void main_UI::privacy_policy() {
    open(app().links().privacy_policy);
}

void main_UI::register_type(pk::ComponentRegistry& r) {
    r.add<main_UI>("main_UI")
        .field("loading_panel", &main_UI::loading_panel)
        .field("main_menu_panel", &main_UI::main_menu_panel)
        .field("exit_panel", &main_UI::exit_panel)
        .field("setting_panel", &main_UI::setting_panel)
        .field("mode_Selection", &main_UI::mode_Selection)
        .field("level_Selection", &main_UI::level_Selection)
        .field("watch_video_panel", &main_UI::watch_video_panel)
        .field("daily_reward", &main_UI::daily_reward)
        .field("daily_reward_landscape", &main_UI::daily_reward_landscape)
        .field("sound_on", &main_UI::sound_on)
        .field("soundOff", &main_UI::soundOff)
        .field("click", &main_UI::click)
        .op("play", &main_UI::play)
        .op("show_setting", &main_UI::show_setting)
        .op("hide_setting", &main_UI::hide_setting)
        .op("sound_on_func", &main_UI::sound_on_func)
        .op("sound_off_func", &main_UI::sound_off_func)
        .op("exit", &main_UI::exit)
        .op("yes", &main_UI::yes)
        .op("no", &main_UI::no)
        .op("show_watch_video_popUp", &main_UI::show_watch_video_popUp)
        .op("hide_watch_video", &main_UI::hide_watch_video)
        .op("show_daily_reward", &main_UI::show_daily_reward)
        .op("rate_us", &main_UI::rate_us)
        .op("more_game", &main_UI::more_game)
        .op("show_GameAds", &main_UI::show_GameAds)
        .op("privacy_policy", &main_UI::privacy_policy)
        .op("click_sound", &main_UI::click_sound);
}
