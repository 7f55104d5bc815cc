#if defined(__EMSCRIPTEN__)

#include "platform/app/web_page.hpp"

#include <emscripten.h>

#include <utility>

namespace pk::web {

namespace {

// The page's hooks (web/shell/pre.js and page.js); absent ones are skipped.
EM_JS(void, page_finished, (int exit_code), {
    if (Module["pkFinished"])
        Module["pkFinished"](exit_code);
});
EM_JS(void, page_first_frame, (), {
    if (Module["pkFirstFrame"])
        Module["pkFirstFrame"]();
});
EM_JS(void, page_persist, (), {
    if (Module["pkPersist"])
        Module["pkPersist"]();
});

std::function<bool()>& frame_callback() {
    static std::function<bool()> frame;
    return frame;
}

void run_one_frame() {
    static bool first = true;
    const bool more = frame_callback()();
    if (first) {
        first = false;
        page_first_frame();  // the page's start-up time ends here
    }
    if (!more)
        emscripten_cancel_main_loop();
}

}  // namespace

void run_frames(std::function<bool()> frame) {
    frame_callback() = std::move(frame);
    // 0 frames a second: the browser's animation frames, which it pauses in a hidden tab.
    emscripten_set_main_loop(&run_one_frame, 0, false);
}

void finished(int exit_code) {
    persist_saves();
    page_finished(exit_code);
}

std::filesystem::path save_dir() {
    return "/save";  // web/shell/pre.js mounts it
}

void persist_saves() {
    page_persist();
}

}  // namespace pk::web

#endif
