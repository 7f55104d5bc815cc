#pragma once
// The control schemes, turned into intents: a floating joystick on the left half of the screen and a look
// drag on the right half for phones, the keyboard (WASD/arrows, E or Space for the action, Escape to pause)
// and the mouse (drag with a button held, or relative motion) for desktops, and a game pad (left stick
// walks, right stick looks, A acts, Start pauses, B goes back, the D-pad moves through menus).

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/input/input_snapshot.hpp"

namespace pk {

// What the player chose for the controls (from the settings screen).
struct PlayerControls {
    float look_sensitivity = 1;  // multiplies every look drag and mouse motion
    bool invert_look = false;    // dragging up looks down
    float joystick_scale = 1;    // multiplies the joystick's radius
    float joystick_opacity = 1;  // multiplies how strongly the joystick is drawn
    bool left_handed = false;    // joystick on the right half, look area on the left
};

// Tunables of the on-screen controls. Distances are reference pixels of the 1920x1080 reference screen
// as it fits the window (ScreenFit), so the controls scale with the widgets.
struct ControlSettings {
    float joystick_radius = 150;
    float dead_zone = 0.08f;           // fraction of the radius where the stick gives nothing
    float touch_look_degrees = 0.2f;   // degrees per reference pixel of look drag
    float mouse_look_degrees = 0.15f;  // degrees per reference pixel of mouse motion
    float rest_x = 260, rest_y = 260;  // idle joystick centre, from the bottom-left corner
    float idle_alpha = 0.25f;          // opacity of the idle ring
    // Game pads. The dead zone is a fraction of a stick's travel, round its centre.
    float pad_dead_zone = 0.2f;
    float pad_look_degrees = 160;     // degrees per second of look with the right stick pushed all the way
    float nav_flick = 0.6f;           // a left stick tilt past this steps a menu's focus ...
    float nav_release = 0.35f;        // ... once, until it comes back inside this
    float nav_repeat_delay = 0.45f;   // a direction held steps again after this many seconds ...
    float nav_repeat_period = 0.15f;  // ... then every this many
    PlayerControls player;

    // The joystick's radius with the player's size applied, reference pixels.
    float radius() const { return joystick_radius * player.joystick_scale; }
};

// Where the joystick is drawn this frame, in window pixels.
struct JoystickView {
    bool visible = false;  // the on-screen controls are on
    bool held = false;     // a finger drives it; otherwise it rests, faint
    float centre_x = 0, centre_y = 0;
    float knob_x = 0, knob_y = 0;
    float radius = 0;
    float idle_alpha = 0.25f;
    float opacity = 1;  // multiplies the alpha of the ring and knob
};

class ControlModel {
public:
    // Says whether the user interface takes a pointer that goes down at (x, y), so no control grabs it.
    using PointerClaim = std::function<bool(float x, float y)>;

    // Adds this frame's intents to `s` (on top of any a provider set): joystick and look drag from touches
    // when `touch_controls` is on, keyboard, mouse and pads always. Move is clamped to length 1. `dt` is the
    // frame's real time in seconds: the right stick looks at a rate, and held directions repeat in menus.
    void apply(InputSnapshot& s, bool touch_controls, const PointerClaim& claim, double dt);
    // Forgets held fingers and buttons (a scene was unloaded, the controls went away).
    void release();
    // True while a mouse button held in the last applied frame turns the view (the right one anywhere, the
    // left one from the look half): the mouse is held in place meanwhile, so a turn never stops at the
    // screen's edge.
    bool mouse_looking() const { return mouse_looking_; }
    // The joystick as it should be drawn for the last applied frame.
    JoystickView joystick_view(bool touch_controls, float screen_w, float screen_h) const;

    // Tunables of the controls.
    ControlSettings& settings() { return settings_; }
    const ControlSettings& settings() const { return settings_; }

    // Stick vector for a drag of (dx, dy) reference pixels from the centre: zero inside the dead zone,
    // rising to length 1 at the (player-sized) radius, clamped beyond. +y of the result is up on screen.
    static void stick(float dx, float dy, const ControlSettings& cfg, float& out_x, float& out_y);
    // A pad stick's tilt (x, y of -1..1, +y down) with a round dead zone: zero inside `dead_zone`, rising to
    // length 1 at full tilt, clamped beyond. +y of the result is up (forward).
    static void pad_stick(float x, float y, float dead_zone, float& out_x, float& out_y);

private:
    // Steps a menu's focus from the D-pad and the left stick, with repeats while a direction is held.
    void navigate(InputSnapshot& s, double dt);

    struct Finger {
        int32_t id;
        float ax, ay;  // joystick centre, or the look finger's last position
        float x, y;    // current position
    };
    ControlSettings settings_;
    std::optional<Finger> joystick_, look_;
    bool mouse_look_ = false;
    bool mouse_looking_ = false;
    // Pads: the direction a menu step is held in (0 none, else 1 + index of up, down, left, right), for how
    // long, and when it repeats; whether the left stick is flicked; the pads counted last frame.
    int nav_held_ = 0;
    double nav_time_ = 0, nav_next_ = 0;
    bool stick_flicked_ = false;
    bool pad_in_use_ = false;
    int pads_seen_ = 0;
};

}  // namespace pk
