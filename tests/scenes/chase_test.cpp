// The chase measured in the real house: she has just seen the player at a few distances, and he runs away
// out of the front door, stands, dithers, hides in a room without another way out, or runs up to the top
// floor's dead end. The table prints how long each chase took and how it ended; the tuning promises that a
// player who runs straight away from her gets away only after a sustained run, and that one who stands,
// dithers or is cornered is caught.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/keys/keys.hpp"
#include "interaction/door_control.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/first_person.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "teacher/path_follower.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using pk::Vec3;

enum class End { caught, got_away, still_chased };

const char* name_of(End e) {
    switch (e) {
    case End::caught:
        return "caught";
    case End::got_away:
        return "got away";
    case End::still_chased:
        return "still chased";
    }
    return "?";
}

struct ChaseCase {
    std::string what;
    Vec3 her, player;
    // What the player does once she has seen him (autopilot steps); nothing: he stands.
    std::function<void(pk::Autopilot&)> then;
    End promised;
    double at_least = 0;  // a getaway takes at least this long
};

// Down the garden path, out of the gate and along the street: the longest straight run there is.
void run_to_the_street(pk::Autopilot& p) {
    p.walk_to(Vec3{0, 0, -17.0f}, 0.6f);
    p.walk_to(Vec3{13.0f, 0, -17.5f}, 0.6f);
}

struct Outcome {
    End end = End::still_chased;
    double seconds = 0;
    float distance = 0;
};

Outcome chase(const ChaseCase& c) {
    pk::test::GameDataRun run;
    // Mode 1 level 3, its intro already seen: her patrol walker, l2_charWalk, from the hand-over.
    run.store().set(keys::SelectMode, 1);
    run.store().set(keys::SelectLevel, 3);
    run.store().set(keys::Level3Skp, 1);
    run.load("game_play");
    pk::Autopilot& pilot = run.install_autopilot();
    pk::load_walkthrough_text(pilot, R"({"steps": [
        {"do": "wait_shown", "target": "/ui/briefing/card/ok_btn", "seconds": 20},
        {"do": "tap", "target": "/ui/briefing/card/ok_btn"}, {"do": "tap_if_shown", "target": "/ui/skip/skip_btn"},
        {"do": "wait_shown", "target": "/ui/controls", "seconds": 40}]})",
                              "hand-over");
    for (int i = 0; i < 60 * 60 && !pilot.idle(); ++i)
        run.frame();
    if (!pilot.idle())
        throw std::runtime_error("no hand-over\n" + run.report_text());

    // The way he came in stands open: the gate and the main door.
    pk::SceneObject* player = run.scene().find_path("/player");
    auto& doors = *player->get<DoorControl>();
    for (size_t i = 0; i < DoorControl::door_count(); ++i) {
        const std::string& n = doors.door_object(i)->name();
        if ((n == "main_gate" || n == "main_door") && !doors.door_open(i))
            doors.press_door(i);
    }
    pk::SceneObject* her = run.scene().find_path("/teachers/l3_teacher_walk/teacher");
    her->get<pk::NavAgent>()->warp(c.her);
    her->look_at({c.player.x, her->position().y, c.player.z});
    player->set_position(c.player);
    // He faces her: that is how he knows she has seen him.
    const Vec3 to_her = c.her - c.player;
    player->get<pk::FirstPersonController>()->set_look(pk::degrees(std::atan2(to_her.x, to_her.z)), 0);
    run.frame();

    l2_charWalk::is_player_detected = true;
    if (c.then)
        c.then(pilot);
    Outcome out;
    const double t0 = run.clock().time();
    for (int i = 0; i < 60 * 90; ++i) {
        run.frame();
        out.seconds = run.clock().time() - t0;
        out.distance = pk::distance(player->position(), her->position());
        if (!player->shown()) {
            out.end = End::caught;
            break;
        }
        if (!l2_charWalk::is_player_detected) {
            out.end = End::got_away;
            break;
        }
        if (pilot.failed())
            throw std::runtime_error(c.what + ": " + pilot.failure());
    }
    return out;
}

TEST(Chase, a_sustained_run_gets_away_and_standing_dithering_or_a_dead_end_is_caught) {
    // The ground floor's hall runs from the main door (z = 0) back to the stairs (z = 10), between the doors
    // of its four rooms.
    const std::vector<ChaseCase> cases = {
        {"seen at 6 in the hall, runs out of the front door",
         {0, 0, 8.5f},
         {0, 0, 2.5f},
         run_to_the_street,
         End::got_away,
         12},
        {"seen at 8 (as far as she sees), runs out",
         {0, 0, 9.5f},
         {0, 0, 1.5f},
         run_to_the_street,
         End::got_away,
         8},
        // Too close: the straight from the hall to the street is too short to win back eleven units.
        {"seen at 4, runs out", {0, 0, 6.5f}, {0, 0, 2.5f}, run_to_the_street, End::caught},
        {"seen at 6 on the pavement, runs along the street",
         {-13.0f, 0, -17.0f},
         {-7.0f, 0, -17.0f},
         [](pk::Autopilot& p) {
             p.walk_to(Vec3{14.0f, 0, -17.0f}, 0.6f);
         },
         End::got_away,
         10},
        {"seen at 6, stands", {0, 0, 8.5f}, {0, 0, 2.5f}, nullptr, End::caught},
        {"seen at 6, hesitates 3 s, then runs out",
         {0, 0, 8.5f},
         {0, 0, 2.5f},
         [](pk::Autopilot& p) {
             p.wait(3);
             run_to_the_street(p);
         },
         End::caught},
        {"seen at 6, dithers: a few steps, a look back, a few steps",
         {0, 0, 8.5f},
         {0, 0, 2.5f},
         [](pk::Autopilot& p) {
             for (float z : {0.5f, -1.5f, -3.5f, -5.5f, -7.5f, -9.5f}) {
                 p.walk_to(Vec3{0, 0, z}, 0.4f);
                 p.wait(1.5);
             }
         },
         End::caught},
        {"seen at 6, hides in a room with one door",
         {0, 0, 9.5f},
         {0, 0, 3.5f},
         [](pk::Autopilot& p) {
             p.walk_to(Vec3{-8.5f, 0, 1.0f}, 0.6f);
         },
         End::caught},
        {"seen at 6, runs up to the top floor's dead end",
         {0, 0, 2.0f},
         {0, 0, 8.0f},
         [](pk::Autopilot& p) {
             p.walk_to(Vec3{0, 6.4f, 0.9f}, 0.6f);
         },
         End::caught},
    };
    std::string table =
        "chase                                                           | seconds | ends      | apart\n";
    for (const ChaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = chase(c);
        char line[200];
        std::snprintf(line, sizeof line, "%-63s | %7.1f | %-9s | %5.1f\n", c.what.c_str(), o.seconds,
                      name_of(o.end), o.distance);
        table += line;
        EXPECT_EQ(name_of(c.promised), std::string(name_of(o.end)));
        if (c.promised == End::got_away) {
            EXPECT_GE(o.seconds, c.at_least) << "got away too easily";
        }
    }
    std::cout << table;
}

}  // namespace
