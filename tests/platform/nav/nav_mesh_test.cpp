/*
 * Tests of the navigation mesh built from scene colliders, and of the path and nearest-point
 * queries on it. Most load the test house into a NavRun, turn house coordinates into world ones
 * with house_point() for the query, and bring paths back with local_path() so that checks can use
 * the house's own numbers. The last two tests load small scenes written as JSON, to see which
 * colliders count at all.
 */
#include <gtest/gtest.h>

#include "tests/platform/nav/nav_test_run.hpp"

namespace pk::test {
namespace {

// The house coordinates of a path's corners.
std::vector<Vec3> local_path(const HouseLayout& h, const std::vector<Vec3>& world) {
    std::vector<Vec3> out;
    for (const auto& p : world)
        out.push_back(house_local(h, p));
    return out;
}

// True when some leg of the path crosses the front wall line (z 0 to 0.2) between x0 and x1.
bool crosses_front_between(const std::vector<Vec3>& path, float x0, float x1) {
    // Starts at 1 because a leg needs two corners; an empty or one-point path crosses nothing.
    for (size_t i = 1; i < path.size(); ++i) {
        Vec3 a = path[i - 1], b = path[i];
        // Measured against the middle of the wall, z 0.1. A positive product means that both ends
        // lie on the same side.
        if ((a.z - 0.1f) * (b.z - 0.1f) > 0)
            continue;
        // The leg from (3, -3) to (2.4, 1.5) in x and z gives t = 3.1 / 4.5, about 0.69, and x
        // about 2.59, which is inside a doorway from 2.0 to 2.9.
        float t = (0.1f - a.z) / (b.z - a.z);
        float x = a.x + (b.x - a.x) * t;
        if (x >= x0 && x <= x1)
            return true;
    }
    return false;
}

TEST(NavMesh, path_runs_from_the_street_through_the_doorway_and_up_the_stairs) {
    NavRun r;
    HouseLayout h;
    r.load_house(h);
    EXPECT_GT(r.nav().build_info().polygons, 0);
    // The street, the ground, fifteen steps and the upper floor.
    EXPECT_EQ(r.nav().build_info().walkable_colliders, 18);
    auto path = local_path(h, r.nav().find_path(house_point(h, k_street), house_point(h, k_upstairs)));
    // Start, end and at least one bend: the doorway and the stairs do not lie on one straight
    // line.
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(path.front().x, k_street.x, 0.05);
    EXPECT_NEAR(path.front().z, k_street.z, 0.05);
    EXPECT_NEAR(path.back().x, k_upstairs.x, 0.05);
    EXPECT_NEAR(path.back().z, k_upstairs.z, 0.05);
    EXPECT_NEAR(path.back().y, k_upstairs.y, 0.15);
    EXPECT_TRUE(crosses_front_between(path, h.door_x, h.door_x + h.door_width));
    // Up the staircase (x 7.4 to 8.6), not through a wall: some corner lies on it.
    bool on_stairs = false;
    // The steps cover z 3 to 7.5; the limits add 0.1 on each side.
    for (const auto& p : path)
        if (p.x > 7.3f && p.x < 8.7f && p.z > 2.9f && p.z < 7.6f)
            on_stairs = true;
    EXPECT_TRUE(on_stairs);
}

TEST(NavMesh, no_path_into_a_sealed_room_though_its_floor_is_on_the_mesh) {
    NavRun r;
    HouseLayout h;
    r.load_house(h);
    const Vec3 inside = house_point(h, k_sealed);
    EXPECT_TRUE(r.nav().find_path(house_point(h, k_street), inside).empty());
    EXPECT_TRUE(r.nav().find_path(inside, house_point(h, k_hall)).empty());
    // Shows that the empty paths above come from the walls and not from a point off the mesh.
    ASSERT_TRUE(r.nav().nearest_point(inside, {0.2f, 0.5f, 0.2f}).has_value());
    // The goal (3.3, 0, 4.5) is still within the room's inner walls, x 1.2 to 3.8 and z 2.7 to
    // 5.3, so a path must exist.
    EXPECT_FALSE(r.nav().find_path(inside, house_point(h, k_sealed + Vec3{0.8f, 0, 0.5f})).empty());
}

TEST(NavMesh, obstacles_cut_holes_and_keep_the_radius_clear) {
    NavRun r;
    HouseLayout h;
    r.load_house(h);
    struct Case {
        const char* what;
        Vec3 at;  // house coordinates
        bool on_mesh;
    };
    // The table covers x 5 to 6, so 6.15 is 0.15 from its edge and must be cut away, while 6.6 is
    // 0.6 away and must stay.
    const Case cases[] = {
        {"open hall floor", {3, 0, 1.5f}, true},
        {"table top", {5.5f, 0.8f, 2}, false},
        {"floor under the table", {5.5f, 0, 2}, false},
        {"beside the table, within the agent radius", {6.15f, 0, 2}, false},
        {"beside the table, clear of it", {6.6f, 0, 2}, true},
        {"ball", {5, 0.4f, 6.5f}, false},
        {"pillar", {5.5f, 0, 8.5f}, false},
        {"top of a ground-floor wall", {0.1f, 2.8f, 5}, false},
        {"upper floor over the ground-floor walls", {5, 3, 9.5f}, true},
        {"inside the front wall", {5, 0, 0.1f}, false},
    };
    for (const Case& c : cases) {
        // The search box is narrow sideways so that a blocked point cannot snap to free floor
        // beside it. Its height allows for the mesh lying a little off the true surface, yet does
        // not reach from the table top at 0.8 down to the floor.
        auto p = r.nav().nearest_point(house_point(h, c.at), {0.05f, 0.3f, 0.05f});
        EXPECT_EQ(p.has_value(), c.on_mesh) << c.what;
    }
}

TEST(NavMesh, doorways_of_0_9_stay_passable_however_they_fall_on_the_voxel_grid) {
    struct Case {
        float door_x, turn, width;
        bool passable;
    };
    // Shifts of a few centimetres and turns of the house move the door's edges against the grid.
    // The 0.5 doorways must stay closed, so the wide ones cannot pass merely because the agent's
    // radius was ignored.
    const Case cases[] = {
        {2.0f, 0, 0.9f, true},   {2.07f, 0, 0.9f, true},  {2.11f, 0, 0.9f, true},
        {2.0f, 30, 0.9f, true},  {4.33f, 17, 0.9f, true}, {6.0f, 45, 0.9f, true},
        {5.04f, 90, 0.9f, true}, {2.0f, 0, 0.5f, false},  {2.03f, 30, 0.5f, false},
    };
    for (const Case& c : cases) {
        NavRun r;
        HouseLayout h;
        h.door_x = c.door_x;
        h.turn = c.turn;
        h.door_width = c.width;
        r.load_house(h);
        // The goal is in the hall just behind the front wall, so the result hangs on the doorway
        // and not on the stairs.
        bool found = !r.nav().find_path(house_point(h, k_street), house_point(h, k_hall)).empty();
        EXPECT_EQ(found, c.passable) << "door at x " << c.door_x << ", " << c.width << " wide, house turned "
                                     << c.turn;
    }
}

TEST(NavMesh, scene_without_walkable_colliders_has_an_empty_mesh) {
    NavRun r;
    // One obstacle, one collider without a nav setting and one agent: nothing to walk on. The
    // plain collider must not be counted as an obstacle either.
    r.run.load_text("bare", R"({"objects": [
        {"name": "crate", "components": [{"type": "BoxCollider", "nav": "obstacle"}]},
        {"name": "prop", "components": [{"type": "BoxCollider"}]},
        {"name": "walker", "components": [{"type": "NavAgent"}]}]})");
    EXPECT_TRUE(r.nav().mesh().empty());
    EXPECT_EQ(r.nav().build_info().obstacle_colliders, 1);
    EXPECT_TRUE(r.nav().find_path({0, 0, 0}, {1, 0, 1}).empty());
    EXPECT_FALSE(r.nav().nearest_point({0, 0, 0}, {5, 5, 5}).has_value());
    NavAgent& a = r.agent("walker");
    // An agent without a mesh must accept a destination and stay exactly where it is.
    a.set_destination({3, 0, 0});
    r.run.advance(0.5);
    EXPECT_FALSE(a.on_mesh());
    EXPECT_EQ(r.run.object("walker").position(), (Vec3{0, 0, 0}));
}

TEST(NavMesh, hidden_colliders_count_as_they_stand) {
    // A floor that is hidden at load still carries the mesh; one with nav "none" does not.
    NavRun r;
    // The floors are 6 wide and 20 apart, so a query at one cannot find another. Each is 0.2 thick
    // and centred on y 0, which puts its top at the 0.1 used in the queries.
    r.run.load_text("floors", R"({"objects": [
        {"name": "shown_floor", "components": [{"type": "BoxCollider", "nav": "walkable", "size": [6, 0.2, 6]}]},
        {"name": "hidden_floor", "shown": false, "transform": {"position": [20, 0, 0]},
         "components": [{"type": "BoxCollider", "nav": "walkable", "size": [6, 0.2, 6]}]},
        {"name": "plain_floor", "transform": {"position": [40, 0, 0]},
         "components": [{"type": "BoxCollider", "size": [6, 0.2, 6]}]}]})");
    EXPECT_TRUE(r.nav().nearest_point({0, 0.1f, 0}, {0.1f, 0.3f, 0.1f}).has_value());
    EXPECT_TRUE(r.nav().nearest_point({20, 0.1f, 0}, {0.1f, 0.3f, 0.1f}).has_value());
    EXPECT_FALSE(r.nav().nearest_point({40, 0.1f, 0}, {0.1f, 0.3f, 0.1f}).has_value());
}

}  // namespace
}  // namespace pk::test
