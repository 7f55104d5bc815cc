#pragma once
// The run's animation stage: advances every active Animator and ParticleEffect by the frame's scaled
// delta, and holds the clip library animators draw their clips from.

#include <vector>

#include "platform/anim/anim_clip.hpp"
#include "platform/base/frame_hooks.hpp"

namespace pk {

class Animator;
class ParticleEffect;

class AnimSystem : public EngineModule {
public:
    // A stage drawing clips from `library`.
    explicit AnimSystem(AnimClipLibrary library = {});

    // The clips animators may name.
    AnimClipLibrary& library() { return library_; }
    const AnimClipLibrary& library() const { return library_; }
    // The active particle effects, in the order they became active (the renderer draws these).
    const std::vector<ParticleEffect*>& particle_effects() const { return effects_; }
    // The active animators, in the order they became active.
    const std::vector<Animator*>& animators() const { return animators_; }

    // Checks and binds every animator of the new scene, shown or not, so a bad setup fails the load.
    void scene_loaded(Scene& scene) override;
    // Advances animators, then particle effects.
    void late_update(Scene& scene, double dt) override;

    // Puts an animator into the stage (it became active).
    void add(Animator& a);
    // Takes an animator out of the stage.
    void remove(Animator& a);
    // Puts a particle effect into the stage (it became active).
    void add(ParticleEffect& p);
    // Takes a particle effect out of the stage.
    void remove(ParticleEffect& p);

private:
    AnimClipLibrary library_;
    std::vector<Animator*> animators_;
    std::vector<ParticleEffect*> effects_;
    std::vector<Animator*> walk_animators_;  // late_update's copies of the lists
    std::vector<ParticleEffect*> walk_effects_;
};

}  // namespace pk
