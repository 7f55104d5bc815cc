/*
 * Timed one-shot actions for three seated cut scenes. `start` sets each one going: two begin a
 * coroutine that waits and then acts, and one schedules an operation by its registered name. The
 * objects, effect and sound they work on are bound by name in `register_type`.
 */
#include "teacher/seated_scripts.hpp"

#include "platform/anim/particle_effect.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "teacher/route_script.hpp"

void M3l1CharSit::start() {
    begin(PinHit());
}

pk::Routine M3l1CharSit::PinHit() {
    co_await pk::wait(1);
    route::set_anim(object(), "is_trap", true);
    route::play(object().get<pk::AudioSource>());
}

void M3l1CharSit::register_type(pk::ComponentRegistry& r) {
    r.add<M3l1CharSit>("M3l1CharSit");
}

void m3l3CharSit::start() {
    // The string has to match the `.op` name given in `register_type`, so rename both together.
    invoke("PlayParticle", 7);
}

void m3l3CharSit::PlayParticle() {
    // The effect is tested here because it is called directly; `route::play` skips a missing sound
    // itself.
    if (cakebomb)
        cakebomb->play();
    route::play(m_cakebomb);
}

void m3l3CharSit::register_type(pk::ComponentRegistry& r) {
    r.add<m3l3CharSit>("m3l3CharSit")
        .field("cakebomb", &m3l3CharSit::cakebomb)
        .field("m_cakebomb", &m3l3CharSit::m_cakebomb)
        .op("PlayParticle", &m3l3CharSit::PlayParticle);
}

void m3l4CharSit::start() {
    begin(PickPaper());
}

pk::Routine m3l4CharSit::PickPaper() {
    co_await pk::wait(5.3);
    route::show(bookinHand, true);
    route::show(BookOnTable, false);
    co_await pk::wait(1);
    route::show(spiderinHand, true);
    route::show(spiderOnTable, false);
}

void m3l4CharSit::register_type(pk::ComponentRegistry& r) {
    r.add<m3l4CharSit>("m3l4CharSit")
        .field("bookinHand", &m3l4CharSit::bookinHand)
        .field("BookOnTable", &m3l4CharSit::BookOnTable)
        .field("spiderinHand", &m3l4CharSit::spiderinHand)
        .field("spiderOnTable", &m3l4CharSit::spiderOnTable);
}
