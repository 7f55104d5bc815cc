#include "interaction/footsteps.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/game_clock.hpp"

namespace {

// Faster than this over a frame is a jump of the object (a scene placing it), not a walk.
constexpr float k_longest_step = 1.5f;
// Standing still this long ends a walk.
constexpr float k_stop_seconds = 0.3f;
// No two steps alike: each varies a little in pitch; a step on carpet or grass is duller, a lower thump.
constexpr float k_step_pitch_spread = 0.07f;
constexpr float k_soft_step_pitch = 0.8f;

}  // namespace

void footsteps::start() {
    const pk::Vec3 p = object().position();
    last_x_ = p.x;
    last_z_ = p.z;
    // The first stride sounds soon after the walk begins.
    covered_ = stride * 0.6f;
    if (soft && soft != hard)
        soft->pitch = k_soft_step_pitch;
    // Steps heard by a listener are heard from the walker: panned to the side she is on.
    if (listener)
        for (pk::AudioSource* s : {hard, soft})
            if (s)
                s->spatial = true;
}

float footsteps::falloff(float distance) const {
    if (far <= near)
        return distance <= near ? 1.0f : 0.0f;
    const float k = std::clamp((far - distance) / (far - near), 0.0f, 1.0f);
    return k * k;
}

bool footsteps::on_soft_floor() const {
    auto* world = scene().system<pk::PhysicsWorld>();
    if (!world)
        return false;
    const pk::Vec3 from = object().position() + pk::Vec3{0, 0.3f, 0};
    const auto hit = world->raycast(from, {0, -1, 0}, 1.0f, &object());
    if (!hit)
        return false;
    const auto* mesh = hit->object->get<pk::MeshRenderer>();
    return mesh &&
           (mesh->pattern == pk::SurfacePattern::carpet || mesh->pattern == pk::SurfacePattern::grass);
}

void footsteps::update() {
    const pk::Vec3 p = object().position();
    const float moved = std::hypot(p.x - last_x_, p.z - last_z_);
    last_x_ = p.x;
    last_z_ = p.z;
    if (moved > k_longest_step) {
        covered_ = stride * 0.6f;
        return;
    }
    // Frames between two physics steps move nothing; only a real stop starts the stride afresh.
    if (moved < 1e-4f) {
        still_ += static_cast<float>(scene().time().delta());
        if (still_ > k_stop_seconds)
            covered_ = std::min(covered_, stride * 0.6f);
        return;
    }
    still_ = 0;
    covered_ += moved;
    if (covered_ < stride)
        return;
    covered_ -= stride;
    float loud = volume;
    if (listener)
        loud *= falloff(pk::distance(p, listener->position()));
    if (loud <= 0.01f)
        return;
    pk::AudioSource* source = soft && on_soft_floor() ? soft : hard;
    if (!source)
        return;
    source->set_volume(loud);
    pk::PlayOptions how;
    how.pitch_spread = k_step_pitch_spread;
    source->play(how);
}

void footsteps::register_type(pk::ComponentRegistry& r) {
    r.add<footsteps>("footsteps")
        .field("hard", &footsteps::hard)
        .field("soft", &footsteps::soft)
        .field("stride", &footsteps::stride)
        .field("volume", &footsteps::volume)
        .field("listener", &footsteps::listener)
        .field("near", &footsteps::near)
        .field("far", &footsteps::far);
}
