/*
 * Builds small scenes of patrolling teachers and steps them frame by frame, checking the waypoint
 * stepping first, then the chase, the catch and the walk of pathFollower2. The JSON helpers refer
 * to objects by absolute path, so an object renamed in one helper must be renamed wherever another
 * helper or a test looks it up. Tests raise a walker class's static is_player_detected by hand,
 * run frames, and read animator parameters, agent speed, shown state and recorded sounds. An audio
 * mark has to be taken before the frame under test, because audio_since lists what came after it.
 */
#include "teacher/path_follower.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flow/controller/level_handeling.hpp"
#include "platform/nav/nav_agent.hpp"
#include "teacher/route_script.hpp"
#include "tests/teacher/teacher_run.hpp"

namespace teacher_test {
namespace {

using n_level_handeling::level_handeling;

// An in-play teacher named `name` at `x` of class `type`, with her sounds as children; the player, the
// caught sequence and the play screen are shared by every teacher of the scene.
json walker(const std::string& type, const std::string& name, float x, bool with_agent, int waypoints,
            float agent_speed = 0.3f) {
    // Paths that begin with the teacher's name lead to her own children, so two teachers in one
    // scene need different names to keep their sounds and markers apart.
    json w = {{"type", type},
              {"teacher", "/" + name},
              {"player", "/player"},
              {"level_endPlayer", "/caught"},
              {"canvas", "/canvas"},
              {"path", route_paths(waypoints)},
              {"detected_sound", "/" + name + "/detected"},
              {"killSound", "/" + name + "/kill"},
              {"seen_marker", "/" + name + "/seen_marker"},
              {"seen_cue", "/seen_cue"}};
    json kids = json::array(
        {sound("detected", "chase_alarm"), sound("kill", "trap_snap"), hidden(object("seen_marker"))});
    // The newspaper in her hand is her child, while the one on the ground is a root object that
    // carries her name, so walker_scene has to add it.
    if (type == "pathFollower") {
        w["yawn_sound"] = "/" + name + "/yawn";
        w["newspaper_in_hand"] = "/" + name + "/paper_hand";
        w["newspaper_on_ground"] = "/paper_floor_" + name;
        kids.push_back(sound("yawn", "yawn"));
        kids.push_back(object("paper_hand"));
    }
    json comps = json::array();
    // Without an agent she stays where she was placed, which keeps the distance to the player
    // exact for the Chase cases.
    if (with_agent)
        comps.push_back({{"type", "NavAgent"}, {"speed", agent_speed}});
    comps.push_back(animator());
    // The script goes in last: walker_scene looks at the last component to learn the teacher's
    // class.
    comps.push_back(w);
    return at(object(name, comps, kids), x, 0, 0);
}

// The scene around the teachers: floor, route, player at `player_x`, caught sequence, play screen.
json walker_scene(json teachers, float player_x, int waypoints = 2) {
    json objects = json::array({floor_object(), route_object(waypoints)});
    for (auto& t : teachers) {
        objects.push_back(t);
        // Relies on walker having put the script last in the component list; another component
        // after it would leave a pathFollower without her newspaper on the ground.
        if (t["components"].back()["type"] == "pathFollower")
            objects.push_back(object("paper_floor_" + t["name"].get<std::string>()));
    }
    json player = tagged(at(object("player"), player_x, 0, 0), "Player");
    // The yaw of 30 degrees lets the catch test see that the caught sequence takes over the
    // player's rotation as well as his position.
    player["transform"]["rotation"] = {0, 30, 0};
    objects.push_back(player);
    objects.push_back(object("teacher_elsewhere"));
    // Starts hidden and is shown by a catch; its delay of 2 is the 2 s that the Chase test waits
    // for the level end.
    objects.push_back(hidden(object(
        "caught",
        json::array({{{"type", "char_caught"}, {"delay", 2}, {"m2l3TeacherWalk", "/teacher_elsewhere"}}}))));
    objects.push_back(object("canvas"));
    objects.push_back(hidden(object("seen_cue")));
    return objects;
}

// Returns a reference to the static flag of walker class W, so a test can both raise it and see it
// cleared.
template <class W>
bool& detected() {
    return W::is_player_detected;
}

// ---- the route step ----

class RouteStep : public ::testing::Test {
protected:
    TeacherRun run;
    // Borrowed pointers to objects of the scene loaded in `run`; they hold only as long as that
    // scene stays loaded.
    std::vector<pk::SceneObject*> path;
    void SetUp() override {
        // wp0 at x = 2, wp1 at x = 4, wp2 at x = 4 (on top of wp1).
        json r = route_object(2);
        // Shares wp1's spot, so a step that passed every waypoint within reach would skip from 1
        // to 3 instead of stopping at 2.
        r["children"].push_back(at(object("wp2"), 4, 0, 0));
        run.load_objects(json::array({r}));
        for (auto* n : {"/route/wp0", "/route/wp1", "/route/wp2"})
            path.push_back(&run.at(n));
    }
};

TEST_F(RouteStep, arrival_is_strictly_inside_the_radius_and_advances_once_per_step) {
    struct Case {
        const char* what;
        float from_x;
        int start;
        bool loop;
        int expect;
        // The waypoint she was heading for when the step began: reaching wp0 moves the index to 1,
        // yet the returned target is still wp0.
        const char* target;
    };
    const Case cases[] = {
        {"exactly reachDistance away: not reached", 1.5f, 0, true, 0, "wp0"},
        {"just inside: reached", 1.51f, 0, true, 1, "wp0"},
        {"two waypoints on one spot: only the first is passed", 4, 1, false, 2, "wp1"},
        {"last of a looping route: back to the first", 4, 2, true, 0, "wp2"},
        {"last of a route script: index reaches the length", 4, 2, false, 3, "wp2"},
        {"past the end: heads for the last waypoint, index stays", 4, 3, false, 3, "wp2"},
        {"negative index starts from the first waypoint", 0, -4, false, 0, "wp0"},
    };
    for (const auto& c : cases) {
        // advance_route changes the index in place, so each case works on its own copy.
        int current = c.start;
        auto r = route::advance_route({c.from_x, 0, 0}, path, 0.5f, current, c.loop);
        EXPECT_EQ(current, c.expect) << c.what;
        ASSERT_NE(r.target, nullptr) << c.what;
        EXPECT_EQ(r.target->name(), c.target) << c.what;
    }
}

TEST_F(RouteStep, one_waypoint_loops_onto_itself_and_an_empty_route_does_nothing) {
    std::vector<pk::SceneObject*> one = {path[0]};
    int current = 0;
    auto r = route::advance_route({2, 0, 0}, one, 0.5f, current, true);
    // The index goes from 0 back to 0, so `wrapped` is the sign that the waypoint was reached at
    // all.
    EXPECT_TRUE(r.wrapped);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(r.target, path[0]);

    std::vector<pk::SceneObject*> none;
    current = 0;
    r = route::advance_route({0, 0, 0}, none, 0.5f, current, true);
    // An empty route yields a null target, which callers must check before they use it.
    EXPECT_EQ(r.target, nullptr);
    EXPECT_EQ(current, 0);
}

// ---- chase, give-up and catch ----

struct ChaseCase {
    const char* type;
    // Also the distance between the two, since the teacher stands at x = 0.
    float player_x;
};

class Chase : public ::testing::TestWithParam<ChaseCase> {};

// Both limits belong to the chase: at exactly 15 and exactly 1 she keeps running, at 15.01 she
// gives up and at 0.99 she catches him. One frame after the flag is raised is enough to decide
// which.
TEST_P(Chase, fifteen_units_are_still_chased_and_one_unit_is_not_yet_a_catch) {
    const ChaseCase c = GetParam();
    const std::string type = c.type;
    TeacherRun run;
    run.load_objects(walker_scene(json::array({walker(type, "teacher", 0, false, 2)}), c.player_x));
    // Lets the start work run first, so that the pathFollower's yawn falls before the audio mark
    // and is not counted among the chase sounds.
    run.frame();
    // pathFollower only walks (and so chases) from 2.5 s.
    if (type == "pathFollower")
        run.run_to(2.6);
    bool& flag = type == "pathFollower" ? detected<pathFollower>() : detected<l2_charWalk>();
    flag = true;
    const size_t mark = run.audio_mark();
    run.frame();

    const float d = c.player_x;
    // Whatever the distance, the detection starts both sounds and the run.
    const auto plays = run.audio_since(mark);
    // Holds at 15.01 too, where the chase is given up in the very frame that starts it.
    EXPECT_EQ(plays, (std::vector<std::string>{"detected", "kill"}));
    // The signs that she has seen him stand while the chase runs, and go with it.
    const bool chasing = d <= 15 && d >= 1;
    EXPECT_EQ(chasing, run.at("/teacher/seen_marker").shown_self());
    EXPECT_EQ(chasing, run.at("/seen_cue").shown_self());
    if (d > 15) {
        EXPECT_FALSE(flag) << "the player got away";
        EXPECT_FALSE(run.param("/teacher", "is_run"));
        EXPECT_TRUE(run.param("/teacher", "is_walk"));
        // Passing false lists stops instead of plays: giving up cuts the alarm short but leaves
        // the kill sound to run out.
        EXPECT_EQ(run.audio_since(mark, false), std::vector<std::string>{"detected"});
    } else {
        EXPECT_TRUE(flag);
        EXPECT_TRUE(run.param("/teacher", "is_run"));
    }
    pk::SceneObject* caught = run.scene().find_path("/caught");
    if (d < 1) {
        // A catch swaps the whole picture in one frame: the caught sequence appears in the
        // player's place, and the player, the play screen and the teacher are hidden.
        EXPECT_TRUE(caught->shown());
        EXPECT_EQ(caught->position(), run.at("/player").position());
        EXPECT_NEAR(caught->rotation().euler_degrees().y, 30, 1e-3);
        EXPECT_FALSE(run.at("/player").shown());
        EXPECT_FALSE(run.at("/canvas").shown());
        EXPECT_FALSE(run.at("/teacher").shown());
        // The caught sequence loses the level 2 s later.
        const double t = run.clock().time();
        run.run_to(t + 1.9);
        EXPECT_FALSE(run.at_level_end());
        run.run_to(t + 2.05);
        EXPECT_TRUE(run.at_level_end());
        EXPECT_FALSE(level_handeling::is_complete);
    } else {
        EXPECT_FALSE(caught->shown());
        EXPECT_TRUE(run.at("/player").shown());
        EXPECT_TRUE(run.at("/teacher").shown());
    }
}

INSTANTIATE_TEST_SUITE_P(BothWalkers, Chase,
                         ::testing::Values(ChaseCase{"l2_charWalk", 15.0f}, ChaseCase{"l2_charWalk", 15.01f},
                                           ChaseCase{"l2_charWalk", 1.0f}, ChaseCase{"l2_charWalk", 0.99f},
                                           ChaseCase{"pathFollower", 15.0f},
                                           ChaseCase{"pathFollower", 15.01f}, ChaseCase{"pathFollower", 1.0f},
                                           ChaseCase{"pathFollower", 0.99f}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores. For 15.01
                             // the text "15.010000" becomes "15_010000", and keeping three
                             // characters from the underscore on gives "15_01".
                             std::string d = std::to_string(info.param.player_x);
                             for (char& ch : d)
                                 if (ch == '.')
                                     ch = '_';
                             return std::string(info.param.type) + "_at_" + d.substr(0, d.find('_') + 3);
                         });

TEST(Walker, chase_runs_at_chase_speed_toward_the_player_and_the_sounds_start_once) {
    TeacherRun run;
    run.load_objects(walker_scene(json::array({walker("l2_charWalk", "teacher", 0, true, 2)}), 6));
    run.frame();
    l2_charWalk::is_player_detected = true;
    const size_t mark = run.audio_mark();
    run.advance(1.0);
    EXPECT_EQ(run.audio_since(mark).size(), 2u) << "the chase's sounds start once per chase";
    pk::NavAgent* a = run.agent("/teacher");
    EXPECT_FLOAT_EQ(a->speed, 0.8f);
    EXPECT_EQ(a->destination(), run.at("/player").position());
    // At the agent's own 0.3 she would cover at most 0.3 units in this second, so passing 0.5
    // shows that the chase speed took effect.
    EXPECT_GT(run.at("/teacher").position().x, 0.5f) << "she runs toward the player";
}

TEST(Walker, each_walker_class_clears_only_its_own_flag) {
    TeacherRun run;
    // The player is 20 units from the pathFollower and 5 from the l2_charWalk.
    run.load_objects(walker_scene(json::array({walker("pathFollower", "teacher", 0, false, 2),
                                               walker("l2_charWalk", "teacher2", 25, false, 2)}),
                                  20));
    // The pathFollower looks at her flag only once she walks, from 2.5 s; raised and checked
    // earlier, it would still stand.
    run.run_to(2.6);
    pathFollower::is_player_detected = true;
    l2_charWalk::is_player_detected = true;
    run.frame();
    // 20 units is beyond the limit of 15, so this class drops its flag, while the other teacher at
    // 5 units goes on chasing.
    EXPECT_FALSE(pathFollower::is_player_detected);
    EXPECT_TRUE(l2_charWalk::is_player_detected);
    EXPECT_TRUE(run.param("/teacher2", "is_run"));
}

TEST(Walker, l2_charWalk_patrols_its_route_in_a_loop) {
    TeacherRun run;
    run.load_objects(walker_scene(json::array({walker("l2_charWalk", "teacher", 0, true, 2, 2.0f)}), 40));
    std::vector<int> seen;
    for (int i = 0; i < 60 * 12; ++i) {
        run.frame();
        int p = run.at("/teacher").get<l2_charWalk>()->currentPoint;
        // Keeps only changes of the index, so 0, 1, 0, 1 reads as wp0 reached, wp1 reached, wp0
        // reached again.
        if (seen.empty() || seen.back() != p)
            seen.push_back(p);
        // The last waypoint is at x = 4, so this bound allows a small overshoot but no walking on
        // past the route.
        EXPECT_LT(run.at("/teacher").position().x, 4.6f);
    }
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(run.count_lines("Start"), 1u);
}

// Counted from t0, she yawns until 2.5 s, walks, bends down at 5.5 s, holds the newspaper at 8.5 s
// and walks on at 11.5 s. Each step is checked shortly before and shortly after it is due.
TEST(Walker, pathFollower_yawns_then_walks_picks_the_newspaper_and_walks_on) {
    TeacherRun run;
    run.load_objects(walker_scene(json::array({walker("pathFollower", "teacher", 0, true, 2, 0.3f)}), 40));
    const size_t mark = run.audio_mark();
    run.frame();
    // Each step waits from the frame the previous one ran in, so the times below allow a few frames.
    const double t0 = run.clock().time();
    auto* w = run.at("/teacher").get<pathFollower>();
    pk::NavAgent* a = run.agent("/teacher");
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"yawn"});
    EXPECT_EQ(run.count_lines("Start"), 1u);
    EXPECT_FALSE(run.at("/teacher/paper_hand").shown());
    EXPECT_TRUE(run.at("/paper_floor_teacher").shown());

    run.run_to(t0 + 2.45);
    EXPECT_FALSE(w->is_strt_Walk);
    EXPECT_FALSE(run.param("/teacher", "is_walk"));
    EXPECT_FALSE(a->has_destination()) << "she stands while she yawns";
    run.run_to(t0 + 2.55);
    EXPECT_TRUE(w->is_strt_Walk);
    EXPECT_TRUE(run.param("/teacher", "is_walk"));
    EXPECT_FLOAT_EQ(a->speed, 0.3f) << "she walks at the speed the scene gave her agent";

    run.run_to(t0 + 5.45);
    EXPECT_FALSE(run.param("/teacher", "is_pick"));
    run.run_to(t0 + 5.6);
    EXPECT_TRUE(run.param("/teacher", "is_pick"));
    EXPECT_FLOAT_EQ(a->speed, 0);
    run.run_to(t0 + 8.45);
    EXPECT_FALSE(run.at("/teacher/paper_hand").shown());
    run.run_to(t0 + 8.6);
    EXPECT_TRUE(run.at("/teacher/paper_hand").shown());
    EXPECT_FALSE(run.scene().find_path("/paper_floor_teacher")->shown());
    run.run_to(t0 + 11.45);
    EXPECT_TRUE(run.param("/teacher", "is_pick"));
    run.run_to(t0 + 11.6);
    EXPECT_FALSE(run.param("/teacher", "is_pick"));
    // She walks on at the script's own 0.5, not at the 0.3 the scene gave her agent.
    EXPECT_FLOAT_EQ(a->speed, 0.5f);
}

TEST(Walker, a_detection_while_she_yawns_starts_the_chase_when_she_starts_walking) {
    TeacherRun run;
    run.load_objects(walker_scene(json::array({walker("pathFollower", "teacher", 0, true, 2)}), 5));
    run.run_to(1.0);
    pathFollower::is_player_detected = true;
    run.run_to(2.45);
    EXPECT_TRUE(pathFollower::is_player_detected) << "the raised flag waits";
    EXPECT_FALSE(run.param("/teacher", "is_run"));
    EXPECT_FALSE(run.at("/teacher").get<pathFollower>()->is_Sound1);
    run.run_to(2.55);
    EXPECT_TRUE(run.param("/teacher", "is_run"));
    EXPECT_TRUE(run.param("/teacher", "is_walk"));
    EXPECT_FLOAT_EQ(run.agent("/teacher")->speed, 0.8f);
}

// ---- pathFollower2 ----

json follower2_scene(bool last_cut_scene, pk::Vec3 wp0, pk::Vec3 wp1) {
    // Built by hand because these tests need waypoints along z at distances of their own.
    json route =
        object("route", json::array(),
               json::array({at(object("wp0"), wp0.x, wp0.y, wp0.z), at(object("wp1"), wp1.x, wp1.y, wp1.z)}));
    json w = {{"type", "pathFollower2"},
              {"walk_char", "/walk_model"},
              {"sit_char", "/sit_model"},
              {"path", route_paths(2)},
              {"is_last_cut_scene", last_cut_scene}};
    // Two spheres of radius 0.5 touch when their centres are less than 1 apart, which is what the
    // bump at 0.9 relies on.
    json body = {{"type", "SphereCollider"}, {"radius", 0.5}, {"moves", true}, {"layer", "character"}};
    json player_body = {{"type", "SphereCollider"}, {"radius", 0.5}, {"moves", true}, {"layer", "player"}};
    // The walker must stay second in this list and her script third among her components, because
    // a test changes reachDistance through those positions.
    return json::array({route, object("walker", json::array({body, animator(), w})), object("walk_model"),
                        hidden(object("sit_model")),
                        tagged(at(object("player", json::array({player_body})), 50, 0, 50), "Player")});
}

TEST(PathFollower2, walks_straight_at_half_a_unit_per_second_never_past_the_waypoint) {
    TeacherRun run;
    // At 0.5 units per second a frame covers 1/120 unit, so 120 frames reach z = 1.0 and a full
    // 121st step would end at about 1.008. The last step has to be cut short to land on 1.003.
    json scene = follower2_scene(false, {0, 0, 1.003f}, {0, 0, 0});
    // With a wider radius she would turn back before reaching the waypoint, and the check for
    // overshooting would prove nothing.
    scene[1]["components"][2]["reachDistance"] = 0.001;
    run.load_objects(scene);
    run.advance(1.0);
    EXPECT_NEAR(run.at("/walker").position().z, 0.5f, 0.01f);
    float farthest = 0;
    // She arrives about one second into these 90 frames, which leaves nearly half a second to see
    // her walk back.
    for (int i = 0; i < 90; ++i) {
        run.frame();
        farthest = std::max(farthest, run.at("/walker").position().z);
    }
    EXPECT_FLOAT_EQ(farthest, 1.003f) << "she stops on the waypoint, not past it";
    EXPECT_EQ(run.at("/walker").get<pathFollower2>()->currentPoint, 1);
    EXPECT_LT(run.at("/walker").position().z, 1.0f) << "and walks back toward the next";
}

TEST(PathFollower2, completing_the_route_swaps_to_the_seated_model_only_in_the_last_cut_scene) {
    // Both rounds walk the same route and differ only in is_last_cut_scene, so the swap can come
    // from nothing else.
    for (bool last : {false, true}) {
        TeacherRun run;
        run.load_objects(follower2_scene(last, {0, 0, 0.2f}, {0, 0, 0.4f}));
        run.advance(0.5);
        EXPECT_EQ(run.scene().find_path("/walk_model")->shown(), !last) << last;
        EXPECT_EQ(run.scene().find_path("/sit_model")->shown(), last) << last;
    }
}

TEST(PathFollower2, a_bump_halts_her_for_fifteen_seconds_and_a_second_bump_schedules_another_walk) {
    TeacherRun run;
    // The first waypoint is 30 units off, farther than she can walk in the test, so no turn
    // disturbs the positions compared.
    run.load_objects(follower2_scene(false, {0, 0, 30}, {0, 0, 0}));
    run.frame();
    // Puts the player 0.9 to her side, inside the contact distance of 1, then takes him far away.
    // The frames after each move let contact begin and end, so the next call counts as a new bump.
    auto bump = [&] {
        pk::Vec3 p = run.at("/walker").position();
        run.at("/player").set_position({p.x + 0.9f, p.y, p.z});
        for (int i = 0; i < 3; ++i)
            run.frame();
        run.at("/player").set_position({50, 0, 50});
        for (int i = 0; i < 3; ++i)
            run.frame();
    };
    run.run_to(1.0);
    const double first = run.clock().time();
    bump();
    EXPECT_FLOAT_EQ(pathFollower2::speed, 0);
    EXPECT_TRUE(run.param("/walker", "is_death"));
    const float halted_at = run.at("/walker").position().z;

    run.run_to(first + 5);
    bump();
    run.run_to(first + 14.8);
    EXPECT_FLOAT_EQ(pathFollower2::speed, 0);
    EXPECT_FLOAT_EQ(run.at("/walker").position().z, halted_at) << "halted, she stands";
    // The first bump's walk comes 15 s after it, whatever came since.
    run.run_to(first + 15.2);
    EXPECT_FLOAT_EQ(pathFollower2::speed, 0.5f);
    EXPECT_FALSE(run.param("/walker", "is_death"));
    // The second bump came 5 s after the first, so its own walk is due at about 20 s: still
    // pending here and gone by 20.5 s.
    EXPECT_TRUE(run.at("/walker").get<pathFollower2>()->is_invoking("char_walk"));
    run.run_to(first + 20.5);
    EXPECT_FALSE(run.at("/walker").get<pathFollower2>()->is_invoking("char_walk"));
    EXPECT_GT(run.at("/walker").position().z, halted_at);
}

}  // namespace
}  // namespace teacher_test
