#pragma once
// The card that greets a new player when mode 1 level 1 hands over to him for the first time: how to walk,
// look and act (keys and touch), and what the next level will ask of him (she is at home there: watch her,
// hide, wait until she turns away). It comes with the play controls on the attempt whose start found the
// level's cut-scene key still 0, and goes when its button is pressed.

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class first_play_card : public pk::Component {
public:
    pk::SceneObject* card = nullptr;
    // The play controls: the card follows them in at the hand-over.
    pk::SceneObject* controls = nullptr;

    // Decides, before the hand-over writes the cut-scene key, whether this is the first play.
    void start() override;
    // Shows the card once the controls are shown on a first play.
    void update() override;
    // The card's button: the card goes for good.
    void close_card();

    // Registers "first_play_card" with its fields and its button's operation.
    static void register_type(pk::ComponentRegistry& r);

private:
    bool pending_ = false;
};
