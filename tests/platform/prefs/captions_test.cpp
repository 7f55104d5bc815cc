#include "platform/prefs/captions.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/audio_source.hpp"
#include "platform/base/error.hpp"
#include "platform/prefs/player_settings.hpp"
#include "platform/time/game_clock.hpp"
#include "platform/ui/widgets.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

std::filesystem::path write_table(const std::string& name, const std::string& json) {
    auto p = std::filesystem::path(testing::TempDir()) / name;
    std::ofstream(p) << json;
    return p;
}

TEST(Captions, the_games_table_names_only_real_clips) {
    auto table = Captions::read_table(game_data_dir() / "captions.json");
    EXPECT_EQ(table.at("door").text, "[door creaks]");
    EXPECT_EQ(table.at("yawn").text, "[teacher yawns]");
    EXPECT_EQ(table.at("chase_alarm").text, "[alarm]");
    // Her steps: only those heard from a place (not his own), one line in six seconds at most.
    EXPECT_EQ(table.at("footstep").text, "[footsteps]");
    EXPECT_TRUE(table.at("footstep").placed_only);
    EXPECT_GT(table.at("footstep").every, 3.0);
    EXPECT_EQ(table.at("door_shut").text, "[door shuts]");
}

TEST(Captions, a_broken_table_is_refused_naming_the_file_and_the_entry) {
    struct Case {
        const char* json;
        const char* message;
    };
    for (const Case& c : {Case{"[1, 2]", "expected one JSON object of clip name to caption"},
                          Case{"{\"door\": ", "expected one JSON object"},
                          Case{R"({"door": 3})", "caption of \"door\" must be a non-empty text"},
                          Case{R"({"door": ""})", "caption of \"door\" must be a non-empty text"},
                          Case{R"({"dor": "[door]"})", "\"dor\" is not a sound clip of the game"},
                          Case{R"({"door": {"txt": "[door]"}})", "caption of \"door\": unknown key \"txt\""},
                          Case{R"({"door": {"every": 2}})", "caption of \"door\" must be a non-empty text"},
                          Case{R"({"door": {"text": "[door]", "every": -1}})",
                               "caption of \"door\": every must be a number of seconds, 0 or more"},
                          Case{R"({"door": {"text": "[door]", "placed_only": 1}})",
                               "caption of \"door\": placed_only must be true or false"}}) {
        auto file = write_table("captions_bad.json", c.json);
        try {
            Captions::read_table(file);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string() + ": " + c.message), std::string::npos)
                << e.what();
        }
    }
    EXPECT_THROW(Captions::read_table("/no/such/captions.json"), EngineError);
}

struct SideCase {
    Vec3 from;
    const char* shown;
};

class CaptionSide : public ::testing::TestWithParam<SideCase> {};

TEST_P(CaptionSide, positional_sounds_say_which_side_they_come_from) {
    // A listener at the origin looking along +z; +x is to the right.
    EXPECT_EQ(Captions::with_side("[door creaks]", {0, 1, 0}, {0, 0, 1}, GetParam().from), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Around, CaptionSide,
                         ::testing::Values(SideCase{{0, 1, 5}, "[door creaks]"},     // ahead
                                           SideCase{{1, 3, 5}, "[door creaks]"},     // ahead, a floor up
                                           SideCase{{5, 1, 0}, "[door creaks] >"},   // right
                                           SideCase{{4, 1, -4}, "[door creaks] >"},  // behind, right
                                           SideCase{{-5, 1, 1}, "< [door creaks]"},  // left
                                           SideCase{{0, 1, -5}, "< [door creaks]"}   // right behind: a side
                                           ));

TEST(Captions, lines_show_while_on_refresh_instead_of_stacking_and_run_out_in_real_time) {
    GameRun run;
    run.load_text("t", R"({"objects": [{"name": "c", "components": [{"type": "Canvas"}], "children": [
        {"name": "strip", "components": [{"type": "Text", "size": [1000, 170]}, {"type": "CaptionStrip"}]}]}]})");
    auto& captions = *run.scene().module<Captions>();
    auto& settings = *run.scene().module<PlayerSettings>();
    captions.set_table({{"door", {"[door creaks]"}}, {"yawn", {"[teacher yawns]"}}});
    Text& strip = *run.object("strip").get<Text>();

    captions.heard(run.scene(), "door");
    run.frame();
    EXPECT_EQ(strip.text, "");  // captions are off until the player turns them on
    settings.set(PlayerSettings::captions, 1);
    captions.heard(run.scene(), "door");
    captions.heard(run.scene(), "click");  // no caption for it
    run.frame();
    EXPECT_EQ(strip.text, "[door creaks]");
    run.clock().set_time_scale(0.000001);  // paused: the line still goes in three real seconds
    run.advance(1.5);
    captions.heard(run.scene(), "yawn");
    captions.heard(run.scene(), "door");  // again: moves to the end, its time starts over
    run.frame();
    EXPECT_EQ(strip.text, "[teacher yawns]\n[door creaks]");
    run.advance(2.0);
    EXPECT_EQ(strip.text, "[teacher yawns]\n[door creaks]");
    run.advance(1.2);
    EXPECT_EQ(strip.text, "");
    settings.set(PlayerSettings::captions, 0);
    captions.heard(run.scene(), "yawn");
    run.frame();
    EXPECT_EQ(strip.text, "");
}

// The ears look along +z from the origin; her steps and a door are heard from where they are.
const char* k_placed_scene = R"({"objects": [
    {"name": "eyes", "transform": {"position": [0, 1.6, 0]}, "components": [{"type": "Camera"}]},
    {"name": "his_steps", "components": [{"type": "AudioSource", "clip": "footstep"}]},
    {"name": "her_steps", "transform": {"position": [-6, 1, 1]},
     "components": [{"type": "AudioSource", "clip": "footstep", "spatial": true}]},
    {"name": "door", "components": [{"type": "AudioSource", "clip": "door"}]},
    {"name": "c", "components": [{"type": "Canvas"}], "children": [
        {"name": "strip", "components": [{"type": "Text", "size": [1000, 170]}, {"type": "CaptionStrip"}]}]}]})";

TEST(Captions, a_placed_sound_shows_its_side_and_her_steps_show_now_and_then_not_his) {
    GameRun run;
    run.load_text("t", k_placed_scene);
    auto& captions = *run.scene().module<Captions>();
    captions.set_table({{"door", {"[door creaks]"}}, {"footstep", {"[footsteps]", true, 6}}});
    run.scene().module<PlayerSettings>()->set(PlayerSettings::captions, 1);
    run.frame();
    Text& strip = *run.object("strip").get<Text>();
    auto play = [&](const char* name) { run.object(name).get<AudioSource>()->play(); };

    play("his_steps");  // his own steps have no place: no line
    run.frame();
    EXPECT_EQ(strip.text, "");
    play("her_steps");
    run.frame();
    EXPECT_EQ(strip.text, "< [footsteps]");
    // She keeps walking and comes round to his right: no new line for every step.
    run.object("her_steps").set_position({6, 1, 1});
    for (int i = 0; i < 8; ++i) {
        play("her_steps");
        run.advance(0.5);
    }
    EXPECT_EQ(strip.text, "");  // the first line ran out; the steps since came too soon for another
    run.advance(2.5);
    play("her_steps");
    run.frame();
    EXPECT_EQ(strip.text, "[footsteps] >");
    // A door played at its place on the left, and the same source played from nowhere.
    PlayOptions at_door;
    at_door.at = Vec3{-4, 1, 0.5f};
    run.object("door").get<AudioSource>()->play(at_door);
    run.frame();
    EXPECT_EQ(strip.text, "[footsteps] >\n< [door creaks]");
    run.object("door").get<AudioSource>()->play();
    run.frame();
    EXPECT_EQ(strip.text, "[footsteps] >\n< [door creaks]\n[door creaks]");
}

}  // namespace
}  // namespace pk::test
