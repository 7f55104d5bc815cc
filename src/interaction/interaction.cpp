/*
 * Passes one registry through the register_type of twelve component types, each called once; a
 * type such as Player or Star there adds its name together with the fields and operations it
 * exposes. No state is kept here.
 */
#include "interaction/interaction.hpp"

#include "interaction/action_prompt.hpp"
#include "interaction/camera_clearance.hpp"
#include "interaction/camera_follow.hpp"
#include "interaction/camera_raycast.hpp"
#include "interaction/cut_scene_guides.hpp"
#include "interaction/door_control.hpp"
#include "interaction/exit_beacon.hpp"
#include "interaction/item_glow.hpp"
#include "interaction/level_marker.hpp"
#include "interaction/player.hpp"
#include "interaction/star.hpp"
#include "interaction/teaser_mode.hpp"

// A component type added to this list needs its header among the includes above, since the call
// goes through the type's own static method.
void register_interaction_components(pk::ComponentRegistry& registry) {
    camera_raycast::register_type(registry);
    DoorControl::register_type(registry);
    Player::register_type(registry);
    camera_follow::register_type(registry);
    Star::register_type(registry);
    level_marker::register_type(registry);
    TeaserMode::register_type(registry);
    camera_clearance::register_type(registry);
    cut_scene_guides::register_type(registry);
    action_prompt::register_type(registry);
    item_glow::register_type(registry);
    exit_beacon::register_type(registry);
}
