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
#include "platform/core/engine.hpp"
#include "platform/input/input_module.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/widgets.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using n_level_handeling::level_handeling;

// The game's own data, started at a level.
class SceneRun : public pk::test::GameDataRun {
public:
    // Picks the level and loads the gameplay scene.
    void start_level(int mode, int level) {
        store().set(keys::SelectMode, mode);
        store().set(keys::SelectLevel, level);
        load("game_play");
    }

    pk::SceneObject& at(const std::string& path) {
        pk::SceneObject* o = scene().find_path(path);
        if (!o)
            throw std::runtime_error("no object at " + path);
        return *o;
    }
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
