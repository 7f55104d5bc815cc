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

void ControlModel::apply(InputSnapshot& s, bool touch_controls, const PointerClaim& claim) {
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
        if (s.mouse_relative || mouse_look_ || s.mouse_right_held) {
            float k = settings_.mouse_look_degrees * player.look_sensitivity / scale;
            s.look_dx += s.mouse_dx * k;
            s.look_dy += s.mouse_dy * k * look_y_sign;
        }
    } else {
        mouse_look_ = false;
    }

    if (s.key_down(Key::e) || s.key_down(Key::space))
        s.action_pressed = true;
    if (s.key_down(Key::escape))
        s.pause_pressed = true;
}

void ControlModel::release() {
    joystick_.reset();
    look_.reset();
    mouse_look_ = false;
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
