#pragma once
// The physics of one scene: every enabled collider of a shown object as a body of a collision world,
// nearest-hit ray casts, trigger enter/leave and contact calls after each fixed step, and the capsule
// sweeps the character motor moves with. Bullet stays inside physics_world.cpp.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/frame_hooks.hpp"
#include "platform/math/math.hpp"
#include "platform/physics/collider.hpp"

namespace pk {

class CharacterMotor;
class Scene;
class SceneObject;

// The nearest solid collider a ray met.
struct RayHit {
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    float distance = 0;  // from the ray's origin
    Vec3 point{};
    Vec3 normal{};  // of the surface hit, facing the ray's origin
};

// The first collider a swept capsule would touch.
struct SweepHit {
    Collider* collider = nullptr;
    float fraction = 0;  // share of the sweep travelled before touching, 0..1
    Vec3 point{};
    Vec3 normal{};  // pushing the capsule away from what it touched
};

// A set of collision layers, one bit per Layer.
using LayerMask = uint32_t;
// The mask holding only `l`.
constexpr LayerMask layer_bit(Layer l) {
    return 1u << static_cast<uint8_t>(l);
}
constexpr LayerMask k_all_layers = 0xFu;

class PhysicsWorld : public SceneSystem {
public:
    // Rays of unlimited length are cast this far.
    static constexpr float k_long_ray = 10000.0f;
    // A hit this far beyond a ray's length still counts, so a reach is met inclusively.
    static constexpr float k_reach_slack = 1e-4f;
    // Shapes closer than this count as touching (triggers and contacts).
    static constexpr float k_touch = 1e-3f;

    // An empty world for `scene`.
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Puts a collider into the world at its object's current transform (its on_enable calls this).
    void add(Collider& c);
    // Takes a collider out of the world and forgets its overlaps without leave calls (its on_disable).
    void remove(Collider& c);
    // True while `c` is in the world.
    bool contains(const Collider& c) const { return c.body != nullptr; }
    // Number of colliders in the world.
    size_t collider_count() const;
    // Makes a collider already in the world follow its object every step, as `moves` does.
    void make_moving(Collider& c);

    // Nearest solid collider along the ray within `max_distance` (inclusive), skipping triggers, colliders
    // that contain the origin, and `ignore` with its descendants.
    std::optional<RayHit> raycast(Vec3 origin, Vec3 dir,
                                  float max_distance = std::numeric_limits<float>::infinity(),
                                  const SceneObject* ignore = nullptr);
    // Ray from a camera through screen point (sx, sy), both 0..1 from the top-left corner.
    std::optional<RayHit> raycast_screen(const Vec3& cam_pos, const Quat& cam_rot, float fov_y_deg,
                                         float aspect, float sx, float sy,
                                         float max_distance = std::numeric_limits<float>::infinity());

    // First solid collider of `layers` an upright capsule (centre `from` moving to `to`) would touch,
    // skipping `ignore` with its descendants and surfaces it only grazes or moves away from.
    std::optional<SweepHit> sweep_capsule(float radius, float height, const Vec3& from, const Vec3& to,
                                          LayerMask layers, const SceneObject* ignore);
    // Displacement that moves an upright capsule at `center` out of the solid colliders of `layers` it
    // overlaps (zero when it overlaps none).
    Vec3 push_out_capsule(float radius, float height, const Vec3& center, LayerMask layers,
                          const SceneObject* ignore);

    // Count of changes (joined, left, moved or reshaped) to the solid colliders of `layers`: while it stays
    // the same, nothing a capsule of those layers could meet has changed.
    uint64_t solids_version(LayerMask layers) const;

    // Brings the moving colliders to their objects' transforms (skipping those whose transform is unchanged).
    void sync_moving();
    // One physics step: sync, overlaps, then trigger and contact calls (the fixed_step hook calls this).
    void step();

    // Refuses colliders with unknown layer or nav words anywhere in the scene, hidden objects included.
    void scene_loaded(Scene& scene) override;
    void fixed_step(Scene& scene, double step_seconds) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pk
