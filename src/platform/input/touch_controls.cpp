/*
 * While enabled, copies its tuning fields into the scene's InputModule settings and keeps a hold
 * on the touch controls there. holding_ pairs the +1 of on_enable() with the -1 of on_disable(),
 * so a repeated enable, or a disable after an enable that found no module, changes nothing.
 */
#include "platform/input/touch_controls.hpp"

#include "platform/input/input_module.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

void TouchControls::on_enable() {
    auto* input = scene().module<InputModule>();
    if (!input || holding_)
        return;
    ControlSettings& cfg = input->control_settings();
    // The fields are copied just here, so changing one while enabled shows at the next enable.
    cfg.joystick_radius = joystick_radius;
    cfg.dead_zone = dead_zone;
    cfg.touch_look_degrees = look_degrees;
    cfg.mouse_look_degrees = mouse_look_degrees;
    cfg.rest_x = rest_x;
    cfg.rest_y = rest_y;
    cfg.idle_alpha = idle_alpha;
    input->hold_touch_controls(+1);
    holding_ = true;
}

void TouchControls::on_disable() {
    if (!holding_)
        return;
    // Cleared even if the module is gone, so a later enable can hold again.
    holding_ = false;
    if (auto* input = scene().module<InputModule>())
        input->hold_touch_controls(-1);
}

void TouchControls::register_type(ComponentRegistry& r) {
    r.add<TouchControls>("TouchControls")
        .field("joystick_radius", &TouchControls::joystick_radius)
        .field("dead_zone", &TouchControls::dead_zone)
        .field("look_degrees", &TouchControls::look_degrees)
        .field("mouse_look_degrees", &TouchControls::mouse_look_degrees)
        .field("rest_x", &TouchControls::rest_x)
        .field("rest_y", &TouchControls::rest_y)
        .field("idle_alpha", &TouchControls::idle_alpha);
}

}  // namespace pk
