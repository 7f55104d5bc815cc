/*
 * Hooks navigation into the engine: one function describes NavAgent's tunable fields to the
 * registry, the other adds a factory that gives a scene its NavWorld.
 */
#include "platform/nav/nav.hpp"

#include "platform/core/engine.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_world.hpp"

namespace pk {

void register_nav_components(ComponentRegistry& registry) {
    registry.add<NavAgent>("NavAgent")
        .field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angular_speed", &NavAgent::angular_speed)
        .field("stopping_distance", &NavAgent::stopping_distance)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height);
}

void install_nav(Engine& engine) {
    engine.scenes().add_system_factory([](Scene& scene) {
        // A second install_nav() adds a second factory, which finds the first one's NavWorld here
        // and leaves it.
        if (!scene.system<NavWorld>())
            scene.add_system(std::make_unique<NavWorld>());
    });
}

}  // namespace pk
