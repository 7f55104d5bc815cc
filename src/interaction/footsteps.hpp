#pragma once
// Footsteps of whoever walks: a step sounds each `stride` of ground covered while the object moves over a
// floor. The step's source is chosen by the floor under the feet (the pattern of the floor's drawn surface:
// carpet and grass are soft, wood and tiles hard). With a `listener` set (the teacher's, heard by the player)
// the steps grow louder as she comes near: full within `near`, silent beyond `far`, so a player can hear
// her coming through the house; her steps are then heard from where she walks (panned to her side).

#include "platform/scene/component.hpp"

namespace pk {
class AudioSource;
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class footsteps : public pk::Component {
public:
    pk::AudioSource* hard = nullptr;  // steps on wood, tiles and stone
    pk::AudioSource* soft = nullptr;  // steps on carpet and grass (the hard one when unset)
    float stride = 0.75f;             // ground covered between two steps
    float volume = 0.5f;
    pk::SceneObject* listener = nullptr;
    float near = 2.5f;
    float far = 16.0f;

    void start() override;
    // Counts the ground covered since the last frame and sounds a step when a stride is full.
    void update() override;

    // How loud a walker at `distance` from its listener sounds, 0..1.
    float falloff(float distance) const;

    static void register_type(pk::ComponentRegistry& r);

private:
    bool on_soft_floor() const;

    float covered_ = 0;
    float still_ = 0;
    float last_x_ = 0, last_z_ = 0;
};
