#include <gtest/gtest.h>

#include <string>

#include "interaction/camera_clearance.hpp"
#include "tests/interaction/interaction_run.hpp"

namespace interaction_test {
namespace {

// A followed teacher at the origin (her chest 1.1 up, a collider of her own about it) and a camera on the
// follow's line 3 m behind her at -Z; one wall of the case may stand across that line.
struct ClearanceCase {
    std::string name;
    bool wall;
    float wall_z;         // where the wall's near face (towards her) stands
    float expected_dist;  // from her chest, after one physics step
    bool look_lifts;      // the look rises above her chest
};

json wall_at(float near_face_z) {
    return at(object("wall", json::array({{{"type", "BoxCollider"}, {"size", {4, 4, 0.2}}}})), 0, 1,
              near_face_z - 0.1f);
}

class CameraClearance : public ::testing::TestWithParam<ClearanceCase> {};

TEST_P(CameraClearance, one_step) {
    const ClearanceCase& c = GetParam();
    InteractionRun run;
    json teacher =
        object("teacher",
               json::array({{{"type", "BoxCollider"}, {"size", {0.5, 1.8, 0.5}}, {"center", {0, 0.9, 0}}}}),
               json::array({at(object("chest"), 0, 1.1f, 0)}));
    json cam = at(
        object("cam",
               json::array(
                   {{{"type", "camera_clearance"}, {"target", "/teacher/chest"}, {"subject", "/teacher"}}})),
        0, 1.1f, -3);
    json objects = {teacher, cam};
    if (c.wall)
        objects.push_back(wall_at(c.wall_z));
    run.load_text("clear", json{{"objects", objects}}.dump());
    // A first frame too short for a physics step starts the component; the next one steps.
    run.frame(0.001);
    run.frame(0.02);
    const pk::SceneObject& self = run.at("/cam");
    const pk::Vec3 chest{0, 1.1f, 0};
    EXPECT_NEAR(c.expected_dist, pk::distance(self.position(), chest), 1e-3);
    // It stays on the line from her chest, only nearer.
    EXPECT_NEAR(0.0f, self.position().x, 1e-4);
    EXPECT_NEAR(1.1f, self.position().y, 1e-4);
    if (c.look_lifts)
        EXPECT_GT(self.forward().y, 0.05f);
    else
        EXPECT_NEAR(0.0f, self.forward().y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Walls, CameraClearance,
                         ::testing::Values(
                             // Her own collider between her chest and the camera never counts: nothing moves.
                             ClearanceCase{"open_line", false, 0, 3.0f, false},
                             // A wall beyond the camera, farther than the clearance: nothing moves.
                             ClearanceCase{"wall_beyond", true, -3.5f, 3.0f, false},
                             // A wall just behind the camera: it steps 0.2 in front of the wall's face.
                             ClearanceCase{"wall_at_the_back", true, -3.1f, 2.9f, false},
                             // A wall across the line (the camera inside it or beyond): drawn in to stand
                             // before it, close enough that the look rises towards her face.
                             ClearanceCase{"wall_between", true, -1.5f, 1.3f, true},
                             // A wall right before her: the camera comes no nearer than its least distance.
                             ClearanceCase{"wall_at_her_back", true, -0.5f, 0.6f, true}),
                         [](const ::testing::TestParamInfo<ClearanceCase>& i) { return i.param.name; });

}  // namespace
}  // namespace interaction_test
