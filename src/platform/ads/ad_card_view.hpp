#pragma once
// The simulated networks' face in a window: a full-screen video card with a countdown and a close control
// while a rewarded video plays, and the second network's banner where its position operation put it.
// It sits on an object that survives scene loads (the ad facade's), so the card covers every screen.

#include "platform/scene/component.hpp"

namespace pk {

class Text;
class ComponentRegistry;

class AdCardView : public Component {
public:
    SceneObject* card = nullptr;        // the full-screen panel, shown while a video plays
    Text* countdown = nullptr;          // "Reward in 4 s"
    SceneObject* test_badge = nullptr;  // shown when the network runs in test mode
    SceneObject* banner = nullptr;      // a widget placed at the banner's position while it is shown

    // Shows, hides and fills the card and the banner from the networks' state.
    void update() override;
    // The card's close control.
    void close();

    static void register_type(ComponentRegistry& r);
};

}  // namespace pk
