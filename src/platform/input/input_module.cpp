#include "platform/input/input_module.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>

#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

namespace {

uint32_t key_bit(Key k) {
    return 1u << static_cast<int>(k);
}

}  // namespace

InputModule::InputModule(int width, int height)
    : screen_w_(static_cast<float>(width)), screen_h_(static_cast<float>(height)) {
    snapshot_.screen_w = screen_w_;
    snapshot_.screen_h = screen_h_;
}

InputModule::~InputModule() = default;

void InputModule::set_screen_size(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    screen_w_ = static_cast<float>(width);
    screen_h_ = static_cast<float>(height);
}

void InputModule::set_provider(std::unique_ptr<InputProvider> p) {
    provider_ = std::move(p);
    queue_.clear();
    controls_.release();
}

void InputModule::set_relative_mouse(bool on) {
    relative_ = on;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void InputModule::record_to(const std::filesystem::path& file) {
    recorder_ = std::make_unique<InputRecorder>(file);
}

void InputModule::stop_recording() {
    if (recorder_)
        recorder_->finish();
    recorder_.reset();
}

void InputModule::queue_key(int scancode, bool down) {
    if (down)
        pressed_scancode_ = scancode;
    RawInputEvent r;
    r.key = keymap_.key_of(scancode);
    if (r.key == Key::count)
        return;
    r.kind = down ? RawInputEvent::Kind::key_down : RawInputEvent::Kind::key_up;
    queue_.push_back(r);
}

std::optional<int> InputModule::take_pressed_scancode() {
    return std::exchange(pressed_scancode_, std::nullopt);
}

void InputModule::handle_sdl_event(const void* sdl_event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdl_event);
    if ((e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ||
        e.type == SDL_APP_DIDENTERBACKGROUND)
        note_signal(WindowSignal::focus_lost);
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
        note_signal(WindowSignal::back);
    RawInputEvent r;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!e.key.repeat)
            queue_key(static_cast<int>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)
            return;
        r.kind =
            e.type == SDL_MOUSEBUTTONDOWN ? RawInputEvent::Kind::button_down : RawInputEvent::Kind::button_up;
        r.button = e.button.button == SDL_BUTTON_LEFT ? 1 : 3;
        r.x = static_cast<float>(e.button.x);
        r.y = static_cast<float>(e.button.y);
        r.from_touch = e.button.which == SDL_TOUCH_MOUSEID;
        break;
    case SDL_MOUSEMOTION:
        r.kind = RawInputEvent::Kind::mouse_motion;
        r.x = static_cast<float>(e.motion.x);
        r.y = static_cast<float>(e.motion.y);
        r.dx = static_cast<float>(e.motion.xrel);
        r.dy = static_cast<float>(e.motion.yrel);
        r.from_touch = e.motion.which == SDL_TOUCH_MOUSEID;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        r.kind = e.type == SDL_FINGERDOWN ? RawInputEvent::Kind::finger_down
                 : e.type == SDL_FINGERUP ? RawInputEvent::Kind::finger_up
                                          : RawInputEvent::Kind::finger_motion;
        r.id = static_cast<int64_t>(e.tfinger.fingerId);
        r.x = e.tfinger.x;
        r.y = e.tfinger.y;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            r.kind = RawInputEvent::Kind::resized;
            r.x = static_cast<float>(e.window.data1);
            r.y = static_cast<float>(e.window.data2);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            r.kind = RawInputEvent::Kind::focus_lost;
        } else {
            return;
        }
        break;
    default:
        return;
    }
    queue_.push_back(r);
}

bool InputModule::FrameChanges::note(int what, int64_t id) {
    auto k = std::make_pair(what, id);
    if (std::find(changed.begin(), changed.end(), k) != changed.end())
        return false;
    changed.push_back(k);
    return true;
}

void InputModule::read_events(InputSnapshot& s) {
    age_fingers();
    // Each key, button and finger changes at most once a frame, so a tap that goes down and up between two
    // frames is seen going down in one and up in the next; the rest of the queue waits for the next frame.
    FrameChanges changes;
    size_t used = 0;
    while (used < queue_.size() && apply(queue_[used], s, changes))
        ++used;
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));
    publish_held_state(s, changes);
}

void InputModule::age_fingers() {
    // Fingers lifted last frame are gone; the others stand still until an event moves them.
    std::erase_if(fingers_, [](const Finger& f) { return f.phase == TouchPhase::ended; });
    for (auto& f : fingers_)
        f.phase = TouchPhase::stationary;
}

InputModule::Finger* InputModule::find_finger(int64_t id) {
    for (auto& f : fingers_)
        if (f.id == id)
            return &f;
    return nullptr;
}

bool InputModule::apply(const RawInputEvent& e, InputSnapshot& s, FrameChanges& changes) {
    switch (e.kind) {
    case RawInputEvent::Kind::key_down:
    case RawInputEvent::Kind::key_up:
        return apply_key(e, s, changes);
    case RawInputEvent::Kind::button_down:
    case RawInputEvent::Kind::button_up:
        return apply_button(e, s, changes);
    case RawInputEvent::Kind::mouse_motion:
        mouse_x_ = e.x;
        mouse_y_ = e.y;
        s.mouse_dx += e.dx;
        s.mouse_dy += e.dy;
        changes.motion_from_touch = changes.motion_from_touch || e.from_touch;
        return true;
    case RawInputEvent::Kind::finger_down:
    case RawInputEvent::Kind::finger_motion:
    case RawInputEvent::Kind::finger_up:
        return apply_finger(e, changes);
    case RawInputEvent::Kind::resized:
        set_screen_size(static_cast<int>(e.x), static_cast<int>(e.y));
        s.screen_w = screen_w_;
        s.screen_h = screen_h_;
        return true;
    case RawInputEvent::Kind::focus_lost:
        apply_focus_lost(s);
        return true;
    }
    return true;
}

bool InputModule::apply_key(const RawInputEvent& e, InputSnapshot& s, FrameChanges& changes) {
    if (!changes.note(0, static_cast<int>(e.key)))
        return false;
    if (e.kind == RawInputEvent::Kind::key_down) {
        keys_held_ |= key_bit(e.key);
        s.keys_down |= key_bit(e.key);
    } else {
        keys_held_ &= ~key_bit(e.key);
    }
    return true;
}

bool InputModule::apply_button(const RawInputEvent& e, InputSnapshot& s, FrameChanges& changes) {
    if (!changes.note(1, e.button))
        return false;
    bool down = e.kind == RawInputEvent::Kind::button_down;
    mouse_x_ = e.x;
    mouse_y_ = e.y;
    if (e.button == 1) {
        if (down && !left_held_)
            s.mouse_down = true;
        if (!down && left_held_)
            s.mouse_up = true;
        left_held_ = down;
        left_from_touch_ = e.from_touch;
    } else {
        right_held_ = down;
    }
    return true;
}

bool InputModule::apply_finger(const RawInputEvent& e, FrameChanges& changes) {
    switch (e.kind) {
    case RawInputEvent::Kind::finger_down:
        if (!changes.note(2, e.id))
            return false;
        if (!find_finger(e.id))
            fingers_.push_back(
                {e.id, next_finger_id_++, TouchPhase::began, e.x * screen_w_, e.y * screen_h_});
        return true;
    case RawInputEvent::Kind::finger_motion:
        if (Finger* f = find_finger(e.id); f && f->phase != TouchPhase::ended) {
            f->x = e.x * screen_w_;
            f->y = e.y * screen_h_;
            if (f->phase == TouchPhase::stationary)
                f->phase = TouchPhase::moved;
        }
        return true;
    default:  // finger_up
        if (Finger* f = find_finger(e.id)) {
            if (!changes.note(2, e.id))
                return false;
            f->phase = TouchPhase::ended;
            f->x = e.x * screen_w_;
            f->y = e.y * screen_h_;
        }
        return true;
    }
}

void InputModule::apply_focus_lost(InputSnapshot& s) {
    // Nothing stays held while another window has the keyboard and mouse.
    keys_held_ = 0;
    if (left_held_)
        s.mouse_up = true;
    left_held_ = right_held_ = false;
    for (auto& f : fingers_)
        f.phase = TouchPhase::ended;
}

void InputModule::publish_held_state(InputSnapshot& s, const FrameChanges& changes) const {
    for (auto& f : fingers_)
        s.add_touch(f.short_id, f.phase, f.x, f.y);
    s.mouse_x = mouse_x_;
    s.mouse_y = mouse_y_;
    s.mouse_held = left_held_;
    s.mouse_right_held = right_held_;
    s.mouse_from_touch = left_from_touch_ || changes.motion_from_touch;
    s.mouse_relative = relative_;
    s.keys_held = keys_held_;
}

void InputModule::input(Scene& scene) {
    signals_ = std::exchange(pending_signals_, uint8_t{0});
    InputSnapshot s;
    s.screen_w = screen_w_;
    s.screen_h = screen_h_;
    if (provider_) {
        queue_.clear();
        provider_->fill(s, scene);
    } else {
        read_events(s);
    }
    if (recorder_)
        recorder_->write(s, scene.time().unscaled_delta());
    controls_.apply(s, touch_controls(), claim_);
    snapshot_ = s;
}

void InputModule::scene_unloading(Scene&) {
    controls_.release();
}

}  // namespace pk
