// The bearings the play screen gives in the real gameplay scene: the first-play card of mode 1 level 1, the
// glow on the thing under the crosshair, and the exit beacon that shows the way out once the prank is done.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/first_play_card.hpp"
#include "flow/keys/keys.hpp"
#include "interaction/camera_raycast.hpp"
#include "interaction/door_control.hpp"
#include "interaction/item_glow.hpp"
#include "interaction/player.hpp"
#include "platform/core/engine.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"
#include "rewards/level_hint.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using n_level_handeling::level_handeling;

class BearingsRun : public pk::test::GameDataRun {
public:
    // Loads the level and hands it over to the player (as the end of its intro does).
    void hand_over(int mode, int level) {
        start_level(mode, level);
        frame();
        level_handeling::Instance->ShowPlayer();
        frame();
    }
};

TEST(BearingsScene, the_first_play_card_greets_only_the_first_play_of_level_1) {
    struct Case {
        int mode, level;
        int level1_skip;
        bool card;
    };
    for (const Case c :
         {Case{1, 1, 0, true}, Case{1, 1, 1, false}, Case{1, 2, 0, false}, Case{2, 1, 0, false}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level) + " Level1Skp " +
                     std::to_string(c.level1_skip));
        BearingsRun run;
        run.store().set(keys::Level1Skp, c.level1_skip);
        run.start_level(c.mode, c.level);
        run.advance(1.0);
        EXPECT_FALSE(run.at("/ui/first_play/card").shown()) << "before the hand-over";
        level_handeling::Instance->ShowPlayer();
        run.frame();
        run.frame();
        EXPECT_EQ(c.card, run.at("/ui/first_play/card").shown());
        if (!c.card)
            continue;
        // The hand-over has written the key meanwhile; the card stays until its button.
        EXPECT_EQ(1, run.store().get(keys::Level1Skp));
        run.advance(2.0);
        EXPECT_TRUE(run.at("/ui/first_play/card").shown());
        run.scene().all_of<first_play_card>().front()->close_card();
        run.advance(0.5);
        EXPECT_FALSE(run.at("/ui/first_play/card").shown());
    }
}

TEST(BearingsScene, the_exit_beacon_shows_once_the_prank_is_done_and_never_in_a_cut_scene) {
    BearingsRun run;
    run.hand_over(1, 2);
    run.advance(1.0);
    pk::SceneObject& beacon = run.at("/levels/guides/exit_beacon");
    EXPECT_FALSE(beacon.shown());
    Player::is_saltMixed = true;
    run.frame();
    EXPECT_TRUE(beacon.shown());
    // Beside the exit zone, where one walks out of the front door.
    const pk::Vec3 exit = run.at("/house/zones/exit_point").position();
    EXPECT_LT(std::hypot(beacon.position().x - exit.x, beacon.position().z - exit.z), 0.01f);
    // The final cut scene hides it with the other guides.
    run.at("/cut_scenes/l2_finalCutScene").set_shown(true);
    run.frame();
    EXPECT_FALSE(beacon.shown());
    EXPECT_TRUE(beacon.shown_self());
}

// Plays mode 1 level 1's walkthrough until the trap is in reach under the crosshair, then on to its pick-up.
TEST(BearingsScene, the_trap_glows_while_the_crosshair_is_on_it) {
    BearingsRun run;
    run.start_level(1, 1);
    pk::Autopilot& pilot = run.install_autopilot();
    pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / "m1l1.json");
    pk::SceneObject& trap = run.at("/levels/level_m1l1/mouse_trap");
    auto glow_of = [&] {
        float most = 0;
        for (pk::MeshRenderer* m : run.scene().all_of<pk::MeshRenderer>())
            for (const pk::SceneObject* p = &m->object(); p; p = p->parent())
                if (p == &trap) {
                    most = std::max(most, m->emissive.x + m->emissive.y + m->emissive.z);
                    break;
                }
        return most;
    };
    const float resting = glow_of();
    item_glow* glow = nullptr;
    bool lit = false;
    for (int i = 0; i < 60 * 200 && !DoorControl::is_mouse_trap_pick; ++i) {
        run.frame();
        ASSERT_FALSE(pilot.failed()) << run.report_text();
        if (!glow)
            if (auto all = run.scene().all_of<item_glow>(); !all.empty())
                glow = all.front();
        if (camera_raycast::is_mousetrap_detect && glow && glow->lit() == &trap) {
            lit = true;
            EXPECT_GT(glow_of(), resting + 0.1f);
        }
    }
    ASSERT_TRUE(lit) << "the trap never glowed\n" << run.report_text();
    ASSERT_TRUE(DoorControl::is_mouse_trap_pick);
    run.advance(0.5);
    // Taken away, it glows no more: its parts are back to their own light.
    EXPECT_NE(&trap, glow->lit());
    EXPECT_NEAR(resting, glow_of(), 1e-5);
}

// During play: the crosshair gives way to the hint panel, a bought hint is told in words, its stars show as
// spent beside the badge, and a catch is captioned.
TEST(BearingsScene, the_play_screen_answers_a_hint_and_a_catch) {
    BearingsRun run;
    run.store().set(keys::TotalStars, 5);
    run.hand_over(1, 2);
    level_hint& hints = *run.scene().all_of<level_hint>().front();
    EXPECT_TRUE(run.at("/ui/controls/img_centre").shown());
    hints.showHintPanel();
    run.frame();
    EXPECT_FALSE(run.at("/ui/controls/img_centre").shown());
    EXPECT_FALSE(run.at("/ui/notices/hint_notice").shown());
    hints.showHint();
    run.frame();
    EXPECT_TRUE(run.at("/hints/hint2").shown());
    EXPECT_TRUE(run.at("/ui/notices/hint_notice").shown());
    EXPECT_EQ(std::to_string(run.store().get(keys::TotalStars) - 5),
              run.at("/ui/controls/stars_gain").get<pk::Text>()->text);
    hints.hideHintPanel();
    run.frame();
    EXPECT_TRUE(run.at("/ui/controls/img_centre").shown());
    run.advance(3.5);
    EXPECT_FALSE(run.at("/ui/notices/hint_notice").shown());

    EXPECT_FALSE(run.at("/caught_caption/caption").shown());
    run.at("/game/caught/m1l2").set_shown(true);
    run.frame();
    EXPECT_TRUE(run.at("/caught_caption/caption").shown());
}

}  // namespace
