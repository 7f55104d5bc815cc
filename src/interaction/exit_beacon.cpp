/*
 * Hides an optional marker at the start, then polls the player until a prank is done.
 */
#include "interaction/exit_beacon.hpp"

#include "interaction/player.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

void exit_beacon::start() {
    if (beacon)
        beacon->set_shown(false);
}

void exit_beacon::update() {
    // Once the beacon is shown, the test stops before asking the player again.
    if (beacon && !beacon->shown_self() && Player::any_prank_done())
        beacon->set_shown(true);
}

void exit_beacon::register_type(pk::ComponentRegistry& r) {
    r.add<exit_beacon>("exit_beacon").field("beacon", &exit_beacon::beacon);
}
