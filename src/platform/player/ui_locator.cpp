/*
 * Connects the autopilot's taps to the UI layout; the module is looked up on every call, so the
 * returned function holds no pointer into a scene.
 */
#include "platform/player/ui_locator.hpp"

#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"

namespace pk {

Autopilot::ButtonLocator ui_button_locator() {
    return [](Scene& scene, SceneObject& button) -> std::optional<std::pair<float, float>> {
        auto* ui = scene.module<UiSystem>();
        if (!ui)
            return std::nullopt;
        auto p = ui->button_screen_point(button);
        if (!p)
            return std::nullopt;
        return std::make_pair(p->x, p->y);
    };
}

}  // namespace pk
