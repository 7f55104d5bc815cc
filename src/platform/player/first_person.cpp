/*
 * Turns each frame's input snapshot into a body yaw, a camera pitch and a walk for the motor. The
 * angles kept here are the master copy of the view: they are read from the scene once at the
 * start, and every later look change overwrites both rotations from them. A turn made directly on
 * the object is therefore lost at the next look change.
 */
#include "platform/player/first_person.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input/input_module.hpp"
#include "platform/physics/character_motor.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

void FirstPersonController::start() {
    yaw_ = object().rotation().euler_degrees().y;
    pitch_ = camera ? -camera->local_rotation().euler_degrees().x : 0.0f;
    apply_look();
}

void FirstPersonController::set_look(float yaw_deg, float pitch_deg) {
    // Folds yaw into -180 to 180, so 190 becomes -170 and long turning never lets the value grow.
    yaw_ = std::remainder(yaw_deg, 360.0f);
    pitch_ = std::clamp(pitch_deg, min_pitch, max_pitch);
    apply_look();
}

void FirstPersonController::apply_look() {
    object().set_rotation(Quat::euler({0, yaw_, 0}));
    // Pitch is about the camera's local X; looking up is a negative rotation about +X in this world.
    if (camera)
        camera->set_local_rotation(Quat::euler({-pitch_, 0, 0}));
}

void FirstPersonController::update() {
    auto* motor = object().get<CharacterMotor>();
    auto* input = scene().module<InputModule>();
    if (!controls_enabled || !input) {
        if (motor)
            motor->stop();
        return;
    }
    const InputSnapshot& s = input->snapshot();
    if (s.look_dx != 0 || s.look_dy != 0)
        set_look(yaw_ + s.look_dx, pitch_ + s.look_dy);
    if (!motor)
        return;
    // Pitch is left out, so looking up does not slow the walk. Yaw 0 walks along +Z; yaw 90 gives
    // forward (1, 0, 0) and right (0, 0, -1).
    float r = radians(yaw_);
    Vec3 forward{std::sin(r), 0, std::cos(r)};
    Vec3 right{std::cos(r), 0, -std::sin(r)};
    motor->walk(right * s.move_x + forward * s.move_y);
}

void FirstPersonController::on_disable() {
    if (auto* motor = object().get<CharacterMotor>())
        motor->stop();
}

void FirstPersonController::register_type(ComponentRegistry& r) {
    r.add<FirstPersonController>("FirstPersonController")
        .field("camera", &FirstPersonController::camera)
        .field("min_pitch", &FirstPersonController::min_pitch)
        .field("max_pitch", &FirstPersonController::max_pitch)
        .field("controls_enabled", &FirstPersonController::controls_enabled);
}

}  // namespace pk
