// The intro and reaction route scripts, class by class: what each does when it starts, at which route
// index each of its actions runs, how it stops, and the operations that only the scene's animation events
// call. The teacher is moved onto each waypoint in turn, so every action's index is exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "interaction/camera_follow.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/scene/registry.hpp"
#include "teacher/intro_routes.hpp"
#include "teacher/reaction_routes.hpp"
#include "tests/teacher/teacher_run.hpp"

namespace teacher_test {
namespace {

using n_level_handeling::level_handeling;

// The follow offset the camera starts with: a change shows which components a script set.
const pk::Vec3 k_start_offset{5, 6, 7};

// Reads fields that each script class declares for itself, by trying the listed classes one after
// another. A new route script must be added to AllScripts, or stopped() reports false and index()
// reports -1 for it.
template <class... T>
struct Scripts {
    // The is_stop and currentPoint of whichever route script `c` is.
    static bool stopped(pk::Component* c) {
        // The comma expression yields true on a match even when is_stop is false, so the fold ends
        // at the matching class and not at the first stopped one.
        bool r = false;
        (void)((dynamic_cast<T*>(c) ? (r = dynamic_cast<T*>(c)->is_stop, true) : false) || ...);
        return r;
    }
    static int index(pk::Component* c) {
        // Stays -1 when `c` is none of the listed classes, a value that no route index checked
        // here takes.
        int r = -1;
        (void)((dynamic_cast<T*>(c) ? (r = dynamic_cast<T*>(c)->currentPoint, true) : false) || ...);
        return r;
    }
};
using AllScripts =
    Scripts<l2_pathFollowerStrt, l3_pathFollowerStrt, M2l1_pathFollowerStrt, M2l2_pathFollowerStart,
            M2l3_pathFollowerStart, M3l1_pathFollowerStrt, M3l2_pathFollowerStart, M3l3_pathFollowerStart,
            l2_pathFollowerEnd, l3_pathFollowerEnd, M2l1_pathFollowerEnd, M2l2_pathFollowerEnd,
            M2l3_pathFollowerEnd, M3l1_pathFollowerEnd, M3l2_pathFollowerEnd, M3l3_pathFollowerEnd,
            M3l4_pathFollowerEnd>;

// Object fields of the scripts, set to objects of the same name under /props; sound fields likewise
// under /sounds. Props listed in `start_hidden` start hidden.
const std::vector<std::string> k_props = {
    "bowl_on_shelf", "bowl_n_hand",  "bowl_on_table",  "bowl_in_hand",  "char_walk",      "char_sit",
    "char_walk_cam", "char_sit_cam", "pizza_on_shelf", "pizza_in_hand", "pizza_on_table", "sitCam",
    "charwalk",      "charSit",      "charWalk",       "walkCam",       "cloth_in_hand",  "cakeinhand",
    "cakeOnTable",   "charwalkCam",  "charSitCam"};
// Also decides where load points a field: names listed here go to /sounds, all others but the
// camera to /props. "crying" and "Crying" are separate entries because the scripts spell the field
// differently and the match is case-sensitive.
const std::vector<std::string> k_sounds = {"pickSound", "crying", "vomiting", "Crying"};

// Every script's reference fields.
const std::map<std::string, std::vector<std::string>> k_fields = {
    {"l2_pathFollowerStrt", {"camera", "bowl_on_shelf", "bowl_n_hand", "bowl_on_table", "pickSound"}},
    {"l3_pathFollowerStrt", {"camera", "char_walk", "char_sit", "char_walk_cam", "char_sit_cam"}},
    {"M2l1_pathFollowerStrt", {"camera"}},
    {"M2l2_pathFollowerStart", {"camera", "pizza_on_shelf", "pizza_in_hand", "pizza_on_table", "pickSound"}},
    {"M2l3_pathFollowerStart", {"camera"}},
    {"M3l1_pathFollowerStrt", {"camera", "sitCam", "charwalk", "charSit"}},
    {"M3l2_pathFollowerStart", {"camera", "cloth_in_hand", "pickSound"}},
    {"M3l3_pathFollowerStart", {"camera", "cakeinhand", "cakeOnTable", "pickSound"}},
    {"l2_pathFollowerEnd", {"camera", "crying", "vomiting", "bowl_on_table", "bowl_in_hand"}},
    {"l3_pathFollowerEnd", {"camera", "Crying"}},
    {"M2l1_pathFollowerEnd", {"camera", "Crying"}},
    {"M2l2_pathFollowerEnd", {"camera", "crying", "vomiting", "pizza_on_table", "pizza_in_hand"}},
    {"M2l3_pathFollowerEnd", {"camera", "Crying"}},
    {"M3l1_pathFollowerEnd", {"charSit", "charWalk", "sitCam", "walkCam", "camera"}},
    {"M3l2_pathFollowerEnd", {"camera", "crying"}},
    {"M3l3_pathFollowerEnd", {"charwalkCam", "charwalk", "charSitCam", "charSit"}},
    {"M3l4_pathFollowerEnd", {"charwalkCam", "charwalk", "charSitCam", "charSit"}},
};

// Drives one route script by placing the teacher on its waypoints instead of letting her walk
// there. Call load first, then arrive or walk in waypoint order; the other methods read the
// outcome from the scene.
class RouteRun : public TeacherRun {
public:
    // Set by load and used by script() to find the component, so stopped(), index() and call()
    // depend on it too.
    std::string type;

    // Loads a scene with the script `type` on "teacher" (at the origin, agent speed 0.3) and a route
    // of `waypoints` points 2 apart along +X. `fields` lists the script's reference fields by name.
    void load(const std::string& script, int waypoints, const std::vector<std::string>& fields,
              json extra = json::object(), const std::vector<std::string>& start_hidden = {}) {
        type = script;
        json comp = {{"type", script}, {"path", route_paths(waypoints)}};
        for (auto& f : fields) {
            if (f == "camera")
                comp[f] = "/cam";
            else if (std::find(k_sounds.begin(), k_sounds.end(), f) != k_sounds.end())
                comp[f] = "/sounds/" + f;
            else
                comp[f] = "/props/" + f;
        }
        // Applied last, so a test can override what was set above or give the script start values
        // that its own start has to replace.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            comp[it.key()] = it.value();
        json props = json::array();
        // Every prop is created whichever script is loaded. A name in start_hidden that is not in
        // k_props is ignored without an error, and the object then does not start hidden.
        for (auto& p : k_props) {
            json o = teacher_test::object(p);
            if (std::find(start_hidden.begin(), start_hidden.end(), p) != start_hidden.end())
                o = hidden(o);
            props.push_back(o);
        }
        json sounds = json::array();
        // The second argument is the clip, while recorded sounds are reported by object name:
        // pickSound plays "pickup" but is listed as "pickSound".
        for (auto& s : k_sounds)
            sounds.push_back(sound(s, s == "vomiting" ? "vomit" : s == "pickSound" ? "pickup" : "crying"));
        json follow = {{"type", "camera_follow"},
                       {"offset", {k_start_offset.x, k_start_offset.y, k_start_offset.z}}};
        // The agent's 0.3 differs from the 0.5 and 1.5 that the scripts set, so a check of the
        // speed shows that the script changed it.
        json teacher_comps = json::array({{{"type", "NavAgent"}, {"speed", 0.3}}, animator(), comp});
        // The seated endings' changex moves the follow offset of a camera on the script's own object.
        if (script == "M3l3_pathFollowerEnd" || script == "M3l4_pathFollowerEnd") {
            // This camera starts with the same offset as /cam, so a change to one of them shows
            // which camera the script moved.
            teacher_comps.push_back({{"type", "Camera"}});
            teacher_comps.push_back(follow);
        }
        load_objects(json::array(
            {floor_object(), route_object(waypoints), teacher_test::object("teacher", teacher_comps),
             teacher_test::at(teacher_test::object("cam", json::array({{{"type", "Camera"}}, follow})), 0, 3,
                              -5),
             teacher_test::object("props", json::array(), props),
             teacher_test::object("sounds", json::array(), sounds)}));
        // Runs the script's start, so the first checks of a test see what the start did to speed,
        // props and index.
        frame();
    }

    // Finds the script by its registered type name and throws when it is absent. The scene owns
    // the result, so do not keep the pointer across a scene load.
    pk::Component* script() {
        for (auto& c : at("/teacher").components())
            if (c->type().name() == type)
                return c.get();
        throw std::runtime_error("no " + type + " on the teacher");
    }
    bool stopped() { return AllScripts::stopped(script()); }
    int index() { return AllScripts::index(script()); }
    float speed() { return agent("/teacher")->speed; }
    pk::Vec3 offset() { return at("/cam").get<camera_follow>()->offset; }
    bool shown(const std::string& prop) { return scene().find_path("/props/" + prop)->shown(); }
    bool pick() { return param("/teacher", "is_pick"); }
    // Puts the teacher on waypoint `i` and runs one frame.
    void arrive(int i) {
        // Placed right on the waypoint she is inside any arrival radius, so the index moves on by
        // one in this single frame: arrive(2) takes it from 2 to 3.
        at("/teacher").set_position(at("/route/wp" + std::to_string(i)).position());
        frame();
    }
    // Arrives at waypoints 0..n-1 in turn.
    void walk(int n) {
        // Leaves the index at n. The order matters, because only the waypoint the index points to
        // counts as reached.
        for (int i = 0; i < n; ++i)
            arrive(i);
    }
    pk::Vec3 destination() { return agent("/teacher")->destination(); }
    pk::Vec3 waypoint(int i) { return at("/route/wp" + std::to_string(i)).position(); }
    // Calls one of the script's operations by name, as an animation event would.
    void call(const std::string& op) { script()->type().op(op).call(*script(), 0); }
};

// One script class and the function that checks it. `type` merely names the test; the function
// itself states which script to load.
struct ClassCase {
    const char* type;
    std::function<void(RouteRun&)> check;
};

// googletest finds this by argument lookup and prints the class name in place of the raw bytes of
// the struct.
void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.type;
}

class RouteClass : public ::testing::TestWithParam<ClassCase> {};

// The checks live in the table's functions. Each case gets a fresh run, and functions that try
// several routes or choices ignore it and make one per round, so nothing carries over.
TEST_P(RouteClass, starts_acts_at_its_indices_and_stops) {
    RouteRun run;
    GetParam().check(run);
}

// ---- the intro routes ----

void l2_strt(RouteRun&) {
    // Her last action comes at index 4. With four waypoints that is the end of the route, so she
    // stands on the last one; with five she is still walking when it runs.
    for (int waypoints : {4, 5}) {
        RouteRun run;
        // The props start the opposite way round from what the script wants: the shelf bowl
        // hidden, the other two shown. The checks below therefore prove that the start sets all
        // three.
        run.load("l2_pathFollowerStrt", waypoints,
                 {"camera", "bowl_on_shelf", "bowl_n_hand", "bowl_on_table", "pickSound"}, json::object(),
                 {"bowl_on_shelf"});
        EXPECT_FLOAT_EQ(run.speed(), 0.5f);
        EXPECT_TRUE(run.shown("bowl_on_shelf"));
        EXPECT_FALSE(run.shown("bowl_n_hand"));
        EXPECT_FALSE(run.shown("bowl_on_table"));
        // Brings the index to 2, one short of the pick, to show that nothing happens early.
        run.walk(2);
        EXPECT_FALSE(run.pick());
        size_t mark = run.audio_mark();
        run.arrive(2);  // index 3
        EXPECT_TRUE(run.pick());
        EXPECT_FALSE(run.shown("bowl_on_shelf"));
        EXPECT_TRUE(run.shown("bowl_n_hand"));
        EXPECT_EQ(run.offset(), (pk::Vec3{5, 6, 1}));
        EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"pickSound"});
        // The camera's sideways move is due 3 s after the pick and must not have come yet.
        run.run_for(2.9);
        EXPECT_EQ(run.offset().x, 5);
        run.arrive(3);  // index 4, 2.9 s after the pick
        EXPECT_EQ(run.count_lines("point 4"), 1u);
        // Together with the 2.9 s and the frame of the arrival this makes about 3.07 s since the
        // pick, just past the 3 s of changex.
        run.run_for(0.15);
        EXPECT_EQ(run.offset(), (pk::Vec3{-2, 6, 1})) << "changex 3 s after the pick, though she walked on";
        // During the 5 s before Stop she stands on the fourth waypoint, or heads for the fifth.
        EXPECT_EQ(run.destination(), run.waypoint(waypoints == 4 ? 3 : 4));
        EXPECT_FALSE(run.stopped());
        // A new mark separates the sound of putting the bowl down from the one of picking it up.
        mark = run.audio_mark();
        // Index 4 was reached about 0.15 s ago, so this ends some 5.05 s after it, just past the 5
        // s wait before Stop.
        run.run_for(4.9);
        EXPECT_TRUE(run.stopped());
        EXPECT_FLOAT_EQ(run.speed(), 0);
        EXPECT_FALSE(run.shown("bowl_n_hand"));
        EXPECT_TRUE(run.shown("bowl_on_table"));
        EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"pickSound"});
        // The index has stood at 4 for over five seconds of frames, so a single line shows that
        // the action ran once and not on each frame.
        EXPECT_EQ(run.count_lines("point 4"), 1u);
    }
}

void l3_strt(RouteRun&) {
    // `seat` counts waypoints from one, so seat 2 is waypoint 1 and is reached at index 2. A mode
    // or level of 0 means that nothing was chosen.
    struct Seat {
        int mode, level, seat;
    };
    // Only mode 1 level 3 sits at the second waypoint; any other pick (or none) at the third.
    for (Seat s : {Seat{1, 3, 2}, Seat{1, 2, 3}, Seat{2, 3, 3}, Seat{0, 0, 3}}) {
        RouteRun run;
        // A zero leaves the key unset rather than storing 0, which covers a player who has not
        // chosen yet. The choice is stored before load, so it is in place when the script starts.
        if (s.mode)
            run.store().set("SelectMode", s.mode);
        if (s.level)
            run.store().set("SelectLevel", s.level);
        // The walking model and its camera start hidden and the seated pair shown, the reverse of
        // what the start has to arrange.
        run.load("l3_pathFollowerStrt", 4,
                 {"camera", "char_walk", "char_sit", "char_walk_cam", "char_sit_cam"}, json::object(),
                 {"char_walk", "char_walk_cam"});
        EXPECT_TRUE(run.shown("char_walk"));
        EXPECT_TRUE(run.shown("char_walk_cam"));
        EXPECT_FALSE(run.shown("char_sit"));
        EXPECT_FALSE(run.shown("char_sit_cam"));
        run.walk(s.seat - 1);
        EXPECT_FALSE(run.stopped()) << s.mode << "/" << s.level;
        run.arrive(s.seat - 1);
        EXPECT_TRUE(run.stopped()) << s.mode << "/" << s.level;
        EXPECT_TRUE(run.shown("char_sit"));
        EXPECT_FALSE(run.shown("char_walk"));
        EXPECT_FALSE(run.shown("char_walk_cam"));
        EXPECT_TRUE(run.shown("char_sit_cam"));
    }
}

void m2l1_strt(RouteRun& run) {
    run.load("M2l1_pathFollowerStrt", 3, {"camera"});
    run.arrive(0);
    EXPECT_FALSE(run.stopped());
    run.arrive(1);
    EXPECT_TRUE(run.stopped());
    EXPECT_TRUE(run.pick());
    // Here all three parts of the offset are replaced, while the other intros that move the camera
    // keep at least one of them.
    const pk::Vec3 o = run.offset();
    EXPECT_FLOAT_EQ(o.x, -1.7f);
    EXPECT_FLOAT_EQ(o.y, 0.47f);
    EXPECT_FLOAT_EQ(o.z, 3.35f);
    // Stopped at the second waypoint, the agent keeps it as her destination.
    run.arrive(2);
    // The index became 2 when she stopped. Standing on the third waypoint would make it 3 if the
    // route were still being followed.
    EXPECT_EQ(run.index(), 2);
    EXPECT_EQ(run.destination(), run.waypoint(1));
}

void m2l2_strt(RouteRun& run) {
    run.load("M2l2_pathFollowerStart", 4,
             {"camera", "pizza_on_shelf", "pizza_in_hand", "pizza_on_table", "pickSound"}, json::object(),
             {"pizza_on_shelf"});
    EXPECT_TRUE(run.shown("pizza_on_shelf"));
    EXPECT_FALSE(run.shown("pizza_in_hand"));
    EXPECT_FALSE(run.shown("pizza_on_table"));
    run.arrive(0);
    // Taken after the first arrival, so the list below holds just what index 2 plays.
    size_t mark = run.audio_mark();
    run.arrive(1);  // index 2
    EXPECT_TRUE(run.pick());
    EXPECT_TRUE(run.shown("pizza_in_hand"));
    EXPECT_FALSE(run.shown("pizza_on_shelf"));
    EXPECT_EQ(run.offset(), (pk::Vec3{5, 6, 1}));
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"pickSound"});
    mark = run.audio_mark();
    run.arrive(2);  // index 3: Stop at once
    EXPECT_EQ(run.count_lines("point 4"), 1u);
    EXPECT_TRUE(run.stopped());
    EXPECT_FLOAT_EQ(run.speed(), 0);
    EXPECT_FALSE(run.shown("pizza_in_hand"));
    EXPECT_TRUE(run.shown("pizza_on_table"));
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"pickSound"});
    // changex was scheduled by the pick at index 2, and these 3.1 s carry the clock past its 3 s
    // wait. Stopping at index 3 does not cancel it.
    run.run_for(3.1);
    EXPECT_EQ(run.offset(), (pk::Vec3{-2, 6, 1})) << "changex runs though she has stopped";
}

void m2l3_strt(RouteRun&) {
    // She stops on her last waypoint, however long the route.
    for (int waypoints : {1, 3}) {
        RouteRun run;
        run.load("M2l3_pathFollowerStart", waypoints, {"camera"});
        // For a route of one waypoint this walks nowhere, so she must stop on the very first
        // arrival.
        run.walk(waypoints - 1);
        EXPECT_FALSE(run.stopped());
        EXPECT_EQ(run.count_lines("point 4"), 0u);
        run.arrive(waypoints - 1);
        EXPECT_TRUE(run.stopped()) << waypoints;
        EXPECT_FLOAT_EQ(run.speed(), 0);
        EXPECT_EQ(run.count_lines("point 4"), 1u);
    }
}

void m3l1_strt(RouteRun& run) {
    run.load("M3l1_pathFollowerStrt", 3, {"camera", "sitCam", "charwalk", "charSit"}, json::object(),
             {"sitCam", "charSit"});
    run.arrive(0);
    EXPECT_FALSE(run.stopped());
    run.arrive(1);
    EXPECT_TRUE(run.stopped());
    EXPECT_TRUE(run.shown("sitCam"));
    // The camera is not among the props, so it is looked up by its full path.
    EXPECT_FALSE(run.scene().find_path("/cam")->shown());
    EXPECT_TRUE(run.shown("charSit"));
    EXPECT_FALSE(run.shown("charwalk"));
}

void m3l2_strt(RouteRun& run) {
    run.load("M3l2_pathFollowerStart", 3, {"camera", "cloth_in_hand", "pickSound"});
    // Loaded as shown, so it is the script's start that hides the cloth until she picks it up.
    EXPECT_FALSE(run.shown("cloth_in_hand"));
    run.arrive(0);
    EXPECT_FALSE(run.pick());
    run.arrive(1);
    EXPECT_TRUE(run.stopped());
    EXPECT_TRUE(run.pick());
    EXPECT_TRUE(run.shown("cloth_in_hand"));
    // The camera moves in the same frame as the stop, to -2.5; changex, which the operation tests
    // call by name, sets -2.
    EXPECT_EQ(run.offset(), (pk::Vec3{-2.5f, 6, 7}));
}

void m3l3_strt(RouteRun& run) {
    run.load("M3l3_pathFollowerStart", 3, {"camera", "cakeinhand", "cakeOnTable", "pickSound"},
             json::object(), {"cakeOnTable"});
    EXPECT_TRUE(run.pick()) << "she carries the cake from the start";
    run.arrive(0);
    EXPECT_TRUE(run.shown("cakeinhand"));
    size_t mark = run.audio_mark();
    run.arrive(1);
    EXPECT_TRUE(run.stopped());
    EXPECT_FALSE(run.shown("cakeinhand"));
    EXPECT_TRUE(run.shown("cakeOnTable"));
    EXPECT_TRUE(run.param("/teacher", "is_idle"));
    // Putting the cake down is silent at first. The sound follows 1 s later, checked at about 0.95
    // s and 1.05 s.
    EXPECT_TRUE(run.audio_since(mark).empty());
    run.run_for(0.95);
    EXPECT_TRUE(run.audio_since(mark).empty());
    run.run_for(0.1);
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"pickSound"}) << "1 s after the cake is down";
}

INSTANTIATE_TEST_SUITE_P(Intro, RouteClass,
                         ::testing::Values(ClassCase{"l2_pathFollowerStrt", l2_strt},
                                           ClassCase{"l3_pathFollowerStrt", l3_strt},
                                           ClassCase{"M2l1_pathFollowerStrt", m2l1_strt},
                                           ClassCase{"M2l2_pathFollowerStart", m2l2_strt},
                                           ClassCase{"M2l3_pathFollowerStart", m2l3_strt},
                                           ClassCase{"M3l1_pathFollowerStrt", m3l1_strt},
                                           ClassCase{"M3l2_pathFollowerStart", m3l2_strt},
                                           ClassCase{"M3l3_pathFollowerStart", m3l3_strt}),
                         [](const auto& info) { return std::string(info.param.type); });

// ---- the reaction routes ----

// The eat-and-vomit ending, with the food on the table and in her hand named `on_table` and `in_hand`.
void eating_end(const std::string& type, const std::string& on_table, const std::string& in_hand, float yaw,
                pk::Vec3 offset_at_2) {
    // With two waypoints the camera move at index 2 and the start of Stop share a frame.
    RouteRun run;
    // The scene's reachDistance and currentPoint are wrong on purpose. Had the start kept the
    // radius of 3, the first waypoint, 2 units away, would count as reached during load and the
    // index would not be 0.
    run.load(type, 2, {"camera", "crying", "vomiting", on_table, in_hand},
             {{"reachDistance", 3}, {"currentPoint", 1}}, {in_hand});
    EXPECT_EQ(run.index(), 0) << "the start puts the route back to its beginning";
    EXPECT_FLOAT_EQ(run.speed(), 0.5f);
    // Her arrival radius is 0.2 whatever the scene said: 0.25 short of a waypoint is not there yet.
    run.at("/teacher").set_position(run.waypoint(0) - pk::Vec3{0.25f, 0, 0});
    run.frame();
    EXPECT_EQ(run.index(), 0);
    run.arrive(0);
    // Index 1 leaves the camera alone; its move belongs to index 2.
    EXPECT_EQ(run.offset(), k_start_offset);
    run.arrive(1);
    EXPECT_EQ(run.offset(), offset_at_2);
    // All later times count from here: food in hand at 0.5 s, first drink at 1 s, second drink and
    // crying at 1.5 s, third drink at 2 s, vomiting at 2.5 s and the level end at 7.5 s.
    const double sat = run.clock().time();
    const pk::Vec3 seat = run.at("/teacher").position();
    EXPECT_TRUE(run.stopped());
    EXPECT_FLOAT_EQ(run.speed(), 0);
    // Stopping her is more than a speed of 0 here: the agent component itself is disabled once she
    // sits.
    EXPECT_FALSE(run.agent("/teacher")->enabled()) << "the agent is switched off";
    EXPECT_TRUE(run.param("/teacher", "is_sit_on_chair"));
    EXPECT_TRUE(run.shown(on_table));
    const size_t mark = run.audio_mark();
    run.run_to(sat + 0.55);
    EXPECT_FALSE(run.shown(on_table));
    EXPECT_TRUE(run.shown(in_hand));
    EXPECT_FALSE(run.param("/teacher", "is_drink"));
    run.run_to(sat + 1.05);
    EXPECT_TRUE(run.param("/teacher", "is_drink"));
    EXPECT_TRUE(run.audio_since(mark).empty());
    run.run_to(sat + 1.55);
    EXPECT_TRUE(run.param("/teacher", "is_drink2"));
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"crying"});
    run.run_to(sat + 2.05);
    EXPECT_TRUE(run.param("/teacher", "is_drink3"));
    run.run_to(sat + 2.45);
    EXPECT_TRUE(run.audio_since(mark, false).empty()) << "she cries for 1 s";
    run.run_to(sat + 2.55);
    EXPECT_EQ(run.audio_since(mark), (std::vector<std::string>{"crying", "vomiting"}));
    EXPECT_EQ(run.audio_since(mark, false), std::vector<std::string>{"crying"});
    // Seated, she stays where she sat and keeps facing the table.
    run.at("/teacher").set_rotation(pk::Quat::euler({0, 10, 0}));
    // She was just turned to 10 degrees, and one frame has to bring her back to `yaw` without
    // shifting her from the seat.
    run.frame();
    // The remainder brings the difference into -180 to 180, so an angle reported as -90 matches a
    // yaw of 270: the difference of -360 becomes 0.
    EXPECT_NEAR(std::remainder(run.at("/teacher").rotation().euler_degrees().y - yaw, 360.0f), 0, 1e-3);
    EXPECT_EQ(run.at("/teacher").position(), seat);
    run.run_to(sat + 7.45);
    EXPECT_FALSE(run.at_level_end());
    // Six waits in a row may each end up to a frame late.
    run.run_to(sat + 7.5 + 6.5 / 60);
    EXPECT_TRUE(run.at_level_end()) << "the end of her vomiting ends the level";
    EXPECT_TRUE(level_handeling::is_complete);
}

// She faces 270 degrees, and the camera keeps its height of 6 while x and z change.
void l2_end(RouteRun&) {
    eating_end("l2_pathFollowerEnd", "bowl_on_table", "bowl_in_hand", 270, {-2, 6, 0});
}
// Follows the same timetable as the bowl ending, but she faces 180 degrees and all three parts of
// the camera offset change.
void m2l2_end(RouteRun&) {
    eating_end("M2l2_pathFollowerEnd", "pizza_on_table", "pizza_in_hand", 180, {0, 2, -2});
}

// She bends and cries at `index`; the level ends 5 s later.
void crying_end(RouteRun& run, int index) {
    // Taken before she sets off, so the single "Crying" expected below also shows that nothing
    // played on the way. The caller must have loaded the script and not yet reached a waypoint.
    const size_t mark = run.audio_mark();
    run.walk(index - 1);
    EXPECT_FALSE(run.stopped());
    EXPECT_FALSE(run.pick());
    // Index n is reached by arriving at waypoint n - 1: for index 2 she passes waypoint 0 above
    // and cries here at waypoint 1.
    run.arrive(index - 1);
    const double t = run.clock().time();
    EXPECT_TRUE(run.stopped());
    EXPECT_TRUE(run.pick());
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"Crying"});
    run.run_to(t + 4.95);
    EXPECT_FALSE(run.at_level_end());
    run.run_to(t + 5.05);
    EXPECT_TRUE(run.at_level_end());
    EXPECT_TRUE(level_handeling::is_complete);
}

void l3_end(RouteRun& run) {
    run.load("l3_pathFollowerEnd", 3, {"camera", "Crying"});
    EXPECT_FLOAT_EQ(run.speed(), 0.5f);
    // The route has three waypoints, so crying at index 2 comes from the script and not from the
    // route running out.
    crying_end(run, 2);
}

void m2l1_end(RouteRun& run) {
    run.load("M2l1_pathFollowerEnd", 3, {"camera", "Crying"});
    crying_end(run, 2);
}

void m2l3_end(RouteRun& run) {
    run.load("M2l3_pathFollowerEnd", 4, {"camera", "Crying"});
    run.arrive(0);
    run.arrive(1);
    // Index 2 lowers the camera and moves it to the other side in z, keeping x at 5, and she walks
    // on. That extra step is why the checks are written out here instead of calling crying_end.
    EXPECT_EQ(run.offset(), (pk::Vec3{5, 1.5f, -2}));
    EXPECT_FALSE(run.stopped());
    // Index 3 reached: she cries.
    const size_t mark = run.audio_mark();
    run.arrive(2);
    const double t = run.clock().time();
    EXPECT_TRUE(run.stopped());
    EXPECT_TRUE(run.pick());
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"Crying"});
    run.run_to(t + 5.05);
    EXPECT_TRUE(run.at_level_end());
    EXPECT_TRUE(level_handeling::is_complete);
}

void m3l1_end(RouteRun& run) {
    // The seated model and its camera start hidden, so their appearance at index 2 comes from the
    // script.
    run.load("M3l1_pathFollowerEnd", 3, {"charSit", "charWalk", "sitCam", "walkCam", "camera"},
             json::object(), {"charSit", "sitCam"});
    run.arrive(0);
    EXPECT_FALSE(run.shown("charSit"));
    run.arrive(1);
    EXPECT_TRUE(run.stopped());
    EXPECT_TRUE(run.shown("charSit"));
    EXPECT_TRUE(run.shown("sitCam"));
    EXPECT_FALSE(run.shown("walkCam"));
    EXPECT_FALSE(run.shown("charWalk"));
    // Longer than the 5 s after which the crying endings load the level end, so a load of that
    // kind would show here.
    run.run_for(6);
    EXPECT_FALSE(run.at_level_end()) << "the player avatar's timer ends this level";
}

void m3l2_end(RouteRun& run) {
    // The radius of 3 must be replaced by the start. If it were kept, load would pass waypoint 0
    // at distance 2, and standing on waypoint 0 would then pass waypoint 1, stopping her one
    // arrival too soon.
    run.load("M3l2_pathFollowerEnd", 3, {"camera", "crying"}, {{"reachDistance", 3}});
    EXPECT_FLOAT_EQ(run.speed(), 1.5f) << "three times as fast as the others";
    run.arrive(0);
    EXPECT_FALSE(run.stopped());
    const size_t mark = run.audio_mark();
    run.arrive(1);
    EXPECT_TRUE(run.stopped());
    EXPECT_TRUE(run.pick());
    EXPECT_EQ(run.audio_since(mark), std::vector<std::string>{"crying"});
    run.run_for(6);
    EXPECT_FALSE(run.at_level_end()) << "the player avatar's timer ends this level";
}

// Checks the swap from walking model and camera to the seated pair at index `seat`. The route has
// four waypoints, so seats 2 and 3 both come before its end.
void seated_end(RouteRun& run, const std::string& type, int seat) {
    run.load(type, 4, {"charwalkCam", "charwalk", "charSitCam", "charSit"}, json::object(),
             {"charSitCam", "charSit"});
    run.walk(seat - 1);
    EXPECT_FALSE(run.stopped());
    EXPECT_TRUE(run.shown("charwalk"));
    run.arrive(seat - 1);
    EXPECT_TRUE(run.stopped());
    EXPECT_FALSE(run.shown("charwalkCam"));
    EXPECT_TRUE(run.shown("charSitCam"));
    EXPECT_TRUE(run.shown("charSit"));
    EXPECT_FALSE(run.shown("charwalk"));
}

// Sits at index 2, one waypoint earlier than M3l4_pathFollowerEnd; the swap itself is the same.
void m3l3_end(RouteRun& run) {
    seated_end(run, "M3l3_pathFollowerEnd", 2);
}
void m3l4_end(RouteRun& run) {
    seated_end(run, "M3l4_pathFollowerEnd", 3);
}

INSTANTIATE_TEST_SUITE_P(Reaction, RouteClass,
                         ::testing::Values(ClassCase{"l2_pathFollowerEnd", l2_end},
                                           ClassCase{"l3_pathFollowerEnd", l3_end},
                                           ClassCase{"M2l1_pathFollowerEnd", m2l1_end},
                                           ClassCase{"M2l2_pathFollowerEnd", m2l2_end},
                                           ClassCase{"M2l3_pathFollowerEnd", m2l3_end},
                                           ClassCase{"M3l1_pathFollowerEnd", m3l1_end},
                                           ClassCase{"M3l2_pathFollowerEnd", m3l2_end},
                                           ClassCase{"M3l3_pathFollowerEnd", m3l3_end},
                                           ClassCase{"M3l4_pathFollowerEnd", m3l4_end}),
                         [](const auto& info) { return std::string(info.param.type); });

// ---- operations only the scene's animation events call ----

enum class Effect {
    // Sets the x of /cam's follow offset to -2 and leaves y and z alone.
    changex,
    // The same change on the camera of the script's own object, with /cam untouched.
    own_changex,
    stop,
    stop_with_sound,
    // A stop that also moves the camera's x to -2 and plays no sound.
    stop_routine,
    // Loads the level end without marking the level complete; load_complete marks it as well.
    load_plain,
    load_complete,
    // Waits 3 s, stands bent for 3 s, then walks on at 0.5.
    pick_paper
};

struct OpCase {
    const char* type;
    // Looked up by name among the operations registered for the type, so it must match the
    // registered spelling exactly.
    const char* op;
    Effect effect;
};

class UnscheduledOp : public ::testing::TestWithParam<OpCase> {};

TEST_P(UnscheduledOp, does_what_its_class_says) {
    const OpCase c = GetParam();
    RouteRun run;
    // All props start shown, and she is not placed on a waypoint, so what follows comes from the
    // call and not from a route action. at() throws for a script that has no entry in k_fields.
    run.load(c.type, 3, k_fields.at(c.type));
    const size_t mark = run.audio_mark();
    // Stops and camera moves are checked right after this call with no frame between, so they must
    // take effect at once.
    run.call(c.op);
    switch (c.effect) {
    case Effect::changex:
        EXPECT_EQ(run.offset(), (pk::Vec3{-2, 6, 7}));
        break;
    case Effect::own_changex:
        EXPECT_EQ(run.at("/teacher").get<camera_follow>()->offset, (pk::Vec3{-2, 6, 7}));
        // Shows that the script moved its own camera and not the one the other scripts refer to.
        EXPECT_EQ(run.offset(), k_start_offset);
        break;
    case Effect::stop:
    case Effect::stop_with_sound:
    case Effect::stop_routine:
        EXPECT_TRUE(run.stopped());
        EXPECT_FLOAT_EQ(run.speed(), 0);
        // Counts the sounds rather than naming them, since the table does not say which one a
        // script plays.
        EXPECT_EQ(run.audio_since(mark).size(), c.effect == Effect::stop_with_sound ? 1u : 0u);
        if (c.effect == Effect::stop_routine) {
            EXPECT_EQ(run.offset(), (pk::Vec3{-2, 6, 7}));
        }
        break;
    case Effect::load_plain:
    case Effect::load_complete:
        // The scene change shows only once a frame has run, unlike the operations above.
        run.frame();
        EXPECT_TRUE(run.at_level_end());
        // Compared both ways, so a plain load that marked the level complete would fail too.
        EXPECT_EQ(level_handeling::is_complete, c.effect == Effect::load_complete);
        break;
    case Effect::pick_paper: {
        const double t = run.clock().time();
        // The wait is checked on both sides of 3 s, and the bend on both sides of its end at 6 s,
        // allowing for the frame on which each wait resumes.
        run.run_to(t + 2.95);
        EXPECT_FALSE(run.pick());
        run.run_to(t + 3.05);
        EXPECT_TRUE(run.pick());
        EXPECT_FLOAT_EQ(run.speed(), 0);
        run.run_to(t + 6.05);
        EXPECT_FALSE(run.pick());
        EXPECT_FLOAT_EQ(run.speed(), 0.5f);
        break;
    }
    }
}

// Test names join class and operation, and googletest rejects duplicates, so each pair may be
// listed once. Operations that a script runs by itself along the route, such as changex of
// l2_pathFollowerStrt, are checked in the route functions above.
INSTANTIATE_TEST_SUITE_P(Tables, UnscheduledOp,
                         ::testing::Values(OpCase{"l3_pathFollowerStrt", "changex", Effect::changex},
                                           OpCase{"M2l3_pathFollowerStart", "changex", Effect::changex},
                                           OpCase{"M3l2_pathFollowerStart", "changex", Effect::changex},
                                           OpCase{"M3l3_pathFollowerStart", "changex", Effect::changex},
                                           OpCase{"l3_pathFollowerStrt", "Stop", Effect::stop},
                                           OpCase{"M2l1_pathFollowerStrt", "Stop", Effect::stop},
                                           OpCase{"M3l1_pathFollowerStrt", "Stop", Effect::stop},
                                           OpCase{"M3l2_pathFollowerStart", "Stop", Effect::stop_with_sound},
                                           OpCase{"M3l3_pathFollowerStart", "Stop", Effect::stop_with_sound},
                                           OpCase{"l2_pathFollowerStrt", "load_next", Effect::load_plain},
                                           OpCase{"l3_pathFollowerStrt", "load_next", Effect::load_plain},
                                           OpCase{"M2l2_pathFollowerStart", "load_next", Effect::load_plain},
                                           OpCase{"M2l3_pathFollowerStart", "load_next", Effect::load_plain},
                                           OpCase{"l2_pathFollowerStrt", "PickPaper", Effect::pick_paper},
                                           OpCase{"l3_pathFollowerStrt", "PickPaper", Effect::pick_paper},
                                           OpCase{"l3_pathFollowerEnd", "changex", Effect::changex},
                                           OpCase{"M2l1_pathFollowerEnd", "changex", Effect::changex},
                                           OpCase{"M2l3_pathFollowerEnd", "changex", Effect::changex},
                                           OpCase{"M3l1_pathFollowerEnd", "changex", Effect::changex},
                                           OpCase{"M3l3_pathFollowerEnd", "changex", Effect::own_changex},
                                           OpCase{"M3l4_pathFollowerEnd", "changex", Effect::own_changex},
                                           OpCase{"l3_pathFollowerEnd", "Stop", Effect::stop},
                                           OpCase{"M2l1_pathFollowerEnd", "Stop", Effect::stop},
                                           OpCase{"M2l3_pathFollowerEnd", "Stop", Effect::stop},
                                           OpCase{"M3l1_pathFollowerEnd", "Stop", Effect::stop},
                                           OpCase{"M3l3_pathFollowerEnd", "Stop", Effect::stop},
                                           OpCase{"M3l4_pathFollowerEnd", "Stop", Effect::stop},
                                           OpCase{"M3l2_pathFollowerEnd", "Stop", Effect::stop_routine},
                                           OpCase{"M2l2_pathFollowerEnd", "load_next", Effect::load_complete},
                                           OpCase{"M3l2_pathFollowerEnd", "load_next", Effect::load_complete},
                                           OpCase{"M3l3_pathFollowerEnd", "load_next", Effect::load_complete},
                                           OpCase{"M3l4_pathFollowerEnd", "load_next", Effect::load_complete},
                                           OpCase{"l2_pathFollowerEnd", "PickPaper", Effect::pick_paper},
                                           OpCase{"l3_pathFollowerEnd", "PickPaper", Effect::pick_paper},
                                           OpCase{"M2l1_pathFollowerEnd", "PickPaper", Effect::pick_paper},
                                           OpCase{"M2l3_pathFollowerEnd", "PickPaper", Effect::pick_paper},
                                           OpCase{"M3l1_pathFollowerEnd", "PickPaper", Effect::pick_paper},
                                           OpCase{"M3l3_pathFollowerEnd", "PickPaper", Effect::pick_paper},
                                           OpCase{"M3l4_pathFollowerEnd", "PickPaper", Effect::pick_paper}),
                         [](const auto& info) { return std::string(info.param.type) + "_" + info.param.op; });

}  // namespace
}  // namespace teacher_test
