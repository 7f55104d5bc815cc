#pragma once
// The mode selection of "main_menu": stores the picked mode and opens its level selection.

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class ModeSelection : public pk::Component {
public:
    pk::SceneObject* mainMenu = nullptr;
    pk::SceneObject* modeSelection = nullptr;
    pk::SceneObject* levelSelection = nullptr;

    // A mode button: stores mode `val` and shows its level selection.
    void selectMode(int val);
    // Back to the main menu.
    void backFromModeSelection();

    // Registers "ModeSelection" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);
};
