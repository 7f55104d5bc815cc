// The real gameplay and level-end scenes from data/: every level's attempt starts in them, and the
// autopilot plays mode 1 level 1 from the briefing to the level end by its walkthrough, through the same
// input and UI paths as a player.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "interaction/player.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/recording_audio.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input_module.hpp"
#include "platform/input/input_provider.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/widgets.hpp"
#include "teacher/path_follower.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using n_level_handeling::level_handeling;

// The game's own data, started at a level.
class SceneRun : public pk::test::GameDataRun {
public:
    const std::string& text(const std::string& path) { return at(path).get<pk::Text>()->text; }
};

struct LevelCase {
    int mode, level;
    std::string marker;
    std::string briefing;
};

const std::vector<LevelCase> k_levels = {
    {1, 1, "start_m1l1", "Find Mouse Trap And Place On The Teacher Table"},
    {1, 2, "start_m1l2", "Find Salt Shaker And Ruin Madam Breakfast By Mixing Salt In Bowl"},
    {1, 3, "start_m1l3", "Its Time For Horror Show.. Find Hammer And Brak Madam TV By Hammer"},
    {2, 1, "start_m2l1", "Find Hammer To Unlock Door, Pick Up Mam Dress And Run Away"},
    {2, 2, "start_m2l2", "Find Red Chilli Bottle And Mixed It In Mam Pizza"},
    {2, 3, "start_m2l3", "Find Oil Bottle And Drop Oil Out Of Madam Room"},
    {3, 1, "start_m3l1", "Find Pin From Ground And Place On Madam Sofa At Top"},
    {3, 2, "start_m3l2", "Free The Cat That Madam Has Lock Up"},
    {3, 3, "start_m3l3", "Its a Time To Ruin Miss Birthday. Blow Up Her Cake And Enjoy The Fireworks"},
    {3, 4, "start_m3l4", "To Teach Lesson Place A Spider On Madam Books"},
};

TEST(GamePlayScene, every_level_starts_at_its_marker_and_types_its_briefing) {
    for (const LevelCase& c : k_levels) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        SceneRun run;
        ASSERT_NO_THROW(run.start_level(c.mode, c.level));
        run.advance(1.0);

        // Part-way through the briefing: a prefix of it, typed into the panel's text.
        const std::string typed = run.text("/ui/briefing/card/instruction_text");
        ASSERT_FALSE(typed.empty());
        EXPECT_LT(typed.size(), c.briefing.size());
        EXPECT_EQ(c.briefing.substr(0, typed.size()), typed);
        EXPECT_TRUE(run.at("/ui/briefing").shown());
        EXPECT_FALSE(run.at("/ui/briefing/card/ok_btn").shown());

        // The player waits hidden at the level's start pose; the controls come with the hand-over.
        pk::SceneObject& player = run.at("/player");
        EXPECT_FALSE(player.shown());
        const pk::Vec3 marker = run.at("/house/markers/starts/" + c.marker).position();
        EXPECT_NEAR(player.position().x, marker.x, 1e-3);
        EXPECT_NEAR(player.position().z, marker.z, 1e-3);
        EXPECT_FALSE(run.at("/ui/controls").shown());
        // The first play's guides belong to level 1 alone.
        const bool guides = c.mode == 1 && c.level == 1;
        EXPECT_EQ(guides, run.at("/levels/guides/l1Arrow").shown());
        EXPECT_EQ(guides, run.at("/levels/guides/l1Star").shown());

        // The whole briefing, then its OK button.
        run.advance(0.06 * static_cast<double>(c.briefing.size()) + 1.5);
        EXPECT_EQ(c.briefing, run.text("/ui/briefing/card/instruction_text"));
        EXPECT_TRUE(run.at("/ui/briefing/card/ok_btn").shown());

        // Handed over, the play screen's badge names the level.
        level_handeling::Instance->ShowPlayer();
        run.frame();
        EXPECT_EQ("LEVEL " + std::to_string(c.mode) + "-" + std::to_string(c.level),
                  run.text("/ui/controls/map/label"));
    }
}

TEST(GamePlayScene, two_different_star_places_are_shown) {
    SceneRun run;
    run.start_level(1, 1);
    run.frame();
    int shown = 0;
    for (int i = 1; i <= 8; ++i)
        shown += run.at("/house/stars/star" + std::to_string(i)).shown();
    EXPECT_EQ(2, shown);
}

TEST(GamePlayScene, autopilot_plays_mode1_level1_to_the_level_end) {
    // The first play watches the 16 s intro; a later one skips it with the skip button.
    for (const bool seen_before : {false, true}) {
        SCOPED_TRACE(seen_before ? "intro seen before" : "first play");
        SceneRun run;
        if (seen_before)
            run.store().set(keys::Level1Skp, 1);
        run.start_level(1, 1);
        pk::Autopilot& pilot = run.install_autopilot();
        pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / "m1l1.json");

        // The walkthrough ends with the walk onto the exit point, where the final cut scene takes the
        // player away (and with it the autopilot's player); the cut scene ends the level 8 s later. The
        // budget is generous game time: the autopilot turns and replans far more than a person.
        bool reached = false;
        double briefing_closed = -1, handed_over = -1;
        for (int i = 0; i < 60 * 900 && !reached; ++i) {
            run.frame();
            reached = run.scene().name() == "level_end";
            if (reached)
                break;
            if (briefing_closed < 0 && !run.at("/ui/briefing").shown())
                briefing_closed = run.clock().time();
            if (handed_over < 0 && run.at("/player").shown())
                handed_over = run.clock().time();
            ASSERT_FALSE(pilot.failed()) << run.report_text();
        }
        ASSERT_TRUE(reached) << run.report_text();
        run.frame();

        ASSERT_GT(briefing_closed, 0);
        ASSERT_GT(handed_over, 0);
        if (seen_before)
            EXPECT_LT(handed_over - briefing_closed, 1.0);
        else
            EXPECT_NEAR(16.0, handed_over - briefing_closed, 0.1);

        EXPECT_TRUE(level_handeling::is_complete);
        EXPECT_EQ(100, run.store().get(keys::TotalCash));
        EXPECT_EQ(1, run.store().get(keys::HighestLevel));
        EXPECT_EQ(1, run.store().get(keys::Level1Skp));
        EXPECT_TRUE(run.at("/canvas/level_complete").shown());
        EXPECT_FALSE(run.at("/canvas/level_fail").shown());
        EXPECT_EQ("100", run.text("/canvas/level_complete/card/t_coin"));
        EXPECT_EQ("100", run.text("/canvas/wallet/t_totalCoins"));
    }
}

// Escape for one frame, through the same input path as the keyboard.
void press_escape(pk::QueuedInput& input, SceneRun& run) {
    pk::InputSnapshot s;
    s.press_key(pk::Key::escape);
    input.push(s);
    run.frame();
    run.frame();  // the press reaches its button's operation
}

// From the briefing's OK on, the intro cut scene can be paused like the play: by the pause button, and by
// Escape, which also closes the pause menu again. Before OK there is nothing to pause.
TEST(GamePlayScene, the_intro_cut_scene_pauses_by_button_and_escape_and_escape_resumes) {
    SceneRun run;
    run.start_level(1, 2);  // first play: a 27 s intro
    auto queued = std::make_unique<pk::QueuedInput>();
    pk::QueuedInput& input = *queued;
    run.scene().module<pk::InputModule>()->set_provider(std::move(queued));
    auto* ui = run.scene().module<pk::UiSystem>();
    auto* audio = run.scene().module<pk::AudioSystem>();

    run.advance(2.0);
    press_escape(input, run);
    EXPECT_FALSE(run.at("/ui/pause").shown()) << "paused during the briefing";
    EXPECT_FALSE(run.at("/ui/pause_button").shown());
    run.advance(0.06 * 70 + 1.5);
    ASSERT_TRUE(ui->press_button(run.at("/ui/briefing/card/ok_btn")));
    run.advance(2.0);
    ASSERT_TRUE(run.at("/cut_scenes/l2_cut_scene").shown());
    ASSERT_FALSE(run.at("/ui/controls").shown());

    press_escape(input, run);
    EXPECT_TRUE(run.at("/ui/pause").shown());
    EXPECT_EQ(run.clock().time_scale(), 0.000001);
    EXPECT_FLOAT_EQ(audio->listener_volume(), 0.0f);
    // The cut scene stands still: its end, 27 s after OK, does not come.
    run.advance(30.0);
    EXPECT_TRUE(run.at("/cut_scenes/l2_cut_scene").shown());
    EXPECT_FALSE(run.at("/player").shown());

    press_escape(input, run);
    EXPECT_FALSE(run.at("/ui/pause").shown());
    EXPECT_EQ(run.clock().time_scale(), 1.0);
    EXPECT_FLOAT_EQ(audio->listener_volume(), 1.0f);

    // The on-screen button pauses the cut scene as well, and the menu's resume ends the pause.
    ASSERT_TRUE(ui->press_button(run.at("/ui/pause_button/pause_btn")));
    run.frame();
    EXPECT_TRUE(run.at("/ui/pause").shown());
    ASSERT_TRUE(ui->press_button(run.at("/ui/pause/card/resume_btn")));
    run.frame();
    EXPECT_FALSE(run.at("/ui/pause").shown());

    // The cut scene runs on to the hand-over, where the pause button stays.
    run.advance(27.0);
    EXPECT_TRUE(run.at("/player").shown());
    EXPECT_TRUE(run.at("/ui/pause_button/pause_btn").shown());
}

// Mode 3 level 4 shows her birthday cake again, on the party room's table where level 3 put it.
TEST(GamePlayScene, the_birthday_cake_stands_on_its_table_from_the_hand_over_in_levels_3_and_4_of_mode_3) {
    for (const int level : {3, 4, 2}) {
        SCOPED_TRACE("mode 3 level " + std::to_string(level));
        SceneRun run;
        run.start_level(3, level);
        run.frame();
        pk::SceneObject& cake = run.at("/levels/shared/cake_onTable");
        EXPECT_FALSE(cake.shown());
        level_handeling::Instance->ShowPlayer();
        run.frame();
        EXPECT_EQ(cake.shown(), level != 2);
        const pk::Vec3 table = run.at("/house/spots/cake_table").position();
        EXPECT_NEAR(cake.position().x, table.x, 1e-3);
        EXPECT_NEAR(cake.position().y, table.y, 1e-3);
        EXPECT_NEAR(cake.position().z, table.z, 1e-3);
    }
}

// The chase music is the player's `detectMusic`: the chasing walker starts it, and the exit into the final
// cut scene stops it, so a chase cut short by the exit falls silent.
TEST(GamePlayScene, the_chase_music_is_the_players_detect_music_and_the_exit_stops_it) {
    SceneRun run;
    run.start_level(1, 2);
    run.frame();
    level_handeling::Instance->ShowPlayer();
    run.advance(3.0);  // she yawns, then walks
    auto* avatar = run.at("/player").get<Player>();
    ASSERT_NE(avatar->detectMusic, nullptr);
    const std::string music = avatar->detectMusic->object().name();
    auto count = [&](bool play) {
        size_t n = 0;
        for (const pk::AudioEvent& e : run.audio_record().events())
            n += e.object == music && e.play == play;
        return n;
    };
    ASSERT_EQ(count(true), 0u);
    pathFollower::is_player_detected = true;
    run.frame();
    EXPECT_EQ(count(true), 1u) << "the chase did not start the player's detect music";

    Player::is_saltMixed = true;
    avatar->commn();
    EXPECT_EQ(count(false), 1u) << "the exit did not stop it";
}

TEST(LevelEndScene, a_lost_attempt_shows_the_failure_panel_and_retry_loads_the_level_after_loading) {
    SceneRun run;
    run.store().set(keys::SelectMode, 1);
    run.store().set(keys::SelectLevel, 2);
    run.store().set(keys::TotalCash, 40);
    run.load("level_end");
    run.frame();
    EXPECT_FALSE(run.at("/canvas/level_complete").shown());
    EXPECT_TRUE(run.at("/canvas/level_fail").shown());
    EXPECT_EQ("40", run.text("/canvas/wallet/t_totalCoins"));
    EXPECT_EQ(40, run.store().get(keys::TotalCash));

    auto* ui = run.scene().module<pk::UiSystem>();
    ASSERT_TRUE(ui->press_button(run.at("/canvas/level_fail/card/retry_btn")));
    run.frame();
    EXPECT_TRUE(run.at("/canvas/loading").shown());
    run.advance(4.5);
    EXPECT_EQ("level_end", run.scene().name());
    run.advance(1.0);
    EXPECT_EQ("game_play", run.scene().name());
    EXPECT_EQ(2, run.store().get(keys::SelectLevel));
}

}  // namespace
