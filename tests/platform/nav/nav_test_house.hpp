#pragma once
// A small two-storey test house as a scene, shared by the navigation tests and the navigation benchmark:
// a street, a ground floor behind a front wall with one doorway, a staircase of boxes to an upper floor,
// a sealed room, a table, a ball and a pillar. The whole house stands turned and moved in the world so the
// colliders' world transforms matter; house_point() maps house coordinates to world ones.

#include <nlohmann/json.hpp>

#include <string>

#include "platform/math/math.hpp"
#include "platform/nav/nav.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"

namespace pk::test {

// Heads its agent for `target` every frame, as the teacher's walker does.
class NavTestWalker : public Component {
public:
    SceneObject* target = nullptr;
    NavAgent* agent = nullptr;
    void start() override { agent = object().get<NavAgent>(); }
    void update() override {
        if (agent && target)
            agent->set_destination(target->position());
    }
};

// A field declared on Collider, as a member pointer of the derived type the registry wants.
template <class T, class F>
F T::*collider_field(F Collider::*m) {
    return static_cast<F T::*>(m);
}

// The walker above (a GameRun has registered everything else).
inline void register_nav_test_walker(ComponentRegistry& r) {
    r.add<NavTestWalker>("NavTestWalker").field("target", &NavTestWalker::target);
}

// For a bare engine (the navigation benchmark): the collider types the scenes use, with only the fields
// navigation reads, NavAgent and the walker.
inline void register_nav_test_types(ComponentRegistry& r) {
    register_nav_components(r);
    r.add<BoxCollider>("BoxCollider")
        .field("center", collider_field<BoxCollider>(&Collider::center))
        .field("size", &BoxCollider::size)
        .field("nav", collider_field<BoxCollider>(&Collider::nav));
    r.add<SphereCollider>("SphereCollider")
        .field("center", collider_field<SphereCollider>(&Collider::center))
        .field("radius", &SphereCollider::radius)
        .field("nav", collider_field<SphereCollider>(&Collider::nav));
    r.add<CapsuleCollider>("CapsuleCollider")
        .field("center", collider_field<CapsuleCollider>(&Collider::center))
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("nav", collider_field<CapsuleCollider>(&Collider::nav));
    register_nav_test_walker(r);
}

struct HouseLayout {
    Vec3 origin{20, 0, 5};  // where the house stands in the world
    float turn = 30;        // and its yaw, degrees
    float door_x = 2.0f;    // left edge of the 0.9 wide front doorway, house x
    float door_width = 0.9f;
    float table_height = 0.8f;
    bool sealed_room = true;
};

// A house point (x right, z into the house, y up) in world coordinates.
inline Vec3 house_point(const HouseLayout& h, const Vec3& p) {
    return Mat4::trs(h.origin, Quat::euler({0, h.turn, 0}), {1, 1, 1}).transform_point(p);
}

// Points of interest, in house coordinates.
inline constexpr Vec3 k_street{3, 0, -3};
inline constexpr Vec3 k_hall{3, 0, 1.5f};
inline constexpr Vec3 k_upstairs{3, 3, 9};
inline constexpr Vec3 k_sealed{2.5f, 0, 4};
inline constexpr Vec3 k_table_top{5.5f, 0.8f, 2};

namespace detail {

inline nlohmann::json vec(float x, float y, float z) {
    return nlohmann::json::array({x, y, z});
}

// A box collider object: `pos` is its object's position, `scale` its object's scale.
inline nlohmann::json box(const std::string& name, const std::string& nav, Vec3 pos, Vec3 size,
                          Vec3 center = {}, Vec3 scale = {1, 1, 1}) {
    return {
        {"name", name},
        {"transform", {{"position", vec(pos.x, pos.y, pos.z)}, {"scale", vec(scale.x, scale.y, scale.z)}}},
        {"components", nlohmann::json::array({{{"type", "BoxCollider"},
                                               {"nav", nav},
                                               {"center", vec(center.x, center.y, center.z)},
                                               {"size", vec(size.x, size.y, size.z)}}})}};
}

// A wall standing on y0 from (x0, z0) to (x1, z1), drawn as a unit-high box scaled up to `height`.
inline nlohmann::json wall(const std::string& name, float x0, float z0, float x1, float z1, float y0,
                           float height) {
    return box(name, "obstacle", {(x0 + x1) / 2, y0 + height / 2, (z0 + z1) / 2}, {x1 - x0, 1, z1 - z0}, {},
               {1, height, 1});
}

}  // namespace detail

// The house as a scene; `extra` objects (agents, targets) are appended at the root.
inline std::string house_scene(const HouseLayout& h = {},
                               const nlohmann::json& extra = nlohmann::json::array()) {
    using detail::box;
    using detail::wall;
    nlohmann::json kids = nlohmann::json::array();
    kids.push_back(box("street", "walkable", {5, -0.1f, -3}, {24, 0.2f, 6}));
    kids.push_back(box("ground", "walkable", {5, -0.1f, 5}, {10, 0.2f, 10}));
    // Ground-floor walls reach up to the upper floor's slab; the doorway has a lintel at 2.1.
    const float g = 2.8f;
    const float d0 = h.door_x, d1 = h.door_x + h.door_width;
    kids.push_back(wall("front_left", 0, 0, d0, 0.2f, 0, g));
    kids.push_back(wall("front_right", d1, 0, 10, 0.2f, 0, g));
    kids.push_back(wall("lintel", d0, 0, d1, 0.2f, 2.1f, g - 2.1f));
    kids.push_back(wall("back", 0, 9.8f, 10, 10, 0, g));
    kids.push_back(wall("left", 0, 0.2f, 0.2f, 9.8f, 0, g));
    kids.push_back(wall("right", 9.8f, 0.2f, 10, 9.8f, 0, g));
    if (h.sealed_room) {
        kids.push_back(wall("sealed_front", 1, 2.5f, 4, 2.7f, 0, g));
        kids.push_back(wall("sealed_back", 1, 5.3f, 4, 5.5f, 0, g));
        kids.push_back(wall("sealed_left", 1, 2.7f, 1.2f, 5.3f, 0, g));
        kids.push_back(wall("sealed_right", 3.8f, 2.7f, 4, 5.3f, 0, g));
    }
    kids.push_back(
        box("table", "obstacle", {5.5f, 0, 2}, {1, h.table_height, 1}, {0, h.table_height / 2, 0}));
    kids.push_back(
        {{"name", "ball"},
         {"transform", {{"position", detail::vec(5, 0.4f, 6.5f)}}},
         {"components",
          nlohmann::json::array({{{"type", "SphereCollider"}, {"nav", "obstacle"}, {"radius", 0.4f}}})}});
    kids.push_back(
        {{"name", "pillar"},
         {"transform", {{"position", detail::vec(5.5f, 1.4f, 8.5f)}}},
         {"components",
          nlohmann::json::array(
              {{{"type", "CapsuleCollider"}, {"nav", "obstacle"}, {"radius", 0.25f}, {"height", 2.8f}}})}});
    // Fifteen solid steps of 0.2 by 0.3 from z = 3 up to the upper floor at 3.0; each object stands on the
    // ground and lifts its box with the collider's center.
    for (int i = 0; i < 15; ++i) {
        float top = 0.2f * static_cast<float>(i + 1);
        kids.push_back(box("step" + std::to_string(i), "walkable",
                           {8, 0, 3.15f + 0.3f * static_cast<float>(i)}, {1.2f, top, 0.3f}, {0, top / 2, 0}));
    }
    kids.push_back(box("upper_floor", "walkable", {5, 2.9f, 8.75f}, {10, 0.2f, 2.5f}));
    kids.push_back(wall("upper_back", 0, 9.8f, 10, 10, 3, 2.5f));
    kids.push_back(wall("upper_left", 0, 7.5f, 0.2f, 9.8f, 3, 2.5f));
    kids.push_back(wall("upper_right", 9.8f, 7.5f, 10, 9.8f, 3, 2.5f));

    nlohmann::json house = {{"name", "house"},
                            {"transform",
                             {{"position", detail::vec(h.origin.x, h.origin.y, h.origin.z)},
                              {"rotation", detail::vec(0, h.turn, 0)}}},
                            {"children", kids}};
    nlohmann::json objects = nlohmann::json::array({house});
    for (const auto& o : extra)
        objects.push_back(o);
    return nlohmann::json{{"objects", objects}}.dump();
}

// An object carrying a NavAgent (and its extra fields) at world position `at`.
inline nlohmann::json agent_object(const std::string& name, const Vec3& at,
                                   const nlohmann::json& fields = nlohmann::json::object(),
                                   const nlohmann::json& more_components = nlohmann::json::array()) {
    nlohmann::json agent = {{"type", "NavAgent"}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        agent[it.key()] = it.value();
    nlohmann::json comps = nlohmann::json::array({agent});
    for (const auto& c : more_components)
        comps.push_back(c);
    return {
        {"name", name}, {"transform", {{"position", detail::vec(at.x, at.y, at.z)}}}, {"components", comps}};
}

// A plain marker object at world position `at`.
inline nlohmann::json marker_object(const std::string& name, const Vec3& at) {
    return {{"name", name}, {"transform", {{"position", detail::vec(at.x, at.y, at.z)}}}};
}

}  // namespace pk::test
