/*
 * Passes orders and questions on to the scene's NavWorld, which does the planning and moving.
 * world_ is set by on_enable() and cleared by on_disable(); while it is null, queries fall back to
 * plain answers. The destination lives in the agent itself, so it can be set or dropped while
 * switched off.
 */
#include "platform/nav/nav_agent.hpp"

#include "platform/nav/nav_world.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

NavAgent::~NavAgent() {
    if (world_)
        world_->detach(*this);
}

void NavAgent::on_enable() {
    world_ = scene().system<NavWorld>();
    if (world_)
        world_->attach(*this);
}

void NavAgent::on_disable() {
    // The object stays where it is; the destination is kept for when the agent is switched on again.
    if (world_)
        world_->detach(*this);
    // Makes a later destroyed() or the destructor skip a second detach.
    world_ = nullptr;
}

void NavAgent::destroyed() {
    on_disable();
}

bool NavAgent::set_destination(const Vec3& p) {
    destination_ = p;
    has_destination_ = true;
    // Without a world, true just means the point was stored.
    return world_ ? world_->agent_set_destination(*this, p) : true;
}

void NavAgent::reset_path() {
    has_destination_ = false;
    if (world_)
        world_->agent_reset_path(*this);
}

float NavAgent::remaining_distance() const {
    if (world_)
        return world_->agent_remaining(*this);
    // With no path to measure, the straight line from the object stands in.
    return has_destination_ ? (destination_ - object().position()).length() : 0.0f;
}

bool NavAgent::has_path() const {
    return world_ && world_->agent_has_path(*this);
}

bool NavAgent::path_pending() const {
    return world_ && world_->agent_pending(*this);
}

bool NavAgent::path_partial() const {
    return world_ && world_->agent_partial(*this);
}

Vec3 NavAgent::velocity() const {
    return world_ ? world_->agent_velocity(*this) : Vec3{};
}

int NavAgent::next_corners(Vec3* out, int max) const {
    return world_ ? world_->agent_corners(*this, out, max) : 0;
}

bool NavAgent::warp(const Vec3& p) {
    return world_ && world_->agent_warp(*this, p);
}

}  // namespace pk
