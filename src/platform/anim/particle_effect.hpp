#pragma once
// ParticleEffect: a cone of short-lived points thrown from the object, for sparks, smoke and blasts.
//
//     {"type": "ParticleEffect", "rate": 40, "lifetime": 1.2, "speed": 2, "spread": 25, "gravity": 9.81,
//      "size": 0.05, "color_start": [1, 0.8, 0.2, 1], "color_end": [1, 0.2, 0, 0], "duration": 2,
//      "loop": false, "play_on_enable": true, "burst": 0, "seed": 1, "max_particles": 500}
//
// - rate: particles a second while emitting; burst: particles thrown at once when each cycle begins.
// - lifetime: seconds each particle lives; its colour goes from color_start to color_end ([r, g, b] or
//   [r, g, b, a], 0..1) over that time. size: the particle's width in world units.
// - speed: units a second at birth, along a random direction within `spread` degrees of the object's up
//   axis (90 a hemisphere, 180 every way). gravity: downward pull in units/s² (negative rises).
// - duration: seconds of one emission cycle; loop starts a new cycle when one ends, else emission stops
//   and the living particles fade out. 0 emits until stop().
// - seed: the effect's own generator restarts from it on every play, so a play always looks the same.
//
// Particles live in world space and advance in the frame's animation stage by the scaled delta (pausing
// holds them). Hiding the object clears them.

#include <cstdint>
#include <vector>

#include "platform/app/random.hpp"
#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {

class AnimSystem;

// A colour with alpha, components 0..1.
struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

template <>
struct FieldCodec<ParticleColor> {
    // [r, g, b] or [r, g, b, a]
    static void assign(ParticleColor& dst, const Value& v, RefResolver&, SceneObject&);
};

// One live particle, in world space.
struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float size = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

class ParticleEffect : public Component {
public:
    float rate = 10;
    float lifetime = 1;
    float speed = 1;
    float spread = 30;
    float gravity = 0;
    float size = 0.1f;
    ParticleColor color_start{1, 1, 1, 1};
    ParticleColor color_end{1, 1, 1, 0};
    float duration = 1;
    bool loop = false;
    bool play_on_enable = true;
    int burst = 0;
    int seed = 1;
    int max_particles = 500;

    // Starts emitting from the beginning of a cycle (the generator restarts from `seed`).
    void play();
    // Stops emitting; the living particles finish their lives.
    void stop();
    // Removes every living particle.
    void clear();
    // True while emitting.
    bool is_playing() const { return playing_; }
    // True while emitting or while particles still live.
    bool is_alive() const { return playing_ || !particles_.empty(); }
    // The living particles, oldest first.
    const std::vector<Particle>& particles() const { return particles_; }
    // Moves the effect on by `dt` game seconds (run by AnimSystem).
    void advance(float dt);

    // Joins the animation stage and plays when play_on_enable is set.
    void on_enable() override;
    // Stops emitting and clears the particles.
    void on_disable() override;
    // Leaves the animation stage.
    void destroyed() override;

    // Registers "ParticleEffect" with its fields and the operations "play", "stop" and "clear".
    static void register_type(ComponentRegistry& r);

private:
    AnimSystem* system() const;
    void emit(int count);
    float unit() { return static_cast<float>(rng_.next()) * (1.0f / 4294967296.0f); }

    std::vector<Particle> particles_;
    Pcg32 rng_{1};
    bool playing_ = false;
    float cycle_time_ = 0;
    float owed_ = 0;  // fraction of a particle carried to the next frame
};

}  // namespace pk
