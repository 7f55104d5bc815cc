// Every item of every level in the real gameplay scene, taken from where a player stands to reach it: the
// floor around the item within the camera's reach is sampled, the player stands there facing the item, and
// wherever the camera recognises the item the player must stand in no door's zone, since the action button
// serves a door zone before any item.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "interaction/camera_raycast.hpp"
#include "interaction/door_control.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/player/first_person.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using n_level_handeling::level_handeling;
using pk::Vec3;

// The door zones' flags, with the door each serves.
struct Zone {
    const char* door;
    bool DoorControl::*enter;
};
using D = DoorControl;
const std::array<Zone, 17> k_zones = {{
    {"main_gate", &D::is_main_gate_enter},
    {"main_door", &D::is_main_door_enter},
    {"door1", &D::is_door1_enter},
    {"door2", &D::is_door2_enter},
    {"door3", &D::is_door3_enter},
    {"door4", &D::is_door4_enter},
    {"door5", &D::is_door5_enter},
    {"door6", &D::is_door6_enter},
    {"door7", &D::is_door7_enter},
    {"door8", &D::is_door8_enter},
    {"door9", &D::is_door9_enter},
    {"top_door1", &D::is_top_door1_enter},
    {"top_door2", &D::is_top_door2_enter},
    {"top_door3", &D::is_top_door3_enter},
    {"top_door4", &D::is_top_door4_enter},
    {"top_door5", &D::is_top_door5_enter},
    {"top_door6", &D::is_top_door6_enter},
}};

// What the camera recognises as a level's own thing: everything but doors, the wardrobe and stars.
bool is_item_tag(const std::string& tag) {
    return !tag.empty() && tag != pk::SceneObject::k_untagged && tag != "stars" && tag != "r_almari_door" &&
           tag != "l_almari_door";
}

constexpr float k_reach = 2.0f;  // the camera's reach for every item but the mouse trap
constexpr float k_eye = 1.6f;    // the camera above the player's feet
constexpr float k_radius = 0.3f, k_height = 1.8f;
const float k_floors[] = {0.0f, 3.2f, 6.4f};
// Far from every zone: where the player waits between two places, so each place's zones are entered anew.
const Vec3 k_away{8.0f, 0.0f, -19.0f};

class ReachRun : public pk::test::GameDataRun {
public:
    ReachRun(int mode, int level) {
        auto& reg = engine().registry();
        if (!reg.find("MeshRenderer"))
            pk::register_render_components(reg);
        engine().begin_run(1);
        start_level(mode, level);
        // Straight to the hand-over: the level's objects shown, the player in the house, and no teacher to
        // come by and catch him while he stands about.
        frame();
        level_handeling::is_time = true;
        frame();
        level_handeling::Instance->ShowPlayer();
        for (pk::SceneObject* t : at("/teachers").children())
            t->set_shown(false);
        frame();
        player = &at("/player");
        look = player->get<pk::FirstPersonController>();
        eyes = look->camera;
        camera = eyes->get<camera_raycast>();
        world = scene().system<pk::PhysicsWorld>();
    }

    // Swings a door of the house (the wardrobe's, the cupboard's) open and lets it finish.
    void open(const std::string& path) {
        auto* anim = at(path).get<pk::Animator>();
        anim->set_bool("is_door_open", true);
        anim->set_bool("is_door_close", false);
        advance(1.5);
    }

    // Where the item's collider is centred.
    static Vec3 centre_of(const pk::SceneObject& item) {
        const auto* box = item.get<pk::BoxCollider>();
        const Vec3 s = item.lossy_scale();
        const Vec3 c = box ? box->center : Vec3{};
        return item.position() + item.rotation().rotate({c.x * s.x, c.y * s.y, c.z * s.z});
    }

    // The object the camera's ray meets first from `eye` towards `target` within `reach`, or null.
    pk::SceneObject* seen(const Vec3& eye, const Vec3& target, float reach) {
        const Vec3 d = target - eye;
        auto hit = world->raycast(eye, d * (1.0f / d.length()));
        if (!hit || hit->distance - pk::PhysicsWorld::k_reach_slack > reach)
            return nullptr;
        return hit->collider ? &hit->collider->object() : hit->object;
    }

    // A place the player's capsule fits, on a floor.
    bool standable(const Vec3& feet) {
        const Vec3 centre = feet + Vec3{0, k_height / 2 + 0.02f, 0};
        const Vec3 push =
            world->push_out_capsule(k_radius, k_height, centre, pk::layer_bit(pk::Layer::World), player);
        if (push.length() > 1e-3f)
            return false;
        auto floor = world->raycast(feet + Vec3{0, 0.3f, 0}, {0, -1, 0}, 0.5f, player);
        return floor.has_value();
    }

    // Stands the player at `feet` facing `target`, after a frame away from every zone.
    void stand(const Vec3& feet, const Vec3& target) {
        player->set_position(k_away);
        frame();
        player->set_position(feet);
        const Vec3 eye = feet + Vec3{0, k_eye, 0};
        const Vec3 d = target - eye;
        const float yaw = std::atan2(d.x, d.z) * 57.2957795f;
        const float pitch = std::atan2(d.y, std::hypot(d.x, d.z)) * 57.2957795f;
        look->set_look(yaw, pitch);
        frame();
    }

    // The door whose zone the player stands in, or null.
    static const char* zone_entered() {
        if (!DoorControl::Instance)
            return nullptr;
        for (const Zone& z : k_zones)
            if (DoorControl::Instance.get()->*z.enter)
                return z.door;
        return nullptr;
    }

    pk::SceneObject* player = nullptr;
    pk::SceneObject* eyes = nullptr;
    pk::FirstPersonController* look = nullptr;
    camera_raycast* camera = nullptr;
    pk::PhysicsWorld* world = nullptr;
};

bool within(const pk::SceneObject* o, const pk::SceneObject& item) {
    for (; o; o = o->parent())
        if (o == &item)
            return true;
    return false;
}

struct ItemResult {
    int reached = 0;                   // places from which the camera recognised the item
    std::vector<std::string> in_zone;  // those among them inside a door's zone
};

// Samples the floor around `item` and stands the player on every place from which the ray reaches it.
ItemResult try_item(ReachRun& run, pk::SceneObject& item) {
    ItemResult r;
    const Vec3 target = ReachRun::centre_of(item);
    const float reach = item.tag() == "mouse_trap" ? 2.5f : k_reach;
    float floor_y = 0;
    for (float f : k_floors)
        if (f <= target.y + 0.05f)
            floor_y = f;
    for (float d = 0.3f; d <= reach + 1e-3f; d += 0.15f)
        for (int a = 0; a < 32; ++a) {
            const float angle = static_cast<float>(a) * 6.2831853f / 32.0f;
            const Vec3 feet{target.x + d * std::sin(angle), floor_y, target.z + d * std::cos(angle)};
            if (!run.standable(feet))
                continue;

            const Vec3 eye = feet + Vec3{0, k_eye, 0};
            if (!within(run.seen(eye, target, reach), item))
                continue;
            run.stand(feet, target);
            // The camera's own ray, from where the player came to stand.
            if (!run.camera->is_ray || !within(run.seen(run.eyes->position(), target, reach), item))
                continue;
            ++r.reached;
            if (const char* door = ReachRun::zone_entered()) {
                std::ostringstream where;
                where.precision(3);
                where << door << " at (" << feet.x << ", " << feet.z << ")";
                r.in_zone.push_back(where.str());
            }
        }
    return r;
}

struct LevelItems {
    int mode, level;
    std::vector<std::string> opened;  // doors of the house the items lie behind
};

TEST(ItemReach, from_every_place_that_reaches_an_item_the_press_serves_the_item_not_a_door) {
    const LevelItems levels[] = {
        {1,
         1,
         {"/house/first_floor/teacher_room_furniture/wardrobe/l_almari_door",
          "/house/first_floor/teacher_room_furniture/wardrobe/r_almari_door"}},
        {1, 2, {}},
        {1, 3, {}},
        {2, 1, {}},
        {2, 2, {}},
        {2, 3, {}},
        {3, 1, {}},
        {3,
         2,
         {"/house/top_floor/store_room_furniture/cupboard/m3l2leftDoor",
          "/house/top_floor/store_room_furniture/cupboard/m3l2rightDoor"}},
        {3, 3, {}},
        {3, 4, {}},
    };
    for (const LevelItems& lv : levels) {
        const std::string name = "level_m" + std::to_string(lv.mode) + "l" + std::to_string(lv.level);
        SCOPED_TRACE(name);
        ReachRun run(lv.mode, lv.level);
        for (const auto& door : lv.opened)
            run.open(door);
        std::vector<pk::SceneObject*> items;
        for (pk::SceneObject* o : run.at("/levels/" + name).children())
            if (is_item_tag(o->tag()))
                items.push_back(o);
        // And what more than one level shows, where this one shows it.
        for (pk::SceneObject* o : run.at("/levels/shared").children())
            if (o->shown() && is_item_tag(o->tag()))
                items.push_back(o);
        ASSERT_FALSE(items.empty());
        for (pk::SceneObject* item : items) {
            SCOPED_TRACE(item->path());
            // A place marker the level shows later is shown for its turn only.
            const bool was_shown = item->shown_self();
            item->set_shown(true);
            run.frame();
            const ItemResult r = try_item(run, *item);
            item->set_shown(was_shown);
            EXPECT_GE(r.reached, 3) << "hardly a place reaches it: the sampling missed it";
            std::string list;
            for (const auto& w : r.in_zone)
                list += "\n  " + w;
            EXPECT_TRUE(r.in_zone.empty()) << r.in_zone.size() << " of " << r.reached
                                           << " places that reach it stand in a door's zone:" << list;
        }
    }
}

}  // namespace
