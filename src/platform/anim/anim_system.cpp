#include "platform/anim/anim_system.hpp"

#include <algorithm>

#include "platform/anim/anim.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/engine.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

namespace {
template <class T>
void add_once(std::vector<T*>& list, T* p) {
    if (std::find(list.begin(), list.end(), p) == list.end())
        list.push_back(p);
}
}  // namespace

AnimSystem::AnimSystem(AnimClipLibrary library) : library_(std::move(library)) {}

void AnimSystem::scene_loaded(Scene& scene) {
    for (Animator* a : scene.all_of<Animator>())
        a->bind();
}

void AnimSystem::late_update(Scene& /*scene*/, double dt) {
    const auto step = static_cast<float>(dt);
    // Copies: an animation event may switch other animators or effects on or off while we walk. The
    // copies keep their room from frame to frame, so a frame allocates nothing.
    walk_animators_.assign(animators_.begin(), animators_.end());
    for (Animator* a : walk_animators_)
        if (a->active())
            a->advance(step);
    walk_effects_.assign(effects_.begin(), effects_.end());
    for (ParticleEffect* p : walk_effects_)
        if (p->active())
            p->advance(step);
}

void AnimSystem::add(Animator& a) {
    add_once(animators_, &a);
}
void AnimSystem::remove(Animator& a) {
    std::erase(animators_, &a);
}
void AnimSystem::add(ParticleEffect& p) {
    add_once(effects_, &p);
}
void AnimSystem::remove(ParticleEffect& p) {
    std::erase(effects_, &p);
}

void register_anim_components(ComponentRegistry& registry) {
    Animator::register_type(registry);
    ParticleEffect::register_type(registry);
}

void install_anim(Engine& engine) {
    engine.add_module(
        std::make_unique<AnimSystem>(AnimClipLibrary::load(engine.scenes().data_dir() / "anim")));
}

}  // namespace pk
