// The in-play teachers of the real gameplay scene: each is shown at the hand-over and walks her loop past
// the level's places; the careless walkthrough of mode 1 level 2 walks into her sight, she chases and
// catches the player, the caught sequence shows, and the level end shows the failure panel without paying.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "interaction/camera_raycast.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "teacher/path_follower.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using n_level_handeling::level_handeling;

class PatrolRun : public pk::test::GameDataRun {
public:
    PatrolRun(int mode, int level) { start_level(mode, level); }
};

// Up to the hand-over: the briefing's OK, and the play controls shown.
constexpr const char* k_hand_over = R"({"steps": [
    {"do": "wait_shown", "target": "/ui/briefing/card/ok_btn", "seconds": 20},
    {"do": "tap", "target": "/ui/briefing/card/ok_btn"}, {"do": "tap_if_shown", "target": "/ui/skip/skip_btn"},
    {"do": "wait_shown", "target": "/ui/controls", "seconds": 40}]})";

float across_floor(const pk::Vec3& a, const pk::Vec3& b) {
    if (std::abs(a.y - b.y) > 1.0f)
        return std::numeric_limits<float>::infinity();
    return std::hypot(a.x - b.x, a.z - b.z);
}

struct PatrolCase {
    int mode, level;
    std::string teacher;
    // Floor points of the places she must pass: where the item is found (or the door to it) and the prank's.
    pk::Vec3 item, prank;
};

TEST(PatrolScene, each_in_play_teacher_is_shown_at_hand_over_and_walks_her_loop_past_the_level_places) {
    const PatrolCase cases[] = {
        // The kitchen's top shelf; her bowl in the breakfast room.
        {1, 2, "l2_teacher_walk", {-9.7f, 0, 2.4f}, {5.95f, 3.2f, 3.5f}},
        // The main door to the garden, where the hammer lies; her TV.
        {1, 3, "l3_teacher_walk", {0, 0, 0}, {-2.55f, 3.2f, 6.2f}},
        // The main door with its lock; the dressing room's door.
        {2, 1, "M2l1_teacher_walk", {0, 0, 0}, {-7.6f, 3.2f, 5.0f}},
        // Before the first floor kitchen's counter; her pizza.
        {2, 2, "M2l2_teacher_walk", {-5.0f, 3.2f, 12.7f}, {6.0f, 6.4f, 2.4f}},
        // The corner table with the oil; the place in the hall where it is poured.
        {2, 3, "M2l3_teacher_walk", {1.1f, 3.2f, 0.45f}, {-0.6f, 3.2f, 6.0f}},
        // The pin on the ground floor's hall; the sofa in the first floor's hall.
        {3, 1, "M3l1_teacher_walk", {-0.8f, 0, 6.0f}, {-0.35f, 3.2f, 6.0f}},
        // Before the sports room's rack with the hammer; before the store room's cupboard.
        {3, 2, "M3l2_teacher_walk", {-8.75f, 0, 10.5f}, {-8.45f, 6.4f, 6.35f}},
        // Before the TV room's table with the sparkler; before her cake in the party room.
        {3, 3, "M3l3_teacher_walk", {4.85f, 0, 12.3f}, {-4.7f, 6.4f, 2.25f}},
        // Before the sports room's rack with the gloves; before the TV room's table with her book.
        {3, 4, "M3l4_teacher_walk", {-8.75f, 0, 10.5f}, {4.85f, 0, 12.3f}},
    };
    for (const PatrolCase& c : cases) {
        SCOPED_TRACE(c.teacher);
        PatrolRun run(c.mode, c.level);
        pk::Autopilot& pilot = run.install_autopilot();
        pk::load_walkthrough_text(pilot, k_hand_over, "hand-over");
        const std::string walk = "/teachers/" + c.teacher;
        EXPECT_FALSE(run.at(walk).shown()) << "shown before the hand-over";
        for (int i = 0; i < 60 * 60 && !pilot.idle(); ++i)
            run.frame();
        ASSERT_TRUE(pilot.idle()) << run.report_text();
        EXPECT_TRUE(run.at(walk).shown());

        pk::SceneObject& her = run.at(walk + "/teacher");
        const int* current = nullptr;
        size_t route = 0;
        if (auto* w = her.get<pathFollower>())
            current = &w->currentPoint, route = w->path.size();
        if (auto* w = her.get<l2_charWalk>())
            current = &w->currentPoint, route = w->path.size();
        ASSERT_NE(nullptr, current) << "no walker on her";
        ASSERT_GE(route, 2u);

        // One loop: from the hand-over until she heads for her first waypoint again after the last.
        float item = std::numeric_limits<float>::infinity(), prank = item, walked = 0;
        std::vector<bool> reached(route, false);
        pk::Vec3 last = her.position();
        bool looped = false;
        int prev = *current;
        for (int i = 0; i < 60 * 400 && !looped; ++i) {
            run.frame();
            const pk::Vec3 p = her.position();
            walked += pk::distance(p, last);
            last = p;
            item = std::min(item, across_floor(p, c.item));
            prank = std::min(prank, across_floor(p, c.prank));
            if (*current != prev)
                reached[static_cast<size_t>(prev)] = true;
            looped = prev == static_cast<int>(route) - 1 && *current == 0;
            prev = *current;
            ASSERT_FALSE(pathFollower::is_player_detected || l2_charWalk::is_player_detected)
                << "she saw a player who stood still in the street";
        }
        ASSERT_TRUE(looped) << "she never completed her loop; she is at waypoint " << *current;
        for (size_t k = 0; k < route; ++k)
            EXPECT_TRUE(reached[k]) << "waypoint " << k + 1 << " never reached";
        EXPECT_GT(walked, 20.0f);
        EXPECT_LT(item, 3.5f) << "she never passed the item's place";
        EXPECT_LT(prank, 3.5f) << "she never passed the prank's place";
    }
}

// Caught in mode 3 level 1, then the retry from the failure panel: the new attempt starts unseen, with her
// patrolling and not chasing a player who stands still in the street.
TEST(PatrolScene, after_a_catch_the_retry_starts_unseen) {
    PatrolRun run(3, 1);
    pk::load_walkthrough_text(run.install_autopilot(), k_hand_over, "hand-over");
    for (int i = 0; i < 60 * 60 && run.at("/player").shown() == false; ++i)
        run.frame();
    ASSERT_TRUE(run.at("/player").shown());

    // Straight into her eyes, a step before her, until she has him.
    pk::SceneObject& her = run.at("/teachers/M3l1_teacher_walk/teacher");
    for (int i = 0; i < 60 * 10 && !run.at("/game/caught/m3l1").shown(); ++i) {
        const pk::Vec3 ahead = her.position() + her.forward() * 0.9f;
        run.at("/player").set_position({ahead.x, her.position().y, ahead.z});
        run.frame();
    }
    ASSERT_TRUE(run.at("/game/caught/m3l1").shown()) << "she never caught him";
    ASSERT_TRUE(l2_charWalk::is_player_detected);
    for (int i = 0; i < 60 * 10 && run.scene().name() != "level_end"; ++i)
        run.frame();
    ASSERT_EQ(run.scene().name(), "level_end");
    run.frame();
    ASSERT_TRUE(
        run.scene().module<pk::UiSystem>()->press_button(run.at("/canvas/level_fail/card/retry_btn")));
    for (int i = 0; i < 60 * 10 && run.scene().name() != "game_play"; ++i)
        run.frame();
    ASSERT_EQ(run.scene().name(), "game_play");

    pk::load_walkthrough_text(run.install_autopilot(), k_hand_over, "hand-over");
    for (int i = 0; i < 60 * 60 && run.at("/player").shown() == false; ++i)
        run.frame();
    ASSERT_TRUE(run.at("/player").shown());
    auto* walker = run.at("/teachers/M3l1_teacher_walk/teacher").get<l2_charWalk>();
    ASSERT_NE(walker, nullptr);
    for (int i = 0; i < 60 * 3; ++i) {
        run.frame();
        ASSERT_FALSE(l2_charWalk::is_player_detected) << "the retry opened with her chasing";
        ASSERT_FALSE(walker->is_Sound1);
    }
}

struct RecklessCase {
    int mode, level;
    std::string walkthrough, teacher, caught;
    bool picks_star;  // the walkthrough picks a star up before the catch
};

TEST(PatrolScene, a_reckless_run_is_caught_and_ends_on_the_failure_panel_with_nothing_paid) {
    const RecklessCase cases[] = {
        {1, 2, "m1l2_reckless.json", "l2_teacher_walk", "m1l2", true},
        {2, 2, "m2l2_reckless.json", "M2l2_teacher_walk", "m2l2", false},
        {3, 4, "m3l4_reckless.json", "M3l4_teacher_walk", "m3l4", false},
    };
    for (const RecklessCase& c : cases) {
        SCOPED_TRACE(c.walkthrough);
        PatrolRun run(c.mode, c.level);
        run.store().set(keys::TotalCash, 250);
        pk::Autopilot& pilot = run.install_autopilot();
        pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / c.walkthrough);

        bool chased = false, caught_seen = false, cue_seen = false;
        int stars_at_catch = -1;
        double caught_at = -1, ended_at = -1;
        const std::string walk = "/teachers/" + c.teacher;
        for (int i = 0; i < 60 * 400; ++i) {
            run.frame();
            if (run.scene().name() == "level_end") {
                ended_at = run.clock().time();
                break;
            }
            if (pathFollower::is_player_detected || l2_charWalk::is_player_detected) {
                chased = true;
                // While she chases, the mark over her head and the screen's alarm frame say so.
                cue_seen = cue_seen || (run.at(walk + "/teacher/seen_marker").shown() &&
                                        run.at("/ui/controls/seen_cue").shown());
            }
            pk::SceneObject& caught = run.at("/game/caught/" + c.caught);
            if (!caught_seen && caught.shown()) {
                caught_seen = true;
                caught_at = run.clock().time();
                stars_at_catch = camera_raycast::i_stars;
                EXPECT_FALSE(run.at(walk).shown()) << "the in-play teacher is still shown";
                EXPECT_FALSE(run.at("/player").shown());
                EXPECT_FALSE(run.at("/ui/controls").shown());
                // At the player's place, with her model over him.
                EXPECT_LT(pk::distance(caught.position(), run.at("/player").position()), 0.01f);
                EXPECT_TRUE(run.at("/game/caught/" + c.caught + "/teacher").shown());
            }
            ASSERT_FALSE(pilot.failed()) << run.report_text();
        }
        ASSERT_TRUE(chased) << "she never saw him\n" << run.report_text();
        EXPECT_TRUE(cue_seen) << "no sign that she had seen him";
        ASSERT_TRUE(caught_seen) << "she never caught him\n" << run.report_text();
        ASSERT_GT(ended_at, 0) << "the level never ended";
        // The caught sequence's delay, then the level end.
        EXPECT_NEAR(ended_at - caught_at, 5.0, 0.1);

        run.advance(0.5);
        EXPECT_FALSE(level_handeling::is_complete);
        EXPECT_TRUE(run.at("/canvas/level_fail").shown());
        EXPECT_FALSE(run.at("/canvas/level_complete").shown());
        EXPECT_EQ(250, run.store().get(keys::TotalCash)) << "a caught attempt pays nothing";
        // The stars picked up on the way are kept: counted at pick-up, not paid again.
        if (c.picks_star) {
            EXPECT_GE(stars_at_catch, 1) << "the walkthrough picks a star up before the catch";
        }
        EXPECT_EQ(stars_at_catch, run.store().get(keys::TotalStars));
    }
}

}  // namespace
