#pragma once
// Lets a key, a pad button or a window event press an on-screen button, through the same hit path as a
// finger: the action intent (E or Space, the pad's A, or the autopilot) presses the action button, the
// pause intent (Escape, the pad's Start) the pause button, the back intent (Escape, the pad's B) a screen's
// way back; `intent` may name several, separated by spaces ("pause back"). With `on_focus_lost`, losing
// the window's focus, the phone's back key or a pad pulled out press it too. A hidden, covered or
// unpressable button ignores it, so pausing works only while the pause button is on screen.

#include <string>

#include "platform/scene/component.hpp"

namespace pk {

class ComponentRegistry;

class ButtonShortcut : public Component {
public:
    std::string intent = "action";  // "action", "pause", "back", or several of them
    bool on_focus_lost = false;     // also when the window loses focus or the back key is pressed

    // Refuses an unknown intent, naming the object.
    void created() override;
    // Presses the button on this object when its intent or event happened this frame.
    void update() override;

    static void register_type(ComponentRegistry& r);
    // True when the back intent presses it (a screen's way back; the pad's focus prefers it on a tie).
    bool goes_back() const { return on_back_; }
    // True when the action intent presses it.
    bool acts() const { return on_action_; }

private:
    bool on_action_ = false, on_pause_ = false, on_back_ = false;
};

}  // namespace pk
