/*
 * Emits particles in a cone around the object's up axis and moves, recolours and drops them each
 * frame. play() starts a cycle, and advance() first ages the live particles, then emits new ones
 * for as long as the cycle runs. stop() ends only the emission, while disabling also removes the
 * particles and leaves the animation stage.
 */
#include "platform/anim/particle_effect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_system.hpp"
#include "platform/base/error.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

void FieldCodec<ParticleColor>::assign(ParticleColor& dst, const Value& v, RefResolver&, SceneObject&) {
    const auto& a = v.as_array();
    if (a.size() != 3 && a.size() != 4)
        throw FieldError("expected [r, g, b] or [r, g, b, a], got an array of " + std::to_string(a.size()));
    // Alpha starts at 1, so [1, 0.5, 0] is opaque.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < a.size(); ++i) {
        c[i] = static_cast<float>(a[i].as_number());
        if (c[i] < 0 || c[i] > 1)
            throw FieldError("colour component " + a[i].describe() + " is outside 0..1");
    }
    dst = {c[0], c[1], c[2], c[3]};
}

AnimSystem* ParticleEffect::system() const {
    return scene().module<AnimSystem>();
}

void ParticleEffect::play() {
    // Reseeding makes every play() draw the same random sequence. The cast through 32 bits keeps a
    // negative seed from being sign-extended: -1 becomes 4294967295.
    rng_ = Pcg32(static_cast<uint64_t>(static_cast<uint32_t>(seed)), 31);
    playing_ = true;
    // Particles still alive from an earlier play() stay; only the cycle and the owed fraction
    // start over.
    cycle_time_ = 0;
    owed_ = 0;
    if (burst > 0)
        emit(burst);
}

void ParticleEffect::stop() {
    playing_ = false;
}

void ParticleEffect::clear() {
    particles_.clear();
}

void ParticleEffect::emit(int count) {
    const Vec3 origin = object().position();
    const Vec3 axis = object().up();
    // Any two unit vectors at right angles to the axis complete the cone's frame.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    // The helper must not be parallel to the axis, or this cross product would be zero. For an
    // axis of (0, 1, 0) the x axis is used.
    const Vec3 u = cross(axis, helper).normalized();
    const Vec3 w = cross(axis, u);
    // `spread` is the angle from the axis to the cone's edge: 0 gives a straight line, 90 a half
    // sphere (cos_max 0), 180 all directions.
    const float cos_max = std::cos(radians(std::clamp(spread, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap: cos(theta) uniform in [cos_max, 1].
        const float ct = 1.0f - unit() * (1.0f - cos_max);
        const float st = std::sqrt(std::max(0.0f, 1.0f - ct * ct));
        const float phi = unit() * 2.0f * k_pi;
        const Vec3 dir = axis * ct + u * (st * std::cos(phi)) + w * (st * std::sin(phi));
        // Checked after both unit() calls, so a full list uses up as many draws as one with room.
        if (static_cast<int>(particles_.size()) >= max_particles)
            continue;
        Particle p;
        p.position = origin;
        p.velocity = dir * speed;
        p.size = size;
        p.r = color_start.r;
        p.g = color_start.g;
        p.b = color_start.b;
        p.a = color_start.a;
        particles_.push_back(p);
    }
}

void ParticleEffect::advance(float dt) {
    // Keeps the division for `k` valid when lifetime is zero or negative.
    const float life = std::max(lifetime, 1e-6f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        const float k = std::min(1.0f, p.age / life);
        p.r = color_start.r + (color_end.r - color_start.r) * k;
        p.g = color_start.g + (color_end.g - color_start.g) * k;
        p.b = color_start.b + (color_end.b - color_start.b) * k;
        p.a = color_start.a + (color_end.a - color_start.a) * k;
    }
    // Runs before emission, which frees room under max_particles and leaves new particles at age 0
    // until the next frame.
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= life; });
    if (!playing_)
        return;
    // Emission happens only for the part of the frame inside the cycle; a looping effect begins the next.
    float left = dt;
    while (playing_ && left > 0) {
        // With duration 1, cycle time 0.9 and dt 0.3, a looping effect emits for 0.1, starts over,
        // then emits for 0.2. Without a duration the whole step is one span.
        const float span = duration > 0 ? std::min(left, duration - cycle_time_) : left;
        owed_ += rate * span;
        const int n = static_cast<int>(owed_);
        // The fraction carries over: rate 25 over 0.1 s owes 2.5, so 2 are emitted and 0.5 waits.
        // Low rates would otherwise never emit at short frames.
        owed_ -= static_cast<float>(n);
        emit(n);
        cycle_time_ += span;
        left -= span;
        if (duration > 0 && cycle_time_ >= duration) {
            if (!loop) {
                playing_ = false;
            } else {
                // The generator is not reseeded here, so later cycles continue the random sequence
                // instead of repeating the first.
                cycle_time_ = 0;
                if (burst > 0)
                    emit(burst);
            }
        }
        // An effect without a duration has no cycle to end, so it runs until stopped and `loop`
        // has no effect.
        if (duration <= 0)
            break;
    }
}

void ParticleEffect::on_enable() {
    if (AnimSystem* s = system()) {
        s->add(*this);
    } else {
        throw EngineError("ParticleEffect on " + object().path() + ": no animation system in this run");
    }
    // Without play_on_enable the effect still joins the stage and waits for a play() call.
    if (play_on_enable)
        play();
}

void ParticleEffect::on_disable() {
    playing_ = false;
    // Nothing would age the particles outside the stage, so they would reappear frozen on the next
    // enable.
    particles_.clear();
    if (AnimSystem* s = system())
        s->remove(*this);
}

void ParticleEffect::destroyed() {
    on_disable();
}

void ParticleEffect::register_type(ComponentRegistry& r) {
    // The operations registered at the end can be called by name from an animation clip's events.
    r.add<ParticleEffect>("ParticleEffect")
        .field("rate", &ParticleEffect::rate)
        .field("lifetime", &ParticleEffect::lifetime)
        .field("speed", &ParticleEffect::speed)
        .field("spread", &ParticleEffect::spread)
        .field("gravity", &ParticleEffect::gravity)
        .field("size", &ParticleEffect::size)
        .field("color_start", &ParticleEffect::color_start)
        .field("color_end", &ParticleEffect::color_end)
        .field("duration", &ParticleEffect::duration)
        .field("loop", &ParticleEffect::loop)
        .field("play_on_enable", &ParticleEffect::play_on_enable)
        .field("burst", &ParticleEffect::burst)
        .field("seed", &ParticleEffect::seed)
        .field("max_particles", &ParticleEffect::max_particles)
        .op("play", &ParticleEffect::play)
        .op("stop", &ParticleEffect::stop)
        .op("clear", &ParticleEffect::clear);
}

}  // namespace pk
