// The later levels played end to end in the real gameplay scene: from a fresh store the autopilot follows
// each level's walkthrough from the briefing to the exit point; the prank's flag is raised, the level's
// final cut scene takes over, the teacher's reaction ends the level before the level's delay runs out, and
// the level's coins are paid.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "flow/keys.hpp"
#include "flow/level_handeling.hpp"
#include "interaction/player.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input_module.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using n_level_handeling::level_handeling;

class LevelRun : public pk::test::GameDataRun {
public:
    LevelRun() {
        auto& reg = engine().registry();
        if (!reg.find("MeshRenderer")) pk::register_render_components(reg);
        engine().begin_run(1);
    }

    pk::SceneObject* find(const std::string& path) { return scene().find_path(path); }
};

struct LevelCase {
    int mode, level;
    std::string walkthrough;
    bool* prank;
    std::string final_cut_scene;
    double delay;  // the player's timer from the exit to the level end
};

std::vector<LevelCase> cases() {
    return {
        {1, 2, "m1l2.json", &Player::is_saltMixed, "/cut_scenes/l2_finalCutScene", 38},
        {1, 3, "m1l3.json", &Player::is_tvBreak, "/cut_scenes/l3_finalCutScene", 12},
        {2, 1, "m2l1.json", &Player::is_dressPicked, "/cut_scenes/M2_l1_finalCutScene", 22},
        {2, 2, "m2l2.json", &Player::is_chilliMixed, "/cut_scenes/M2_l2_finalCutScene", 22},
        {2, 3, "m2l3.json", &Player::is_oilDroped, "/cut_scenes/M2_l3_finalCutScene", 12},
    };
}

TEST(LevelsScenario, autopilot_plays_each_level_from_a_fresh_store_to_its_level_end) {
    for (const LevelCase& c : cases()) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        LevelRun run;
        run.store().set(keys::SelectMode, c.mode);
        run.store().set(keys::SelectLevel, c.level);
        run.load("game_play");
        pk::Autopilot& pilot = run.install_autopilot();
        pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / c.walkthrough);

        // Generous game time: the autopilot turns and replans far more than a person.
        double exited = -1, ended = -1;
        bool prank_at_exit = false;
        for (int i = 0; i < 60 * 900; ++i) {
            run.frame();
            if (run.scene().name() == "level_end") {
                ended = run.clock().time();
                break;
            }
            pk::SceneObject* cut = run.find(c.final_cut_scene);
            ASSERT_NE(nullptr, cut);
            if (exited < 0 && cut->shown()) {
                exited = run.clock().time();
                prank_at_exit = *c.prank;
                EXPECT_FALSE(run.find("/player")->shown());
                EXPECT_FALSE(run.find("/ui/controls")->shown());
            }
            ASSERT_FALSE(pilot.failed()) << run.report_text();
        }
        ASSERT_GT(exited, 0) << "the final cut scene never showed\n" << run.report_text();
        ASSERT_GT(ended, 0) << "the level never ended\n" << run.report_text();
        EXPECT_TRUE(prank_at_exit);

        // The player's timer ends the level at the latest; in each of these cut scenes the teacher walks
        // her route and her reaction ends it first.
        const double shown_for = ended - exited;
        EXPECT_LE(shown_for, c.delay + 0.1);
        EXPECT_LT(shown_for, c.delay - 0.5) << "the teacher's reaction never ended the level";

        run.advance(0.5);
        EXPECT_TRUE(level_handeling::is_complete);
        EXPECT_EQ(100, run.store().get(keys::TotalCash));
        EXPECT_TRUE(run.find("/canvas/level_complete")->shown());
        EXPECT_FALSE(run.find("/canvas/level_fail")->shown());
    }
}

}  // namespace
