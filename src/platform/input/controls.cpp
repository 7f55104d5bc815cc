#include "platform/input/controls.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/screen_fit.hpp"

namespace pk {

namespace {

const TouchPoint* find_touch(const InputSnapshot& s, int32_t id) {
    for (int i = 0; i < s.touch_count; ++i)
        if (s.touches[i].id == id)
            return &s.touches[i];
    return nullptr;
}

float axis(const InputSnapshot& s, Key plus_a, Key plus_b, Key minus_a, Key minus_b) {
    float v = 0;
    if (s.key_held(plus_a) || s.key_held(plus_b))
        v += 1;
    if (s.key_held(minus_a) || s.key_held(minus_b))
        v -= 1;
    return v;
}

}  // namespace

void ControlModel::stick(float dx, float dy, const ControlSettings& cfg, float& out_x, float& out_y) {
    out_x = out_y = 0;
    float radius = std::max(cfg.radius(), 1.0f);
    float len = std::sqrt(dx * dx + dy * dy);
    float t = len / radius;
    float dz = std::clamp(cfg.dead_zone, 0.0f, 0.95f);
    if (t <= dz || len <= 0)
        return;
    float m = std::min(1.0f, (t - dz) / (1 - dz));
    out_x = dx / len * m;
    out_y = -dy / len * m;
}

void ControlModel::pad_stick(float x, float y, float dead_zone, float& out_x, float& out_y) {
    out_x = out_y = 0;
    float len = std::sqrt(x * x + y * y);
    float dz = std::clamp(dead_zone, 0.0f, 0.95f);
    if (len <= dz)
        return;
    float m = std::min(1.0f, (len - dz) / (1 - dz));
    out_x = x / len * m;
    out_y = -y / len * m;
}

void ControlModel::navigate(InputSnapshot& s, double dt) {
    constexpr PadButton k_dirs[] = {PadButton::dpad_up, PadButton::dpad_down, PadButton::dpad_left,
                                    PadButton::dpad_right};
    int dir = 0;
    bool fresh = false;
    for (int i = 0; i < 4; ++i)
        if (s.pad_button_down(k_dirs[i])) {
            dir = i + 1;
            fresh = true;
        }
    for (int i = 0; i < 4 && dir == 0; ++i)
        if (s.pad_button_held(k_dirs[i]))
            dir = i + 1;
    // The left stick steps once per flick: out past nav_flick, back inside nav_release before the next.
    const float lx = s.pad_axis(PadAxis::left_x), ly = s.pad_axis(PadAxis::left_y);
    const float tilt = std::max(std::abs(lx), std::abs(ly));
    if (stick_flicked_ && tilt < settings_.nav_release)
        stick_flicked_ = false;
    if (dir == 0 && (tilt >= settings_.nav_flick || stick_flicked_)) {
        // Flicked out, or still held out since the flick: a held direction, stepping again on its repeats.
        fresh = !stick_flicked_;
        stick_flicked_ = true;
        dir = std::abs(ly) >= std::abs(lx) ? (ly < 0 ? 1 : 2) : (lx < 0 ? 3 : 4);
    }
    bool step = false;
    if (dir != 0 && (fresh || dir != nav_held_)) {
        step = true;
        nav_time_ = 0;
        nav_next_ = settings_.nav_repeat_delay;
    } else if (dir != 0) {
        nav_time_ += dt;
        if (nav_time_ >= nav_next_) {
            step = true;
            nav_next_ += std::max(0.02f, settings_.nav_repeat_period);
        }
    }
    nav_held_ = dir;
    s.nav_held = dir != 0;
    if (!step)
        return;
    s.nav_x = dir == 3 ? -1 : dir == 4 ? 1 : 0;
    s.nav_y = dir == 1 ? -1 : dir == 2 ? 1 : 0;
}

void ControlModel::apply(InputSnapshot& s, bool touch_controls, const PointerClaim& claim, double dt) {
    const float scale = fit_screen(s.screen_w, s.screen_h).scale;
    const float half = s.screen_w * 0.5f;
    const PlayerControls& player = settings_.player;
    // The joystick's half of the screen and the look half; left-handed play swaps them.
    auto on_stick_side = [&](float x) { return player.left_handed ? x >= half : x < half; };
    auto claimed = [&](float x, float y) { return claim && claim(x, y); };
    const float look_y_sign = player.invert_look ? 1.0f : -1.0f;

    float move_x = s.move_x, move_y = s.move_y;

    if (touch_controls) {
        for (int i = 0; i < s.touch_count; ++i) {
            const TouchPoint& t = s.touches[i];
            if (t.phase != TouchPhase::began || claimed(t.x, t.y))
                continue;
            if (on_stick_side(t.x) && !joystick_)
                joystick_ = Finger{t.id, t.x, t.y, t.x, t.y};
            else if (!on_stick_side(t.x) && !look_)
                look_ = Finger{t.id, t.x, t.y, t.x, t.y};
        }
        if (joystick_) {
            const TouchPoint* t = find_touch(s, joystick_->id);
            if (!t || t->phase == TouchPhase::ended) {
                joystick_.reset();
            } else {
                joystick_->x = t->x;
                joystick_->y = t->y;
                float sx, sy;
                stick((t->x - joystick_->ax) / scale, (t->y - joystick_->ay) / scale, settings_, sx, sy);
                move_x += sx;
                move_y += sy;
            }
        }
        if (look_) {
            const TouchPoint* t = find_touch(s, look_->id);
            if (!t) {
                look_.reset();
            } else {
                float k = settings_.touch_look_degrees * player.look_sensitivity / scale;
                s.look_dx += (t->x - look_->ax) * k;
                s.look_dy += (t->y - look_->ay) * k * look_y_sign;
                look_->ax = t->x;
                look_->ay = t->y;
                if (t->phase == TouchPhase::ended)
                    look_.reset();
            }
        }
    } else {
        joystick_.reset();
        look_.reset();
    }

    // The pads: the left stick walks, the right stick looks at a rate (the square of its tilt, for fine aim).
    const float pad_dz = settings_.pad_dead_zone;
    float pad_x, pad_y;
    pad_stick(s.pad_axis(PadAxis::left_x), s.pad_axis(PadAxis::left_y), pad_dz, pad_x, pad_y);
    move_x += pad_x;
    move_y += pad_y;
    bool sticks_used = pad_x != 0 || pad_y != 0;
    pad_stick(s.pad_axis(PadAxis::right_x), s.pad_axis(PadAxis::right_y), pad_dz, pad_x, pad_y);
    if (pad_x != 0 || pad_y != 0) {
        sticks_used = true;
        const float tilt = std::sqrt(pad_x * pad_x + pad_y * pad_y);
        const float k = settings_.pad_look_degrees * player.look_sensitivity * tilt * static_cast<float>(dt);
        s.look_dx += pad_x * k;
        s.look_dy += pad_y * k * (player.invert_look ? -1.0f : 1.0f);
    }

    move_x += axis(s, Key::d, Key::right, Key::a, Key::left);
    move_y += axis(s, Key::w, Key::up, Key::s, Key::down);
    float len = std::sqrt(move_x * move_x + move_y * move_y);
    if (len > 1) {
        move_x /= len;
        move_y /= len;
    }
    s.move_x = move_x;
    s.move_y = move_y;

    if (!s.mouse_from_touch) {
        // A left-button drag looks only when it starts on the look half and off any widget; the right
        // button looks wherever it is held, as on desktops.
        if (s.mouse_down)
            mouse_look_ = !on_stick_side(s.mouse_x) && !claimed(s.mouse_x, s.mouse_y);
        if (!s.mouse_held)
            mouse_look_ = false;
        mouse_looking_ = mouse_look_ || s.mouse_right_held;
        if (s.mouse_relative || mouse_look_ || s.mouse_right_held) {
            float k = settings_.mouse_look_degrees * player.look_sensitivity / scale;
            s.look_dx += s.mouse_dx * k;
            s.look_dy += s.mouse_dy * k * look_y_sign;
        }
    } else {
        mouse_look_ = false;
        mouse_looking_ = false;
    }

    if (s.key_down(Key::e) || s.key_down(Key::space) || s.pad_button_down(PadButton::a))
        s.action_pressed = true;
    if (s.key_down(Key::escape) || s.pad_button_down(PadButton::start))
        s.pause_pressed = true;
    if (s.key_down(Key::escape) || s.pad_button_down(PadButton::b))
        s.back_pressed = true;
    s.confirm_pressed = s.pad_button_down(PadButton::a);
    navigate(s, dt);

    // The focus of menus shows while the pad is the last thing used: a mouse or a finger hides it.
    bool pointer_used =
        s.mouse_down || (!s.mouse_relative && !s.mouse_from_touch && (s.mouse_dx != 0 || s.mouse_dy != 0));
    for (int i = 0; i < s.touch_count; ++i)
        pointer_used = pointer_used || s.touches[i].phase == TouchPhase::began;
    if (pointer_used)
        pad_in_use_ = false;
    if (s.pad_down != 0 || sticks_used)
        pad_in_use_ = true;
    s.pad_in_use = pad_in_use_;
    s.pad_lost = s.pad_lost || s.pad_count < pads_seen_;
    pads_seen_ = s.pad_count;
}

void ControlModel::release() {
    joystick_.reset();
    look_.reset();
    mouse_look_ = false;
    mouse_looking_ = false;
}

JoystickView ControlModel::joystick_view(bool touch_controls, float screen_w, float screen_h) const {
    JoystickView v;
    v.visible = touch_controls;
    const ScreenFit fit = fit_screen(screen_w, screen_h);
    const float scale = fit.scale;
    v.radius = settings_.radius() * scale;
    v.idle_alpha = settings_.idle_alpha;
    v.opacity = std::clamp(settings_.player.joystick_opacity, 0.0f, 1.0f);
    if (joystick_) {
        v.held = true;
        v.centre_x = joystick_->ax;
        v.centre_y = joystick_->ay;
        float dx = joystick_->x - joystick_->ax, dy = joystick_->y - joystick_->ay;
        float len = std::sqrt(dx * dx + dy * dy);
        if (len > v.radius && len > 0) {
            dx *= v.radius / len;
            dy *= v.radius / len;
        }
        v.knob_x = v.centre_x + dx;
        v.knob_y = v.centre_y + dy;
    } else {
        // At rest in the safe area's lower corner on the joystick's side, far enough in for a large ring.
        const float margin = settings_.radius() + 20;
        float in_x = std::max(settings_.rest_x, margin) * scale;
        float in_y = std::max(settings_.rest_y, margin) * scale;
        v.centre_x = v.knob_x =
            settings_.player.left_handed ? fit.safe_x + fit.safe_w - in_x : fit.safe_x + in_x;
        v.centre_y = v.knob_y = fit.safe_y + fit.safe_h - in_y;
    }
    return v;
}

}  // namespace pk
