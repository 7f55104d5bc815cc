#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/interaction/interaction_run.hpp"

namespace interaction_test {
namespace {

using Lines = std::vector<std::string>;

bool door_open(InteractionRun& run, const std::string& name) {
    pk::Animator& a = run.anim("/doors/" + name);
    // A door never pressed has neither parameter set; once pressed, exactly one.
    if (a.get_bool("is_door_open") || a.get_bool("is_door_close")) {
        EXPECT_NE(a.get_bool("is_door_open"), a.get_bool("is_door_close")) << name;
    }
    return a.get_bool("is_door_open");
}

TEST(DoorControl, every_attempt_starts_with_the_button_unavailable) {
    InteractionRun run;
    run.load_house();
    EXPECT_FALSE(run.button_available());
    EXPECT_FALSE(run.press());
    EXPECT_EQ(DoorControl::Instance.get(), &run.doors());

    run.doors().show_btn_img(true);
    EXPECT_TRUE(run.button_available());
    run.doors().show_btn_img(true);
    EXPECT_TRUE(run.button_available());
    // A pressable button runs the press: here it opens the door of the zone.
    run.enter_door_zone(5);
    ASSERT_TRUE(run.press());
    EXPECT_TRUE(door_open(run, "door4"));

    run.doors().show_btn_img(false);
    EXPECT_FALSE(run.button_available());
    EXPECT_FALSE(run.press());
    EXPECT_TRUE(door_open(run, "door4"));

    run.doors().show_btn_img(true);
    run.load_house();
    EXPECT_FALSE(run.button_available());
}

TEST(DoorControl, a_door_sounds_from_where_it_stands_never_quite_the_same_and_shuts_with_a_thud) {
    InteractionRun run;
    run.load_house(1, 2);
    run.enter_door_zone(5);  // door4
    const pk::Vec3 door = run.scene().find_path("/doors/door4")->position();
    std::vector<float> creaks;
    for (int i = 0; i < 6; ++i) {
        const size_t mark = run.audio_mark();
        const bool opening = !door_open(run, "door4");
        ASSERT_TRUE(run.press());
        const auto& ev = run.audio_record().events();
        std::vector<const pk::AudioEvent*> plays;
        for (size_t k = mark; k < ev.size(); ++k)
            if (ev[k].play)
                plays.push_back(&ev[k]);
        ASSERT_EQ(plays.size(), opening ? 1u : 2u);
        const pk::AudioEvent& creak = *plays[0];
        EXPECT_EQ(creak.clip, "door");
        ASSERT_TRUE(creak.from.has_value());
        EXPECT_FLOAT_EQ(creak.from->x, door.x);
        EXPECT_FLOAT_EQ(creak.from->z, door.z);
        EXPECT_NEAR(creak.pitch, 1.0f, 0.061f);
        creaks.push_back(creak.pitch);
        if (!opening) {
            // The leaf meets the frame as the swing ends, at the door too.
            EXPECT_EQ(plays[1]->clip, "door_shut");
            EXPECT_NEAR(plays[1]->delay, 0.55, 0.1);
            ASSERT_TRUE(plays[1]->from.has_value());
            EXPECT_FLOAT_EQ(plays[1]->from->x, door.x);
        }
        run.advance(1.0);
    }
    std::sort(creaks.begin(), creaks.end());
    EXPECT_GT(creaks.back() - creaks.front(), 0.01f) << "six creaks at one pitch";
}

// Each door: its zone arms the button, presses swing it open and shut, leaving the zone disarms.
class DoorControlDoors : public ::testing::TestWithParam<size_t> {};

TEST_P(DoorControlDoors, zone_and_presses) {
    const size_t i = GetParam();
    const std::string& name = k_doors[i].first;
    InteractionRun run;
    run.load_house(1, 2);
    run.enter_door_zone(i);
    EXPECT_TRUE(run.button_available());
    EXPECT_EQ(run.count_lines("Door 1 enter"), name == "door1" ? 1u : 0u);
    EXPECT_EQ(run.count_lines("Enter " + k_doors[i].second), 1u);

    std::string open_line;
    if (name == "main_gate")
        open_line = "Main Gate open";
    if (name == "door1" || name == "door2" || name == "door3")
        open_line = "Door " + name.substr(4) + " open";

    using Kind = DoorControl::PressPreview::Kind;
    size_t mark = run.audio_mark();
    EXPECT_EQ(Kind::open_door, run.doors().next_press().kind);
    ASSERT_TRUE(run.press());
    EXPECT_TRUE(door_open(run, name));
    EXPECT_EQ(Kind::close_door, run.doors().next_press().kind);
    ASSERT_TRUE(run.press());
    EXPECT_FALSE(door_open(run, name));
    // Open: the creak. Shut: the creak and the thud and latch.
    EXPECT_EQ(run.plays_since(mark), (Lines{"doorClose", "doorClose", "doorClose"}));
    EXPECT_EQ(run.clips_since(mark), (Lines{"door", "door", "door_shut"}));
    if (!open_line.empty()) {
        EXPECT_EQ(run.count_lines(open_line), 2u);
    }
    // No other door moved.
    for (auto& [other, tag] : k_doors) {
        if (other != name) {
            EXPECT_FALSE(run.anim("/doors/" + other).get_bool("is_door_open")) << other;
        }
    }

    run.leave_zones();
    EXPECT_FALSE(run.button_available());
    EXPECT_FALSE(run.press());
    EXPECT_EQ(Kind::nothing, run.doors().next_press().kind);
}

INSTANTIATE_TEST_SUITE_P(All, DoorControlDoors, ::testing::Range<size_t>(0, 17),
                         [](const ::testing::TestParamInfo<size_t>& i) { return k_doors[i.param].first; });

TEST(DoorControl, overlapping_zones_serve_the_earlier_door_and_leave_together) {
    InteractionRun run;
    run.load_house();
    // door3's zone moved so it overlaps door7's by half.
    pk::Vec3 p7 = zone_position(8);
    run.at("/zones/zone_door3").set_position({p7.x + 1.0f, p7.y, p7.z});
    run.stand_at({p7.x + 0.5f, p7.y, p7.z});
    ASSERT_TRUE(run.doors().is_door3_enter);
    ASSERT_TRUE(run.doors().is_door7_enter);

    ASSERT_TRUE(run.press());
    EXPECT_TRUE(door_open(run, "door3"));
    EXPECT_FALSE(door_open(run, "door7"));

    // Stepping out of door7's zone only still leaves both.
    run.stand_at({p7.x + 1.6f, p7.y, p7.z});
    EXPECT_FALSE(run.doors().is_door3_enter);
    EXPECT_FALSE(run.doors().is_door7_enter);
    EXPECT_FALSE(run.button_available());
}

TEST(DoorControl, leaving_any_trigger_leaves_every_zone) {
    InteractionRun run;
    run.load_house();
    // The plain zone is no door zone: entering it arms nothing.
    run.stand_at(k_plain_zone_position);
    EXPECT_FALSE(run.button_available());
    run.at("/zones/zone_plain").set_position(zone_position(2));
    run.stand_at({zone_position(2).x + 0.8f, 0, 0});
    ASSERT_TRUE(run.doors().is_door1_enter);
    ASSERT_TRUE(run.button_available());
    run.at("/zones/zone_plain").set_position(k_plain_zone_position);
    for (int i = 0; i < 3; ++i)
        run.frame();
    EXPECT_FALSE(run.doors().is_door1_enter);
    EXPECT_FALSE(run.button_available());

    // The camera arms the button again on the next frame it sees a listed thing.
    run.look("pickSalt", 1.0f);
    EXPECT_TRUE(run.button_available());
}

TEST(DoorControl, door_zone_wins_over_a_detected_item) {
    InteractionRun run;
    run.load_house();
    run.enter_door_zone(3);
    run.look("mouse_trap", 1.0f);
    ASSERT_TRUE(camera_raycast::is_mousetrap_detect);
    ASSERT_TRUE(run.press());
    EXPECT_TRUE(door_open(run, "door2"));
    run.run_for(1.5);
    EXPECT_FALSE(run.anim("/items/mouse_trap").enabled());
    EXPECT_FALSE(DoorControl::is_mouse_trap_pick);

    // Looking from the item to a plain collider disarms the button although the zone is still entered.
    run.look("Untagged", 1.0f);
    EXPECT_TRUE(run.doors().is_door2_enter);
    EXPECT_FALSE(run.button_available());
}

TEST(DoorControl, wardrobe_doors_follow_the_camera) {
    InteractionRun run;
    run.load_house();
    run.look("l_almari_door", 1.0f);
    run.look("r_almari_door", 1.0f);
    ASSERT_TRUE(camera_raycast::is_leftAlmaridoor && camera_raycast::is_righAlmaridoor);
    // With both in view the left door goes first.
    ASSERT_TRUE(run.press());
    EXPECT_TRUE(door_open(run, "l_almari_door"));
    EXPECT_FALSE(door_open(run, "r_almari_door"));
    EXPECT_EQ(run.count_lines("Almari open left"), 1u);

    run.look("Untagged", 1.0f);
    run.look("r_almari_door", 1.0f);
    ASSERT_TRUE(run.press());
    ASSERT_TRUE(run.press());
    ASSERT_TRUE(run.press());
    EXPECT_TRUE(door_open(run, "r_almari_door"));
    EXPECT_TRUE(run.doors().is_r_almaridoor_open);
    EXPECT_EQ(run.count_lines("Almari open right"), 3u);
    EXPECT_TRUE(door_open(run, "l_almari_door"));
}

// Mode 2 level 1: locked out without the hammer, the lock struck by the first press with it, then an
// ordinary door.
TEST(DoorControl, main_door_lock_of_mode_2_level_1) {
    InteractionRun run;
    run.load_house(2, 1);
    run.at("/items/doorLock").set_shown(true);
    run.at("/items/hammer_in_hand").set_shown(true);
    const size_t main_door = 1;

    run.enter_door_zone(main_door);
    EXPECT_FALSE(run.doors().is_main_door_enter);
    EXPECT_FALSE(run.button_available());
    // The button keeps whatever the camera made of it.
    run.leave_zones();
    run.look("dress", 1.0f);
    run.enter_door_zone(main_door);
    EXPECT_FALSE(run.doors().is_main_door_enter);
    EXPECT_TRUE(run.button_available());
    run.look("Untagged", 1.0f);
    run.leave_zones();

    DoorControl::is_M2hammer_pick = true;
    run.enter_door_zone(main_door);
    ASSERT_TRUE(run.doors().is_main_door_enter);
    ASSERT_TRUE(run.button_available());
    EXPECT_EQ(DoorControl::PressPreview::Kind::strike_lock, run.doors().next_press().kind);
    ASSERT_TRUE(run.press());
    const double struck = run.clock().time();
    EXPECT_EQ(DoorControl::PressPreview::Kind::open_door, run.doors().next_press().kind);
    EXPECT_TRUE(DoorControl::is_lockBreak);
    EXPECT_TRUE(run.anim("/items/anim_hand").get_bool("is_attack"));
    EXPECT_FALSE(run.button_available());
    EXPECT_FALSE(run.anim("/doors/main_door").get_bool("is_door_open"));
    EXPECT_FALSE(run.doors().is_main_door_open);

    run.run_to(struck + 0.45);
    EXPECT_FALSE(run.anim("/items/doorLock").enabled());
    run.run_to(struck + 0.55);
    EXPECT_TRUE(run.anim("/items/doorLock").enabled());
    EXPECT_FALSE(run.at("/items/hammer_in_hand").shown());
    EXPECT_FALSE(run.anim("/items/anim_hand").get_bool("is_attack"));
    EXPECT_EQ(run.instruction(), "Find Out Mam Dress From First Floar");
    EXPECT_TRUE(run.at("/items/doorLock").shown());
    EXPECT_FALSE(run.button_available());

    // HideDoorLock, 1.5 s after the strike, arms the button wherever the player stands.
    run.leave_zones();
    run.run_to(struck + 1.45);
    EXPECT_TRUE(run.at("/items/doorLock").shown());
    run.run_to(struck + 1.55);
    EXPECT_FALSE(run.at("/items/doorLock").shown());
    EXPECT_TRUE(run.button_available());

    run.enter_door_zone(main_door);
    ASSERT_TRUE(run.press());
    EXPECT_TRUE(door_open(run, "main_door"));
    ASSERT_TRUE(run.press());
    EXPECT_FALSE(door_open(run, "main_door"));
    EXPECT_EQ(run.count_lines("Find Out Mam Dress From First Floar"), 0u);
}

TEST(DoorControl, main_door_elsewhere_needs_no_hammer) {
    for (auto [mode, level] : {std::pair{1, 1}, {2, 2}, {3, 1}}) {
        InteractionRun run;
        run.load_house(mode, level);
        run.enter_door_zone(1);
        ASSERT_TRUE(run.button_available()) << mode << "," << level;
        ASSERT_TRUE(run.press());
        EXPECT_TRUE(door_open(run, "main_door")) << mode << "," << level;
        EXPECT_FALSE(DoorControl::is_lockBreak);
    }
}

TEST(DoorControl, attempt_start_closes_doors_and_drops_pick_flags) {
    InteractionRun run;
    run.load_house();
    run.enter_door_zone(0);
    ASSERT_TRUE(run.press());
    ASSERT_TRUE(run.doors().is_main_gate_open);
    for (auto& [name, ptr] : flags())
        if (name.find("_pick") != std::string::npos || name == "is_lockBreak" ||
            name == "is_m3l4Spider_place")
            *ptr = true;

    run.load_house();
    EXPECT_FALSE(run.doors().is_main_gate_open);
    EXPECT_FALSE(run.doors().is_main_gate_enter);
    for (auto& [name, ptr] : flags()) {
        if (name.find("_pick") != std::string::npos || name == "is_lockBreak" ||
            name == "is_m3l4Spider_place") {
            EXPECT_FALSE(*ptr) << name;
        }
    }
}

// The teacher's side: she opens a closed door as a press would, through the same open flag.
TEST(DoorControl, her_side_opens_a_shut_door_like_a_press_and_leaves_open_or_locked_ones) {
    InteractionRun run;
    run.load_house(2, 1);
    DoorControl& d = run.doors();
    ASSERT_EQ(17u, DoorControl::door_count());
    for (size_t i = 0; i < DoorControl::door_count(); ++i)
        EXPECT_EQ(&run.at("/doors/" + k_doors[i].first), d.door_object(i)) << k_doors[i].first;

    const size_t door4 = 5, main_door = 1;
    size_t mark = run.audio_mark();
    d.open_door(door4);
    EXPECT_TRUE(d.door_open(door4));
    EXPECT_TRUE(door_open(run, "door4"));
    d.open_door(door4);
    EXPECT_EQ(run.plays_since(mark), Lines{"doorClose"}) << "an open door is left as it is";
    // The player's press at it closes it: one flag for both.
    d.press_door(door4);
    EXPECT_FALSE(d.door_open(door4));
    EXPECT_FALSE(door_open(run, "door4"));

    // Mode 2 level 1's main door is locked for her too until the lock is struck.
    EXPECT_TRUE(d.door_locked(main_door));
    EXPECT_FALSE(d.door_locked(door4));
    mark = run.audio_mark();
    d.open_door(main_door);
    EXPECT_FALSE(d.door_open(main_door));
    EXPECT_TRUE(run.plays_since(mark).empty());
    DoorControl::is_lockBreak = true;
    EXPECT_FALSE(d.door_locked(main_door));
    d.open_door(main_door);
    EXPECT_TRUE(door_open(run, "main_door"));

    // A door left open when an attempt starts (she opened it in the intro) swings shut.
    d.start();
    EXPECT_FALSE(d.door_open(main_door));
    EXPECT_TRUE(run.anim("/doors/main_door").get_bool("is_door_close"));
    EXPECT_FALSE(run.anim("/doors/door4").get_bool("is_door_open"));
}

}  // namespace
}  // namespace interaction_test
