#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interaction/camera_follow.hpp"
#include "tests/interaction/interaction_run.hpp"

namespace interaction_test {
namespace {

// camera_follow: one physics step per frame of 0.02 s.
struct FollowCase {
    std::string name;
    float smoot_speed;
    float expected_share;  // of the way to the desired place covered in one step
};

class CameraFollow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(CameraFollow, one_step) {
    const FollowCase& c = GetParam();
    InteractionRun run;
    json cam = at(object("cam", json::array({{{"type", "camera_follow"},
                                              {"target", "/followed"},
                                              {"smoot_speed", c.smoot_speed},
                                              {"offset", {0, 2, -4}}}})),
                  10, 5, 0);
    json followed = at(object("followed"), 0, 1, 0);
    run.load_text("follow", json{{"objects", {followed, cam}}}.dump());
    // A first frame too short for a physics step: the component starts.
    run.frame(0.001);
    pk::SceneObject& self = run.at("/cam");
    const pk::Vec3 old = self.position();
    const pk::Vec3 target{0, 1, 0};
    const pk::Vec3 desired{0, 3, -4};

    run.frame(0.02);
    const pk::Vec3 now = self.position();
    const pk::Vec3 want = pk::lerp(old, desired, c.expected_share);
    EXPECT_NEAR(now.x, want.x, 1e-4);
    EXPECT_NEAR(now.y, want.y, 1e-4);
    EXPECT_NEAR(now.z, want.z, 1e-4);
    // It looks along the line from where it stood before the move.
    const pk::Vec3 look = (target - old).normalized();
    const pk::Vec3 f = self.forward();
    EXPECT_NEAR(pk::dot(f, look), 1.0f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Speeds, CameraFollow,
                         ::testing::Values(FollowCase{"eighth", 0.125f, 0.125f},
                                           FollowCase{"snap", 1.0f, 1.0f},
                                           FollowCase{"turn_only", 0.0f, 0.0f},
                                           FollowCase{"clamped_above_one", 3.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<FollowCase>& i) { return i.param.name; });

TEST(CameraFollow, moves_only_in_physics_steps) {
    InteractionRun run;
    json cam = at(
        object("cam",
               json::array({{{"type", "camera_follow"}, {"target", "/followed"}, {"offset", {0, 0, -2}}}})),
        5, 0, 0);
    run.load_text("follow", json{{"objects", {at(object("followed"), 0, 0, 0), cam}}}.dump());
    // Frames too short for a physics step leave it where it is.
    run.frame(0.005);
    run.frame(0.005);
    EXPECT_EQ(run.at("/cam").position().x, 5.0f);
    // Ten steps of an eighth each leave (7/8)^10 of the way.
    for (int i = 0; i < 10; ++i)
        run.frame(0.02);
    const float left = std::pow(0.875f, 10.0f);
    EXPECT_NEAR(run.at("/cam").position().x, 5.0f * left, 0.02f);
}

}  // namespace
}  // namespace interaction_test
