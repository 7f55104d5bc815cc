/*
 * Moves a walker along a list of waypoints and gives the route scripts small helpers that tolerate
 * null. advance_route picks the target and updates the caller's currentPoint, and route_step
 * passes that target to the agent. The remaining helpers switch objects, sounds, animation flags
 * and camera offsets, or end the level.
 */
#include "teacher/route_script.hpp"

#include "flow/controller/level_handeling.hpp"
#include "interaction/camera_follow.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/scene.hpp"

namespace route {

RouteAdvance advance_route(const pk::Vec3& from, const std::vector<pk::SceneObject*>& path, float reach,
                           int& currentPoint, bool loop) {
    RouteAdvance r;
    if (path.empty())
        return r;
    if (currentPoint < 0)
        currentPoint = 0;
    const bool past_end = currentPoint >= static_cast<int>(path.size());
    // A finished route keeps heading for its last waypoint.
    r.target = path[past_end ? path.size() - 1 : static_cast<size_t>(currentPoint)];
    if (!r.target || past_end)
        return r;
    // The distance must be strictly below reach. With three waypoints, reaching path[2] makes the
    // counter 3; a looping route wraps it to 0, any other leaves it at 3, which is past_end on the
    // next call.
    if ((r.target->position() - from).length() < reach) {
        ++currentPoint;
        r.advanced = true;
        if (loop && currentPoint >= static_cast<int>(path.size())) {
            currentPoint = 0;
            r.wrapped = true;
        }
    }
    return r;
}

RouteAdvance route_step(const pk::Vec3& from, pk::NavAgent* agent, const std::vector<pk::SceneObject*>& path,
                        float reach, int& currentPoint, bool loop) {
    RouteAdvance r = advance_route(from, path, reach, currentPoint, loop);
    // On the call that advances, this is still the waypoint just reached; the next one becomes the
    // destination a call later.
    if (r.target && agent)
        agent->set_destination(r.target->position());
    return r;
}

void show(pk::SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}

void play(pk::AudioSource* s) {
    if (s)
        s->play();
}

void stop(pk::AudioSource* s) {
    if (s)
        s->stop();
}

void set_anim(pk::SceneObject& o, std::string_view name, bool value) {
    if (auto* a = o.get<pk::Animator>())
        a->set_bool(name, value);
}

void set_speed(pk::NavAgent* agent, float speed) {
    if (agent)
        agent->speed = speed;
}

// The route scripts frame the teacher by writing the cut-scene camera's follow offset, by design.
pk::Vec3* follow_offset(pk::SceneObject* camera) {
    if (!camera)
        return nullptr;
    auto* f = camera->get<camera_follow>();
    return f ? &f->offset : nullptr;
}

void complete_level(pk::Component& from) {
    // The flag is static, so it outlives the scene being replaced.
    n_level_handeling::level_handeling::is_complete = true;
    from.scene().load_scene("level_end");
}

}  // namespace route
