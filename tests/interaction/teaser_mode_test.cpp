/*
 * Drives TeaserMode with queued touches and clicks and watches what a poke leaves behind: two
 * canvas texts, an animator parameter and is_hit. The fixture builds a small scene where one body
 * part at a time stands in the camera's line, so a poke at the screen's centre has a known target.
 * A last test loads the shipped scene instead and works out the pixel for each bone from the
 * camera. Reactions expire with game time, so pokes that should count are separated by running the
 * clock.
 */
#include "interaction/teaser_mode.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "platform/input/input_module.hpp"
#include "platform/input/input_provider.hpp"
#include "platform/render/components.hpp"
#include "platform/ui/widgets.hpp"
#include "tests/teacher/teacher_run.hpp"

namespace teacher_test {
namespace {

const char* const k_parts[] = {"Bip01 Pelvis", "Bip01 Head", "Bip01 Spine"};

// The camera at (0, 1, -5) looks along +Z through the screen's centre; the part being poked is moved
// onto that line, the others out of the way.
class Teaser : public ::testing::Test {
protected:
    TeacherRun run;
    // Borrowed: ownership of the provider goes to the input module in SetUp, and this pointer
    // serves only to push snapshots into it.
    pk::QueuedInput* input = nullptr;

    void SetUp() override {
        json parts = json::array();
        // The parts start parked at (50, 50, 50), clear of the view line, until face() brings one
        // in.
        for (const char* p : k_parts)
            parts.push_back(at(
                object(p,
                       json::array({{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}, {"moves", true}}})),
                50, 50, 50));
        json teaser = {{"type", "TeaserMode"},
                       {"t_counterText", "/canvas/counter"},
                       {"t_hitname", "/canvas/hitname"},
                       {"cam", "/cam"},
                       {"character", "/teacher"}};
        run.load_objects(json::array(
            {at(object("cam", json::array({{{"type", "Camera"}}, teaser})), 0, 1, -5),
             object("teacher",
                    json::array({{{"type", "Animator"}, {"parameters", {"isBelly", "isHeadHit"}}}}), parts),
             object("canvas", json::array({{{"type", "Canvas"}}}),
                    json::array({object("counter", json::array({{{"type", "Text"}}})),
                                 object("hitname", json::array({{{"type", "Text"}}}))}))}));
        auto provider = std::make_unique<pk::QueuedInput>();
        // The raw pointer has to be taken before the move, which leaves `provider` null.
        input = provider.get();
        run.scene().module<pk::InputModule>()->set_provider(std::move(provider));
        run.frame();
    }

    // Puts `part` (or nothing, for "") in front of the camera.
    void face(const std::string& part) {
        // `part == p` compares text, since `part` is a std::string. "" equals none of the names,
        // so it parks all three parts.
        for (const char* p : k_parts)
            run.at("/teacher/" + std::string(p))
                .set_position(part == p ? pk::Vec3{0, 1, 0} : pk::Vec3{50, 50, 50});
        run.frame();
    }
    // One frame with a poke at the screen's centre.
    void poke(const std::string& how) {
        // A word other than the four below would push an empty snapshot, the same as no poke. The
        // touches differ only in their phase, so a case with a touch tests the phase alone.
        pk::InputSnapshot s;
        if (how == "slide")
            s.add_touch(1, pk::TouchPhase::moved, 960, 540);
        if (how == "press")
            s.add_touch(1, pk::TouchPhase::began, 960, 540);
        if (how == "hold")
            s.add_touch(1, pk::TouchPhase::stationary, 960, 540);
        if (how == "click") {
            s.mouse_down = s.mouse_held = true;
            s.mouse_x = 960;
            s.mouse_y = 540;
        }
        input->push(s);
        run.frame();
    }
    TeaserMode& teaser() { return *run.at("/cam").get<TeaserMode>(); }
    std::string hitname() { return run.at("/canvas/hitname").get<pk::Text>()->text; }
    std::string counter() { return run.at("/canvas/counter").get<pk::Text>()->text; }
    bool belly() { return run.param("/teacher", "isBelly"); }
    bool head() { return run.param("/teacher", "isHeadHit"); }
};

TEST_F(Teaser, only_a_sliding_finger_or_a_click_pokes_and_only_belly_and_head_react) {
    struct Case {
        const char* how;
        const char* part;
        const char* hitname;
        const char* counter;
        bool belly, head;
    };
    // The spine row tells the two outputs apart: a hit writes the part's name even when the part
    // has no reaction, so the counter stays blank.
    const Case cases[] = {
        {"slide", "Bip01 Pelvis", "Bip01 Pelvis", "PaitHit", true, false},
        {"click", "Bip01 Pelvis", "Bip01 Pelvis", "PaitHit", true, false},
        {"slide", "Bip01 Head", "Bip01 Head", "HeadHit", false, true},
        {"click", "Bip01 Head", "Bip01 Head", "HeadHit", false, true},
        {"press", "Bip01 Pelvis", "", "", false, false},
        {"hold", "Bip01 Head", "", "", false, false},
        {"slide", "Bip01 Spine", "Bip01 Spine", "", false, false},
        {"click", "", "", "", false, false},
    };
    for (const auto& c : cases) {
        // Back to ready with blank texts between cases.
        run.run_for(1.1);
        // Without this, a row that expects "" would read what an earlier row wrote.
        run.at("/canvas/hitname").get<pk::Text>()->set_text("");
        run.at("/canvas/counter").get<pk::Text>()->set_text("");
        face(c.part);
        poke(c.how);
        const std::string what = std::string(c.how) + " on '" + c.part + "'";
        EXPECT_EQ(hitname(), c.hitname) << what;
        EXPECT_EQ(counter(), c.counter) << what;
        EXPECT_EQ(belly(), c.belly) << what;
        EXPECT_EQ(head(), c.head) << what;
        EXPECT_EQ(teaser().is_hit, c.belly || c.head) << what;
    }
    // One line is expected over the whole run of cases, not one for each poke or frame.
    EXPECT_EQ(run.count_lines("Name : cam"), 1u);
}

TEST_F(Teaser, the_belly_reaction_locks_pokes_for_1_s_and_the_head_reaction_for_half_a_second) {
    struct Lock {
        const char* part;
        double seconds;
        const char* param;
    };
    for (Lock l : {Lock{"Bip01 Pelvis", 1.0, "isBelly"}, Lock{"Bip01 Head", 0.5, "isHeadHit"}}) {
        // 1.1 s outlasts the longer lock of 1 s, so the second round starts unlocked.
        run.run_for(1.1);
        face(l.part);
        poke("slide");
        // Read after poke() has run its frame, so both checks below are measured from the poke.
        const double t = run.clock().time();
        ASSERT_TRUE(teaser().is_hit) << l.part;
        // A poke on the other reacting part while locked changes nothing, not even the hit name.
        face(std::string(l.part) == "Bip01 Head" ? "Bip01 Pelvis" : "Bip01 Head");
        // For the belly this is t + 0.95, for the head t + 0.45: late in the lock, with room for
        // the frame that poke() adds.
        run.run_to(t + l.seconds - 0.05);
        poke("click");
        EXPECT_EQ(hitname(), l.part);
        EXPECT_TRUE(teaser().is_hit);
        EXPECT_TRUE(run.param("/teacher", l.param));
        // Just past the end, at t + 1.02 or t + 0.52. A head lock that lasted 1 s like the belly's
        // would still be on here.
        run.run_to(t + l.seconds + 0.02);
        EXPECT_FALSE(teaser().is_hit) << l.part;
        EXPECT_FALSE(run.param("/teacher", l.param)) << l.part;
    }
}

// Screen pixel (1920 x 1080) at which a camera at `eye`, looking along +Z with vertical field `fov`, sees
// `p`.
std::pair<float, float> screen_point(const pk::Vec3& eye, float fov, const pk::Vec3& p) {
    // tan(fov / 2) is half the view's height at distance 1; fov is in degrees, hence the factor pi
    // / 180.
    const float half = std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    const float d = p.z - eye.z;
    // Dividing by the half height at depth d maps the view to -1..1. The point must lie in front
    // of the eye: d = 0 would divide by zero.
    const float ndc_y = (p.y - eye.y) / (d * half);
    const float ndc_x = (p.x - eye.x) / (d * half * (1920.0f / 1080.0f));
    // From -1..1 to pixels, with y turned over because screen y grows downwards. A point straight
    // ahead has ndc (0, 0) and lands at (960, 540).
    return {(0.5f + ndc_x / 2) * 1920, (0.5f - ndc_y / 2) * 1080};
}

TEST(TeaserScene, the_shipped_scene_reacts_to_pokes_on_the_teachers_belly_and_head) {
    TeacherRun run(pk::test::game_data_dir());
    run.load("teaser");
    auto provider = std::make_unique<pk::QueuedInput>();
    pk::QueuedInput* input = provider.get();
    run.scene().module<pk::InputModule>()->set_provider(std::move(provider));
    run.frame();
    pk::SceneObject& cam = run.at("/teaser_cam");
    const float fov = cam.get<pk::Camera>()->fov;
    auto poke_at = [&](const pk::Vec3& p) {
        auto [x, y] = screen_point(cam.position(), fov, p);
        pk::InputSnapshot s;
        s.add_touch(1, pk::TouchPhase::moved, x, y);
        input->push(s);
        run.frame();
    };
    auto text = [&](const char* n) { return run.at(std::string("/canvas/") + n).get<pk::Text>()->text; };
    pk::SceneObject* pelvis = nullptr;
    pk::SceneObject* head = nullptr;
    // The bones are found by name wherever they sit in the scene. If a name occurs twice, the last
    // object wins.
    for (auto* o : run.scene().objects()) {
        if (o->name() == "Bip01 Pelvis")
            pelvis = o;
        if (o->name() == "Bip01 Head")
            head = o;
    }
    // ASSERT leaves the test here, before either pointer is dereferenced.
    ASSERT_TRUE(pelvis && head) << "the teacher's rig names its bones";

    poke_at(pelvis->position());
    EXPECT_EQ(text("t_hitname"), "Bip01 Pelvis");
    EXPECT_EQ(text("t_counterText"), "PaitHit");
    EXPECT_TRUE(run.param("/teaser_teacher", "isBelly"));
    // Waits out the belly's 1 s lock; a head poke before that would be ignored.
    run.run_for(1.1);
    EXPECT_FALSE(run.param("/teaser_teacher", "isBelly"));
    poke_at(head->position());
    EXPECT_EQ(text("t_hitname"), "Bip01 Head");
    EXPECT_EQ(text("t_counterText"), "HeadHit");
    EXPECT_TRUE(run.param("/teaser_teacher", "isHeadHit"));
}

}  // namespace
}  // namespace teacher_test
