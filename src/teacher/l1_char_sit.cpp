/*
 * Plays the winning scene as one timed routine: start begins it, the waits space out trap, crying
 * and ending, and the last step marks the level complete and loads the end scene.
 */
#include "teacher/l1_char_sit.hpp"

#include "flow/controller/level_handeling.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"

namespace {

// The only way the seated teacher reaches the level controller.
void mark_level_complete() {
    n_level_handeling::level_handeling::is_complete = true;
}

}  // namespace

void l1_charSit::start() {
    begin(MousetRap());
}

pk::Routine l1_charSit::MousetRap() {
    // The waits add up: 2, then 2 + 1 = 3, then 3 + 5 = 8 seconds. A missing trap, animator or
    // sound skips its step without shortening them.
    co_await pk::wait(2);
    if (trapinHand)
        trapinHand->set_shown(true);
    co_await pk::wait(1);
    if (auto* anim = object().get<pk::Animator>())
        anim->set_bool("is_trap", true);
    if (cry_sound)
        cry_sound->play();
    co_await pk::wait(5);
    // Marked before the load, so the flag is already set when level_end starts.
    mark_level_complete();
    scene().load_scene("level_end");
}

void l1_charSit::register_type(pk::ComponentRegistry& r) {
    r.add<l1_charSit>("l1_charSit")
        .field("trapinHand", &l1_charSit::trapinHand)
        .field("cry_sound", &l1_charSit::cry_sound);
}
