/*
 * Connects physics to the engine in two independent steps. Registration describes each component's
 * fields to the registry by name and member pointer, with the shared collider fields going through
 * one template. Installation adds a factory that gives a scene its PhysicsWorld, which colliders
 * then look up when they are enabled.
 */
#include "platform/physics/physics.hpp"

#include <memory>

#include "platform/core/engine.hpp"
#include "platform/physics/character_motor.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

namespace pk {

namespace {

// The fields every collider shape shares. The member pointers belong to Collider, so F is spelled out for
// the builder of the concrete type.
template <class T>
TypeBuilder<T>& common_fields(TypeBuilder<T>& b) {
    // The builder's type depends on T, so each call needs the template keyword to parse its
    // explicit argument.
    return b.template field<Vec3>("center", &T::center)
        .template field<bool>("trigger", &T::trigger)
        .template field<std::string>("layer", &T::layer)
        .template field<std::string>("nav", &T::nav)
        .template field<bool>("moves", &T::moves);
}

}  // namespace

void register_physics_components(ComponentRegistry& registry) {
    auto box = registry.add<BoxCollider>("BoxCollider");
    // The helper takes the builder by non-const reference, so it must be a named variable, not a
    // temporary.
    common_fields(box).field("size", &BoxCollider::size);
    auto sphere = registry.add<SphereCollider>("SphereCollider");
    common_fields(sphere).field("radius", &SphereCollider::radius);
    auto capsule = registry.add<CapsuleCollider>("CapsuleCollider");
    common_fields(capsule)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height);
    registry.add<CharacterMotor>("CharacterMotor")
        .field("speed", &CharacterMotor::speed)
        .field("step_height", &CharacterMotor::step_height)
        .field("gravity", &CharacterMotor::gravity)
        .op("stop", &CharacterMotor::stop);
}

void install_physics(Engine& engine) {
    engine.scenes().add_system_factory([](Scene& scene) {
        // A scene that already has a PhysicsWorld keeps it, so running this factory twice adds no
        // second one.
        if (!scene.system<PhysicsWorld>())
            scene.add_system(std::make_unique<PhysicsWorld>(scene));
    });
}

}  // namespace pk
