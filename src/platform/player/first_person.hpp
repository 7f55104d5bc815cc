#pragma once
// The first-person player: move intent drives the character capsule, look intent turns the body (yaw)
// and the camera (pitch). The camera object is the one that later carries the item ray.

#include "platform/scene/component.hpp"

namespace pk {

class CharacterMotor;
class SceneObject;

class FirstPersonController : public Component {
public:
    SceneObject* camera = nullptr;  // pitched up and down; usually a child at eye height
    float min_pitch = -75.0f;       // degrees; negative looks down
    float max_pitch = 75.0f;
    bool controls_enabled = true;  // off: the player stands still and the view holds

    // Takes the starting yaw from the object and the pitch from the camera.
    void start() override;
    // Applies this frame's move and look intents.
    void update() override;
    // Stops the motor when the player is hidden or switched off.
    void on_disable() override;

    // Current body yaw and camera pitch in degrees.
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    // Turns body and camera to the given angles (cut-scene hand-overs, tests).
    void set_look(float yaw_deg, float pitch_deg);

    static void register_type(class ComponentRegistry& r);

private:
    void apply_look();
    float yaw_ = 0, pitch_ = 0;
};

}  // namespace pk
