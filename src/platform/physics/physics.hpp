#pragma once
// Puts physics into a run: the collider and character components, and a physics world for every scene
// (game code reaches it as `scene.system<PhysicsWorld>()`).

namespace pk {

class ComponentRegistry;
class Engine;

// Registers "BoxCollider", "SphereCollider", "CapsuleCollider" and "CharacterMotor" (once per registry).
void register_physics_components(ComponentRegistry& registry);
// Gives every scene the engine loads from now on its own PhysicsWorld.
void install_physics(Engine& engine);

}  // namespace pk
