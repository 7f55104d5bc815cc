#include "interaction/sight/madam_raycast.hpp"

#include <charconv>
#include <string>

#include "platform/app/log.hpp"
#include "platform/base/charconv.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "teacher/path_follower.hpp"

namespace {

// The shortest text that reads back as the same float ("3.5", "0.25").
std::string decimal(float v) {
    char buf[32];
    auto res = pk::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

void madam_raycast::start() {
    log().line("Name : " + object().name());
}

void madam_raycast::update() {
    // A zero or negative length sees nothing.
    if (distance <= 0)
        return;
    auto* physics = scene().system<pk::PhysicsWorld>();
    if (!physics)
        return;
    const auto hit = physics->raycast(object().position(), object().forward(), static_cast<float>(distance));
    if (!hit)
        return;
    const pk::SceneObject* seen = hit->collider ? &hit->collider->object() : hit->object;
    if (!seen || !seen->has_tag("Player"))
        return;
    log().line("Name :" + object().name());
    log().line("Dist :" + decimal(hit->distance));
    // The sight reaches into the walkers (teacher/) by design: it raises their class-wide flag, and they
    // turn it into the chase. The walkers themselves reach the rest of interaction/ (the doors, the
    // follow camera), so the sight sits in a folder of its own above them.
    pathFollower::is_player_detected = true;
    l2_charWalk::is_player_detected = true;
    log().line("Player Detected");
}

void madam_raycast::register_type(pk::ComponentRegistry& r) {
    r.add<madam_raycast>("madam_raycast").field("distance", &madam_raycast::distance);
}
