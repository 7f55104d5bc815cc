/*
 * Hands the registry to the teacher components in turn, so that scenes can name their types. The
 * intro and reaction routes go through one group function each; the other types register through
 * their own static `register_type`.
 */
#include "teacher/teacher.hpp"

#include "platform/scene/registry.hpp"
#include "teacher/door_opener.hpp"
#include "teacher/intro_routes.hpp"
#include "teacher/l1_char_sit.hpp"
#include "teacher/path_follower.hpp"
#include "teacher/reaction_routes.hpp"
#include "teacher/seated_scripts.hpp"

void register_teacher_components(pk::ComponentRegistry& registry) {
    pathFollower::register_type(registry);
    l2_charWalk::register_type(registry);
    pathFollower2::register_type(registry);
    register_intro_routes(registry);
    register_reaction_routes(registry);
    l1_charSit::register_type(registry);
    M3l1CharSit::register_type(registry);
    m3l3CharSit::register_type(registry);
    m3l4CharSit::register_type(registry);
    DoorOpener::register_type(registry);
}
