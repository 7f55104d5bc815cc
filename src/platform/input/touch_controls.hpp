#pragma once
// Puts the on-screen joystick and look area on the screen while its object is shown: the play screen
// carries one, menus do not. Its fields tune the controls.

#include "platform/scene/component.hpp"

namespace pk {

class ComponentRegistry;

class TouchControls : public Component {
public:
    float joystick_radius = 150;  // reference pixels
    float dead_zone = 0.08f;      // fraction of the radius
    float look_degrees = 0.2f;    // degrees per reference pixel of look drag
    float mouse_look_degrees = 0.15f;
    float rest_x = 260, rest_y = 260;  // idle joystick centre from the bottom-left corner, reference pixels
    float idle_alpha = 0.25f;

    void on_enable() override;
    void on_disable() override;

    // Registers the type as "TouchControls".
    static void register_type(ComponentRegistry& r);

private:
    bool holding_ = false;
};

}  // namespace pk
