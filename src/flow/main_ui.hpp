#pragma once
// The main menu of "main_menu": a loading screen on arrival, then the menu with play, settings and the
// sound switch, the exit confirmation, the watch-video and daily-reward windows and the store links.

#include <string>

#include "platform/scene/component.hpp"

namespace pk {
class AudioSource;
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class main_UI : public pk::Component {
public:
    // The scene object whose audio source plays the background music.
    static constexpr const char* k_music_object = "bg_music";
    // The loading screen's three steps (6 s in all).
    static constexpr double k_loading_steps[3] = {1, 2, 3};

    pk::SceneObject* loading_panel = nullptr;
    pk::SceneObject* main_menu_panel = nullptr;
    pk::SceneObject* exit_panel = nullptr;
    pk::SceneObject* setting_panel = nullptr;
    pk::SceneObject* mode_Selection = nullptr;
    pk::SceneObject* level_Selection = nullptr;
    pk::SceneObject* watch_video_panel = nullptr;
    pk::SceneObject* daily_reward = nullptr;
    pk::SceneObject* daily_reward_landscape = nullptr;
    pk::SceneObject* sound_on = nullptr;
    pk::SceneObject* soundOff = nullptr;
    pk::AudioSource* click = nullptr;

    void start() override;

    void play();
    void show_setting();
    void hide_setting();
    // The button shown while sound is on: turns it off.
    void sound_on_func();
    // The button shown while sound is off: turns it on.
    void sound_off_func();
    void exit();
    // Quits the game.
    void yes();
    void no();
    void show_watch_video_popUp();
    void hide_watch_video();
    void show_daily_reward();
    // The four links open the addresses of the settings (AppServices::links).
    void rate_us();
    void more_game();
    void show_GameAds();
    void privacy_policy();
    // Plays the click when "Sound" is on.
    void click_sound();

    // Registers "main_UI" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);

private:
    pk::Routine loading();
    void set_music_volume(float volume);
    void open(const std::string& url);
};
