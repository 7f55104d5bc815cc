// The levels' intro cut scenes in the real gameplay scene: from a fresh store the briefing's OK starts the
// level's intro; its camera is the one that renders, the teacher's route script reaches its stop in good
// time and leaves the scene as the level's prank needs it (the bowl, the pizza or the cake on the table, her
// seated model, the camera's offset moved), and the hand-over hides the intro at the level's length.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "flow/play_ui.hpp"
#include "interaction/camera_follow.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/components.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "teacher/intro_routes.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

class IntroRun : public pk::test::GameDataRun {
public:
    template <class T>
    T& comp(const std::string& path) {
        T* c = at(path).get<T>();
        if (!c)
            throw std::runtime_error("no such component on " + path);
        return *c;
    }

    // The camera that renders: the active one of the highest priority, the first on a tie.
    pk::Camera* rendering_camera() {
        pk::Camera* best = nullptr;
        for (pk::Camera* c : scene().all_of<pk::Camera>())
            if (c->active() && (!best || c->priority > best->priority))
                best = c;
        return best;
    }

    pk::Vec3 offset(const std::string& camera) { return comp<camera_follow>(camera).offset; }
};

float horizontal(const pk::Vec3& a, const pk::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

template <class Script>
bool script_stopped(IntroRun& r, const std::string& teacher) {
    return r.comp<Script>(teacher).is_stop;
}

struct IntroCase {
    int mode, level;
    std::string cut_scene;     // under /cut_scenes
    double length;             // seconds from the OK to the hand-over
    std::string teacher;       // the in-play teacher shown at the hand-over, under /teachers
    std::string final_camera;  // the intro's camera that renders at its end, below the cut scene
    // Whether the teacher's route script has stopped; none for a camera flight.
    std::function<bool(IntroRun&, const std::string& cut)> stopped;
    // What the intro must have done by its end (the cut scene still shown).
    std::function<void(IntroRun&, const std::string& cut)> check_end;
};

void expect_offset(IntroRun& r, const std::string& camera, pk::Vec3 want) {
    const pk::Vec3 o = r.offset(camera);
    EXPECT_NEAR(want.x, o.x, 1e-4) << camera;
    EXPECT_NEAR(want.y, o.y, 1e-4) << camera;
    EXPECT_NEAR(want.z, o.z, 1e-4) << camera;
}

std::vector<IntroCase> cases() {
    return {
        {1, 2, "l2_cut_scene", 27, "l2_teacher_walk", "camera",
         [](IntroRun& r, const std::string& c) {
             return script_stopped<l2_pathFollowerStrt>(r, c + "/teacher");
         },
         [](IntroRun& r, const std::string& c) {
             // The bowl went from the sideboard through her hands onto the table, where the level's bowl is.
             EXPECT_FALSE(r.at(c + "/bowl_on_shelf").shown());
             EXPECT_FALSE(r.at(c + "/teacher/bowl_n_hand").shown());
             EXPECT_TRUE(r.at(c + "/bowl_on_table").shown());
             EXPECT_LT(horizontal(r.at(c + "/bowl_on_table").position(),
                                  r.at("/levels/level_m1l2/bowl").position()),
                       1e-3);
             const pk::Vec3 o = r.offset(c + "/camera");
             EXPECT_FLOAT_EQ(-2.0f, o.x);
             EXPECT_FLOAT_EQ(1.0f, o.z);
         }},
        {1, 3, "l3_cut_scene", 15, "l3_teacher_walk", "sit_camera",
         [](IntroRun& r, const std::string& c) {
             return script_stopped<l3_pathFollowerStrt>(r, c + "/teacher");
         },
         [](IntroRun& r, const std::string& c) {
             EXPECT_TRUE(r.at(c + "/teacher_sit").shown());
             EXPECT_FALSE(r.at(c + "/teacher").shown());
             EXPECT_FALSE(r.at(c + "/camera").shown());
             // She sits in her room, in sight of the TV the level breaks.
             EXPECT_LT(
                 horizontal(r.at(c + "/teacher_sit").position(), r.at("/levels/level_m1l3/tele").position()),
                 8.0f);
         }},
        {2, 1, "M2l1_cut_scene", 12, "M2l1_teacher_walk", "camera",
         [](IntroRun& r, const std::string& c) {
             return script_stopped<M2l1_pathFollowerStrt>(r, c + "/teacher");
         },
         [](IntroRun& r, const std::string& c) {
             expect_offset(r, c + "/camera", {-1.7f, 0.47f, 3.35f});
         }},
        {2, 2, "M2l2_cut_scene", 17, "M2l2_teacher_walk", "camera",
         [](IntroRun& r, const std::string& c) {
             return script_stopped<M2l2_pathFollowerStart>(r, c + "/teacher");
         },
         [](IntroRun& r, const std::string& c) {
             // The level's own pizza moved from the counter to the table before the hand-over does it.
             EXPECT_FALSE(r.at("/levels/level_m2l2/pizza_on_shelf").shown());
             EXPECT_FALSE(r.at(c + "/teacher/pizza_in_hand").shown());
             EXPECT_TRUE(r.at("/levels/level_m2l2/pizza_on_table").shown());
             const pk::Vec3 o = r.offset(c + "/camera");
             EXPECT_FLOAT_EQ(-2.0f, o.x);
             EXPECT_FLOAT_EQ(1.0f, o.z);
         }},
        {2, 3, "M2l3_cut_scene", 27, "M2l3_teacher_walk", "camera",
         [](IntroRun& r, const std::string& c) {
             return script_stopped<M2l3_pathFollowerStart>(r, c + "/teacher");
         },
         [](IntroRun& r, const std::string& c) {
             // She stands before her room's door, where the player will pour the oil.
             EXPECT_LT(horizontal(r.at(c + "/teacher").position(),
                                  r.at("/house/spots/outside_teacher_room").position()),
                       0.5f);
             EXPECT_NEAR(3.2f, r.at(c + "/teacher").position().y, 0.2f);
         }},
        {3, 1, "M3l1_cut_scene", 18, "M3l1_teacher_walk", "sit_camera",
         [](IntroRun& r, const std::string& c) {
             return script_stopped<M3l1_pathFollowerStrt>(r, c + "/teacher");
         },
         [](IntroRun& r, const std::string& c) {
             EXPECT_TRUE(r.at(c + "/teacher_sit").shown());
             EXPECT_FALSE(r.at(c + "/teacher").shown());
             EXPECT_FALSE(r.at(c + "/camera").shown());
             EXPECT_LT(horizontal(r.at(c + "/teacher_sit").position(),
                                  r.at("/house/spots/first_floor_sofa_seat").position()),
                       0.5f);
         }},
        {3, 2, "M3l2_cut_scene", 16, "M3l2_teacher_walk", "camera",
         [](IntroRun& r, const std::string& c) {
             return script_stopped<M3l2_pathFollowerStart>(r, c + "/teacher");
         },
         [](IntroRun& r, const std::string& c) {
             EXPECT_TRUE(r.at(c + "/teacher/cloth_in_hand").shown());
             EXPECT_FLOAT_EQ(-2.5f, r.offset(c + "/camera").x);
             // In the store room, a few steps from the cat's cupboard.
             EXPECT_LT(
                 horizontal(r.at(c + "/teacher").position(), r.at("/house/spots/cupboard_cat").position()),
                 4.0f);
         }},
        {3, 3, "M3l3_cut_scene", 15, "M3l3_teacher_walk", "camera",
         [](IntroRun& r, const std::string& c) {
             return script_stopped<M3l3_pathFollowerStart>(r, c + "/teacher");
         },
         [](IntroRun& r, const std::string& c) {
             EXPECT_FALSE(r.at(c + "/teacher/cakeinhand").shown());
             EXPECT_TRUE(r.at(c + "/cakeOnTable").shown());
             // Put down within her reach.
             EXPECT_LT(horizontal(r.at(c + "/teacher").position(), r.at(c + "/cakeOnTable").position()),
                       1.1f);
         }},
        {3, 4, "M3l4_cut_scene", 12, "M3l4_teacher_walk", "camera", nullptr,
         [](IntroRun& r, const std::string& c) {
             // The flight ends where the player starts, so the hand-over does not jump.
             EXPECT_LT(horizontal(r.at(c + "/camera").position(),
                                  r.at("/house/markers/starts/start_m3l4").position()),
                       1.5f);
         }},
    };
}

TEST(IntroScenes, each_intro_plays_its_route_to_the_stop_and_hands_over_at_its_length) {
    for (const IntroCase& c : cases()) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        IntroRun run;
        run.start_level(c.mode, c.level);
        const std::string cut = "/cut_scenes/" + c.cut_scene;
        pk::SceneObject& cut_scene = run.at(cut);
        pk::SceneObject& ok = run.at("/ui/briefing/card/ok_btn");
        run.frame();
        for (int i = 0; i < 60 * 20 && !ok.shown(); ++i)
            run.frame();
        ASSERT_TRUE(ok.shown());
        EXPECT_FALSE(cut_scene.shown());
        run.comp<playUI>("/ui/play_ui").press_ok();

        double shown_at = -1, stopped_at = -1, hidden_at = -1;
        bool checked_mid = false, checked_end = false;
        for (int i = 0; i < 60 * 40 && hidden_at < 0; ++i) {
            run.frame();
            const double now = run.clock().time();
            if (shown_at < 0) {
                if (cut_scene.shown())
                    shown_at = now;
                continue;
            }
            if (!cut_scene.shown()) {
                hidden_at = now;
                break;
            }
            const double in = now - shown_at;
            if (c.stopped && stopped_at < 0 && c.stopped(run, cut))
                stopped_at = in;
            pk::Camera* cam = run.rendering_camera();
            ASSERT_NE(nullptr, cam);
            if (!checked_mid && in >= c.length * 0.4) {
                checked_mid = true;
                EXPECT_EQ(0u, cam->object().path().rfind(cut + "/", 0)) << cam->object().path() << " renders";
            }
            if (!checked_end && in >= c.length - 0.2) {
                checked_end = true;
                EXPECT_EQ(cut + "/" + c.final_camera, cam->object().path());
                EXPECT_FALSE(run.at("/player").shown());
                c.check_end(run, cut);
            }
        }
        ASSERT_GT(shown_at, 0) << "the intro never showed";
        ASSERT_GT(hidden_at, 0) << "the intro never ended";
        EXPECT_TRUE(checked_mid);
        EXPECT_TRUE(checked_end);
        EXPECT_NEAR(c.length, hidden_at - shown_at, 0.05);
        if (c.stopped) {
            // Her route ends with time to spare, so a slower frame rate does not cut it short.
            ASSERT_GT(stopped_at, 0) << "her route never reached its stop";
            EXPECT_LT(stopped_at, c.length - 1.5) << "she stops too late";
        }

        // The hand-over: the player, the controls and the in-play teacher.
        EXPECT_TRUE(run.at("/player").shown());
        EXPECT_TRUE(run.at("/ui/controls").shown());
        EXPECT_TRUE(run.at("/teachers/" + c.teacher).shown());
    }
}

// Mode 2 level 2's intro moves the level's own pizza; the skip button of a later play may end it at any
// moment, before the teacher has started, with the pizza in her hands or after: the hand-over still leaves
// the pizza on its table and none on the counter, and nothing of the hidden intro changes that later.
TEST(IntroScenes, a_skipped_pizza_intro_leaves_the_level_pizza_on_its_table) {
    for (const double skip_after : {0.0, 1.0, 10.5, 14.0}) {
        SCOPED_TRACE("skipped " + std::to_string(skip_after) + " s into the intro");
        IntroRun run;
        run.store().set(keys::SelectMode, 2);
        run.store().set(keys::SelectLevel, 2);
        run.store().set(keys::M2Level2Skp, 1);
        run.load("game_play");
        run.frame();
        EXPECT_TRUE(run.at("/ui/skip").shown());
        pk::SceneObject& ok = run.at("/ui/briefing/card/ok_btn");
        for (int i = 0; i < 60 * 20 && !ok.shown(); ++i)
            run.frame();
        ASSERT_TRUE(ok.shown());
        run.comp<playUI>("/ui/play_ui").press_ok();
        pk::SceneObject& cut = run.at("/cut_scenes/M2l2_cut_scene");
        for (int i = 0; i < 60 && !cut.shown(); ++i)
            run.frame();
        ASSERT_TRUE(cut.shown());
        if (skip_after > 0)
            run.advance(skip_after);
        ASSERT_TRUE(cut.shown());
        run.comp<n_level_handeling::level_handeling>("/game/controller").ShowPlayer();
        run.frame();
        EXPECT_FALSE(cut.shown());
        run.advance(6.0);
        EXPECT_TRUE(run.at("/levels/level_m2l2/pizza_on_table").shown());
        EXPECT_FALSE(run.at("/levels/level_m2l2/pizza_on_shelf").shown());
        EXPECT_TRUE(run.at("/player").shown());
    }
}

}  // namespace
