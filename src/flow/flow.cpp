/*
 * Gathers the registration of the flow's component types behind one call, while each type keeps
 * its field and operation names beside its own code.
 */
#include "flow/flow.hpp"

#include "flow/char_caught.hpp"
#include "flow/controller/level_handeling.hpp"
#include "flow/feedback.hpp"
#include "flow/first_play_card.hpp"
#include "flow/level_badge.hpp"
#include "flow/level_end.hpp"
#include "flow/play_ui.hpp"
#include "flow/scene_switch.hpp"
#include "flow/settings_screen.hpp"

void register_flow_components(pk::ComponentRegistry& registry) {
    n_level_handeling::level_handeling::register_type(registry);
    playUI::register_type(registry);
    char_caught::register_type(registry);
    level_end::register_type(registry);
    SceneSwitch::register_type(registry);
    LevelBadge::register_type(registry);
    SettingRow::register_type(registry);
    KeyBindRow::register_type(registry);
    SettingsScreen::register_type(registry);
    first_play_card::register_type(registry);
    // Unlike the calls above, this one registers five types: timed_notice, pay_popup, claim_look,
    // hint_cue and follow_shown.
    register_feedback_components(registry);
}
