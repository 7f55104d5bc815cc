/*
 * Stages eight short walks of the teacher, each written as hooks that the shared RouteScript base
 * runs while she follows path. The hooks compare currentPoint, which counts the waypoints behind
 * her, with a fixed index and then change the scene. A carried prop is several scene objects, one
 * for each place, and moving it means hiding one and showing another. Delayed steps go through
 * invoke by name, so the string given there must match an op in the same class's register_type. A
 * route ends either through Stop or by setting is_stop directly.
 */
#include "teacher/intro_routes.hpp"

#include "flow/keys/keys.hpp"
#include "platform/app/log.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"

namespace {

// Leaves y and z alone, so a z set by an earlier pickup step survives. Without a follow offset on
// the camera nothing changes.
void set_offset_x(pk::SceneObject* camera, float x) {
    if (auto* o = route::follow_offset(camera))
        o->x = x;
}

}  // namespace

// ---- mode 1 level 2 ----

void l2_pathFollowerStrt::clear_once_flags() {
    // Both flags are cleared together, so a fresh run of the route can do the pickup and the
    // put-down again.
    is_point3 = is_point4 = false;
}

void l2_pathFollowerStrt::start_actions() {
    // One bowl is three objects. The route shows them in turn: the shelf's now, the hand's at
    // index 3 and the table's in Stop.
    route::show(bowl_on_shelf, true);
    route::show(bowl_n_hand, false);
    route::show(bowl_on_table, false);
}

void l2_pathFollowerStrt::index_actions() {
    // The index can stay at 3 over many calls; the flag keeps the step to one run, as a repeat
    // would queue changex again and replay the sound.
    if (once_at(3, is_point3)) {
        route::set_anim(object(), "is_pick", true);
        route::show(bowl_on_shelf, false);
        route::show(bowl_n_hand, true);
        if (auto* o = route::follow_offset(camera))
            o->z = 1;
        // The camera moves in two stages: z changes at once and x follows three seconds later
        // through changex.
        invoke("changex", 3);
        route::play(pickSound);
    }
    if (once_at(4, is_point4)) {
        log().line("point 4");
        // Reaching index 4 does not put the bowl down yet; Stop does that five seconds later.
        invoke("Stop", 5);
    }
}

void l2_pathFollowerStrt::changex() {
    set_offset_x(camera, -2);
}

void l2_pathFollowerStrt::Stop() {
    stop_walking();
    // Hides just the bowl in her hand, relying on the pickup step having hidden the shelf's bowl
    // already.
    route::show(bowl_n_hand, false);
    route::show(bowl_on_table, true);
    route::play(pickSound);
}

void l2_pathFollowerStrt::load_next() {
    scene().load_scene("level_end");
}

void l2_pathFollowerStrt::register_type(pk::ComponentRegistry& r) {
    using C = l2_pathFollowerStrt;
    // PickPaper is not declared in this class and comes from the RouteScript base. The ops changex
    // and Stop carry the names that index_actions gives to invoke.
    r.add<C>("l2_pathFollowerStrt")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("bowl_on_shelf", &C::bowl_on_shelf)
        .field("bowl_n_hand", &C::bowl_n_hand)
        .field("bowl_on_table", &C::bowl_on_table)
        .field("pickSound", &C::pickSound)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .field("is_point3", &C::is_point3)
        .field("is_point4", &C::is_point4)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("load_next", &C::load_next)
        .op("PickPaper", &C::PickPaper);
}

// ---- mode 1 level 3 ----

void l3_pathFollowerStrt::clear_once_flags() {
    is_point3 = false;
}

void l3_pathFollowerStrt::start_actions() {
    // Begins with the walking model and its camera on and the seated pair off, the exact reverse
    // of what the seat step leaves.
    route::show(char_walk, true);
    route::show(char_walk_cam, true);
    route::show(char_sit, false);
    route::show(char_sit_cam, false);
    // These must be read before the first index test, because seat_index depends on both. Values
    // the two fields held before are overwritten.
    i_mode = store().get(keys::SelectMode);
    i_level = store().get(keys::SelectLevel);
}

int l3_pathFollowerStrt::seat_index() const {
    // The whole && test is the condition: mode 1 level 3 gives 2, while mode 1 level 2 or mode 2
    // level 3 gives 3.
    return i_mode == 1 && i_level == 3 ? 2 : 3;
}

void l3_pathFollowerStrt::index_actions() {
    // The index comes from seat_index, so is_point3 can guard index 2 as well as index 3.
    if (once_at(seat_index(), is_point3)) {
        // The walk ends by the flag, without a call to Stop. Models and cameras change over in the
        // same call, so no frame is left with both models or with neither.
        is_stop = true;
        route::show(char_sit, true);
        route::show(char_walk, false);
        route::show(char_walk_cam, false);
        route::show(char_sit_cam, true);
    }
}

void l3_pathFollowerStrt::changex() {
    set_offset_x(camera, -2);
}
void l3_pathFollowerStrt::Stop() {
    stop_walking();
}
void l3_pathFollowerStrt::load_next() {
    scene().load_scene("level_end");
}

void l3_pathFollowerStrt::register_type(pk::ComponentRegistry& r) {
    using C = l3_pathFollowerStrt;
    r.add<C>("l3_pathFollowerStrt")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("char_walk", &C::char_walk)
        .field("char_sit", &C::char_sit)
        .field("char_walk_cam", &C::char_walk_cam)
        .field("char_sit_cam", &C::char_sit_cam)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .field("is_point3", &C::is_point3)
        .field("i_mode", &C::i_mode)
        .field("i_level", &C::i_level)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("load_next", &C::load_next)
        .op("PickPaper", &C::PickPaper);
}

// ---- mode 2 level 1 ----

void M2l1_pathFollowerStrt::clear_once_flags() {
    is_point1 = false;
}

void M2l1_pathFollowerStrt::index_actions() {
    // Despite its name, is_point1 guards index 2, the second waypoint.
    if (once_at(2, is_point1)) {
        is_stop = true;
        route::set_anim(object(), "is_pick", true);
        // Replaces all three axes at once, where the bowl and pizza routes change z and x
        // separately.
        if (auto* o = route::follow_offset(camera))
            *o = {-1.7f, 0.47f, 3.35f};
    }
}

void M2l1_pathFollowerStrt::Stop() {
    stop_walking();
}

void M2l1_pathFollowerStrt::register_type(pk::ComponentRegistry& r) {
    using C = M2l1_pathFollowerStrt;
    r.add<C>("M2l1_pathFollowerStrt")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .field("is_point1", &C::is_point1)
        .op("Stop", &C::Stop);
}

// ---- mode 2 level 2 ----

void M2l2_pathFollowerStart::clear_once_flags() {
    // As in the bowl route, the pickup and the put-down each have a flag, and both must be down
    // before a new run.
    is_point3 = is_point4 = false;
}

void M2l2_pathFollowerStart::start_actions() {
    // The pizza is handled like the bowl: shelf first, her hand from index 2, the table in Stop.
    route::show(pizza_on_shelf, true);
    route::show(pizza_in_hand, false);
    route::show(pizza_on_table, false);
}

void M2l2_pathFollowerStart::index_actions() {
    // The flags sit one index lower than in the bowl route: is_point3 guards index 2 and is_point4
    // guards index 3.
    if (once_at(2, is_point3)) {
        route::set_anim(object(), "is_pick", true);
        route::show(pizza_on_shelf, false);
        route::show(pizza_in_hand, true);
        if (auto* o = route::follow_offset(camera))
            o->z = 1;
        invoke("changex", 3);
        route::play(pickSound);
    }
    if (once_at(3, is_point4)) {
        log().line("point 4");
        // Called directly and not through invoke, so the pizza lands on the table in the same call
        // that finds index 3.
        Stop();
    }
}

void M2l2_pathFollowerStart::changex() {
    set_offset_x(camera, -2);
}

void M2l2_pathFollowerStart::Stop() {
    stop_walking();
    // The shelf's pizza is not touched here; the pickup step must have hidden it. The pickup sound
    // serves for the put-down too.
    route::show(pizza_in_hand, false);
    route::show(pizza_on_table, true);
    route::play(pickSound);
}

void M2l2_pathFollowerStart::load_next() {
    scene().load_scene("level_end");
}

void M2l2_pathFollowerStart::register_type(pk::ComponentRegistry& r) {
    using C = M2l2_pathFollowerStart;
    r.add<C>("M2l2_pathFollowerStart")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("pizza_on_shelf", &C::pizza_on_shelf)
        .field("pizza_in_hand", &C::pizza_in_hand)
        .field("pizza_on_table", &C::pizza_on_table)
        .field("pickSound", &C::pickSound)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .field("is_point3", &C::is_point3)
        .field("is_point4", &C::is_point4)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("load_next", &C::load_next);
}

// ---- mode 2 level 3 ----

void M2l3_pathFollowerStart::clear_once_flags() {
    is_point4 = false;
}

void M2l3_pathFollowerStart::index_actions() {
    // An index equal to the number of waypoints means that all of them are behind her: a path of 5
    // ends at index 5, so its length can change without a change here.
    if (once_at(static_cast<int>(path.size()), is_point4)) {
        log().line("point 4");
        Stop();
    }
}

void M2l3_pathFollowerStart::changex() {
    set_offset_x(camera, -2);
}
void M2l3_pathFollowerStart::Stop() {
    stop_walking();
}
void M2l3_pathFollowerStart::load_next() {
    scene().load_scene("level_end");
}

void M2l3_pathFollowerStart::register_type(pk::ComponentRegistry& r) {
    using C = M2l3_pathFollowerStart;
    r.add<C>("M2l3_pathFollowerStart")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .field("is_point4", &C::is_point4)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("load_next", &C::load_next);
}

// ---- mode 3 level 1 ----

void M3l1_pathFollowerStrt::clear_once_flags() {
    is_point1 = false;
}

void M3l1_pathFollowerStrt::index_actions() {
    // As in mode 2 level 1, is_point1 guards index 2, not 1.
    if (once_at(2, is_point1)) {
        is_stop = true;
        // The seated camera and model come on before the walking ones go off, all in one call, so
        // a view and a teacher are present throughout.
        route::show(sitCam, true);
        route::show(camera, false);
        route::show(charSit, true);
        route::show(charwalk, false);
    }
}

void M3l1_pathFollowerStrt::Stop() {
    stop_walking();
}

void M3l1_pathFollowerStrt::register_type(pk::ComponentRegistry& r) {
    using C = M3l1_pathFollowerStrt;
    r.add<C>("M3l1_pathFollowerStrt")
        .field("camera", &C::camera)
        .field("sitCam", &C::sitCam)
        .field("charwalk", &C::charwalk)
        .field("charSit", &C::charSit)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .field("is_point1", &C::is_point1)
        .op("Stop", &C::Stop);
}

// ---- mode 3 level 2 ----

void M3l2_pathFollowerStart::start_actions() {
    // The cloth has one object and no shelf or table copy, so it simply appears in her hand at
    // index 2.
    route::show(cloth_in_hand, false);
}

void M3l2_pathFollowerStart::index_actions() {
    // No one-time flag here: the steps below run on each call that finds index 2. They only set
    // fixed values, so a repeat gives the same state.
    if (currentPoint != 2)
        return;
    is_stop = true;
    route::set_anim(object(), "is_pick", true);
    route::show(cloth_in_hand, true);
    // This step puts x at -2.5, while changex puts it at -2; whichever runs last decides the
    // framing.
    set_offset_x(camera, -2.5f);
}

void M3l2_pathFollowerStart::changex() {
    set_offset_x(camera, -2);
}

void M3l2_pathFollowerStart::Stop() {
    stop_walking();
    // The sound belongs to Stop here and is not played at the pickup, unlike in the bowl and pizza
    // routes.
    route::play(pickSound);
}

void M3l2_pathFollowerStart::register_type(pk::ComponentRegistry& r) {
    using C = M3l2_pathFollowerStart;
    r.add<C>("M3l2_pathFollowerStart")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("cloth_in_hand", &C::cloth_in_hand)
        .field("pickSound", &C::pickSound)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop);
}

// ---- mode 3 level 3 ----

void M3l3_pathFollowerStart::start_actions() {
    // She holds the pick animation from the outset because she enters carrying the cake. The cakes
    // are not touched here, so the scene itself must start with the one in hand shown and the one
    // on the table hidden.
    route::set_anim(object(), "is_pick", true);
}

void M3l3_pathFollowerStart::index_actions() {
    // Guarded by the index alone, with no one-time flag, so these steps belong to index 2 and not
    // to any later one.
    if (currentPoint != 2)
        return;
    route::show(cakeinhand, false);
    route::show(cakeOnTable, true);
    // The sound comes one second after the cake changes places. SoundPlay exists as an op so that
    // invoke can reach it by name.
    invoke("SoundPlay", 1);
    is_stop = true;
    // Sets is_idle on top of is_pick, which was raised in start_actions and is not lowered by this
    // class.
    route::set_anim(object(), "is_idle", true);
}

void M3l3_pathFollowerStart::changex() {
    set_offset_x(camera, -2);
}

void M3l3_pathFollowerStart::Stop() {
    stop_walking();
    route::play(pickSound);
}

void M3l3_pathFollowerStart::SoundPlay() {
    route::play(pickSound);
}

void M3l3_pathFollowerStart::register_type(pk::ComponentRegistry& r) {
    using C = M3l3_pathFollowerStart;
    r.add<C>("M3l3_pathFollowerStart")
        .field("camera", &C::camera)
        .field("path", &C::path)
        .field("reachDistance", &C::reachDistance)
        .field("currentPoint", &C::currentPoint)
        .field("cakeinhand", &C::cakeinhand)
        .field("cakeOnTable", &C::cakeOnTable)
        .field("pickSound", &C::pickSound)
        .field("agent", &C::agent)
        .field("is_stop", &C::is_stop)
        .op("changex", &C::changex)
        .op("Stop", &C::Stop)
        .op("SoundPlay", &C::SoundPlay);
}

// A route class missing from this list is not registered here, even if it has its own
// register_type.
void register_intro_routes(pk::ComponentRegistry& r) {
    l2_pathFollowerStrt::register_type(r);
    l3_pathFollowerStrt::register_type(r);
    M2l1_pathFollowerStrt::register_type(r);
    M2l2_pathFollowerStart::register_type(r);
    M2l3_pathFollowerStart::register_type(r);
    M3l1_pathFollowerStrt::register_type(r);
    M3l2_pathFollowerStart::register_type(r);
    M3l3_pathFollowerStart::register_type(r);
}
