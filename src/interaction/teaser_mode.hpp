#pragma once
// A small touch toy: the teacher stands in front of the camera and the player pokes her. A poke on her
// belly or her head plays a reaction, names the hit on screen and locks further pokes until it has played.

#include "platform/scene/component.hpp"

namespace pk {
class Camera;
class ComponentRegistry;
class SceneObject;
class Text;
}  // namespace pk

class TeaserMode : public pk::Component {
public:
    pk::Text* t_counterText = nullptr;  // the reaction's label
    pk::Text* t_hitname = nullptr;      // name of whatever the last poke hit
    pk::Camera* cam = nullptr;
    pk::SceneObject* character = nullptr;  // her model; its animator has "isBelly" and "isHeadHit"
    bool is_hit = false;                   // a reaction plays; pokes are ignored

    void start() override;
    // A sliding finger, then a mouse click, each poking through the camera while no reaction plays.
    void update() override;
    // End of the belly reaction.
    void BellayFalse();
    // End of the head reaction.
    void HeadFalse();

    // Registers "TeaserMode" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);

private:
    // Casts through screen point (x, y) in window pixels and reacts to what it meets.
    void poke(float x, float y, float screen_w, float screen_h);
};
