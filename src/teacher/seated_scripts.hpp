#pragma once
// Scripts of the seated teacher in the mode 3 final cut scenes. Each runs once, from the moment the
// reaction route shows her seated model.

#include "platform/scene/component.hpp"
#include "platform/scene/routine.hpp"

namespace pk {
class AudioSource;
class ComponentRegistry;
class ParticleEffect;
class SceneObject;
}  // namespace pk

// Mode 3 level 1: she has sat down on the pin. It has no fields of its own; it plays the pained reaction
// of her animator and the first sound on her object, if she has them.
class M3l1CharSit : public pk::Component {
public:
    // Begins PinHit.
    void start() override;
    // 1 s after she sits, "is_trap" (the pained jump) and her cry.
    pk::Routine PinHit();

    // Registers "M3l1CharSit".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 3 level 3: the sparkler in the birthday cake goes off.
class m3l3CharSit : public pk::Component {
public:
    pk::ParticleEffect* cakebomb = nullptr;
    pk::AudioSource* m_cakebomb = nullptr;

    // Schedules PlayParticle 7 s later.
    void start() override;
    // The cake explodes: the effect and its sound together.
    void PlayParticle();

    // Registers "m3l3CharSit".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 3 level 4: she takes the book, then the spider hidden on it, into her hands.
class m3l4CharSit : public pk::Component {
public:
    pk::SceneObject* bookinHand = nullptr;
    pk::SceneObject* BookOnTable = nullptr;
    pk::SceneObject* spiderinHand = nullptr;
    pk::SceneObject* spiderOnTable = nullptr;

    // Begins PickPaper.
    void start() override;
    // The book in her hand at 5.3 s, the spider at 6.3 s.
    pk::Routine PickPaper();

    // Registers "m3l4CharSit".
    static void register_type(pk::ComponentRegistry& r);
};
