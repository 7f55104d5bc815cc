// The hint panel in the real gameplay scene: it comes with the play controls, and a bought hint shows the
// level's marker over the place its item is found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "platform/render/components.hpp"
#include "platform/render/render.hpp"
#include "rewards/level_hint.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

TEST(HintPanelScene, a_bought_hint_shows_the_levels_marker) {
    pk::test::GameDataRun run;
    run.store().set(keys::TotalStars, 5);
    run.start_level(1, 1);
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

// Every hint marker stands under the ceiling of the room it is in: the top of its tip is below the lowest
// ceiling drawn over its place.
TEST(HintPanelScene, no_hint_marker_pokes_through_a_ceiling) {
    pk::test::GameDataRun run;
    if (!run.engine().registry().find("MeshRenderer"))
        pk::register_render_components(run.engine().registry());
    run.engine().begin_run(1);
    run.start_level(1, 1);
    pk::SceneObject* hints = run.scene().find_path("/hints");
    ASSERT_NE(nullptr, hints);
    std::vector<pk::MeshRenderer*> ceilings;
    for (pk::MeshRenderer* m : run.scene().all_of<pk::MeshRenderer>())
        if (m->object().name().rfind("ceiling", 0) == 0)
            ceilings.push_back(m);
    ASSERT_GT(ceilings.size(), 5u);
    int indoors = 0;
    for (pk::SceneObject* hint : hints->children()) {
        const pk::Vec3 at = hint->position();
        float top = -1e9f;
        for (pk::MeshRenderer* m : run.scene().all_of<pk::MeshRenderer>())
            if (m->object().parent() == hint)
                top = std::max(top, m->object().position().y + m->height * 0.5f);
        float ceiling = 1e9f;
        for (pk::MeshRenderer* c : ceilings) {
            const pk::Vec3 centre = c->object().position() + c->offset;
            const pk::Vec3 half = c->size * 0.5f;
            if (std::abs(at.x - centre.x) <= half.x && std::abs(at.z - centre.z) <= half.z && centre.y > at.y)
                ceiling = std::min(ceiling, centre.y - half.y);
        }
        if (ceiling < 1e9f)
            ++indoors;
        EXPECT_LT(top, ceiling) << hint->path() << " stands at y " << at.y;
    }
    EXPECT_GE(indoors, 5) << "most hints point into the house";
}

}  // namespace
