#include <gtest/gtest.h>

#include "interaction/level_marker.hpp"
#include "tests/interaction/interaction_run.hpp"

namespace interaction_test {
namespace {

// level_marker: the shared glow goes where the level that is shown wants it, and only that level.
TEST(LevelMarker, the_shown_level_moves_the_shared_marker_to_its_place) {
    InteractionRun run;
    auto place = [](const std::string& name, float x, float y, float z) {
        return at(object(name, json::array({{{"type", "level_marker"}, {"marker", "/guides/glow"}}})), x, y,
                  z);
    };
    // The places sit inside level objects that stand away from the origin: the marker takes the world pose.
    json level_a =
        hidden(at(object("level_a", json::array(), json::array({place("place", 1, 0, 2)})), 10, 0, 0));
    json level_b =
        hidden(at(object("level_b", json::array(), json::array({place("place", -1, 3, 0)})), 0, 0, 5));
    json guides = object("guides", json::array(), json::array({hidden(at(object("glow"), -0.6, 3.2, 2))}));
    run.load_text("markers", json{{"objects", {level_a, level_b, guides}}}.dump());
    run.frame();
    pk::SceneObject& glow = run.at("/guides/glow");
    EXPECT_NEAR(-0.6f, glow.position().x, 1e-4f) << "no level shown: the marker stays where the scene put it";

    run.at("/level_b").set_shown(true);
    run.frame();
    EXPECT_NEAR(-1.0f, glow.position().x, 1e-4f);
    EXPECT_NEAR(3.0f, glow.position().y, 1e-4f);
    EXPECT_NEAR(5.0f, glow.position().z, 1e-4f);
    EXPECT_FALSE(glow.shown()) << "placing it does not show it: the level controller does";
}

}  // namespace
}  // namespace interaction_test
