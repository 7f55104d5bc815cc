// The hint panel in the real gameplay scene: it comes with the play controls, and a bought hint shows the
// level's marker over the place its item is found.

#include <gtest/gtest.h>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "rewards/level_hint.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

TEST(HintPanelScene, a_bought_hint_shows_the_levels_marker) {
    pk::test::GameDataRun run;
    run.store().set(keys::TotalStars, 5);
    run.store().set(keys::SelectMode, 1);
    run.store().set(keys::SelectLevel, 1);
    run.load("game_play");
    run.frame();
    auto hints = run.scene().all_of<level_hint>();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_FALSE(hints[0]->object().shown()) << "the hint button waits for the play controls";
    n_level_handeling::level_handeling::Instance->ShowPlayer();
    run.advance(0.2);
    ASSERT_TRUE(hints[0]->object().shown());
    EXPECT_FALSE(run.scene().find_path("/hints/hint1")->shown());
    hints[0]->showHintPanel();
    hints[0]->showHint();
    run.frame();
    EXPECT_TRUE(run.scene().find_path("/hints/hint1")->shown());
    EXPECT_FALSE(run.scene().find_path("/hints/hint2")->shown());
    EXPECT_EQ(run.store().get(keys::TotalStars), 4);  // the first hint of level 1 costs one star
    EXPECT_EQ(run.store().get(keys::Hint1Counter), 1);
}

}  // namespace
