/*
 * Registers the three menu components through one call, handing the same registry to each in turn.
 */
#include "flow/menus.hpp"

#include "flow/level_selection.hpp"
#include "flow/main_ui.hpp"
#include "flow/mode_selection.hpp"

void register_menu_components(pk::ComponentRegistry& registry) {
    level_selection::register_type(registry);
    main_UI::register_type(registry);
    ModeSelection::register_type(registry);
}
