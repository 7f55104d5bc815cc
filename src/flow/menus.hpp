#pragma once
// Registration of the main-menu components: level selection, main menu and mode selection.

namespace pk {
class ComponentRegistry;
}

// Registers level_selection, main_UI and ModeSelection.
void register_menu_components(pk::ComponentRegistry& registry);
