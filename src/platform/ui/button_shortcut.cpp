#include "platform/ui/button_shortcut.hpp"

#include "platform/base/error.hpp"
#include "platform/input/input_module.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"

namespace pk {

void ButtonShortcut::created() {
    if (intent != "action" && intent != "pause")
        throw EngineError(object().path() + ": ButtonShortcut intent \"" + intent +
                          "\" is not \"action\" or \"pause\"");
}

void ButtonShortcut::update() {
    auto* input = scene().module<InputModule>();
    auto* ui = scene().module<UiSystem>();
    if (!input || !ui)
        return;
    const InputSnapshot& s = input->snapshot();
    bool pressed = intent == "action" ? s.action_pressed : s.pause_pressed;
    if (on_focus_lost)
        pressed =
            pressed || input->signalled(WindowSignal::focus_lost) || input->signalled(WindowSignal::back);
    if (pressed)
        ui->press_button(object());
}

void ButtonShortcut::register_type(ComponentRegistry& r) {
    r.add<ButtonShortcut>("ButtonShortcut")
        .field("intent", &ButtonShortcut::intent)
        .field("on_focus_lost", &ButtonShortcut::on_focus_lost);
}

}  // namespace pk
