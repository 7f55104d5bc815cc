// The teacher's house and the teacher model as the game's data holds them (data/prefabs, data/anim):
// every place a level sends the player to is on the navigation mesh and reachable from every start, the
// doors swing inwards and back, the zones sit on their doorways, and the teacher's Animator reaches its
// poses.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/math/math.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/character_motor.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

constexpr float k_eye_height = 1.6f;  // the player's eyes above his feet
constexpr float k_reach = 2.0f;       // the camera ray's reach for items (the mouse trap's is 2.5)

// A headless run of the game's data with one scene made of the given root objects.
class DataRun {
public:
    explicit DataRun(const std::string& objects) : run(game_data_dir()) {
        // Headless runs have no renderer; its component types are still needed to read the prefabs.
        if (!run.engine().registry().find("MeshRenderer"))
            register_render_components(run.engine().registry());
        run.load_text("house_test", R"({"objects": [)" + objects + "]}");
    }
    Scene& scene() { return run.scene(); }
    SceneObject& at(const std::string& path) {
        SceneObject* o = scene().find_path(path);
        if (!o)
            throw std::runtime_error("no object at " + path);
        return *o;
    }
    NavWorld& nav() {
        NavWorld* w = scene().system<NavWorld>();
        if (!w)
            throw std::runtime_error("the scene has no NavWorld");
        return *w;
    }
    GameRun run;
};

float horizontal(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

std::string str(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Seats mark where the teacher sits down, not an item within the player's reach.
bool is_seat(const std::string& name) {
    return name.ends_with("_chair") || name.ends_with("_seat");
}

TEST(HouseNav, every_spot_and_star_is_reachable_from_every_start) {
    DataRun r(R"({"prefab": "house"})");
    const NavWorld& nav = r.nav();
    ASSERT_GT(nav.build_info().polygons, 0);
    const auto& starts = r.at("/house/markers/starts").children();
    const auto& spots = r.at("/house/spots").children();
    ASSERT_EQ(starts.size(), 10u);
    ASSERT_GE(spots.size(), 14u);

    for (SceneObject* start : starts) {
        ASSERT_TRUE(nav.nearest_point(start->position(), {0.1f, 0.3f, 0.1f}).has_value())
            << start->name() << " is off the navigation mesh";
        // Facing the house: the main door lies ahead, not behind.
        Vec3 to_door = Vec3{0, 0, 0} - start->position();
        EXPECT_GT(dot(start->forward(), to_door.normalized()), 0.95f) << start->name();
    }
    for (SceneObject* spot : spots) {
        SceneObject* approach = spot->child("approach");
        ASSERT_NE(approach, nullptr) << spot->name();
        const Vec3 stand = approach->position();
        ASSERT_TRUE(nav.nearest_point(stand, {0.15f, 0.3f, 0.15f}).has_value())
            << spot->name() << ": where one stands to reach it " << str(stand) << " is off the mesh";
        if (!is_seat(spot->name())) {
            Vec3 eye = stand + Vec3{0, k_eye_height, 0};
            EXPECT_LE((spot->position() - eye).length(), k_reach) << spot->name() << " is out of reach";
        }
        for (SceneObject* start : starts) {
            auto path = nav.find_path(start->position(), stand);
            ASSERT_FALSE(path.empty()) << "no way from " << start->name() << " to " << spot->name();
            EXPECT_LT(horizontal(path.back(), stand), 0.3f) << start->name() << " -> " << spot->name();
            EXPECT_NEAR(path.back().y, stand.y, 0.3f) << start->name() << " -> " << spot->name();
        }
    }
    // Stars float 1.3 above open floor that the player can reach.
    const Vec3 garden = r.at("/house/markers/starts/start_m1l1").position();
    for (SceneObject* star : r.at("/house/stars").children()) {
        const Vec3 below = star->position() - Vec3{0, 1.3f, 0};
        auto floor = nav.nearest_point(below, {1.0f, 0.3f, 1.0f});
        ASSERT_TRUE(floor.has_value()) << star->name() << " has no floor under it";
        EXPECT_FALSE(nav.find_path(garden, *floor).empty()) << "no way to " << star->name();
    }
}

TEST(HouseNav, upstairs_paths_climb_the_stair_well) {
    DataRun r(R"({"prefab": "house"})");
    const Vec3 garden = r.at("/house/markers/starts/start_m2l1").position();
    struct Case {
        const char* spot;
        float floor_y;
    };
    const Case cases[] = {{"teacher_table", 3.2f},
                          {"guest_room_floor", 3.2f},
                          {"cake_table", 6.4f},
                          {"cupboard_cat", 6.4f},
                          {"pizza_table", 6.4f}};
    for (const Case& c : cases) {
        const Vec3 stand = r.at(std::string("/house/spots/") + c.spot + "/approach").position();
        auto path = r.nav().find_path(garden, stand);
        ASSERT_GE(path.size(), 3u) << c.spot;
        EXPECT_NEAR(path.back().y, c.floor_y, 0.3f) << c.spot;
        // Through the main doorway (x within +-0.7 where the path crosses z = 0) ...
        bool through_door = false, in_well = false;
        for (size_t i = 1; i < path.size(); ++i) {
            const Vec3 a = path[i - 1], b = path[i];
            if ((a.z < 0) != (b.z < 0)) {
                float t = -a.z / (b.z - a.z);
                through_door = through_door || std::fabs(a.x + (b.x - a.x) * t) < 0.7f;
            }
        }
        // ... and up the stairs: corners in the well between the floors.
        for (const Vec3& p : path)
            in_well =
                in_well || (std::fabs(p.x) < 1.5f && p.z > 9.9f && p.y > 0.5f && p.y < c.floor_y - 0.5f);
        EXPECT_TRUE(through_door) << c.spot;
        EXPECT_TRUE(in_well) << c.spot;
    }
}

float path_length(const std::vector<Vec3>& path) {
    float sum = 0;
    for (size_t i = 1; i < path.size(); ++i)
        sum += (path[i] - path[i - 1]).length();
    return sum;
}

// Steers a capsule with a CharacterMotor along the mesh's path to `goal`, as a player's thumb would:
// true once it stands within 0.4 of it (horizontally, on its floor), false when it stalls. Progress is the
// way left along the path: on the U-shaped stairs the straight distance grows while the way shrinks.
bool walk_capsule(DataRun& r, SceneObject& body, const Vec3& goal, std::string& where) {
    auto* motor = body.get<CharacterMotor>();
    if (!motor)
        throw std::runtime_error("the walker has no CharacterMotor");
    float best = 1e9f;
    int stalled = 0;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        const Vec3 at = body.position();
        if (horizontal(at, goal) < 0.4f && std::fabs(at.y - goal.y) < 0.3f) {
            motor->stop();
            return true;
        }
        auto path = r.nav().find_path(at, goal);
        if (path.size() < 2)
            break;
        const float left = path_length(path);
        if (left < best - 0.05f) {
            best = left;
            stalled = 0;
        } else if (++stalled > 60 * 3) {
            break;
        }
        Vec3 next = path[1];
        for (size_t i = 1; i + 1 < path.size() && horizontal(at, next) < 0.15f; ++i)
            next = path[i + 1];
        Vec3 dir = next - at;
        dir.y = 0;
        motor->walk(dir.normalized());
        r.run.frame();
    }
    motor->stop();
    where = str(body.position());
    return false;
}

TEST(HouseNav, a_player_capsule_walks_past_open_doors_to_every_floor_and_back) {
    DataRun r(R"({"prefab": "house"},
                 {"name": "walker", "tag": "Player", "transform": {"position": [0, 0, -3]},
                  "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0],
                                  "layer": "player"},
                                 {"type": "CharacterMotor", "speed": 2}]})");
    SceneObject& body = r.at("/walker");
    // The doors on the way stand open: the walk passes the open leaves as a player does.
    for (const char* d : {"main_door", "door5", "top_door1"})
        r.at(std::string("/house/doors/") + d).get<Animator>()->set_bool("is_door_open", true);
    r.run.advance(1.0);
    const char* goals[] = {"teacher_table", "wardrobe_shelf", "cake_table", "outside_teacher_room",
                           "garden_ground"};
    for (const char* g : goals) {
        const Vec3 goal = r.at(std::string("/house/spots/") + g + "/approach").position();
        std::string where;
        EXPECT_TRUE(walk_capsule(r, body, goal, where)) << "stuck at " << where << " on the way to " << g;
    }
}

// Where a leaf's middle is, in the world.
Vec3 leaf_centre(SceneObject& hinge) {
    SceneObject* leaf = hinge.child("leaf");
    auto* box = leaf ? leaf->get<BoxCollider>() : nullptr;
    if (!box)
        throw std::runtime_error(hinge.path() + " has no leaf with a BoxCollider");
    return leaf->world_matrix().transform_point(box->center);
}

TEST(HouseDoors, every_door_swings_inwards_over_its_zone_and_back) {
    DataRun r(R"({"prefab": "house"})");
    r.run.advance(0.1);
    struct Case {
        const char* path;
        Vec3 inward;
        const char* zone_tag;  // empty: no zone (wardrobe, cupboard)
    };
    const Vec3 px{1, 0, 0}, nx{-1, 0, 0}, pz{0, 0, 1}, nz{0, 0, -1};
    const std::string w = "/house/first_floor/teacher_room_furniture/wardrobe/";
    const std::string c = "/house/top_floor/store_room_furniture/cupboard/";
    const Case cases[] = {
        {"/house/doors/main_gate", pz, "main_gait"},
        {"/house/doors/main_door", pz, "main_door"},
        {"/house/doors/door1", nx, "door1"},
        {"/house/doors/door2", nx, "door2"},
        {"/house/doors/door3", px, "door3"},
        {"/house/doors/door4", px, "door4"},
        {"/house/doors/door5", nx, "door5"},
        {"/house/doors/door6", px, "door6"},
        {"/house/doors/door7", nx, "door7"},
        {"/house/doors/door8", pz, "door8"},
        {"/house/doors/door9", px, "door9"},
        {"/house/doors/top_door1", nx, "top_door1"},
        {"/house/doors/top_door2", nx, "top_door2"},
        {"/house/doors/top_door3", nx, "top_door3"},
        {"/house/doors/top_door4", px, "top_door4"},
        {"/house/doors/top_door5", px, "top_door5"},
        {"/house/doors/top_door6", px, "top_door6"},
        {nullptr, nz, ""},
        {nullptr, nz, ""},
        {nullptr, px, ""},
        {nullptr, px, ""},
    };
    const std::string extra[] = {w + "r_almari_door", w + "l_almari_door", c + "m3l2leftDoor",
                                 c + "m3l2rightDoor"};
    int k = 0;
    std::vector<std::pair<SceneObject*, Vec3>> closed;
    for (const Case& cs : cases) {
        const std::string path = cs.path ? cs.path : extra[k++];
        SceneObject& hinge = r.at(path);
        Animator* anim = hinge.get<Animator>();
        ASSERT_NE(anim, nullptr) << path;
        const Vec3 shut = leaf_centre(hinge);
        if (*cs.zone_tag) {
            SceneObject* zone = nullptr;
            for (SceneObject* z : r.at("/house/zones").children())
                if (z->has_tag(cs.zone_tag))
                    zone = z;
            ASSERT_NE(zone, nullptr) << cs.zone_tag;
            auto* box = zone->get<BoxCollider>();
            ASSERT_TRUE(box && box->trigger) << cs.zone_tag;
            // The zone (never turned) covers the doorway and a player standing against either face of the
            // leaf (the capsule's radius and then some).
            for (float side : {-0.35f, 0.0f, 0.35f}) {
                Vec3 p = shut + cs.inward * side;
                Vec3 local = p - zone->position() - box->center;
                EXPECT_TRUE(std::fabs(local.x) <= box->size.x / 2 && std::fabs(local.z) <= box->size.z / 2 &&
                            std::fabs(local.y) <= box->size.y / 2)
                    << cs.zone_tag << " misses " << str(p);
                EXPECT_TRUE(r.nav().nearest_point(Vec3{p.x, hinge.position().y, p.z}, {0.6f, 0.3f, 0.6f}))
                    << path << ": no floor on the mesh at " << str(p);
            }
        }
        anim->set_bool("is_door_open", true);
        anim->set_bool("is_door_close", false);
        closed.push_back({&hinge, shut});
    }
    r.run.advance(0.8);
    k = 0;
    for (size_t i = 0; i < closed.size(); ++i) {
        auto [hinge, shut] = closed[i];
        const Vec3 moved = leaf_centre(*hinge) - shut;
        // A quarter turn about the hinge line takes the middle of a leaf of width w by w/2 * sqrt(2),
        // half of it along the inward direction.
        EXPECT_GT(dot(moved, cases[i].inward), 0.3f) << hinge->path() << " moved " << str(moved);
        EXPECT_NEAR(moved.y, 0.0f, 0.01f) << hinge->path();
        Animator* anim = hinge->get<Animator>();
        anim->set_bool("is_door_open", false);
        anim->set_bool("is_door_close", true);
    }
    r.run.advance(0.8);
    for (auto [hinge, shut] : closed)
        EXPECT_LT((leaf_centre(*hinge) - shut).length(), 0.01f) << hinge->path();
}

TEST(HouseStars, hidden_places_show_and_the_pick_up_shrinks_the_star) {
    DataRun r(R"({"prefab": "house"})");
    const auto& stars = r.at("/house/stars").children();
    ASSERT_GE(stars.size(), 8u);
    for (size_t i = 0; i < stars.size(); ++i) {
        SceneObject* s = stars[i];
        EXPECT_EQ(s->name(), "star" + std::to_string(i + 1));
        EXPECT_FALSE(s->shown()) << s->name() << " must wait hidden until the level shows it";
        EXPECT_TRUE(s->has_tag("stars")) << s->name();
        s->set_shown(true);
        // The camera's ray needs a solid box on a layer that never blocks the way.
        auto* box = s->get<BoxCollider>();
        ASSERT_NE(box, nullptr) << s->name();
        EXPECT_FALSE(box->trigger);
        EXPECT_EQ(box->layer_id(), Layer::Prop);
        Animator* a = s->get<Animator>();
        ASSERT_NE(a, nullptr) << s->name();
        EXPECT_FALSE(a->enabled()) << s->name() << ": the pick-up plays only once the ray switches it on";
    }
    SceneObject* star = stars[0];
    star->get<Animator>()->set_enabled(true);
    r.run.advance(0.8);
    EXPECT_LT(star->child("shape")->lossy_scale().x, 0.05f) << "the picked star does not vanish";
}

// The teacher, one instance per case, each driven by its own parameters.
TEST(TeacherModel, parameters_choose_states_and_the_poses_read) {
    struct Case {
        std::vector<const char*> params;
        const char* state;
    };
    const Case cases[] = {
        {{}, "walk"},
        {{"is_walk", "is_run"}, "run"},
        {{"is_walk", "is_pick"}, "pick"},
        {{"is_pick", "is_idle"}, "idle"},
        {{"is_sit_on_chair"}, "sit"},
        {{"is_sit_on_chair", "is_drink", "is_drink2", "is_drink3"}, "drink3"},
        {{"is_trap"}, "sit_cry"},  // the trap's jerk plays first, then she cries
        {{"is_cry"}, "cry"},
        {{"is_walk", "is_death"}, "death"},
        {{"isBelly"}, "belly"},
        {{"isHeadHit"}, "headhit"},
    };
    std::string objects;
    for (size_t i = 0; i < std::size(cases); ++i)
        objects += std::string(i ? "," : "") + R"({"prefab": "teacher", "name": "t)" + std::to_string(i) +
                   R"(", "transform": {"position": [)" + std::to_string(3.0 * static_cast<double>(i)) +
                   ", 0, 0]}}";
    DataRun r(objects);
    r.run.advance(0.05);
    for (size_t i = 0; i < std::size(cases); ++i) {
        Animator* a = r.at("/t" + std::to_string(i)).get<Animator>();
        ASSERT_NE(a, nullptr);
        for (const char* p : cases[i].params)
            a->set_bool(p, true);
    }
    r.run.advance(2.0);
    auto y_of = [&](size_t i, const std::string& joint) {
        return r.at("/t" + std::to_string(i) + "/" + joint).position().y;
    };
    const std::string pelvis = "Bip01 Pelvis", head = "Bip01 Pelvis/spine/Bip01 Head";
    const std::string hand_r = "Bip01 Pelvis/spine/arm_r/forearm_r";
    for (size_t i = 0; i < std::size(cases); ++i) {
        Animator* a = r.at("/t" + std::to_string(i)).get<Animator>();
        EXPECT_EQ(a->state(), cases[i].state) << "case " << i;
        // Every state's pose shows: the head above the pelvis when upright, the pelvis on the seat when
        // sitting, the whole body near the floor when fallen.
        const std::string st = cases[i].state;
        if (st == "sit" || st == "drink3" || st == "sit_cry") {
            EXPECT_LT(y_of(i, pelvis), 0.6f) << st;
            EXPECT_GT(y_of(i, pelvis), 0.45f) << st;
        } else if (st == "death") {
            EXPECT_LT(y_of(i, head), 0.45f) << st;
        } else if (st == "pick") {
            EXPECT_LT(y_of(i, head), 1.25f) << st;
        } else {
            EXPECT_GT(y_of(i, head), 1.2f) << st;
        }
    }
    // The trap's jerk: the right hand flies above the head.
    Animator* trapped = r.at("/t6").get<Animator>();
    trapped->play("trap");
    r.run.advance(0.2);
    EXPECT_GT(y_of(6, hand_r), y_of(6, head)) << "the hand does not jerk up";
    // Crying: both hands come up to the face (a point on the front of her head).
    const Vec3 face = r.at("/t7/" + head).world_matrix().transform_point({0, 0.1f, 0.1f});
    for (const char* arm : {"Bip01 Pelvis/spine/arm_l/forearm_l", "Bip01 Pelvis/spine/arm_r/forearm_r"}) {
        SceneObject& fore = r.at("/t7/" + std::string(arm));
        const Vec3 hand = fore.world_matrix().transform_point({0, -0.27f, 0});
        EXPECT_LT((hand - face).length(), 0.2f) << arm << " is not at her face";
    }
}

TEST(TeacherModel, bone_colliders_and_a_walk_that_moves_the_legs) {
    DataRun r(R"({"prefab": "teacher"})");
    auto* pelvis = r.at("/teacher/Bip01 Pelvis").get<Collider>();
    auto* head = r.at("/teacher/Bip01 Pelvis/spine/Bip01 Head").get<SphereCollider>();
    ASSERT_NE(pelvis, nullptr);
    ASSERT_NE(head, nullptr);
    for (Collider* c : {pelvis, static_cast<Collider*>(head)}) {
        EXPECT_FALSE(c->trigger);
        EXPECT_EQ(c->layer_id(), Layer::Character);
        EXPECT_TRUE(c->moves);
    }
    SceneObject& leg = r.at("/teacher/Bip01 Pelvis/leg_l");
    r.run.advance(0.1);
    const Vec3 a = leg.forward();
    r.run.advance(0.5);
    EXPECT_LT(dot(a, leg.forward()), std::cos(radians(20.0f))) << "the left leg hardly swings in the walk";
}

}  // namespace
}  // namespace pk::test
