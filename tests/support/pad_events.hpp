#pragma once
// Recorded game pad events, as the platform's controller events reach the input module, for tests that
// play with a pad without one.

#include <cstdint>

#include "platform/input/input_module.hpp"

namespace pk::test {

inline RawInputEvent pad_event(RawInputEvent::Kind kind, int64_t pad = 7) {
    RawInputEvent e;
    e.kind = kind;
    e.id = pad;
    return e;
}

// A stick axis of pad `pad` tilted to `value` (-1..1, +y down).
inline RawInputEvent pad_axis(PadAxis axis, float value, int64_t pad = 7) {
    RawInputEvent e = pad_event(RawInputEvent::Kind::pad_axis, pad);
    e.pad_axis = axis;
    e.x = value;
    return e;
}

// Button `b` of pad `pad` going down or up.
inline RawInputEvent pad_button(PadButton b, bool down, int64_t pad = 7) {
    RawInputEvent e =
        pad_event(down ? RawInputEvent::Kind::pad_button_down : RawInputEvent::Kind::pad_button_up, pad);
    e.pad_button = b;
    return e;
}

}  // namespace pk::test
