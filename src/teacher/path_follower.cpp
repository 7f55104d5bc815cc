/*
 * Moves the teacher during play and in cut scenes. InPlayWalker gives pathFollower and l2_charWalk
 * one shared update: nothing until is_strt_Walk is set, then the route, or the chase while the
 * class-wide detection flag is up. The chase ends by distance, either with her giving up and going
 * back to the route or with a catch that swaps the player for level_endPlayer. pathFollower2
 * stands apart: it moves its object itself, without an agent, at a speed that all its instances
 * share.
 */
#include "teacher/path_follower.hpp"

#include <algorithm>

#include "platform/app/log.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace route {

template <class D>
void InPlayWalker<D>::update() {
    D& d = self();
    // This gate covers the chase too: a detection raised before she starts walking takes effect
    // only once she does.
    if (!d.is_strt_Walk)
        return;
    if (D::is_player_detected) {
        chase();
        return;
    }
    route_step(object().position(), d.agent, d.path, d.reachDistance, d.currentPoint, true);
}

template <class D>
void InPlayWalker<D>::chase() {
    D& d = self();
    // is_Sound1 marks a chase already begun, so the sounds, the run animation and the seen signs
    // start once and not on every update.
    if (!d.is_Sound1) {
        d.is_Sound1 = true;
        play(d.detected_sound);
        play(d.killSound);
        set_anim(object(), "is_run", true);
        show_seen(true);
    }
    if (!d.player)
        return;
    // Speed and destination are set again on each update, because the player moves and PickPaper
    // may change her speed in the middle of a chase.
    set_speed(d.agent, k_chase_speed);
    if (d.agent)
        d.agent->set_destination(d.player->position());
    const float dist = (d.player->position() - object().position()).length();
    if (dist > k_give_up_distance) {
        stop(d.detected_sound);
        set_speed(d.agent, k_walk_speed);
        // Lowering the flag sends the next update back to the route. is_Sound1 is lowered with it,
        // or the next chase would begin without its sounds and signs.
        D::is_player_detected = false;
        set_anim(object(), "is_run", false);
        set_anim(object(), "is_walk", true);
        d.is_Sound1 = false;
        show_seen(false);
    }
    if (dist < k_catch_distance) {
        stop(d.detected_sound);
        show_seen(false);
        if (d.level_endPlayer) {
            d.level_endPlayer->set_shown(true);
            d.level_endPlayer->set_position(d.player->position());
            d.level_endPlayer->set_rotation(d.player->rotation());
        }
        set_speed(d.agent, 0);
        show(d.canvas, false);
        show(d.player, false);
        show(d.teacher, false);
    }
}

template <class D>
void InPlayWalker<D>::show_seen(bool on) {
    show(self().seen_marker, on);
    show(self().seen_cue, on);
}

template <class D>
void InPlayWalker<D>::load_next() {
    scene().load_scene("level_end");
}

// The template bodies live in this source file, so each walker type needs its instantiation here;
// a new one without it would fail to link.
template class InPlayWalker<pathFollower>;
template class InPlayWalker<l2_charWalk>;

}  // namespace route

void pathFollower::start() {
    // The detection flag is class-wide and outlives the scene: a catch in the last attempt must not open
    // this one with her already chasing. (The level controller cannot reach the walkers: they reach it.)
    is_player_detected = false;
    is_Sound1 = false;
    is_strt_Walk = false;
    // The agent must be found before PickPaper begins, since the routine halts and restarts her
    // through it.
    agent = object().get<pk::NavAgent>();
    // Her yawn is heard from where she stands.
    if (yawn_sound)
        yawn_sound->spatial = true;
    route::show(newspaper_in_hand, false);
    route::show(newspaper_on_ground, true);
    begin(PickPaper());
    log().line("Start");
}

pk::Routine pathFollower::PickPaper() {
    route::play(yawn_sound);
    // Counted from the start, she walks at 2.5 s, halts to pick at 5.5 s, has the newspaper in
    // hand at 8.5 s and walks on at 11.5 s.
    co_await pk::wait(2.5);
    is_strt_Walk = true;
    route::set_anim(object(), "is_walk", true);
    co_await pk::wait(3);
    route::set_anim(object(), "is_pick", true);
    // Holds only while no chase runs, as chase sets its own speed on every update.
    route::set_speed(agent, 0);
    co_await pk::wait(3);
    route::show(newspaper_in_hand, true);
    route::show(newspaper_on_ground, false);
    co_await pk::wait(3);
    route::set_anim(object(), "is_pick", false);
    route::set_speed(agent, route::k_walk_speed);
}

void pathFollower::register_type(pk::ComponentRegistry& r) {
    r.add<pathFollower>("pathFollower")
        .field("teacher", &pathFollower::teacher)
        .field("player", &pathFollower::player)
        .field("level_endPlayer", &pathFollower::level_endPlayer)
        .field("canvas", &pathFollower::canvas)
        .field("newspaper_in_hand", &pathFollower::newspaper_in_hand)
        .field("newspaper_on_ground", &pathFollower::newspaper_on_ground)
        .field("path", &pathFollower::path)
        .static_field("is_player_detected", &pathFollower::is_player_detected)
        .field("reachDistance", &pathFollower::reachDistance)
        .field("currentPoint", &pathFollower::currentPoint)
        .field("agent", &pathFollower::agent)
        .field("is_strt_Walk", &pathFollower::is_strt_Walk)
        .field("yawn_sound", &pathFollower::yawn_sound)
        .field("detected_sound", &pathFollower::detected_sound)
        .field("killSound", &pathFollower::killSound)
        .field("is_Sound1", &pathFollower::is_Sound1)
        .field("seen_marker", &pathFollower::seen_marker)
        .field("seen_cue", &pathFollower::seen_cue)
        .op("load_next", &pathFollower::load_next)
        .class_values([] { pathFollower::is_player_detected = false; });
}

void l2_charWalk::start() {
    // As pathFollower's: no chase carried over from the last attempt.
    is_player_detected = false;
    is_Sound1 = false;
    // There is no opening routine here, so she follows her route from the first update.
    is_strt_Walk = true;
    agent = object().get<pk::NavAgent>();
    log().line("Start");
}

void l2_charWalk::register_type(pk::ComponentRegistry& r) {
    r.add<l2_charWalk>("l2_charWalk")
        .field("teacher", &l2_charWalk::teacher)
        .field("player", &l2_charWalk::player)
        .field("level_endPlayer", &l2_charWalk::level_endPlayer)
        .field("canvas", &l2_charWalk::canvas)
        .field("path", &l2_charWalk::path)
        .static_field("is_player_detected", &l2_charWalk::is_player_detected)
        .field("reachDistance", &l2_charWalk::reachDistance)
        .field("currentPoint", &l2_charWalk::currentPoint)
        .field("agent", &l2_charWalk::agent)
        .field("is_strt_Walk", &l2_charWalk::is_strt_Walk)
        .field("detected_sound", &l2_charWalk::detected_sound)
        .field("killSound", &l2_charWalk::killSound)
        .field("is_Sound1", &l2_charWalk::is_Sound1)
        .field("seen_marker", &l2_charWalk::seen_marker)
        .field("seen_cue", &l2_charWalk::seen_cue)
        .op("load_next", &l2_charWalk::load_next)
        .class_values([] { l2_charWalk::is_player_detected = false; });
}

void pathFollower2::start() {
    // The speed is static and outlives the scene; a contact in an earlier one could have left it
    // at 0.
    speed = route::k_walk_speed;
}

void pathFollower2::update() {
    const pk::Vec3 here = object().position();
    route::RouteAdvance step = route::advance_route(here, path, reachDistance, currentPoint, true);
    if (!step.target)
        return;
    const pk::Vec3 to_go = step.target->position() - here;
    const float way = to_go.length();
    // The most she may move in this frame. At speed 0.5 and a delta of 0.02 s that is 0.01 units:
    // from 2 units away she covers 0.01 / 2 of the way, and from 0.004 away she lands exactly on
    // the target without overshooting.
    const float reach = static_cast<float>(time().delta()) * speed;
    if (way > 0)
        object().set_position(way <= reach ? step.target->position() : here + to_go * (reach / way));
    // Coming round to the start of the route ends the walk in the last cut scene: the seated model
    // replaces the walking one.
    if (step.wrapped && is_last_cut_scene) {
        route::show(walk_char, false);
        route::show(sit_char, true);
    }
}

void pathFollower2::contact(pk::Collider& other) {
    if (!other.object().has_tag("Player"))
        return;
    // Being shared, this halts every pathFollower2, while the death animation plays on this one
    // alone. With speed 0 update still runs but moves her by nothing, until char_walk restores the
    // speed 15 seconds later.
    speed = 0;
    route::set_anim(object(), "is_death", true);
    invoke("char_walk", 15);
}

void pathFollower2::char_walk() {
    route::set_anim(object(), "is_death", false);
    speed = route::k_walk_speed;
}

void pathFollower2::register_type(pk::ComponentRegistry& r) {
    // The op name char_walk is the one contact gives to invoke, so the two must change together.
    r.add<pathFollower2>("pathFollower2")
        .field("walk_char", &pathFollower2::walk_char)
        .field("sit_char", &pathFollower2::sit_char)
        .field("path", &pathFollower2::path)
        .static_field("speed", &pathFollower2::speed)
        .field("reachDistance", &pathFollower2::reachDistance)
        .field("currentPoint", &pathFollower2::currentPoint)
        .field("is_last_cut_scene", &pathFollower2::is_last_cut_scene)
        .op("char_walk", &pathFollower2::char_walk)
        .class_values([] { pathFollower2::speed = 0.5f; });
}
