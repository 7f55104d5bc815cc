/*
 * Parses the space-separated intent into three flags when the component is created, then tests
 * those flags against the input snapshot on each update and presses the button on its own object.
 * A later change to the intent string has no effect until created() runs again.
 */
#include "platform/ui/button_shortcut.hpp"

#include "platform/base/error.hpp"
#include "platform/input/input_module.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"

namespace pk {

void ButtonShortcut::created() {
    on_action_ = on_pause_ = on_back_ = false;
    size_t i = 0;
    while (i < intent.size()) {
        size_t end = intent.find(' ', i);
        // The last word ends at the end of the string. "pause back" gives "pause" from i = 0 and
        // "back" from i = 6; doubled spaces give empty words, which are skipped.
        if (end == std::string::npos)
            end = intent.size();
        const std::string word = intent.substr(i, end - i);
        if (word == "action")
            on_action_ = true;
        else if (word == "pause")
            on_pause_ = true;
        else if (word == "back")
            on_back_ = true;
        else if (!word.empty())
            throw EngineError(object().path() + ": ButtonShortcut intent \"" + word +
                              "\" is not \"action\", \"pause\" or \"back\"");
        i = end + 1;
    }
    if (!on_action_ && !on_pause_ && !on_back_)
        throw EngineError(object().path() + ": ButtonShortcut names no intent");
}

void ButtonShortcut::update() {
    auto* input = scene().module<InputModule>();
    auto* ui = scene().module<UiSystem>();
    if (!input || !ui)
        return;
    const InputSnapshot& s = input->snapshot();
    bool pressed =
        (on_action_ && s.action_pressed) || (on_pause_ && s.pause_pressed) || (on_back_ && s.back_pressed);
    if (on_focus_lost)
        pressed = pressed || s.pad_lost || input->signalled(WindowSignal::focus_lost) ||
                  input->signalled(WindowSignal::back);
    // Several sources in one update still make a single press.
    if (pressed)
        ui->press_button(object());
}

void ButtonShortcut::register_type(ComponentRegistry& r) {
    r.add<ButtonShortcut>("ButtonShortcut")
        .field("intent", &ButtonShortcut::intent)
        .field("on_focus_lost", &ButtonShortcut::on_focus_lost);
}

}  // namespace pk
