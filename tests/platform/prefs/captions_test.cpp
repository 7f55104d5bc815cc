#include "platform/prefs/captions.hpp"

#include <gtest/gtest.h>

#include <fstream>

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
                          Case{R"({"dor": "[door]"})", "\"dor\" is not a sound clip of the game"}}) {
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

}  // namespace
}  // namespace pk::test
