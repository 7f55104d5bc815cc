#include "interaction/camera_raycast.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "flow/keys/keys.hpp"
#include "interaction/door_control.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"

namespace {

using C = camera_raycast;

enum class Extra { none, log_line, clear_hammer, star };

// One thing the camera can recognise. A row whose tag matches but whose reach or mode test fails does not
// stop the search: a later row with the same tag may still win ("hammer" in modes 1 and 2).
struct Row {
    std::string_view tag;
    float reach;
    int mode;  // 0: any mode
    bool* flag;
    Extra extra;
    std::string_view line;
};

constexpr float k_reach = 2.0f;
// The trap lies deep in the wardrobe, so it is seen from a little farther away.
constexpr float k_trap_reach = 2.5f;

// clang-format off
const std::array<Row, 28> k_rows = {{
    {"r_almari_door",   k_reach,      0, &C::is_righAlmaridoor,        Extra::log_line, "Right Door"},
    {"l_almari_door",   k_reach,      0, &C::is_leftAlmaridoor,        Extra::log_line, "Left Door"},
    {"mouse_trap",      k_trap_reach, 0, &C::is_mousetrap_detect,      Extra::none, {}},
    {"newspaper",       k_reach,      0, &C::is_newspaper_detect,      Extra::none, {}},
    {"pickSalt",        k_reach,      0, &C::is_saltShaker_detect,     Extra::none, {}},
    {"bowldetect",      k_reach,      0, &C::is_bowl_detect,           Extra::none, {}},
    {"hammer",          k_reach,      1, &C::is_hammer_detect,         Extra::none, {}},
    // The hammer in hand keeps its flag raised; seeing the TV drops it so the next press strikes the TV.
    {"tele",            k_reach,      0, &C::is_tele_detect,           Extra::clear_hammer, {}},
    {"hammer",          k_reach,      2, &C::is_M2hammer_detect,       Extra::none, {}},
    {"dress",           k_reach,      2, &C::is_M2dress_detect,        Extra::none, {}},
    {"chilli",          k_reach,      0, &C::is_M2chilli_detect,       Extra::none, {}},
    {"pizza",           k_reach,      0, &C::is_M2pizza_detect,        Extra::none, {}},
    {"oilbottle",       k_reach,      0, &C::is_M2oilBottle_detect,    Extra::none, {}},
    {"oilPlace",        k_reach,      0, &C::is_M2oilPlace_detect,     Extra::none, {}},
    {"pin",             k_reach,      0, &C::is_M3Pin_detect,          Extra::none, {}},
    {"pinPlaced",       k_reach,      0, &C::is_M3Pinplaced_detect,    Extra::none, {}},
    {"pillow",          k_reach,      0, &C::is_M3Pillow_detect,       Extra::none, {}},
    {"pillowPlaced",    k_reach,      0, &C::is_M3PillowPlaced_detect, Extra::none, {}},
    {"m3l3hammer",      k_reach,      0, &C::is_M3hammerDetect,        Extra::none, {}},
    {"m3l2lock",        k_reach,      0, &C::is_M3l2LockDetect,        Extra::none, {}},
    {"m3l2cat",         k_reach,      0, &C::is_M3l2CatDetect,         Extra::none, {}},
    {"m3l3sparkle",     k_reach,      0, &C::is_M3sparkDetect,         Extra::none, {}},
    {"m3l3cakeontable", k_reach,      0, &C::is_M3cakeDetect,          Extra::none, {}},
    {"m3l4gloves",      k_reach,      0, &C::is_M3glovesDetect,        Extra::none, {}},
    {"m3l4spider",      k_reach,      0, &C::is_M3spiderDetect,        Extra::none, {}},
    {"m3l4bookplace",   k_reach,      0, &C::is_M3bookPlaceDetect,     Extra::none, {}},
    {"m3l4book",        k_reach,      0, &C::is_M3bookDetect,          Extra::none, {}},
    {"stars",           k_reach,      0, nullptr,                      Extra::star, {}},
}};

// clang-format on

// The farthest any row reaches.
const float k_farthest_reach = [] {
    float farthest = 0;
    for (const Row& r : k_rows)
        farthest = std::max(farthest, r.reach);
    return farthest;
}();

void write_text(pk::Text* t, const std::string& s) {
    if (t)
        t->set_text(s);
}

}  // namespace

void camera_raycast::clear_flags() {
    for (const Row& r : k_rows)
        if (r.flag)
            *r.flag = false;
}

void camera_raycast::start() {
    clear_flags();
    is_ray = false;
    i_stars = 0;
}

void camera_raycast::update() {
    auto* world = scene().system<pk::PhysicsWorld>();
    if (!world)
        return;
    in_sight_ = nullptr;
    const pk::SceneObject& self = object();
    // The ray is unlimited, but nothing beyond the farthest reach can win a row: the nearest hit within that
    // reach is the unlimited ray's nearest hit whenever one can matter. Past it, the unlimited ray is cast
    // only when a look-away is due, where hitting something far and hitting nothing differ.
    std::optional<pk::RayHit> hit = world->raycast(self.position(), self.forward(), k_farthest_reach);
    if (!hit && is_ray)
        hit = world->raycast(self.position(), self.forward());
    if (!hit)
        return;

    const std::string& tag = hit->object->tag();
    // The physics world's own slack: a hit that lies exactly at the reach must not be lost to rounding.
    const float distance = hit->distance - pk::PhysicsWorld::k_reach_slack;
    for (const Row& r : k_rows) {
        if (tag != r.tag || distance > r.reach)
            continue;
        if (r.mode != 0 && store().get(keys::SelectMode) != r.mode)
            continue;
        switch (r.extra) {
        case Extra::star:
            pick_star(*hit->object);
            return;
        case Extra::log_line:
            log().line(r.line);
            break;
        case Extra::clear_hammer:
            is_hammer_detect = false;
            break;
        case Extra::none:
            break;
        }
        *r.flag = true;
        in_sight_ = hit->object;
        if (DoorControl::Instance)
            DoorControl::Instance->show_btn_img(true);
        is_ray = true;
        return;
    }
    if (is_ray)
        look_away();
}

void camera_raycast::look_away() {
    if (pk::SceneObject* player = scene().find_with_tag("Player"))
        if (auto* doors = player->get<DoorControl>())
            doors->show_btn_img(false);
    clear_flags();
    is_ray = false;
}

void camera_raycast::pick_star(pk::SceneObject& star) {
    star.set_tag(std::string(pk::SceneObject::k_untagged));
    auto* box = star.get<pk::BoxCollider>();
    if (!box || !box->enabled())
        return;
    if (auto* anim = star.get<pk::Animator>())
        anim->set_enabled(true);
    box->set_enabled(false);
    i_totStar = store().add(keys::TotalStars, 1);
    ++i_stars;
    write_text(t_total_stars, std::to_string(i_totStar));
    write_text(t_totStarMain, std::to_string(i_totStar));
}

void camera_raycast::register_type(pk::ComponentRegistry& r) {
    r.add<camera_raycast>("camera_raycast")
        .field("t_total_stars", &C::t_total_stars)
        .field("t_totStarMain", &C::t_totStarMain)
        .class_values([] {
            clear_flags();
            i_stars = 0;
        });
}
