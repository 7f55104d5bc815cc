/*
 * Passes a component's delayed calls and routines to the scene's scheduler, and its enable changes
 * to its object. Operation names are looked up in the registered type when a call is scheduled, so
 * an unknown name throws there and not when the call is due. Routine handles belong to the
 * component from begin() until forget_routine() destroys them.
 */
#include "platform/scene/component.hpp"

#include <algorithm>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/scheduler.hpp"

namespace pk {

Component::~Component() {
    // Class-wide slots may still point here; they are nulled so that none keeps a dangling
    // pointer.
    SingleSlot::clear_pointing_to(this);
}

Scene& Component::scene() const {
    return object_->scene();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    object_->structure_changed();
    object_->run_lifecycle(object_->shown());
}

bool Component::active() const {
    // A component not yet attached has no object and counts as inactive.
    return enabled_ && object_ && object_->shown();
}

void Component::invoke(std::string_view op, double delay) {
    scene().scheduler().schedule(*this, type().op(op), delay);
}

void Component::invoke_repeating(std::string_view op, double first_delay, double period) {
    scene().scheduler().schedule(*this, type().op(op), first_delay, period);
}

void Component::cancel_invoke() {
    scene().scheduler().cancel(*this);
}

void Component::cancel_invoke(std::string_view op) {
    scene().scheduler().cancel(*this, op);
}

bool Component::is_invoking(std::string_view op) const {
    return scene().scheduler().is_scheduled(*this, op);
}

void Component::begin(Routine routine) {
    Routine::Handle h = routine.release();
    if (!h)
        return;
    // Owner and list entry come before the first step, whose code may already call
    // stop_routines().
    h.promise().owner = this;
    routines_.push_back(h);
    Scheduler::step(h);  // the first step runs now
}

void Component::forget_routine(Routine::Handle h) {
    auto it = std::find(routines_.begin(), routines_.end(), h);
    if (it == routines_.end())
        return;
    routines_.erase(it);
    // The scheduler must let go of the handle before its frame is destroyed.
    scene().scheduler().forget(h);
    h.destroy();
}

void Component::stop_routines() {
    // Walks a copy, because forget_routine() erases from routines_.
    auto list = routines_;
    for (auto h : list) {
        if (h.promise().cancelled)
            continue;
        if (Scheduler::running_routine() == h.address()) {
            // It is stopping itself from inside its own step: destroy it once that step returns.
            h.promise().cancelled = true;
            scene().scheduler().forget(h);
            continue;
        }
        forget_routine(h);
    }
}

ProgressStore& Component::store() const {
    return scene().store();
}
Log& Component::log() const {
    return scene().log();
}
GameClock& Component::time() const {
    return scene().time();
}
AppServices& Component::app() const {
    return scene().app();
}

}  // namespace pk
