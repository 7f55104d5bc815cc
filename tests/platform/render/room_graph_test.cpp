// Rooms and portals on their own: which rooms a box touches, which rooms a view sees through open portals
// and through which part of the screen, what a closed door hides, and the errors of portals that do not fit.

#include "platform/render/room_graph.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/components.hpp"
#include "platform/render/render.hpp"
#include "platform/store/progress_store.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

// Three rooms in a row along +X, 4 m each and 3 m high: a (x 0..4), b (4..8) and c (8..12). A doorway with a
// door between a and b, an open arch between b and c, and a window with a pane from a to the outside.
const char* k_rooms = R"({"objects": [
    {"name": "rooms", "children": [
        {"name": "a", "transform": {"position": [2, 1.5, 2]}, "components": [{"type": "Room", "size": [4, 3, 4]}]},
        {"name": "b", "transform": {"position": [6, 1.5, 2]}, "components": [{"type": "Room", "size": [4, 3, 4]}]},
        {"name": "c", "transform": {"position": [10, 1.5, 2]}, "components": [{"type": "Room", "size": [4, 3, 4]}]}]},
    {"name": "door", "transform": {"position": [4, 1, 2]},
     "components": [{"type": "MeshRenderer", "size": [0.05, 2, 1], "static": false}]},
    {"name": "pane", "transform": {"position": [2, 1.5, 0]},
     "components": [{"type": "MeshRenderer", "size": [1, 1, 0.05]}]},
    {"name": "portals", "children": [
        {"name": "doorway", "transform": {"position": [4, 1, 2]},
         "components": [{"type": "Portal", "size": [0.3, 2, 1], "rooms": ["/rooms/a", "/rooms/b"],
                         "blockers": ["/door"]}]},
        {"name": "arch", "transform": {"position": [8, 1, 2]},
         "components": [{"type": "Portal", "size": [0.3, 2, 1], "rooms": ["/rooms/b", "/rooms/c"]}]},
        {"name": "window", "transform": {"position": [2, 1.5, 0]},
         "components": [{"type": "Portal", "size": [1, 1, 0.3], "rooms": ["/rooms/a"], "blockers": ["/pane"]}]}]}]})";

class RoomGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(test_data_dir(), make_memory_store());
        engine_->log().set_stderr(false);
        register_render_components(engine_->registry());
        engine_->begin_run(1);
    }
    void TearDown() override { engine_->shutdown(); }

    void load(const std::string& json) {
        engine_->scenes().add_scene_text("rooms", json);
        engine_->load_scene("rooms");
    }
    Scene& scene() { return *engine_->scene(); }
    void build() { graph_.build(scene().all_of<Room>(), scene().all_of<Portal>()); }
    // The view from `eye` looking along +X (yaw 90) or -X (yaw -90), 90 degrees wide.
    void look(const Vec3& eye, float yaw) {
        graph_.look(eye, perspective(90, 16.0f / 9, 0.05f, 100) * view_matrix(eye, Quat::euler({0, yaw, 0})));
    }
    void open_door() { scene().find("door")->set_local_euler({0, -90, 0}); }

    std::unique_ptr<Engine> engine_;
    RoomGraph graph_;
};

TEST_F(RoomGraphTest, boxes_belong_to_every_room_they_touch_and_to_the_outside_when_they_reach_out) {
    load(k_rooms);
    build();
    ASSERT_EQ(graph_.room_count(), 3u);
    EXPECT_EQ(graph_.room_at({1, 1, 1}), 0u);
    EXPECT_EQ(graph_.room_at({9, 2, 3}), 2u);
    EXPECT_EQ(graph_.room_at({1, 1, -1}), graph_.outside());
    EXPECT_EQ(graph_.room_at({1, 4, 1}), graph_.outside()) << "above the rooms";

    // Seen from inside b with every portal open, the set tells where a box may show: a box in a only where a
    // is seen, a wall between a and b wherever either is.
    open_door();
    look({6, 1.5f, 2}, -90);  // from b towards a
    ASSERT_TRUE(graph_.seen(0));
    ASSERT_TRUE(graph_.seen(1));
    ASSERT_FALSE(graph_.seen(2)) << "c lies behind the eye";
    const auto in_c = graph_.set_of({10, 0, 1}, {11, 1, 2});
    const auto wall_ab = graph_.set_of({3.9f, 0, 0}, {4.1f, 3, 4});
    const auto in_a = graph_.set_of({1, 0, 1}, {2, 1, 2});
    EXPECT_FALSE(graph_.sees(in_c, {10, 0, 1}, {11, 1, 2}));
    EXPECT_TRUE(graph_.sees(wall_ab, {3.9f, 0, 0}, {4.1f, 3, 4}));
    EXPECT_EQ(graph_.set_of({3.9f, 0, 0}, {4.1f, 3, 4}), wall_ab) << "the same rooms give the same set";
    EXPECT_NE(wall_ab, in_a);
    // A box reaching out of the rooms (an outer wall) is part of the outside too: with the pane closed it
    // is seen through the rooms it touches only.
    const auto outer = graph_.set_of({0, 0, -0.1f}, {4, 3, 0.1f});
    const auto far_out = graph_.set_of({0, 0, -6}, {4, 3, -5});
    EXPECT_NE(outer, in_a);
    EXPECT_FALSE(graph_.seen(graph_.outside()));
    EXPECT_FALSE(graph_.sees(far_out, {0, 0, -6}, {4, 3, -5}));
    // A box inside a, seen from b through the doorway only: one off to the side is hidden by the wall.
    EXPECT_TRUE(graph_.sees(in_a, {1, 0.5f, 1.8f}, {1.2f, 1, 2.2f}));
    EXPECT_FALSE(graph_.sees(in_a, {1, 1.2f, 3.6f}, {1.2f, 1.4f, 3.9f}))
        << "beside the doorway, outside its rectangle";
}

TEST_F(RoomGraphTest, views_see_through_open_portals_only_narrowing_the_screen_at_each) {
    load(k_rooms);
    build();
    struct Case {
        const char* what;
        Vec3 eye;
        float yaw;
        bool door_open;
        std::vector<bool> seen;  // a, b, c, outside
        std::vector<bool> lit;
    };
    const Case cases[] = {
        {"from a towards the closed door", {1, 1.5f, 2}, 90, false, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"from a through the open door", {1, 1.5f, 2}, 90, true, {1, 1, 1, 0}, {1, 1, 1, 0}},
        {"from a away from the open door", {3, 1.5f, 2}, -90, true, {1, 0, 0, 0}, {1, 1, 1, 0}},
        {"from c towards the closed door", {11, 1.5f, 2}, -90, false, {0, 1, 1, 0}, {0, 1, 1, 0}},
        {"from c through both", {11, 1.5f, 2}, -90, true, {1, 1, 1, 0}, {1, 1, 1, 0}},
        {"from outside, through the closed window", {2, 1.5f, -3}, 0, true, {0, 0, 0, 1}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene().find("door")->set_local_euler({0, c.door_open ? -90.0f : 0.0f, 0});
        look(c.eye, c.yaw);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(graph_.seen(i), c.seen[i]) << "room " << i;
            EXPECT_EQ(graph_.lit_rooms()[i] != 0, c.lit[i]) << "lit, room " << i;
        }
    }
    // Through the doorway and then the arch, each room is seen through a smaller part of the screen.
    open_door();
    look({1, 1.5f, 2}, 90);
    const ScreenRect& ra = graph_.rect(0);
    const ScreenRect& rb = graph_.rect(1);
    const ScreenRect& rc = graph_.rect(2);
    EXPECT_FLOAT_EQ(ra.x0, -1);
    EXPECT_FLOAT_EQ(ra.x1, 1);
    EXPECT_GT(rb.x0, -0.5f);
    EXPECT_LT(rb.x1, 0.5f);
    EXPECT_GE(rc.x0, rb.x0);
    EXPECT_LE(rc.x1, rb.x1);
    EXPECT_LT(rc.x1 - rc.x0, rb.x1 - rb.x0);
    EXPECT_EQ(graph_.seen_count(), 3);

    // A window pane taken away (hidden) opens its portal; a door that is only a little ajar already shows.
    scene().find("pane")->set_shown(false);
    look({2, 1.5f, -3}, 0);
    EXPECT_TRUE(graph_.seen(0));
    scene().find("door")->set_local_euler({0, -2, 0});
    EXPECT_TRUE(graph_.open(0));
    scene().find("door")->set_local_euler({0, 0, 0});
    EXPECT_FALSE(graph_.open(0));
}

TEST_F(RoomGraphTest, eye_in_a_doorway_sees_both_sides_and_a_forgotten_blocker_no_longer_closes) {
    load(k_rooms);
    build();
    open_door();
    // Standing in the doorway itself (its box round the eye), facing along the wall: both rooms show.
    look({4.05f, 1.5f, 2}, 0);
    EXPECT_TRUE(graph_.seen(0));
    EXPECT_TRUE(graph_.seen(1));
    scene().find("door")->set_local_euler({0, 0, 0});
    graph_.forget_blocker(*scene().find("door")->get<MeshRenderer>());
    EXPECT_TRUE(graph_.open(0));
}

TEST_F(RoomGraphTest, without_rooms_everything_counts_as_seen) {
    load(R"({"objects": [{"name": "box", "components": [{"type": "MeshRenderer"}]}]})");
    build();
    EXPECT_TRUE(graph_.empty());
    EXPECT_EQ(graph_.set_of({0, 0, 0}, {1, 1, 1}), 0u);
    look({0, 1, -5}, 0);
    EXPECT_TRUE(graph_.sees(0, {100, 0, 0}, {101, 1, 1}));
    EXPECT_TRUE(graph_.lit(0));
}

TEST_F(RoomGraphTest, portals_that_do_not_join_one_or_two_rooms_are_errors_naming_them) {
    struct Case {
        const char* rooms;
        const char* error;
    };
    const Case cases[] = {
        {"[]", "portal /p joins 0 rooms"},
        {R"(["/a", "/b", "/a"])", "portal /p joins 3 rooms"},
        {R"(["/a", "/a"])", "portal /p joins a room to itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rooms);
        load(std::string(R"({"objects": [
            {"name": "a", "components": [{"type": "Room"}]},
            {"name": "b", "transform": {"position": [1, 0, 0]}, "components": [{"type": "Room"}]},
            {"name": "p", "components": [{"type": "Portal", "rooms": )") +
             c.rooms + "}]}]}");
        try {
            build();
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace pk::test
