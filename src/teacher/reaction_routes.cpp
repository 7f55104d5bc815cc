/*
 * Plays out the teacher's reaction at the end of her walk in nine cut scenes and registers those
 * nine components. The route's currentPoint drives it: index_actions compares it with a fixed
 * index or with the path length and starts the ending there. An eating ending runs the timed
 * coroutine stop_steps, bend_and_cry queues load_next by name, and a seated ending swaps the
 * walking model and camera for the seated pair. Each ending raises is_stop. The shared endings are
 * templates on the concrete class, so they reach its own fields and constants without virtual
 * calls.
 */
#include "teacher/reaction_routes.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/scene/scene.hpp"

namespace {

// Only x changes; y and z keep what the route or the scene set before. A null camera, or one
// without a camera_follow, is left alone.
void set_offset_x(pk::SceneObject* camera, float x) {
    if (auto* o = route::follow_offset(camera))
        o->x = x;
}

// At the end of the way she cries over what the prank did, and the level ends 5 s later.
template <class C>
void bend_and_cry(C& c) {
    c.is_stop = true;
    route::set_anim(c.object(), "is_pick", true);
    route::play(c.Crying);
    // The level end is requested by name, so this string and the op name "load_next" given at
    // registration have to change together.
    c.invoke("load_next", 5);
}

}  // namespace

namespace route {

// Writes an absolute rotation, yaw 270 for l2_pathFollowerEnd and 180 for M2l2_pathFollowerEnd
// with the other two angles 0, so the heading she arrived with is replaced rather than turned
// further.
template <class D>
void EatingRoute<D>::stopped_frame() {
    this->object().set_rotation(pk::Quat::euler({0, D::k_stopped_yaw, 0}));
}

// The waits add up from the moment she sits: the food moves to her hand at 0.5 s, is_drink follows
// at 1 s, crying and is_drink2 at 1.5 s, is_drink3 at 2 s, vomiting replaces the crying at 2.5 s,
// and load_next runs at 7.5 s. A changed wait shifts all later steps, so the sounds and animation
// flags have to be retimed together.
template <class D>
pk::Routine EatingRoute<D>::stop_steps() {
    D& d = this->self();
    set_speed(d.agent, 0);
    // Raised before the first wait, so the route already counts as stopped while this coroutine is
    // suspended.
    d.is_stop = true;
    // Switched off, the agent leaves her where she sat down.
    if (d.agent)
        d.agent->set_enabled(false);
    set_anim(this->object(), "is_sit_on_chair", true);
    co_await pk::wait(0.5);
    show(d.item_on_table(), false);
    show(d.item_in_hand(), true);
    co_await pk::wait(0.5);
    set_anim(this->object(), "is_drink", true);
    co_await pk::wait(0.5);
    play(d.crying);
    set_anim(this->object(), "is_drink2", true);
    co_await pk::wait(0.5);
    set_anim(this->object(), "is_drink3", true);
    co_await pk::wait(0.5);
    stop(d.crying);
    play(d.vomiting);
    co_await pk::wait(5);
    d.load_next();
}

// currentPoint is the index of the waypoint she heads for next, so 2 means path[0] and path[1]
// have been reached. is_point3 is the one-time flag that goes with this index.
template <class D>
void CryingRoute<D>::index_actions() {
    if (this->once_at(2, is_point3))
        bend_and_cry(*this);
}

template <class D>
void CryingRoute<D>::changex() {
    set_offset_x(camera, -2);
}

template <class D>
void CryingRoute<D>::register_as(pk::ComponentRegistry& r, const char* name) {
    r.add<D>(name)
        .field("camera", &D::camera)
        .field("path", &D::path)
        .field("reachDistance", &D::reachDistance)
        .field("currentPoint", &D::currentPoint)
        .field("Crying", &D::Crying)
        .field("agent", &D::agent)
        .field("is_stop", &D::is_stop)
        .field("is_point3", &D::is_point3)
        .op("changex", &D::changex)
        .op("Stop", &D::Stop)
        .op("load_next", &D::load_next)
        .op("PickPaper", &D::PickPaper);
}

// is_point4 is the one-time flag whichever index D picks: M3l3_pathFollowerEnd sits at 2,
// M3l4_pathFollowerEnd at 3.
template <class D>
void SeatRoute<D>::index_actions() {
    if (!this->once_at(D::k_seat_index, is_point4))
        return;
    // The walking model and its camera give way to the seated pair within one call, with no wait
    // between, so the two models do not take turns on screen. This branch does not call load_next
    // itself.
    is_stop = true;
    show(charwalkCam, false);
    show(charSitCam, true);
    show(charSit, true);
    show(charwalk, false);
}

// There is no separate camera field here, so the script's own object is searched for the
// camera_follow; without one the call does nothing.
template <class D>
void SeatRoute<D>::changex() {
    set_offset_x(&this->object(), -2);
}

template <class D>
void SeatRoute<D>::register_as(pk::ComponentRegistry& r, const char* name) {
    r.add<D>(name)
        .field("charwalkCam", &D::charwalkCam)
        .field("charwalk", &D::charwalk)
        .field("charSitCam", &D::charSitCam)
        .field("charSit", &D::charSit)
        .field("path", &D::path)
        .field("reachDistance", &D::reachDistance)
        .field("currentPoint", &D::currentPoint)
        .field("agent", &D::agent)
        .field("is_stop", &D::is_stop)
        .field("is_point4", &D::is_point4)
        .op("changex", &D::changex)
        .op("Stop", &D::Stop)
        .op("load_next", &D::load_next)
        .op("PickPaper", &D::PickPaper);
}

// The template bodies above are defined in this source file, so other sources can link only to the
// instantiations listed here. A new class built on one of these three templates needs its own
// line.
template class EatingRoute<l2_pathFollowerEnd>;
template class EatingRoute<M2l2_pathFollowerEnd>;
template class CryingRoute<l3_pathFollowerEnd>;
template class CryingRoute<M2l1_pathFollowerEnd>;
template class SeatRoute<M3l3_pathFollowerEnd>;
template class SeatRoute<M3l4_pathFollowerEnd>;

}  // namespace route

// ---- mode 1 level 2 ----

void l2_pathFollowerEnd::start_actions() {
    // Replaces the declared default of 1, and any value the scene gave the field, so she must come
    // closer than 0.2 to a waypoint before it counts as reached.
    reachDistance = 0.2f;
    currentPoint = 0;
}

void l2_pathFollowerEnd::index_actions() {
    // After the second waypoint the camera goes to x -2 and z 0 while its height stays as it was.
    if (currentPoint == 2) {
        if (auto* o = route::follow_offset(camera)) {
            o->z = 0;
            o->x = -2;
        }
    }
    // The counter equals the path length once the last waypoint is reached: with four waypoints,
    // Stop runs at 4. An empty path meets the test at 0. The cast keeps the comparison signed.
    if (currentPoint >= static_cast<int>(path.size()))
        Stop();
}

void l2_pathFollowerEnd::changex() {
    set_offset_x(camera, -2);
}
void l2_pathFollowerEnd::load_next() {
    route::complete_level(*this);
}

void l2_pathFollowerEnd::register_type(pk::ComponentRegistry& r) {
    using C = l2_pathFollowerEnd;
    r.add<C>("l2_pathFollowerEnd")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("crying", &C::crying)
        .field("vomiting", &C::vomiting)
        .field("bowl_on_table", &C::bowl_on_table)
        .field("bowl_in_hand", &C::bowl_in_hand)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("load_next", &C::load_next)
        .op("PickPaper", &C::PickPaper);
}

// ---- mode 2 level 2 ----

void M2l2_pathFollowerEnd::start_actions() {
    reachDistance = 0.2f;
    currentPoint = 0;
}

void M2l2_pathFollowerEnd::index_actions() {
    // Unlike the bowl level, this sets all three components, so the height is replaced too and x
    // returns to 0 until changex moves it.
    if (currentPoint == 2) {
        if (auto* o = route::follow_offset(camera))
            *o = {0, 2, -2};
    }
    if (currentPoint >= static_cast<int>(path.size()))
        Stop();
}

void M2l2_pathFollowerEnd::changex() {
    set_offset_x(camera, -2);
}
// The end of her vomiting completes the level, as in the other breakfast level.
void M2l2_pathFollowerEnd::load_next() {
    route::complete_level(*this);
}

void M2l2_pathFollowerEnd::register_type(pk::ComponentRegistry& r) {
    using C = M2l2_pathFollowerEnd;
    r.add<C>("M2l2_pathFollowerEnd")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("crying", &C::crying)
        .field("vomiting", &C::vomiting)
        .field("pizza_on_table", &C::pizza_on_table)
        .field("pizza_in_hand", &C::pizza_in_hand)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("load_next", &C::load_next);
}

// ---- mode 2 level 3 ----

void M2l3_pathFollowerEnd::index_actions() {
    // Two separate steps share this route: at index 2 the camera is only lowered or raised to y
    // 1.5 and set to z -2, keeping x, and at index 3 she bends down. Each has its own flag, so the
    // first does not use up the second.
    if (once_at(2, is_point3)) {
        if (auto* o = route::follow_offset(camera)) {
            o->y = 1.5f;
            o->z = -2;
        }
    }
    if (once_at(3, is_point4))
        bend_and_cry(*this);
}

void M2l3_pathFollowerEnd::changex() {
    set_offset_x(camera, -2);
}
void M2l3_pathFollowerEnd::load_next() {
    route::complete_level(*this);
}

void M2l3_pathFollowerEnd::register_type(pk::ComponentRegistry& r) {
    using C = M2l3_pathFollowerEnd;
    r.add<C>("M2l3_pathFollowerEnd")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("Crying", &C::Crying)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .field("is_point3", &C::is_point3)
        .field("is_point4", &C::is_point4)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("load_next", &C::load_next)
        .op("PickPaper", &C::PickPaper);
}

// ---- mode 3 level 1 ----

void M3l1_pathFollowerEnd::index_actions() {
    // Same swap as SeatRoute, but with the index fixed at 2 and a separate camera field, which
    // changex moves.
    if (!once_at(2, is_point3))
        return;
    is_stop = true;
    route::show(charSit, true);
    route::show(sitCam, true);
    route::show(walkCam, false);
    route::show(charWalk, false);
}

void M3l1_pathFollowerEnd::changex() {
    set_offset_x(camera, -2);
}
void M3l1_pathFollowerEnd::load_next() {
    route::complete_level(*this);
}

void M3l1_pathFollowerEnd::register_type(pk::ComponentRegistry& r) {
    using C = M3l1_pathFollowerEnd;
    r.add<C>("M3l1_pathFollowerEnd")
        .field("charSit", &C::charSit)
        .field("charWalk", &C::charWalk)
        .field("sitCam", &C::sitCam)
        .field("walkCam", &C::walkCam)
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .field("is_point3", &C::is_point3)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("load_next", &C::load_next)
        .op("PickPaper", &C::PickPaper);
}

// ---- mode 3 level 2 ----

void M3l2_pathFollowerEnd::start_actions() {
    reachDistance = 0.2f;
    currentPoint = 0;
}

void M3l2_pathFollowerEnd::index_actions() {
    // Tests for exactly 2 without a one-time flag; is_stop is raised as part of the same branch.
    if (currentPoint != 2)
        return;
    is_stop = true;
    route::set_anim(object(), "is_pick", true);
    route::play(crying);
}

void M3l2_pathFollowerEnd::changex() {
    set_offset_x(camera, -2);
}
// Runs as a coroutine, where the crying and seated routes only call stop_walking, so the caller
// gets control back while the 5 s pass.
void M3l2_pathFollowerEnd::Stop() {
    begin(stop_steps());
}

pk::Routine M3l2_pathFollowerEnd::stop_steps() {
    // Both steps come before the wait, so she stands and the camera is already aside while the
    // hold lasts.
    stop_walking();
    set_offset_x(camera, -2);
    co_await pk::wait(5);
}

void M3l2_pathFollowerEnd::load_next() {
    route::complete_level(*this);
}

void M3l2_pathFollowerEnd::register_type(pk::ComponentRegistry& r) {
    using C = M3l2_pathFollowerEnd;
    r.add<C>("M3l2_pathFollowerEnd")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("crying", &C::crying)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("load_next", &C::load_next);
}

// Classes that use the shared CryingRoute and SeatRoute fields register through register_as and
// pass their name here; the others list their own fields in register_type. The two eating routes
// do so because their food fields are named differently.
void register_reaction_routes(pk::ComponentRegistry& r) {
    l2_pathFollowerEnd::register_type(r);
    route::CryingRoute<l3_pathFollowerEnd>::register_as(r, "l3_pathFollowerEnd");
    route::CryingRoute<M2l1_pathFollowerEnd>::register_as(r, "M2l1_pathFollowerEnd");
    M2l2_pathFollowerEnd::register_type(r);
    M2l3_pathFollowerEnd::register_type(r);
    M3l1_pathFollowerEnd::register_type(r);
    M3l2_pathFollowerEnd::register_type(r);
    route::SeatRoute<M3l3_pathFollowerEnd>::register_as(r, "M3l3_pathFollowerEnd");
    route::SeatRoute<M3l4_pathFollowerEnd>::register_as(r, "M3l4_pathFollowerEnd");
}
