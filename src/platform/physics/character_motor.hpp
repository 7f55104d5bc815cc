#pragma once
// Walks an upright capsule through the house: horizontal intent, gravity, sliding along walls, climbing
// steps, standing on floors. Only solid colliders of the World layer stop it, so props, stars and other
// characters carry solid colliders for the rays without blocking the way.

#include <cstdint>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {

class CapsuleCollider;

class CharacterMotor : public Component {
public:
    // Gap kept between the capsule and what it touches, so sweeps never start in contact.
    static constexpr float k_skin = 0.01f;

    float speed = 2.0f;         // walking speed in units/s, used by walk()
    float step_height = 0.35f;  // highest step climbed without a jump
    float gravity = 9.81f;      // downward acceleration in units/s^2

    // Sets the horizontal velocity (units/s) kept over the following fixed steps; the vertical part is dropped.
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
        bool rested = false;      // idle on the ground and ended exactly where it began
        Vec3 position{};          // the object's, as the step left it
        Vec3 offset{};            // capsule centre minus object position
        float radius = 0, height = 0;
        uint64_t solids = 0;      // the world's blocking solids version
        float dt = 0, gravity = 0, step_height = 0;
    };

    Vec3 slide(const Vec3& start, const Vec3& motion, float radius, float height, float* lowest_hit = nullptr);

    Vec3 intent_{};
    float vertical_speed_ = 0;
    bool grounded_ = false;
    LastStep last_;
};

}  // namespace pk
