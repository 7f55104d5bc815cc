#pragma once
// The play screen of "game_play": the instruction panel whose OK button lets the level begin, and the
// pause menu with resume, retry and main menu.

#include "platform/scene/component.hpp"

namespace pk {
class AudioSource;
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class playUI : public pk::Component {
public:
    pk::SceneObject* pause_panel = nullptr;
    // The pause button's canvas: shown from OK on, through the intro cut scene and the play.
    pk::SceneObject* pause_button = nullptr;
    pk::SceneObject* instructional_panel = nullptr;
    pk::AudioSource* click = nullptr;
    pk::AudioSource* keyBoardtype = nullptr;

    void start() override;

    // Pauses the level: silent, pause panel shown, game time all but stopped.
    void pause();
    // Back to the level at full speed and volume.
    void resume();
    // Restarts the level from its briefing.
    void retry();
    // Leaves the level for the main menu.
    void menu();
    // The OK button of the instruction panel: the intro cut scene starts on the next frame.
    void press_ok();
    // Loads "game_play" again.
    void loadCurrent();
    // Plays the click when the player has sound on.
    void click_sound();

    // Registers "playUI" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);

private:
    void set_volume(float v);
};
