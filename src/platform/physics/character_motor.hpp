#pragma once
// Walks an upright capsule through the house: horizontal intent, gravity, sliding along walls, climbing
// steps, standing on floors. Only solid colliders of the World layer stop it, so props, stars and other
// characters carry solid colliders for the rays without blocking the way.

#include <cstdint>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {

class CapsuleCollider;
class PhysicsWorld;

class CharacterMotor : public Component {
public:
    // Gap kept between the capsule and what it touches, so sweeps never start in contact.
    static constexpr float k_skin = 0.01f;

    float speed = 2.0f;         // walking speed in units/s, used by walk()
    float step_height = 0.35f;  // highest step climbed without a jump
    float gravity = 9.81f;      // downward acceleration in units/s^2

    // Sets the horizontal velocity (units/s) kept over the following fixed steps; the vertical part is
    // dropped.
    void move(Vec3 velocity);
    // Moves along `direction` at `speed` (a direction longer than 1 counts as 1; zero stands still).
    void walk(Vec3 direction);
    // Stops the horizontal movement.
    void stop() { move({}); }
    // The horizontal velocity asked for.
    Vec3 intent() const { return intent_; }
    // True while the capsule stands on something.
    bool grounded() const { return grounded_; }
    // Vertical speed in units/s (negative while falling).
    float vertical_speed() const { return vertical_speed_; }

    // Moves the object by one step of `dt` seconds (fixed_update calls this with the fixed step).
    void step(float dt);

    // Refuses an object without a CapsuleCollider, and negative settings.
    void created() override;
    // Makes the capsule follow the object every step even when its `moves` is off.
    void on_enable() override;
    void fixed_update() override;

private:
    // What the last step started from and left behind, to tell when the next one can be spared.
    struct LastStep {
        bool valid = false;
        bool rested = false;  // idle on the ground and ended exactly where it began
        Vec3 position{};      // the object's, as the step left it
        Vec3 offset{};        // capsule centre minus object position
        float radius = 0, height = 0;
        uint64_t solids = 0;  // the world's blocking solids version
        float dt = 0, gravity = 0, step_height = 0;
    };

    // The capsule as one step sees it.
    struct Capsule {
        PhysicsWorld& world;
        float radius, height;
        Vec3 offset;      // capsule centre minus object position
        Vec3 start;       // the centre where the step begins
        uint64_t solids;  // the world's blocking solids version
    };

    // The steps of step(), in order.
    // True when nothing changed since a step that stood still on the ground: this one would too.
    bool at_rest(const Capsule& c, float dt, bool idle) const;
    // Out of anything that closed in on the capsule at `pos`; returns where it ends up.
    Vec3 push_out(const Capsule& c, Vec3 pos);
    // The walk by `motion` from `pos`, climbing a step when it meets one; true when that also settled the
    // capsule (grounded_ set), else `pos` is where the walk at the capsule's own height ended.
    bool walk(const Capsule& c, Vec3& pos, const Vec3& motion, float fall, bool was_grounded);
    // Up by a step, the walk, and down onto what is there; true when that made a step (grounded_ set).
    bool climb(const Capsule& c, Vec3& pos, const Vec3& motion, float fall, float feet);
    // Lets the capsule down by up to `reach` onto what is below `p` (else by `free_drop`); true on ground.
    bool settle(const Capsule& c, Vec3& p, float reach, float free_drop);
    // Notes what this step started from and left behind.
    void remember(const Capsule& c, float dt, bool idle, bool was_grounded);

    Vec3 slide(const Vec3& start, const Vec3& motion, float radius, float height,
               float* lowest_hit = nullptr);

    Vec3 intent_{};
    float vertical_speed_ = 0;
    bool grounded_ = false;
    LastStep last_;
};

}  // namespace pk
