#pragma once
// Collider components. They carry the shape data the physics world (and the navigation-mesh builder)
// read; the Bullet side lives in the physics world, out of sight of the game.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {

// Collision layers. The character capsule collides only with the world's layers, so props and stars can
// carry solid colliders for the rays without blocking the way.
enum class Layer : uint8_t { World = 0, Prop = 1, Character = 2, Player = 3 };

// What the navigation-mesh builder makes of a collider.
enum class NavUse : uint8_t { None = 0, Walkable = 1, Obstacle = 2 };

// The layer named by a scene word ("world", "prop", "character", "player"), or nothing for another word.
std::optional<Layer> parse_layer(std::string_view word);
// The navigation use named by a scene word ("none", "walkable", "obstacle"), or nothing for another word.
std::optional<NavUse> parse_nav_use(std::string_view word);

// A collider's fields are read when it joins the world (on_enable): a change made while it is in the world
// takes effect the next time it is enabled or shown.
class Collider : public Component {
public:
    enum class Shape : uint8_t { Box, Sphere, Capsule };

    Vec3 center{};                // offset from the object's origin, in its local space
    bool trigger = false;         // a zone: reports enter/leave, not hit by rays, never blocks
    std::string layer = "world";  // "world", "prop", "character" or "player"
    std::string nav = "none";     // "none", "walkable" or "obstacle"
    bool moves = false;           // follows its object every step (doors, the teacher); static otherwise

    virtual Shape shape() const = 0;
    // Parsed `layer` and `nav` (created() has already refused unknown words; they read as World / None).
    Layer layer_id() const;
    NavUse nav_use() const;
    // Throws EngineError naming the object's path and the bad value when a field holds something unusable.
    void validate() const;

    // Checks the fields once the object is first shown (a bad scene fails at load).
    void created() override;
    // Joins the scene's physics world.
    void on_enable() override;
    // Leaves the scene's physics world (no leave calls for the zones it was in).
    void on_disable() override;

    // Opaque handle of the physics world's body for this collider; null while it is out of the world.
    void* body = nullptr;

protected:
    // What is wrong with the shape's own fields, or empty when nothing is.
    virtual std::string shape_problem() const = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // full extents before the object's scale
    Shape shape() const override { return Shape::Box; }

protected:
    std::string shape_problem() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Shape shape() const override { return Shape::Sphere; }

protected:
    std::string shape_problem() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // total height along the local Y axis, caps included
    Shape shape() const override { return Shape::Capsule; }

protected:
    std::string shape_problem() const override;
};

}  // namespace pk
