/*
 * Hands the picked mode to the level selection through the store: selectMode writes it, has the
 * level_selection instance rebuild its buttons, then swaps the panels. Going back swaps panels
 * only and leaves the stored mode as it was.
 */
#include "flow/mode_selection.hpp"

#include "flow/keys/keys.hpp"
#include "flow/level_selection.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/store/progress_store.hpp"

namespace {
void show(pk::SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}
}  // namespace

void ModeSelection::selectMode(int val) {
    // Stored first: the rebuild reads the mode from the store.
    store().set(keys::SelectMode, val);
    // Rebuilt before the panel is shown, so the previous mode's buttons do not appear; without an
    // instance only the panels change.
    if (auto* selection = level_selection::Instance.get())
        selection->set_btn();
    show(levelSelection, true);
    show(modeSelection, false);
}

void ModeSelection::backFromModeSelection() {
    show(mainMenu, true);
    show(modeSelection, false);
}

void ModeSelection::register_type(pk::ComponentRegistry& r) {
    r.add<ModeSelection>("ModeSelection")
        .field("mainMenu", &ModeSelection::mainMenu)
        .field("modeSelection", &ModeSelection::modeSelection)
        .field("levelSelection", &ModeSelection::levelSelection)
        .op("selectMode", &ModeSelection::selectMode)
        .op("backFromModeSelection", &ModeSelection::backFromModeSelection);
}
