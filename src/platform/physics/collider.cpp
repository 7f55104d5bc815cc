/*
 * Turns a collider's settings into checked values and ties the collider to its scene's physics
 * world. The words for layer and nav stay stored as strings and are parsed again on each request.
 * Validation throws at the first bad field and asks the concrete shape about its own dimensions
 * last. Enabling hands the collider to the world, and disabling takes it out again if it has a
 * body there.
 */
#include "platform/physics/collider.hpp"

#include <cmath>

#include "platform/base/error.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"

namespace pk {

std::optional<Layer> parse_layer(std::string_view word) {
    if (word == "world")
        return Layer::World;
    if (word == "prop")
        return Layer::Prop;
    if (word == "character")
        return Layer::Character;
    if (word == "player")
        return Layer::Player;
    return std::nullopt;
}

std::optional<NavUse> parse_nav_use(std::string_view word) {
    if (word == "none")
        return NavUse::None;
    if (word == "walkable")
        return NavUse::Walkable;
    if (word == "obstacle")
        return NavUse::Obstacle;
    return std::nullopt;
}

Layer Collider::layer_id() const {
    return parse_layer(layer).value_or(Layer::World);
}

NavUse Collider::nav_use() const {
    return parse_nav_use(nav).value_or(NavUse::None);
}

namespace {

std::string type_name(const Collider& c) {
    switch (c.shape()) {
    case Collider::Shape::Box:
        return "BoxCollider";
    case Collider::Shape::Sphere:
        return "SphereCollider";
    case Collider::Shape::Capsule:
        return "CapsuleCollider";
    }
    return "Collider";
}

std::string number(float v) {
    std::string s = std::to_string(v);
    // to_string pads with zeros; trim them so "0.5" reads as 0.5, not 0.500000.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void Collider::validate() const {
    auto fail = [&](const std::string& what) {
        throw EngineError(object().path() + ": " + type_name(*this) + ": " + what);
    };
    // Tests the parse result directly, because layer_id() would turn an unknown word into World
    // and hide it.
    if (!parse_layer(layer))
        fail("unknown layer \"" + layer + "\" (expected world, prop, character or player)");
    if (!parse_nav_use(nav))
        fail("unknown nav \"" + nav + "\" (expected none, walkable or obstacle)");
    if (!finite(center))
        fail("center is not a finite point");
    if (std::string p = shape_problem(); !p.empty())
        fail(p);
}

std::string BoxCollider::shape_problem() const {
    // Zero extents pass. NaN is not below zero, so only the finite test catches it.
    if (!finite(size) || size.x < 0 || size.y < 0 || size.z < 0)
        return "size [" + number(size.x) + ", " + number(size.y) + ", " + number(size.z) +
               "] must not be negative";
    return {};
}

std::string SphereCollider::shape_problem() const {
    // The negated comparison also rejects NaN; infinity gets past it and needs the second test.
    if (!(radius > 0) || !std::isfinite(radius))
        return "radius " + number(radius) + " must be positive";
    return {};
}

std::string CapsuleCollider::shape_problem() const {
    if (!(radius > 0) || !std::isfinite(radius))
        return "radius " + number(radius) + " must be positive";
    // A height below twice the radius is accepted: measure() clamps the straight segment at zero,
    // so at unit scale radius 0.5 with height 0.6 acts as a sphere.
    if (!(height >= 0) || !std::isfinite(height))
        return "height " + number(height) + " must not be negative";
    return {};
}

void Collider::created() {
    validate();
}

void Collider::on_enable() {
    if (auto* world = scene().system<PhysicsWorld>())
        world->add(*this);
}

void Collider::on_disable() {
    // The world's destructor nulls body, so a collider that outlives its world stops here.
    if (!body)
        return;
    if (auto* world = scene().system<PhysicsWorld>())
        world->remove(*this);
}

}  // namespace pk
