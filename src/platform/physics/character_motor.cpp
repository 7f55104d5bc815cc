#include "platform/physics/character_motor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/error.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

namespace {

// A surface met on the way down with a normal steeper than this is a wall edge, not ground.
constexpr float k_ground_normal_y = 0.1f;
// Slide passes per step: enough for a corner of two walls and the floor edge between them.
constexpr int k_slide_passes = 4;
// Penetration recovery passes per step.
constexpr int k_push_out_passes = 3;

constexpr LayerMask k_blocking = layer_bit(Layer::World);

struct CapsuleSize {
    float radius;
    float height;
};

CapsuleSize capsule_size(const CapsuleCollider& cap) {
    Vec3 s = cap.object().lossy_scale();
    float radius = std::max(1e-4f, cap.radius * std::max(std::abs(s.x), std::abs(s.z)));
    float height = std::max(cap.height * std::abs(s.y), 2.0f * radius);
    return {radius, height};
}

}  // namespace

void CharacterMotor::move(Vec3 velocity) {
    intent_ = {velocity.x, 0, velocity.z};
}

void CharacterMotor::walk(Vec3 direction) {
    Vec3 d{direction.x, 0, direction.z};
    float len = d.length();
    if (len > 1.0f)
        d = d / len;
    move(d * speed);
}

void CharacterMotor::created() {
    auto fail = [&](const std::string& what) {
        throw EngineError(object().path() + ": CharacterMotor: " + what);
    };
    if (!object().get<CapsuleCollider>())
        fail("needs a CapsuleCollider on the same object");
    if (!(step_height >= 0))
        fail("step_height " + std::to_string(step_height) + " must not be negative");
    if (!(gravity >= 0))
        fail("gravity " + std::to_string(gravity) + " must not be negative");
    if (!(speed >= 0))
        fail("speed " + std::to_string(speed) + " must not be negative");
}

void CharacterMotor::on_enable() {
    auto* world = scene().system<PhysicsWorld>();
    auto* cap = object().get<CapsuleCollider>();
    if (world && cap && world->contains(*cap))
        world->make_moving(*cap);
}

void CharacterMotor::fixed_update() {
    step(static_cast<float>(GameClock::k_fixed_step));
}

Vec3 CharacterMotor::slide(const Vec3& start, const Vec3& motion, float radius, float height,
                           float* lowest_hit) {
    PhysicsWorld& world = *scene().system<PhysicsWorld>();
    Vec3 pos = start;
    Vec3 remaining = motion;
    for (int pass = 0; pass < k_slide_passes; ++pass) {
        float len = remaining.length();
        if (len < 1e-6f)
            break;
        auto hit = world.sweep_capsule(radius, height, pos, pos + remaining, k_blocking, &object());
        if (!hit) {
            pos += remaining;
            break;
        }
        if (lowest_hit)
            *lowest_hit = std::min(*lowest_hit, hit->point.y);
        Vec3 dir = remaining / len;
        float travel = std::max(0.0f, hit->fraction * len - k_skin);
        pos += dir * travel;
        // Walls are slid along horizontally: following a tilted normal would walk the capsule up edges.
        Vec3 n = Vec3{hit->normal.x, 0, hit->normal.z}.normalized();
        if (n.length_sq() == 0)
            break;
        Vec3 rest = dir * (len - travel);
        rest -= n * dot(rest, n);
        // Never slide back against the asked direction (corners would make the capsule jitter).
        if (dot(rest, motion) <= 0)
            break;
        remaining = rest;
    }
    return pos;
}

void CharacterMotor::step(float dt) {
    if (!(dt > 0))
        return;
    auto* world = scene().system<PhysicsWorld>();
    auto* cap = object().get<CapsuleCollider>();
    if (!world || !cap)
        return;
    world->sync_moving();

    SceneObject& o = object();
    const CapsuleSize size = capsule_size(*cap);
    const Vec3 offset = o.world_matrix().transform_point(cap->center) - o.position();
    const Capsule c{*world, size.radius,           size.height,
                    offset, o.position() + offset, world->solids_version(k_blocking)};
    const bool idle = intent_.x == 0 && intent_.z == 0;
    if (at_rest(c, dt, idle)) {
        vertical_speed_ = 0;
        return;
    }

    Vec3 pos = push_out(c, c.start);
    const bool was_grounded = grounded_;
    if (was_grounded)
        vertical_speed_ = 0;
    vertical_speed_ -= gravity * dt;
    const float fall = std::max(0.0f, -vertical_speed_ * dt);
    const Vec3 motion{intent_.x * dt, 0, intent_.z * dt};
    const bool walking = motion.length_sq() > 0;
    if (!(walking && walk(c, pos, motion, fall, was_grounded)))
        grounded_ = settle(c, pos, fall + (was_grounded ? step_height : 0.0f), fall);
    if (grounded_)
        vertical_speed_ = 0;
    o.set_position(pos - offset);
    remember(c, dt, idle, was_grounded);
}

bool CharacterMotor::at_rest(const Capsule& c, float dt, bool idle) const {
    // Nothing moved the capsule since the last step left it, and nothing that blocks it changed.
    const SceneObject& o = object();
    const bool undisturbed = last_.valid && last_.solids == c.solids && last_.position == o.position() &&
                             last_.offset == c.offset && last_.radius == c.radius && last_.height == c.height;
    // A step is a function of the capsule's place, the solids, the intent and the settings alone: when the
    // last one stood still on the ground (its push-out found nothing either) and all of those are as they
    // were, this one would stand still too.
    return undisturbed && idle && last_.rested && last_.dt == dt && last_.gravity == gravity &&
           last_.step_height == step_height && grounded_;
}

Vec3 CharacterMotor::push_out(const Capsule& c, Vec3 pos) {
    // Out of anything that closed in on the capsule (a door swung shut on it, a spawn point in a wall), and
    // back to a skin's gap where the last sweep ended exactly touching something (a sweep that only touches
    // at its very end reports no hit).
    for (int pass = 0; pass < k_push_out_passes; ++pass) {
        Vec3 push = c.world.push_out_capsule(c.radius, c.height, pos, k_blocking, &object());
        if (push.length_sq() < 1e-12f)
            break;
        pos += push + push.normalized() * k_skin;
    }
    return pos;
}

bool CharacterMotor::settle(const Capsule& c, Vec3& p, float reach, float free_drop) {
    auto down = c.world.sweep_capsule(c.radius, c.height, p, p - Vec3{0, reach, 0}, k_blocking, &object());
    if (!down) {
        p.y -= free_drop;
        return false;
    }
    p.y -= std::max(0.0f, down->fraction * reach - k_skin);
    return down->normal.y > k_ground_normal_y;
}

bool CharacterMotor::walk(const Capsule& c, Vec3& pos, const Vec3& motion, float fall, bool was_grounded) {
    // The walk at the capsule's own height comes first. When it met nothing, or only surfaces above the
    // height of a step, lifting the capsule would find the same way (a wall met above step height is met by
    // the lifted capsule too), so the lift and its sweeps are spared. Only a walk that met something low
    // enough to climb tries stepping: up, walk, then down onto what is there. A step lower than step_height
    // is walked over, not into. While on the ground the way down looks a step further, so stairs are walked
    // down.
    const float feet = pos.y - c.height * 0.5f;
    float lowest = std::numeric_limits<float>::infinity();
    const Vec3 level = slide(pos, motion, c.radius, c.height, &lowest);
    const bool stepping = was_grounded && step_height > 0;
    if (stepping && lowest > feet + step_height + 1e-3f) {
        // As the lift would have, the way down starts a skin up: a capsule that came to rest touching the
        // ground gets its gap back.
        pos = level;
        pos.y += k_skin;
        grounded_ = settle(c, pos, k_skin + fall + step_height, k_skin + fall);
        return true;
    }
    if (stepping && climb(c, pos, motion, fall, feet))
        return true;
    pos = level;
    return false;
}

bool CharacterMotor::climb(const Capsule& c, Vec3& pos, const Vec3& motion, float fall, float feet) {
    const SceneObject* self = &object();
    Vec3 p = pos;
    auto up = c.world.sweep_capsule(c.radius, c.height, p, p + Vec3{0, step_height, 0}, k_blocking, self);
    float lift = up ? std::max(0.0f, up->fraction * step_height - k_skin) : step_height;
    p.y += lift;
    p = slide(p, motion, c.radius, c.height);
    float reach = lift + fall + step_height;
    auto down = c.world.sweep_capsule(c.radius, c.height, p, p - Vec3{0, reach, 0}, k_blocking, self);
    // Resting on the edge of something taller than a step is no step: without this check the capsule would
    // climb a ledge edge by edge.
    if (!down) {
        p.y -= lift + fall;
        pos = p;
        grounded_ = false;
        return true;
    }
    if (down->normal.y > k_ground_normal_y && down->point.y <= feet + step_height + 1e-3f) {
        p.y -= std::max(0.0f, down->fraction * reach - k_skin);
        pos = p;
        grounded_ = true;
        return true;
    }
    return false;
}

void CharacterMotor::remember(const Capsule& c, float dt, bool idle, bool was_grounded) {
    last_.valid = true;
    last_.position = object().position();
    last_.offset = c.offset;
    last_.radius = c.radius;
    last_.height = c.height;
    last_.solids = c.solids;
    last_.dt = dt;
    last_.gravity = gravity;
    last_.step_height = step_height;
    // Exactly where it began, as the next step will compute it: the next step's inputs are this one's.
    last_.rested = idle && was_grounded && grounded_ && last_.position + c.offset == c.start;
}

}  // namespace pk
