/*
 * Turns what a press of the action button would do into one line of text. Each frame `update` asks
 * the current DoorControl for a preview of the next press, `prompt_for` maps its kind to a phrase,
 * and an item step is looked up by its ending's name. An empty text is the shared signal for
 * having nothing to say, and it hides the prompt.
 */
#include "interaction/action_prompt.hpp"

#include <string>
#include <utility>

#include "interaction/door_control.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/widgets.hpp"

namespace {

// clang-format off
constexpr std::pair<std::string_view, std::string_view> k_item_prompts[] = {
    {"StopAnim", "PICK UP THE MOUSE TRAP"},       {"StopAnimNewsPaper", "SET THE TRAP"},
    {"StopAnimSalt", "PICK UP THE SALT"},          {"StopAnimSalt2", "SALT HER BREAKFAST"},
    {"StopAnimHammer", "PICK UP THE HAMMER"},      {"StopAnimTV", "SMASH THE TV"},
    {"M2StopAnimHammer", "PICK UP THE HAMMER"},    {"M2StopDressAnim", "TAKE THE DRESS"},
    {"M2StopAnimchilli", "PICK UP THE CHILLI"},    {"M2StopAnimchilli2", "MIX CHILLI IN THE PIZZA"},
    {"M2StopAnimoilBottle", "PICK UP THE OIL"},    {"M2StopAnimoilBottle2", "POUR THE OIL"},
    {"M3StopAnimPin", "PICK UP THE PIN"},          {"M3StopAnimPinDetect", "PUT THE PIN ON THE SOFA"},
    {"M3StopAnimPillow", "PICK UP THE PILLOW"},    {"M3StopAnimPillowDetect", "HIDE THE PIN"},
    {"M3StopAnimHammerPick", "PICK UP THE HAMMER"}, {"M3l3LockBreak", "BREAK THE LOCK"},
    {"M3l2CatPickAnim", "FREE THE CAT"},           {"M3l3SparkleAnim", "PICK UP THE SPARKLER"},
    {"M3l3SparkleOnCakeAnim", "PUT IT IN THE CAKE"}, {"M3l4GlovesPickAnim", "PUT ON THE GLOVES"},
    {"M3l4SpiderPickAnim", "PICK UP THE SPIDER"},  {"M3l4SpiderPlaceAnim", "SET THE SPIDER DOWN"},
    {"M3l4BookPlaceAnim", "DROP THE BOOK ON IT"},
};
// clang-format on

std::string_view prompt_for(const DoorControl::PressPreview& p) {
    using K = DoorControl::PressPreview::Kind;
    switch (p.kind) {
    case K::open_door:
        return "OPEN THE DOOR";
    case K::close_door:
        return "CLOSE THE DOOR";
    case K::strike_lock:
        return "BREAK THE LOCK";
    case K::item:
        return action_prompt::item_prompt(p.ending);
    case K::nothing:
        break;
    }
    return {};
}

}  // namespace

// The names must equal the endings in DoorControl's press rows letter for letter. An item step
// without an entry still works when pressed but shows no prompt.
std::string_view action_prompt::item_prompt(std::string_view ending) {
    for (const auto& [name, text] : k_item_prompts)
        if (name == ending)
            return text;
    return {};
}

void action_prompt::update() {
    if (!prompt)
        return;
    std::string_view text;
    const auto* b = button ? button->get<pk::Button>() : nullptr;
    // Without a button object, or with one that has no Button on it, the prompt depends on the
    // preview alone.
    if (DoorControl::Instance && (!b || b->interactable))
        text = prompt_for(DoorControl::Instance->next_press());
    if (text.empty()) {
        if (prompt->shown_self())
            prompt->set_shown(false);
        return;
    }
    // The text is replaced before the object is shown, so a prompt that reappears never shows its
    // previous line.
    if (auto* t = prompt->get<pk::Text>(); t && t->text != text)
        t->text = std::string(text);
    if (!prompt->shown_self())
        prompt->set_shown(true);
}

void action_prompt::register_type(pk::ComponentRegistry& r) {
    r.add<action_prompt>("action_prompt")
        .field("prompt", &action_prompt::prompt)
        .field("button", &action_prompt::button);
}
