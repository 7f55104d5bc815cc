#pragma once
// Lets a key or a window event press an on-screen button, through the same hit path as a finger: the
// action intent (E or Space, or the autopilot) presses the action button, the pause intent (Escape) the
// pause button; with `on_focus_lost`, losing the window's focus or the phone's back key press it too.
// A hidden or unpressable button ignores it, so pausing works only while the pause button is on screen.

#include <string>

#include "platform/scene/component.hpp"

namespace pk {

class ComponentRegistry;

class ButtonShortcut : public Component {
public:
    std::string intent = "action";  // "action" or "pause"
    bool on_focus_lost = false;     // also when the window loses focus or the back key is pressed

    // Refuses an unknown intent, naming the object.
    void created() override;
    // Presses the button on this object when its intent or event happened this frame.
    void update() override;

    static void register_type(ComponentRegistry& r);
};

}  // namespace pk
