// The house's doors and the teacher in the real gameplay scene: in every level's patrol loop, in the intro
// and in the final cut scene she walks through a doorway only while its door is open and its leaf has swung
// out of her way (she opens the closed ones herself); the door she opened is the one the player's button
// toggles; a player behind a closed door stays unseen until she opens it; a locked door keeps her out.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/keys/keys.hpp"
#include "interaction/door_control.hpp"
#include "interaction/player.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/collider.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "teacher/door_opener.hpp"
#include "teacher/path_follower.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using pk::Vec3;

class DoorsRun : public pk::test::GameDataRun {
public:
    DoorsRun(int mode, int level) { start_level(mode, level); }
    DoorControl& doors() { return *at("/player").get<DoorControl>(); }

    // Plays up to the hand-over: the briefing's OK, the whole intro, the play controls shown. `each` runs
    // after every frame.
    template <class F>
    void to_hand_over(F each) {
        pk::Autopilot& pilot = install_autopilot();
        pk::load_walkthrough_text(pilot, R"({"steps": [
            {"do": "wait_shown", "target": "/ui/briefing/card/ok_btn", "seconds": 20},
            {"do": "tap", "target": "/ui/briefing/card/ok_btn"},
            {"do": "wait_shown", "target": "/ui/controls", "seconds": 40}]})",
                                  "hand-over");
        for (int i = 0; i < 60 * 60 && !pilot.idle(); ++i) {
            frame();
            each();
        }
        ASSERT_TRUE(pilot.idle()) << report_text();
    }
};

// The doorways of the house's zoned doors, from each closed leaf's box as the house lays it out, and what
// a walker did at them.
class DoorWatch {
public:
    explicit DoorWatch(DoorsRun& run) : run_(run) {
        for (pk::SceneObject* hinge : run.at("/house/doors").children()) {
            pk::SceneObject* leaf = hinge->child("leaf");
            auto* box = leaf ? leaf->get<pk::BoxCollider>() : nullptr;
            if (!box)
                continue;
            const pk::Mat4 m = leaf->world_matrix();
            const Vec3 h = box->size * 0.5f;
            ways_.push_back({hinge->name(), leaf, m.transform_point(box->center - Vec3{h.x, h.y, 0}),
                             m.transform_point(box->center + Vec3{h.x, -h.y, 0}),
                             m.transform_point(box->center + h).y, index_of(hinge)});
        }
    }

    // Her step from `from` to `to` this frame: every doorway it crosses is noted, with the door's state.
    void step(const Vec3& from, const Vec3& to) {
        for (const Way& w : ways_) {
            if (from.y < w.a.y - 0.5f || from.y > w.top || !crosses(from, to, w.a, w.b))
                continue;
            ++crossings;
            // Open means the flag says so and the leaf has turned at least half way out of the doorway.
            const float turned = std::fabs(w.leaf->local_euler().y);
            if (!run_.doors().door_open(w.door) || turned < 45.0f)
                closed += w.name + " (leaf at " + std::to_string(static_cast<int>(turned)) + " degrees), ";
        }
    }

    int crossings = 0;
    std::string closed;  // the closed doors she walked through

private:
    struct Way {
        std::string name;
        pk::SceneObject* leaf;
        Vec3 a, b;
        float top;
        size_t door;
    };
    size_t index_of(pk::SceneObject* hinge) {
        for (size_t i = 0; i < DoorControl::door_count(); ++i)
            if (run_.doors().door_object(i) == hinge)
                return i;
        throw std::runtime_error("DoorControl has no door " + hinge->path());
    }
    static float side(const Vec3& p, const Vec3& a, const Vec3& b) {
        return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    }
    static bool crosses(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b) {
        return (side(p, a, b) > 0) != (side(q, a, b) > 0) && (side(a, p, q) > 0) != (side(b, p, q) > 0);
    }

    DoorsRun& run_;
    std::vector<Way> ways_;
};

struct RouteCase {
    int mode, level;
    std::string teacher;  // under /teachers
    std::string intro;    // the intro's walking teacher, empty when she does not walk
    std::string final;    // the final cut scene under /cut_scenes
    bool* prank;
};

const RouteCase k_routes[] = {
    {1, 2, "l2_teacher_walk", "l2_cut_scene", "l2_finalCutScene", &Player::is_saltMixed},
    {1, 3, "l3_teacher_walk", "l3_cut_scene", "l3_finalCutScene", &Player::is_tvBreak},
    {2, 1, "M2l1_teacher_walk", "M2l1_cut_scene", "M2_l1_finalCutScene", &Player::is_dressPicked},
    {2, 2, "M2l2_teacher_walk", "M2l2_cut_scene", "M2_l2_finalCutScene", &Player::is_chilliMixed},
    {2, 3, "M2l3_teacher_walk", "M2l3_cut_scene", "M2_l3_finalCutScene", &Player::is_oilDroped},
    {3, 1, "M3l1_teacher_walk", "M3l1_cut_scene", "M3_l1_finalCutScene", &Player::is_pilloPlaced},
    {3, 2, "M3l2_teacher_walk", "M3l2_cut_scene", "M3_l2_finalCutScene", &Player::is_catPicked},
    {3, 3, "M3l3_teacher_walk", "M3l3_cut_scene", "M3_l3_finalCutScene", &Player::is_SparklePlaced},
    {3, 4, "M3l4_teacher_walk", "", "M3_l4_finalCutScene", &Player::is_bookPlaced},
};

int* current_point(pk::SceneObject& her, size_t& route) {
    if (auto* w = her.get<pathFollower>())
        return route = w->path.size(), &w->currentPoint;
    if (auto* w = her.get<l2_charWalk>())
        return route = w->path.size(), &w->currentPoint;
    return nullptr;
}

TEST(TeacherDoors, she_crosses_a_doorway_only_through_an_open_door_in_her_intro_patrol_and_final_scene) {
    std::ostringstream table;
    for (const RouteCase& c : k_routes) {
        SCOPED_TRACE(c.teacher);
        DoorsRun run(c.mode, c.level);

        // The intro: every door is shut when the level begins.
        DoorWatch intro(run);
        if (!c.intro.empty()) {
            pk::SceneObject& her = run.at("/cut_scenes/" + c.intro + "/teacher");
            Vec3 last = her.position();
            run.to_hand_over([&] {
                if (her.shown())
                    intro.step(last, her.position());
                last = her.position();
            });
        } else {
            run.to_hand_over([] {});
        }
        EXPECT_EQ("", intro.closed) << "in the intro";

        // One patrol loop from the hand-over.
        DoorWatch patrol(run);
        pk::SceneObject& her = run.at("/teachers/" + c.teacher + "/teacher");
        size_t route = 0;
        int* current = current_point(her, route);
        ASSERT_NE(nullptr, current);
        bool looped = false;
        int prev = *current;
        Vec3 last = her.position();
        for (int i = 0; i < 60 * 400 && !looped; ++i) {
            run.frame();
            patrol.step(last, her.position());
            last = her.position();
            looped = prev == static_cast<int>(route) - 1 && *current == 0;
            prev = *current;
        }
        ASSERT_TRUE(looped) << "she never completed her loop; she is at waypoint " << *current;
        EXPECT_EQ("", patrol.closed) << "on her patrol";

        // The final cut scene, with every door shut again behind the player.
        for (size_t d = 0; d < DoorControl::door_count(); ++d)
            if (run.doors().door_open(d))
                run.doors().press_door(d);
        DoorWatch final(run);
        *c.prank = true;
        run.at("/player").get<Player>()->trigger_enter(
            *run.at("/house/zones/exit_point").get<pk::BoxCollider>());
        pk::SceneObject& end = run.at("/cut_scenes/" + c.final + "/teacher");
        ASSERT_TRUE(end.shown());
        last = end.position();
        for (int i = 0; i < 60 * 12; ++i) {
            run.frame();
            if (run.scene().name() != "game_play")
                break;  // her reaction ended the level
            if (end.shown())
                final.step(last, end.position());
            last = end.position();
        }
        EXPECT_EQ("", final.closed) << "in the final cut scene";
        table << c.teacher << ": doorways crossed in the intro " << intro.crossings << ", on patrol "
              << patrol.crossings << ", in the final scene " << final.crossings << "\n";
    }
    std::cout << table.str();
}

// Plays mode 1 level 2 to the hand-over, then until her walk first stops her at a closed door; returns the
// frames played after the hand-over, with the door, and where she stood and looked then.
struct DoorStop {
    int frames = -1;
    int door = -1;
    Vec3 at, facing;
};

DoorStop first_door_stop(DoorsRun& run, pk::SceneObject& her) {
    run.to_hand_over([] {});
    DoorStop s;
    auto* opener = her.get<DoorOpener>();
    for (int i = 1; i < 60 * 200 && opener; ++i) {
        run.frame();
        if (opener->stopped_at() >= 0) {
            s = {i, opener->stopped_at(), her.position(), her.forward()};
            break;
        }
    }
    return s;
}

TEST(TeacherDoors, the_door_she_opens_is_the_one_the_players_button_toggles) {
    DoorsRun run(1, 2);
    pk::SceneObject& her = run.at("/teachers/l2_teacher_walk/teacher");
    const DoorStop stop = first_door_stop(run, her);
    ASSERT_GE(stop.door, 0) << "she never met a closed door";
    const auto d = static_cast<size_t>(stop.door);
    pk::SceneObject& leaf = *run.doors().door_object(d)->child("leaf");
    EXPECT_TRUE(run.doors().door_open(d)) << "she stopped at the door but did not open it";
    // She stands while the leaf swings, then walks through.
    run.advance(0.3);
    EXPECT_LT(pk::distance(her.position(), stop.at), 0.02f);
    run.advance(1.0);
    EXPECT_GT(std::fabs(leaf.local_euler().y), 85.0f);
    EXPECT_GT(pk::distance(her.position(), stop.at), 0.3f) << "she never walked on";

    // A press that shuts the door in her face: she is still in its way and opens it again.
    run.doors().press_door(d);
    EXPECT_FALSE(run.doors().door_open(d));
    run.frame();
    EXPECT_TRUE(run.doors().door_open(d));

    // Once she is through and away, the player's press closes it: one open flag, one leaf.
    run.advance(6.0);
    ASSERT_EQ(-1, her.get<DoorOpener>()->stopped_at());
    run.doors().press_door(d);
    EXPECT_FALSE(run.doors().door_open(d));
    run.advance(1.0);
    EXPECT_FALSE(run.doors().door_open(d)) << "she opened it again from afar";
    EXPECT_LT(std::fabs(leaf.local_euler().y), 1.0f);
    run.doors().press_door(d);
    EXPECT_TRUE(run.doors().door_open(d));
}

TEST(TeacherDoors, a_player_behind_a_closed_door_is_unseen_until_she_opens_it) {
    // Where she first stops at a door and which way she looks.
    DoorStop stop;
    {
        DoorsRun probe(1, 2);
        stop = first_door_stop(probe, probe.at("/teachers/l2_teacher_walk/teacher"));
        ASSERT_GE(stop.door, 0);
    }
    // The same run again, with the player standing still beyond that door in her line of sight for the
    // last half second before she reaches it.
    DoorsRun run(1, 2);
    run.to_hand_over([] {});
    run.advance((stop.frames - 30) / 60.0);
    pk::SceneObject& player = run.at("/player");
    player.set_position(stop.at + stop.facing * 2.4f);
    l2_charWalk::is_player_detected = pathFollower::is_player_detected = false;
    for (int i = 0; i < 29; ++i) {
        run.frame();
        ASSERT_FALSE(run.doors().door_open(static_cast<size_t>(stop.door)));
        ASSERT_FALSE(pathFollower::is_player_detected) << "seen through the closed door, frame " << i;
    }
    run.advance(1.5);
    EXPECT_TRUE(run.doors().door_open(static_cast<size_t>(stop.door)));
    EXPECT_TRUE(pathFollower::is_player_detected) << "the door is open and he stands in front of her";
}

TEST(TeacherDoors, a_locked_door_keeps_her_on_her_side_until_the_lock_is_struck) {
    // Mode 2 level 1: the main door stays locked until the hammer strikes its lock. She chases a player who
    // stands on the garden path outside it.
    DoorsRun run(2, 1);
    run.to_hand_over([] {});
    size_t main_door = DoorControl::door_count();
    for (size_t i = 0; i < DoorControl::door_count(); ++i)
        if (run.doors().door_object(i) == &run.at("/house/doors/main_door"))
            main_door = i;
    ASSERT_LT(main_door, DoorControl::door_count());
    ASSERT_TRUE(run.doors().door_locked(main_door));

    pk::SceneObject& her = run.at("/teachers/M2l1_teacher_walk/teacher");
    run.at("/player").set_position({0, 0, -2.5f});
    DoorWatch watch(run);
    Vec3 last = her.position();
    for (int i = 0; i < 60 * 40; ++i) {
        l2_charWalk::is_player_detected = true;
        run.frame();
        watch.step(last, her.position());
        last = her.position();
    }
    EXPECT_EQ("", watch.closed);
    EXPECT_FALSE(run.doors().door_open(main_door));
    EXPECT_EQ(static_cast<int>(main_door), her.get<DoorOpener>()->stopped_at())
        << "she is not at the main door";

    // Struck: the door opens for her like any other.
    DoorControl::is_lockBreak = true;
    for (int i = 0; i < 60 * 10 && run.at("/player").shown(); ++i) {
        l2_charWalk::is_player_detected = true;
        run.frame();
        watch.step(last, her.position());
        last = her.position();
    }
    EXPECT_TRUE(run.doors().door_open(main_door));
    EXPECT_EQ("", watch.closed);
    EXPECT_FALSE(run.at("/player").shown()) << "she never reached him";
}

}  // namespace
