// The captions on the real play screen: the strip is part of the play UI and shows a sound's words, on the
// screen, once the player turns captions on (the layout test keeps it clear of the other widgets).

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/prefs/player_settings.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/widgets.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

TEST(CaptionsScene, the_play_screen_shows_a_sounds_caption_once_captions_are_on) {
    pk::test::GameDataRun run;
    run.start_level(1, 1);
    run.frame();
    pk::SceneObject& strip = run.at("/ui/captions/captions");
    auto* text = strip.get<pk::Text>();
    ASSERT_NE(text, nullptr);
    auto* door = run.at("/sounds/doorClose").get<pk::AudioSource>();
    ASSERT_NE(door, nullptr);

    door->play();
    run.frame();
    EXPECT_EQ(text->text, "") << "captions are off until the player turns them on";

    run.scene().module<pk::PlayerSettings>()->set(pk::PlayerSettings::captions, 1);
    door->play();
    run.frame();
    EXPECT_NE(text->text.find("[door creaks]"), std::string::npos) << text->text;
    ASSERT_TRUE(strip.shown());
    auto* ui = run.scene().module<pk::UiSystem>();
    const auto rect = ui->rect_of(*text);
    ASSERT_TRUE(rect.has_value());
    const pk::UiVec2 screen = ui->screen_size(run.scene());
    EXPECT_GE(rect->x, 0);
    EXPECT_LE(rect->x + rect->w, screen.x);
    EXPECT_LE(rect->y + rect->h, screen.y);
}

}  // namespace
