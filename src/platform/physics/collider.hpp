#pragma once
// Collider components. They carry the shape data the physics world (and the navigation-mesh builder)
// read; the Bullet side lives in the physics world, out of sight of the game.

#include <cstdint>
#include <string>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {

// Collision layers. The character capsule collides only with the world's layers, so props and stars can
// carry solid colliders for the rays without blocking the way.
enum class Layer : uint8_t { World = 0, Prop = 1, Character = 2, Player = 3 };

// What the navigation-mesh builder makes of a collider.
enum class NavUse : uint8_t { None = 0, Walkable = 1, Obstacle = 2 };

class Collider : public Component {
public:
    enum class Shape : uint8_t { Box, Sphere, Capsule };

    Vec3 center{};           // offset from the object's origin, in its local space
    bool trigger = false;    // a zone: reports enter/leave, not hit by rays, never blocks
    std::string layer = "world";  // "world", "prop", "character" or "player"
    std::string nav = "none";     // "none", "walkable" or "obstacle"
    bool moves = false;      // follows its object every step (doors, the teacher); static otherwise

    virtual Shape shape() const = 0;
    // Parsed `layer` and `nav` (the scene loader has already refused unknown words).
    Layer layer_id() const;
    NavUse nav_use() const;

    // Opaque handle of the physics world's body for this collider.
    void* body = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // full extents before the object's scale
    Shape shape() const override { return Shape::Box; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Shape shape() const override { return Shape::Sphere; }
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // total height along the local Y axis, caps included
    Shape shape() const override { return Shape::Capsule; }
};

}  // namespace pk
