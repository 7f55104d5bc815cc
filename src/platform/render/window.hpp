#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0 when that is all there is), the
// SDL event pump, and the few window events the game reacts to (focus, back/pause, resize, quit).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/error.hpp"
#include "platform/base/frame_hooks.hpp"

namespace pk {

// No display could be opened at all (no X server, no video device): the message gives SDL's reason.
class NoDisplayError : public EngineError {
public:
    using EngineError::EngineError;
};

struct WindowEvent {
    enum class Kind {
        focus_lost,
        focus_gained,
        back,     // the phone's back key
        pause,    // Escape on a desktop
        resized,  // width and height hold the new drawable size
        quit,     // the window was closed; the game has been asked to quit
    };
    Kind kind;
    int width = 0, height = 0;
};

struct WindowConfig {
    std::string title = "Prankster";
    int width = 1280, height = 720;
    bool vsync = true;
    bool force_gles = false;
};

struct PixelSize {
    int width = 0, height = 0;
};

// Keys a replay, the autopilot or a test can press through the platform's own event queue.
enum class WindowKey { back, escape, f11 };

class Window : public EngineModule {
public:
    struct Impl;

    // Opens the window and its GL context; throws NoDisplayError when there is no display, EngineError when
    // no GL context of either kind can be made.
    explicit Window(const WindowConfig& config);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Stage 1: polls SDL events, hands each to the listeners, and records this frame's window events.
    void input(Scene& scene) override;

    // Window events since the last input stage, oldest first.
    const std::vector<WindowEvent>& events() const;
    // Adds a function that receives every SDL event (as const SDL_Event*) in the input stage; returns its id.
    int add_event_listener(std::function<void(const void* sdl_event)> listener);
    // Removes the listener with that id.
    void remove_event_listener(int id);

    // Size of the GL drawable in pixels.
    PixelSize drawable_size() const;
    // Size of the window in screen coordinates (the units of UiDrawList; the same as pixels but on
    // high-density desktop screens).
    PixelSize window_size() const;
    // Resizes the window (screen coordinates).
    void set_size(int width, int height);
    // Whether the window fills the screen.
    bool fullscreen() const;
    // Switches between full screen (desktop resolution) and the window (F11 does this too).
    void set_fullscreen(bool on);
    // True when the context is OpenGL ES rather than desktop OpenGL.
    bool gles() const;
    // The "#version" line (and precision lines for ES) every shader of this context starts with.
    const std::string& shader_header() const;
    // GL_VERSION and GL_RENDERER of the context.
    const std::string& gl_description() const;
    // Looks up a GL function of the current context.
    void* gl_proc(const char* name) const;
    // Shows the frame just drawn.
    void swap();
    // True for SDL's offscreen driver (no display at all): its swap shows nothing and waits for nothing.
    bool offscreen() const;
    // Puts a key press and release into SDL's event queue, read at the next input stage.
    void post_key_press(WindowKey key);
    // Puts a window-close request into SDL's event queue.
    void post_close();

    // A handle that keeps the window and its GL context open while held (the renderer holds one, so its GL
    // objects can be released whichever module goes first).
    std::shared_ptr<void> keep_alive() const { return impl_; }

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace pk
