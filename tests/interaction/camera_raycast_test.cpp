#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/interaction/interaction_run.hpp"

namespace interaction_test {
namespace {

using Flags = std::vector<std::string>;

// What one look at a tagged collider raises.
struct DetectCase {
    std::string name;
    std::string tag;
    float distance;
    int mode;
    std::string flag;  // empty: nothing is detected
    std::string line;  // log line written, or empty
};

std::vector<DetectCase> detect_cases() {
    struct Row {
        std::string tag;
        float reach;
        int mode;  // 0: any
        std::string flag;
        std::string line;
    };
    const std::vector<Row> rows = {
        {"r_almari_door", 2.0f, 0, "is_righAlmaridoor", "Right Door"},
        {"l_almari_door", 2.0f, 0, "is_leftAlmaridoor", "Left Door"},
        {"mouse_trap", 2.5f, 0, "is_mousetrap_detect", ""},
        {"newspaper", 2.0f, 0, "is_newspaper_detect", ""},
        {"pickSalt", 2.0f, 0, "is_saltShaker_detect", ""},
        {"bowldetect", 2.0f, 0, "is_bowl_detect", ""},
        {"hammer", 2.0f, 1, "is_hammer_detect", ""},
        {"tele", 2.0f, 0, "is_tele_detect", ""},
        {"hammer", 2.0f, 2, "is_M2hammer_detect", ""},
        {"dress", 2.0f, 2, "is_M2dress_detect", ""},
        {"chilli", 2.0f, 0, "is_M2chilli_detect", ""},
        {"pizza", 2.0f, 0, "is_M2pizza_detect", ""},
        {"oilbottle", 2.0f, 0, "is_M2oilBottle_detect", ""},
        {"oilPlace", 2.0f, 0, "is_M2oilPlace_detect", ""},
        {"pin", 2.0f, 0, "is_M3Pin_detect", ""},
        {"pinPlaced", 2.0f, 0, "is_M3Pinplaced_detect", ""},
        {"pillow", 2.0f, 0, "is_M3Pillow_detect", ""},
        {"pillowPlaced", 2.0f, 0, "is_M3PillowPlaced_detect", ""},
        {"m3l3hammer", 2.0f, 0, "is_M3hammerDetect", ""},
        {"m3l2lock", 2.0f, 0, "is_M3l2LockDetect", ""},
        {"m3l2cat", 2.0f, 0, "is_M3l2CatDetect", ""},
        {"m3l3sparkle", 2.0f, 0, "is_M3sparkDetect", ""},
        {"m3l3cakeontable", 2.0f, 0, "is_M3cakeDetect", ""},
        {"m3l4gloves", 2.0f, 0, "is_M3glovesDetect", ""},
        {"m3l4spider", 2.0f, 0, "is_M3spiderDetect", ""},
        {"m3l4bookplace", 2.0f, 0, "is_M3bookPlaceDetect", ""},
        {"m3l4book", 2.0f, 0, "is_M3bookDetect", ""},
    };
    std::vector<DetectCase> out;
    for (const Row& r : rows) {
        // Rows without a mode test hold in every mode: try them in mode 3, where "hammer" and "dress" do not.
        const int mode = r.mode ? r.mode : 3;
        out.push_back({r.flag + "_at_reach", r.tag, r.reach, mode, r.flag, r.line});
        out.push_back({r.flag + "_close", r.tag, 0.5f, mode, r.flag, r.line});
        out.push_back({r.flag + "_beyond", r.tag, r.reach + 0.01f, mode, "", ""});
    }
    out.push_back({"mouse_trap_reach_is_its_own", "mouse_trap", 2.4f, 1, "is_mousetrap_detect", ""});
    out.push_back({"hammer_in_mode_3", "hammer", 1.0f, 3, "", ""});
    out.push_back({"dress_in_mode_1", "dress", 1.0f, 1, "", ""});
    out.push_back({"dress_in_mode_3", "dress", 1.0f, 3, "", ""});
    out.push_back({"unlisted_tag", "sofa", 1.0f, 1, "", ""});
    out.push_back({"untagged", "Untagged", 1.0f, 1, "", ""});
    return out;
}

class CameraRaycastDetect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(CameraRaycastDetect, one_look) {
    const DetectCase& c = GetParam();
    InteractionRun run;
    run.load_house(c.mode, 1);
    ASSERT_EQ(detection_flags().size(), 27u);
    ASSERT_FALSE(run.button_available());
    run.look(c.tag, c.distance);

    const Flags expected = c.flag.empty() ? Flags{} : Flags{c.flag};
    EXPECT_EQ(run.raised_detection_flags(), expected);
    EXPECT_EQ(run.button_available(), !c.flag.empty());
    EXPECT_EQ(run.camera().is_ray, !c.flag.empty());
    for (const std::string& line : {std::string("Right Door"), std::string("Left Door")})
        EXPECT_EQ(run.count_lines(line) > 0, line == c.line) << line;
}

INSTANTIATE_TEST_SUITE_P(Rows, CameraRaycastDetect, ::testing::ValuesIn(detect_cases()),
                         [](const ::testing::TestParamInfo<DetectCase>& i) { return i.param.name; });

// A flag stays raised while the view moves to nothing or to another listed thing, and all fall together
// on the first collider that wins no row.
TEST(CameraRaycast, flags_follow_the_view) {
    InteractionRun run;
    run.load_house(1, 1);
    run.look("pickSalt", 1.0f);
    ASSERT_EQ(run.raised_detection_flags(), Flags{"is_saltShaker_detect"});

    run.look_nowhere();
    EXPECT_EQ(run.raised_detection_flags(), Flags{"is_saltShaker_detect"});
    EXPECT_TRUE(run.button_available());
    EXPECT_TRUE(run.camera().is_ray);

    run.look("bowldetect", 1.5f);
    EXPECT_EQ(run.raised_detection_flags(), (Flags{"is_bowl_detect", "is_saltShaker_detect"}));

    // A listed thing out of reach counts as any other collider.
    run.look("newspaper", 2.01f);
    EXPECT_EQ(run.raised_detection_flags(), Flags{});
    EXPECT_FALSE(run.button_available());
    EXPECT_FALSE(run.camera().is_ray);

    // With nothing raised, looking at a plain collider leaves a button that something else armed alone.
    run.doors().show_btn_img(true);
    run.look("Untagged", 1.0f);
    EXPECT_TRUE(run.button_available());
}

// A collider far beyond every reach is still a look-away, and nothing at all still is not.
TEST(CameraRaycast, a_far_collider_clears_the_flags_and_nothing_keeps_them) {
    InteractionRun run;
    run.load_house(1, 1);
    for (float far : {2.6f, 6.0f, 40.0f}) {
        run.look("pickSalt", 1.0f);
        run.look_nowhere();
        ASSERT_EQ(run.raised_detection_flags(), Flags{"is_saltShaker_detect"}) << far;
        run.look("Untagged", far);
        EXPECT_EQ(run.raised_detection_flags(), Flags{}) << far;
        EXPECT_FALSE(run.button_available()) << far;
        EXPECT_FALSE(run.camera().is_ray) << far;
    }
}

TEST(CameraRaycast, tv_clears_the_hammer_in_hand) {
    InteractionRun run;
    run.load_house(1, 3);
    run.look("hammer", 1.0f);
    ASSERT_TRUE(camera_raycast::is_hammer_detect);
    run.look("tele", 1.0f);
    EXPECT_EQ(run.raised_detection_flags(), Flags{"is_tele_detect"});
    EXPECT_TRUE(run.button_available());
}

TEST(CameraRaycast, stars_are_counted_once_at_once) {
    InteractionRun run;
    run.load_house(1, 1, json::array({star_object("star_a", 200, 0, 0), star_object("star_b", 210, 0, 0)}));
    run.store().set("TotalStars", 5);
    run.look("chilli", 1.0f);
    ASSERT_TRUE(camera_raycast::is_M2chilli_detect);

    pk::SceneObject& star = run.at("/star_a");
    pk::Vec3 eye = run.at("/player/camera").position();
    star.set_position({eye.x, eye.y, eye.z + 1.0f + k_target_half});
    run.at("/target").set_position({500, 500, 500});
    for (int i = 0; i < 5; ++i)
        run.frame();

    EXPECT_EQ(run.store().get("TotalStars"), 6);
    EXPECT_EQ(camera_raycast::i_stars, 1);
    EXPECT_EQ(run.camera().i_totStar, 6);
    EXPECT_EQ(run.at("/play_canvas/t_total_stars").get<pk::Text>()->text, "6");
    EXPECT_EQ(run.at("/play_canvas/t_totStarMain").get<pk::Text>()->text, "6");
    EXPECT_EQ(star.tag(), "Untagged");
    EXPECT_FALSE(star.get<pk::BoxCollider>()->enabled());
    EXPECT_TRUE(star.get<pk::Animator>()->enabled());
    // The star leaves the item flag, is_ray and the button as they were.
    EXPECT_EQ(run.raised_detection_flags(), Flags{"is_M2chilli_detect"});
    EXPECT_TRUE(run.camera().is_ray);
    EXPECT_TRUE(run.button_available());

    // A star whose collider is already off only loses its tag.
    pk::SceneObject& spent = run.at("/star_b");
    spent.get<pk::BoxCollider>()->set_enabled(false);
    spent.set_position(star.position());
    star.set_position({500, 0, 500});
    run.frame();
    EXPECT_EQ(run.store().get("TotalStars"), 6);
    EXPECT_EQ(camera_raycast::i_stars, 1);

    // Beyond reach a star is just another collider: it is not taken, and it drops the raised flags.
    pk::SceneObject& far_star = run.at("/star_b");
    far_star.get<pk::BoxCollider>()->set_enabled(true);
    far_star.set_tag("stars");
    far_star.set_position({eye.x, eye.y, eye.z + 2.01f + k_target_half});
    run.frame();
    EXPECT_EQ(run.store().get("TotalStars"), 6);
    EXPECT_EQ(far_star.tag(), "stars");
    EXPECT_EQ(run.raised_detection_flags(), Flags{});
    EXPECT_FALSE(run.button_available());
}

// A star picked up with the balance at the top of its range leaves it there instead of wrapping round.
TEST(CameraRaycast, a_star_at_the_top_of_the_balance_keeps_it_there) {
    constexpr int top = std::numeric_limits<int>::max();
    InteractionRun run;
    run.load_house(1, 1, json::array({star_object("star_a", 200, 0, 0)}));
    run.store().set("TotalStars", top);
    pk::Vec3 eye = run.at("/player/camera").position();
    run.at("/star_a").set_position({eye.x, eye.y, eye.z + 1.0f + k_target_half});
    run.frame();
    run.frame();
    EXPECT_EQ(camera_raycast::i_stars, 1);
    EXPECT_EQ(run.store().get("TotalStars"), top);
    EXPECT_EQ(run.at("/play_canvas/t_total_stars").get<pk::Text>()->text, std::to_string(top));
}

// A star picked up and the level then left still counts; the next attempt counts from zero again.
TEST(CameraRaycast, a_new_attempt_starts_clear) {
    InteractionRun run;
    run.load_house(1, 1, json::array({star_object("star_a", 200, 0, 0)}));
    pk::Vec3 eye = run.at("/player/camera").position();
    run.at("/star_a").set_position({eye.x, eye.y, eye.z + 1.0f + k_target_half});
    run.frame();
    run.frame();
    ASSERT_EQ(camera_raycast::i_stars, 1);
    run.look("pin", 1.0f);
    ASSERT_FALSE(run.raised_detection_flags().empty());

    run.load_house(1, 1);
    EXPECT_EQ(camera_raycast::i_stars, 0);
    EXPECT_EQ(run.raised_detection_flags(), Flags{});
    EXPECT_FALSE(run.camera().is_ray);
    EXPECT_EQ(run.store().get("TotalStars"), 1);
}

}  // namespace
}  // namespace interaction_test
