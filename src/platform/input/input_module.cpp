/*
 * Turns SDL events into one input snapshot per frame. Events arriving between frames are
 * translated to raw events and wait in a queue. Once a frame the queue updates the held state of
 * keys, mouse, fingers and pads, and that state is copied into a fresh snapshot. A provider, when
 * set, fills the snapshot instead and the live queue is dropped. The recorder sees the snapshot
 * before the control schemes add their intents, so a recording holds raw input and the schemes run
 * again on whatever a provider supplies.
 */
#include "platform/input/input_module.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

namespace {

// The key's index must stay below 32: shifting a 32-bit value further is undefined. Index 5 gives
// 1 << 5 = 32.
uint32_t key_bit(Key k) {
    return 1u << static_cast<int>(k);
}

uint32_t pad_bit(PadButton b) {
    return 1u << static_cast<int>(b);
}

// `count` stands for a button the game has no use for; handle_sdl_event() drops such events before
// they reach the queue.
PadButton pad_button_of(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::back;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::left_shoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::right_shoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::dpad_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::dpad_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::dpad_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::dpad_right;
    default:
        return PadButton::count;
    }
}

// Only the two sticks are mapped. Triggers come back as `count` and their motion is never queued.
PadAxis pad_axis_of(uint8_t sdl_axis) {
    switch (sdl_axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return PadAxis::left_x;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return PadAxis::left_y;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return PadAxis::right_x;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return PadAxis::right_y;
    default:
        return PadAxis::count;
    }
}

}  // namespace

InputModule::InputModule(int width, int height)
    : screen_w_(static_cast<float>(width)), screen_h_(static_cast<float>(height)) {
    // Whoever reads the snapshot before the first input() call still finds the starting screen
    // size in it.
    snapshot_.screen_w = screen_w_;
    snapshot_.screen_h = screen_h_;
}

// The controllers are closed while their SDL subsystem is still up, and the subsystem is quit only
// if open_game_pads() started it. SDL counts these starts, so one start is matched by one quit.
InputModule::~InputModule() {
    for (auto& [id, device] : devices_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(device));
    devices_.clear();
    if (pads_opened_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Repeated calls succeed without starting the subsystem again, which keeps the count even with the
// destructor's single quit. On failure `why` gets SDL's message and the flag stays false, so a
// later call tries again.
bool InputModule::open_game_pads(std::string& why) {
    if (pads_opened_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        why = SDL_GetError();
        return false;
    }
    // Pads already connected are reported added by the next pump, like those connected later.
    pads_opened_ = true;
    return true;
}

// A zero or negative size is ignored and the last good one kept, since finger positions are scaled
// by it. The current snapshot is not touched here.
void InputModule::set_screen_size(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    screen_w_ = static_cast<float>(width);
    screen_h_ = static_cast<float>(height);
}

void InputModule::set_provider(std::unique_ptr<InputProvider> p) {
    provider_ = std::move(p);
    // Events left from the previous source must not mix with the new one, nor may a finger or
    // button it was holding keep driving the controls.
    queue_.clear();
    controls_.release();
}

void InputModule::set_relative_mouse(bool on) {
    relative_ = on;
    // SDL is told only when its video part is running. The wish is remembered either way and goes
    // out in every live snapshot as `mouse_relative`.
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
    // Noted before the key map is consulted, so even a key bound to nothing can be picked up by
    // take_pressed_scancode(). A later press overwrites an earlier one that was not taken.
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
    // Reading clears it, so each noted press is handed out once.
    return std::exchange(pressed_scancode_, std::nullopt);
}

void InputModule::handle_sdl_event(const void* sdl_event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdl_event);
    // Signals bypass the queue: they are noted even when a provider is in charge and the queue
    // gets cleared. Losing the focus also queues an event below, which lets go of everything held.
    if ((e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ||
        e.type == SDL_APP_DIDENTERBACKGROUND)
        note_signal(WindowSignal::focus_lost);
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
        note_signal(WindowSignal::back);
    RawInputEvent r;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is the device index here; every later event names the pad by its instance id.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c)
            return;
        int64_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        bool known =
            std::any_of(devices_.begin(), devices_.end(), [&](const auto& d) { return d.first == id; });
        if (known) {
            SDL_GameControllerClose(c);  // the open above took a second reference
            return;
        }
        devices_.emplace_back(id, c);
        r.kind = RawInputEvent::Kind::pad_added;
        r.id = id;
        break;
    }
    // The SDL handle is closed at once, but the pad's buttons and sticks in `pads_` last until the
    // queued event is applied. A pad that was never opened here is ignored.
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = std::find_if(devices_.begin(), devices_.end(),
                               [&](const auto& d) { return d.first == e.cdevice.which; });
        if (it == devices_.end())
            return;
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        devices_.erase(it);
        r.kind = RawInputEvent::Kind::pad_removed;
        r.id = e.cdevice.which;
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        r.pad_button = pad_button_of(e.cbutton.button);
        if (r.pad_button == PadButton::count)
            return;
        r.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? RawInputEvent::Kind::pad_button_down
                                                    : RawInputEvent::Kind::pad_button_up;
        r.id = e.cbutton.which;
        break;
    case SDL_CONTROLLERAXISMOTION:
        r.pad_axis = pad_axis_of(e.caxis.axis);
        if (r.pad_axis == PadAxis::count)
            return;
        r.kind = RawInputEvent::Kind::pad_axis;
        r.id = e.caxis.which;
        // SDL's range is lopsided, -32768 to 32767, so full negative tilt divides to slightly
        // below -1 and is clamped. A value of 16384 gives about 0.5.
        r.x = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped, so holding a key yields a single press.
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
        // SDL also makes mouse events out of touches, marked with this device id. The flag travels
        // with the event so the snapshot can tell a finger from a real mouse.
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
        // Finger positions stay as fractions of the window here. apply_finger() scales them, so a
        // resize queued earlier already counts.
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

// Returns false if this thing has already changed in the frame. `what` keeps the id ranges apart:
// 0 keys, 1 mouse buttons, 2 fingers, 3 pad buttons; without it key 1 and mouse button 1 would
// collide.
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
    // Stops at the first event refused and leaves it at the front, so order is kept. With E down,
    // E up, mouse motion queued, this frame applies only E down; the motion waits behind E up for
    // the next.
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

// False means the event was not applied and must be offered again next frame, so a handler has to
// refuse before it changes any state. Events that are merely irrelevant return true, or they would
// block the queue for good.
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
        // Motion is summed while the position is simply replaced: events of 3 and 4 pixels add 7
        // to `mouse_dx`.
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
    case RawInputEvent::Kind::pad_added:
    case RawInputEvent::Kind::pad_removed:
    case RawInputEvent::Kind::pad_button_down:
    case RawInputEvent::Kind::pad_button_up:
    case RawInputEvent::Kind::pad_axis:
        return apply_pad(e, s, changes);
    }
    return true;
}

bool InputModule::apply_pad(const RawInputEvent& e, InputSnapshot& s, FrameChanges& changes) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == e.id; });
    switch (e.kind) {
    case RawInputEvent::Kind::pad_added:
        // A pad reported twice keeps its one entry and its current state.
        if (it == pads_.end())
            pads_.push_back({e.id});
        return true;
    case RawInputEvent::Kind::pad_removed:
        // What the pad held goes with it: no stick stays tilted, no button stays down.
        if (it != pads_.end()) {
            pads_.erase(it);
            s.pad_lost = true;
        }
        return true;
    case RawInputEvent::Kind::pad_axis:
        if (it != pads_.end() && e.pad_axis != PadAxis::count)
            it->axes[static_cast<size_t>(e.pad_axis)] = std::clamp(e.x, -1.0f, 1.0f);
        return true;
    default: {  // a button
        if (it == pads_.end() || e.pad_button == PadButton::count)
            return true;
        // Pad id and button share one number, which stays unique while button indexes are below
        // 32: button 5 is 37 on pad 1 and 69 on pad 2.
        if (!changes.note(3, e.id * 32 + static_cast<int>(e.pad_button)))
            return false;
        const uint32_t bit = pad_bit(e.pad_button);
        if (e.kind == RawInputEvent::Kind::pad_button_down) {
            // The press is reported only if this pad did not already hold the button. Another pad
            // holding the same one does not hide it.
            if (!(it->held & bit))
                s.pad_down |= bit;
            it->held |= bit;
        } else {
            it->held &= ~bit;
        }
        return true;
    }
    }
}

bool InputModule::apply_key(const RawInputEvent& e, InputSnapshot& s, FrameChanges& changes) {
    if (!changes.note(0, static_cast<int>(e.key)))
        return false;
    if (e.kind == RawInputEvent::Kind::key_down) {
        // `keys_held_` lasts across frames until the key goes up, while `keys_down` lives in this
        // frame's snapshot only.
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
        // Press and release are reported only on a real change. After a focus loss has cleared
        // `left_held_`, a late button-up gives no second `mouse_up`.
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
        // The device's finger id is swapped for a short running number, so a device id used again
        // gets a new one. At 1920x1080, a touch at (0.25, 0.5) lands on pixel (480, 540).
        if (!find_finger(e.id))
            fingers_.push_back(
                {e.id, next_finger_id_++, TouchPhase::began, e.x * screen_w_, e.y * screen_h_});
        return true;
    case RawInputEvent::Kind::finger_motion:
        if (Finger* f = find_finger(e.id); f && f->phase != TouchPhase::ended) {
            f->x = e.x * screen_w_;
            f->y = e.y * screen_h_;
            // A finger that began this frame stays `began` even if it moves at once; otherwise its
            // start would never be seen.
            if (f->phase == TouchPhase::stationary)
                f->phase = TouchPhase::moved;
        }
        return true;
    default:  // finger_up
        // The lift of an unknown finger is swallowed. A known one keeps its entry as `ended` so
        // this frame's snapshot shows it; age_fingers() removes it next frame.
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
    // A drag under way gets its release, so whatever follows the button sees it end.
    if (left_held_)
        s.mouse_up = true;
    left_held_ = right_held_ = false;
    for (auto& f : fingers_)
        f.phase = TouchPhase::ended;
    // The platform stops reporting pads to a window without the focus; what they held is not trusted.
    for (auto& p : pads_) {
        p.held = 0;
        p.axes = {};
    }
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
    s.pad_count = static_cast<int>(pads_.size());
    s.pad_held = 0;
    // All pads act as one: held buttons are merged, and each axis takes the strongest tilt. Left
    // sticks at 0.3 and -0.7 give -0.7, not their sum.
    for (const Pad& p : pads_) {
        s.pad_held |= p.held;
        for (size_t a = 0; a < p.axes.size(); ++a)
            if (std::abs(p.axes[a]) > std::abs(s.pad_axes[a]))
                s.pad_axes[a] = p.axes[a];
    }
}

void InputModule::input(Scene& scene) {
    // Signals noted since the last frame become current for this frame only.
    signals_ = std::exchange(pending_signals_, uint8_t{0});
    InputSnapshot s;
    s.screen_w = screen_w_;
    s.screen_h = screen_h_;
    if (provider_) {
        // Live events are thrown away while a provider plays, so they cannot pile up and burst out
        // later.
        queue_.clear();
        provider_->fill(s, scene);
    } else {
        read_events(s);
    }
    if (recorder_)
        recorder_->write(s, scene.time().unscaled_delta());
    // Must come after the recorder, or replayed frames would carry the intents twice. The mouse
    // grab follows because it depends on what the controls have just decided.
    controls_.apply(s, touch_controls(), claim_, scene.time().unscaled_delta());
    grab_mouse(controls_.mouse_looking());
    snapshot_ = s;
}

void InputModule::grab_mouse(bool on) {
    // SDL is called only on a change, not every frame of a drag. With `relative_` on, the mode is
    // left to set_relative_mouse(), so the end of a drag does not switch it off.
    if (on == grabbed_)
        return;
    grabbed_ = on;
    // A browser would ask for a pointer lock on every drag; there the look is a touch drag anyway.
#ifndef __EMSCRIPTEN__
    if (!relative_ && !provider_ && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
#endif
}

void InputModule::scene_unloading(Scene&) {
    // A finger or button still down must not steer the next scene, and the mouse is freed now
    // rather than at the next input().
    controls_.release();
    grab_mouse(false);
}

}  // namespace pk
