#pragma once
// Entry points that put animation into a run.

namespace pk {

class ComponentRegistry;
class Engine;

// Registers the animation component types ("Animator", "ParticleEffect").
void register_anim_components(ComponentRegistry& registry);
// Adds the AnimSystem module, with the clip library read from the data folder's anim/ (if there is one).
void install_anim(Engine& engine);

}  // namespace pk
