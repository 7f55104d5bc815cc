/*
 * Opens an SDL window with a current OpenGL context and turns SDL's event queue into a short list
 * of events for each frame. Construction starts the video subsystem, tries a 3.3 core context,
 * falls back to ES 3.0, and derives the shader header from whichever worked. From then on input()
 * empties the list, hands each SDL event to the listeners, and records those it translates. The
 * SDL objects live in a shared Impl, so a handle from keep_alive() can outlast the Window. Posted
 * keys and close requests go through SDL's queue and so take the same path as real ones.
 */
#include "platform/render/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <string_view>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define PK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(PK_ADDRESS_SANITIZER) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/app/app_services.hpp"
#include "platform/base/error.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

namespace {

#if defined(PK_ADDRESS_SANITIZER) && defined(__linux__)
// The leak checker symbolises its report at exit, after the GL driver has been unloaded, so the driver's own
// small leaks show as frames of no module and cannot be told from ours. Pinning every library loaded by now
// (the driver and its compiler among them) keeps their names in the report, where a suppression file can
// name them. Sanitizer builds only.
void pin_loaded_libraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // Entries without a name, such as the main program, give dlopen nothing to look up.
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            // Zero continues the walk; any other value would end it at this library.
            return 0;
        },
        &names);
    // RTLD_NOLOAD finds only what is already loaded, and RTLD_NODELETE then keeps it mapped until
    // the process ends, whoever closes it.
    for (auto& n : names)
        dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void pin_loaded_libraries() {}
#endif

}  // namespace

// Owns the SDL objects. Each member starts out empty, so when the Window constructor throws
// halfway, the destructor releases just what was opened by then.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool video_up = false;
    bool gles = false;
    // Set by the first quit or close event and never reset. Closing the last window makes SDL send
    // both kinds, and this keeps the app from being asked twice.
    bool quit_sent = false;
    std::string header;
    std::string description;
    std::vector<WindowEvent> events;
    std::vector<std::pair<int, std::function<void(const void*)>>> listeners;
    // Ids count upwards and are not reused after a removal, so a stale id cannot remove a newer
    // listener.
    int next_listener = 1;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // Releases in reverse order of creation: the context needs its window, and the window needs
    // the video subsystem.
    ~Impl() {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        // SDL counts subsystem starts, so this must match one successful SDL_InitSubSystem and is
        // skipped when that call failed.
        if (video_up)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Creates the window and a context of one kind; leaves nothing behind when that fails.
    bool open(const WindowConfig& cfg, bool es, std::string& why) {
        // Attributes are global to SDL and outlive a failed attempt. Without the reset, the core
        // attempt's forward-compatible flag would carry over into the ES attempt.
        SDL_GL_ResetAttributes();
        // These must be set before the window is created, because SDL chooses the window's pixel
        // format from them.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        if (es) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        } else {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            // Needed by macOS for a core context, harmless elsewhere.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        }
        // The longer side becomes the width, so a configured 720 x 1280 opens as 1280 x 720, in
        // line with the landscape orientation hint.
        int w = std::max(cfg.width, cfg.height), h = std::min(cfg.width, cfg.height);
        window = SDL_CreateWindow(
            cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
        if (!window) {
            why = SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
            // The message is copied before the cleanup, since later SDL calls may replace it.
            why = SDL_GetError();
            if (context)
                SDL_GL_DeleteContext(context);
            context = nullptr;
            SDL_DestroyWindow(window);
            // Both pointers are null again, so the next attempt starts clean and the destructor
            // does not release anything twice.
            window = nullptr;
            return false;
        }
        gles = es;
        return true;
    }

    void push(WindowEvent::Kind kind, int w = 0, int h = 0) { events.push_back({kind, w, h}); }
};

Window::Window(const WindowConfig& config) : impl_(std::make_shared<Impl>()) {
#if defined(__GLIBC__)
    // Software GL allocates and frees large blocks every frame; without this glibc gives the memory back
    // to the kernel each time, which made llvmpipe frames 2-3 times slower.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    // Set before any window exists, so that the window is created with the landscape restriction
    // in place.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw NoDisplayError(std::string("cannot open a window: SDL video: ") + SDL_GetError() +
                             " (no display? run under xvfb-run, or use --headless)");
    impl_->video_up = true;

    // Each attempt keeps its own reason, so a double failure reports both; with force_gles only
    // the ES reason is listed.
    std::string core_why, es_why;
    bool ok = false;
    if (!config.force_gles)
        ok = impl_->open(config, false, core_why);
    if (!ok)
        ok = impl_->open(config, true, es_why);
    if (!ok) {
        std::string msg = "cannot open a window with an OpenGL context: ";
        if (!config.force_gles)
            msg += "OpenGL 3.3 core: " + core_why + "; ";
        msg += "OpenGL ES 3.0: " + es_why;
        throw EngineError(msg);
    }
    // Done only now because creating the context is what loads the GL driver.
    pin_loaded_libraries();
    // Not every driver can pace swaps (Xvfb cannot); the frame loop then paces itself.
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);

    // GLSL wants the version line first. ES fragment shaders have no default precision for floats
    // or shadow samplers, hence the extra lines there.
    impl_->header = impl_->gles ? "#version 300 es\n"
                                  "precision highp float;\n"
                                  "precision highp int;\n"
                                  "precision highp sampler2DShadow;\n"
                                : "#version 330 core\n";
    using GetString = const unsigned char* (*)(unsigned int);
    // GL functions are looked up at run time, which requires the context made current by open().
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string) {
        constexpr unsigned int k_version = 0x1F02, k_renderer = 0x1F01;  // GL_VERSION, GL_RENDERER
        auto text = [&](unsigned int e) {
            const unsigned char* s = get_string(e);
            // glGetString returns null on an error, and a std::string must not be built from null.
            return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
        };
        const char* driver = SDL_GetCurrentVideoDriver();
        impl_->description = text(k_version) + " / " + text(k_renderer) + " / SDL " + (driver ? driver : "?");
    }
}

Window::~Window() = default;

void Window::input(Scene& scene) {
    Impl& m = *impl_;
    // The list lives for one frame: whoever holds the reference from events() sees it emptied and
    // refilled here.
    m.events.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // By index: a listener may add another one while we are calling.
        for (size_t i = 0; i < m.listeners.size(); ++i)
            m.listeners[i].second(&e);
        // Listeners have had the event by now, including the kinds ignored below.
        switch (e.type) {
        case SDL_QUIT:
            if (!m.quit_sent) {
                m.quit_sent = true;
                m.push(WindowEvent::Kind::quit);
                scene.app().quit();
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m.push(WindowEvent::Kind::focus_gained);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m.push(WindowEvent::Kind::focus_lost);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                int w = 0, h = 0;
                // Asks for the drawable size because the event carries screen coordinates: on a
                // display with scale 2, a 1280 x 720 window has a 2560 x 1440 drawable.
                SDL_GL_GetDrawableSize(m.window, &w, &h);
                m.push(WindowEvent::Kind::resized, w, h);
                break;
            }
            case SDL_WINDOWEVENT_CLOSE:
                if (!m.quit_sent) {
                    m.quit_sent = true;
                    m.push(WindowEvent::Kind::quit);
                    scene.app().quit();
                }
                break;
            default:
                break;
            }
            break;
        // On phones, going to the background is reported as a loss of focus, so the game handles
        // one kind of event for both.
        case SDL_APP_DIDENTERBACKGROUND:
            m.push(WindowEvent::Kind::focus_lost);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            m.push(WindowEvent::Kind::focus_gained);
            break;
        case SDL_KEYDOWN:
            // A held key sends repeated key-downs; without this, holding F11 would keep flipping
            // the screen mode.
            if (e.key.repeat)
                break;
            if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                m.push(WindowEvent::Kind::back);
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
                m.push(WindowEvent::Kind::pause);
            if (e.key.keysym.scancode == SDL_SCANCODE_F11)
                set_fullscreen(!fullscreen());
            break;
        default:
            break;
        }
    }
}

const std::vector<WindowEvent>& Window::events() const {
    return impl_->events;
}

int Window::add_event_listener(std::function<void(const void* sdl_event)> listener) {
    int id = impl_->next_listener++;
    impl_->listeners.emplace_back(id, std::move(listener));
    return id;
}

void Window::remove_event_listener(int id) {
    // An id that is not in the list removes nothing.
    std::erase_if(impl_->listeners, [id](const auto& l) { return l.first == id; });
}

PixelSize Window::drawable_size() const {
    PixelSize s;
    SDL_GL_GetDrawableSize(impl_->window, &s.width, &s.height);
    return s;
}

PixelSize Window::window_size() const {
    PixelSize s;
    SDL_GetWindowSize(impl_->window, &s.width, &s.height);
    return s;
}

void Window::set_size(int width, int height) {
    SDL_SetWindowSize(impl_->window, width, height);
}

bool Window::fullscreen() const {
    // The desktop flag contains SDL's plain fullscreen bit, so the test is true for either
    // fullscreen mode.
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::set_fullscreen(bool on) {
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::gles() const {
    return impl_->gles;
}

const std::string& Window::shader_header() const {
    return impl_->header;
}

const std::string& Window::gl_description() const {
    return impl_->description;
}

void* Window::gl_proc(const char* name) const {
    return SDL_GL_GetProcAddress(name);
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

bool Window::offscreen() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Compares the text, not the pointers; with no video driver running the name is null and the
    // answer is false.
    return driver && std::string_view(driver) == "offscreen";
}

void Window::post_key_press(WindowKey key) {
    // Whatever is neither back nor escape becomes F11, so a new WindowKey value needs its own case
    // here.
    SDL_Scancode sc = key == WindowKey::back     ? SDL_SCANCODE_AC_BACK
                      : key == WindowKey::escape ? SDL_SCANCODE_ESCAPE
                                                 : SDL_SCANCODE_F11;
    // input() acts on the key-down alone, but listeners receive the matching release too, so none
    // of them is left with a key held.
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        // Zeroing matters: the repeat field stays 0, so input() does not skip the press as an
        // auto-repeat.
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(impl_->window);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        // Filled in for listeners that read key codes; input() itself looks at scancodes.
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        SDL_PushEvent(&e);
    }
}

void Window::post_close() {
    // Sent as a window event rather than SDL_QUIT, so it runs through the close case of input().
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(impl_->window);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

}  // namespace pk
