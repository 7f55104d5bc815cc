#pragma once
// The vocabulary of the press and ending tables of DoorControl: every row is a list of these steps, run
// in order within one frame. Kept apart so both tables (door_control.cpp, prank_steps.cpp) share it.

#include <string_view>

#include "interaction/door_control.hpp"

struct DoorControl::Step {
    using Obj = pk::SceneObject* DoorControl::*;
    using Sound = pk::AudioSource* DoorControl::*;

    enum class Kind {
        hide,          // hide `object`
        show,          // show `object`
        enable,        // switch on the animator of `object` (it plays its clip)
        param,         // set the animator parameter `text` of `object` to `value`
        flag,          // set the class-wide flag `flag` to `value`
        field,         // set this component's flag `field` to `value`
        type,          // type `text` as the next in-level instruction
        play,          // play `sound` from its start
        log,           // write `text` to the log
        button,        // action button available (`value` true) or not
        schedule,      // call the operation `text` of this component `delay` seconds from now
        show_if_seen,  // show `object` once the level's cut scene has been seen
    };

    Kind kind;
    Obj object = nullptr;
    Sound sound = nullptr;
    bool* flag = nullptr;
    bool DoorControl::*field = nullptr;
    bool value = false;
    std::string_view text{};
    double delay = 0;
};

namespace door_steps {

using Step = DoorControl::Step;
using K = Step::Kind;

inline Step hide(Step::Obj o) {
    return {.kind = K::hide, .object = o};
}
inline Step show(Step::Obj o) {
    return {.kind = K::show, .object = o};
}
inline Step enable(Step::Obj o) {
    return {.kind = K::enable, .object = o};
}
inline Step param(Step::Obj o, std::string_view name, bool v) {
    return {.kind = K::param, .object = o, .value = v, .text = name};
}
inline Step flag(bool* f, bool v) {
    return {.kind = K::flag, .flag = f, .value = v};
}
inline Step field(bool DoorControl::*f, bool v) {
    return {.kind = K::field, .field = f, .value = v};
}
inline Step type(std::string_view text) {
    return {.kind = K::type, .text = text};
}
inline Step play(Step::Sound s) {
    return {.kind = K::play, .sound = s};
}
inline Step log(std::string_view text) {
    return {.kind = K::log, .text = text};
}
inline Step button(bool on) {
    return {.kind = K::button, .value = on};
}
inline Step schedule(std::string_view op, double delay) {
    return {.kind = K::schedule, .text = op, .delay = delay};
}
inline Step show_if_seen(Step::Obj o) {
    return {.kind = K::show_if_seen, .object = o};
}

// The hand's swing: every strike raises it at the press and lowers it at the ending.
inline Step attack(bool v) {
    return param(&DoorControl::anim_hand, "is_attack", v);
}

}  // namespace door_steps
