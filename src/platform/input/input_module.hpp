#pragma once
// The run's input: at the start of every frame it turns the window's queued events (or a provider's
// input, in headless runs, tests, the autopilot and replays) into one InputSnapshot, adds the control
// intents, and can record every frame to a file.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/frame_hooks.hpp"
#include "platform/input/controls.hpp"
#include "platform/input/input_provider.hpp"
#include "platform/input/input_snapshot.hpp"
#include "platform/input/keymap.hpp"

namespace pk {

// A window event reduced to what input needs; the SDL event handler makes these, tests may queue them.
struct RawInputEvent {
    enum class Kind : uint8_t {
        key_down,
        key_up,
        button_down,  // button: 1 left, 3 right
        button_up,
        mouse_motion,
        finger_down,  // x, y normalised 0..1
        finger_motion,
        finger_up,
        resized,  // x, y: new size in pixels
        focus_lost,
        pad_added,  // id: the pad
        pad_removed,
        pad_button_down,  // id, pad_button
        pad_button_up,
        pad_axis,  // id, pad_axis, x: the tilt -1..1
    };
    Kind kind = Kind::mouse_motion;
    Key key = Key::count;
    int button = 0;
    PadButton pad_button = PadButton::count;
    PadAxis pad_axis = PadAxis::count;
    int64_t id = 0;  // finger or pad
    float x = 0, y = 0, dx = 0, dy = 0;
    bool from_touch = false;  // a mouse event the platform made up from a touch
};

// What the window reports about the game itself rather than the player's hands: it lost the focus (or the
// app went to the background), or the phone's back key went down. A UI shortcut may press its button on one.
enum class WindowSignal : uint8_t { focus_lost, back };

class InputModule : public EngineModule {
public:
    // An input module for a screen of `width` x `height` pixels, reading window events until a provider is
    // set.
    InputModule(int width = 1920, int height = 1080);
    ~InputModule() override;

    // This frame's input.
    const InputSnapshot& snapshot() const { return snapshot_; }

    // Takes one SDL_Event (passed as a pointer to keep SDL out of this header); wired to the window's pump.
    // Game controllers are opened when they are reported added and closed when removed.
    void handle_sdl_event(const void* sdl_event);
    // Starts the platform's game controller support, so pads connected now and later report themselves
    // through the window's events. False (with the reason in `why`) when the platform has none.
    bool open_game_pads(std::string& why);
    // Queues an event as if the window had reported it.
    void queue_event(const RawInputEvent& e) { queue_.push_back(e); }
    // Notes a window signal for the next input stage (the SDL handler does; tests may).
    void note_signal(WindowSignal s) { pending_signals_ |= signal_bit(s); }
    // True when `s` was signalled since the previous input stage. Unlike the events, signals are never
    // held back a frame, and they arrive whether or not a provider feeds the snapshot.
    bool signalled(WindowSignal s) const { return (signals_ & signal_bit(s)) != 0; }
    // Queues a key going down or up by its scancode, as the keymap reads it.
    void queue_key(int scancode, bool down);
    // The scancode of the last key that went down since the last call, whatever it is bound to (the
    // settings screen waits on it to rebind a key).
    std::optional<int> take_pressed_scancode();
    // Which key does what.
    Keymap& keymap() { return keymap_; }

    // Reads input from `p` instead of the window from now on (null: back to the window).
    void set_provider(std::unique_ptr<InputProvider> p);
    // The provider in use, or null when reading the window.
    InputProvider* provider() const { return provider_.get(); }

    // Size of the screen positions refer to.
    void set_screen_size(int width, int height);
    // The screen size as set.
    float screen_width() const { return screen_w_; }
    float screen_height() const { return screen_h_; }

    // Turns the on-screen joystick and look area on or off. They are on while any request holds them:
    // `set_touch_controls_always`, or a shown TouchControls component.
    void set_touch_controls_always(bool on) { touch_always_ = on; }
    // Adds (+1) or drops (-1) a request for the on-screen controls.
    void hold_touch_controls(int delta) { touch_holds_ += delta; }
    // True while the on-screen controls are on.
    bool touch_controls() const { return touch_always_ || touch_holds_ > 0; }
    // True while a shown TouchControls says the player is walking (the play screen), not in a menu.
    bool walking() const { return touch_holds_ > 0; }
    // Tunables of the joystick and look area.
    ControlSettings& control_settings() { return controls_.settings(); }
    // The joystick as it should be drawn this frame.
    JoystickView joystick_view() const {
        return controls_.joystick_view(touch_controls(), snapshot_.screen_w, snapshot_.screen_h);
    }

    // Lets the user interface take pointers that go down on its widgets, so no control grabs them.
    void set_pointer_claim(ControlModel::PointerClaim claim) { claim_ = std::move(claim); }
    // Captures the mouse so only its motion counts (desktop look); a no-op without a window.
    void set_relative_mouse(bool on);
    // True while the mouse is held in place for a look drag (see ControlModel::mouse_looking).
    bool mouse_grabbed() const { return grabbed_; }

    // Records every frame's raw input to `file` from the next frame on (throws EngineError if it cannot).
    void record_to(const std::filesystem::path& file);
    // Closes the recording, writing its closing line.
    void stop_recording();

    // Stage 1: builds the snapshot.
    void input(Scene& scene) override;
    // Held fingers and buttons do not carry over into another scene's controls.
    void scene_unloading(Scene& scene) override;

private:
    // Holds the mouse in place (relative mode) while a look drag turns the view, and lets it go after.
    void grab_mouse(bool on);
    static constexpr uint8_t signal_bit(WindowSignal s) {
        return static_cast<uint8_t>(1u << static_cast<int>(s));
    }
    // What the events of one frame changed: each key, button and finger changes at most once a frame.
    struct FrameChanges {
        std::vector<std::pair<int, int64_t>> changed;  // (0 key, 1 button, 2 finger; which)
        bool motion_from_touch = false;
        // Notes a change of `what` `id`; false when it already changed this frame.
        bool note(int what, int64_t id);
    };
    struct Finger;

    // Builds the snapshot from the queued window events.
    void read_events(InputSnapshot& s);
    // The steps of read_events, in order.
    void age_fingers();
    // Applies one queued event; false when it must wait for the next frame.
    bool apply(const RawInputEvent& e, InputSnapshot& s, FrameChanges& changes);
    bool apply_key(const RawInputEvent& e, InputSnapshot& s, FrameChanges& changes);
    bool apply_button(const RawInputEvent& e, InputSnapshot& s, FrameChanges& changes);
    bool apply_finger(const RawInputEvent& e, FrameChanges& changes);
    bool apply_pad(const RawInputEvent& e, InputSnapshot& s, FrameChanges& changes);
    void apply_focus_lost(InputSnapshot& s);
    void publish_held_state(InputSnapshot& s, const FrameChanges& changes) const;
    Finger* find_finger(int64_t id);

    float screen_w_, screen_h_;
    InputSnapshot snapshot_;
    std::unique_ptr<InputProvider> provider_;
    std::unique_ptr<InputRecorder> recorder_;
    ControlModel controls_;
    Keymap keymap_;
    std::optional<int> pressed_scancode_;
    ControlModel::PointerClaim claim_;
    bool touch_always_ = false;
    int touch_holds_ = 0;
    bool relative_ = false;
    bool grabbed_ = false;  // held in place for a look drag

    // Window state carried between frames.
    std::vector<RawInputEvent> queue_;
    uint8_t pending_signals_ = 0, signals_ = 0;
    uint32_t keys_held_ = 0;
    float mouse_x_ = 0, mouse_y_ = 0;
    bool left_held_ = false, right_held_ = false, left_from_touch_ = false;
    struct Finger {
        int64_t id;
        int32_t short_id;
        TouchPhase phase;
        float x, y;
    };
    std::vector<Finger> fingers_;
    int32_t next_finger_id_ = 1;
    struct Pad {
        int64_t id;
        uint32_t held = 0;
        std::array<float, static_cast<size_t>(PadAxis::count)> axes{};
    };
    std::vector<Pad> pads_;
    // The platform's open controllers (SDL_GameController*), by pad id; closed with the module.
    std::vector<std::pair<int64_t, void*>> devices_;
    bool pads_opened_ = false;
};

}  // namespace pk
