// prankster: the game's entry point. Parses the command line, puts the run together and drives its frames
// until the game quits or the asked game time has passed: in a loop on the desktop, and from the
// browser's animation frames in the web build, where the page must not block.

#include <cstdio>
#include <exception>
#include <memory>

#include "main/options.hpp"
#include "main/session.hpp"
#include "platform/core/paths.hpp"

#if defined(__EMSCRIPTEN__)
#include "platform/app/web_page.hpp"
#endif

namespace {

int report_error(const std::exception& e) {
    std::fprintf(stderr, "prankster: %s\n", e.what());
    return 1;
}

#if defined(__EMSCRIPTEN__)
// The browser owns the loop: each animation frame runs one frame of the game, and the page hears of the
// end with the exit code.
void run_in_page(std::unique_ptr<pk::Session> session) {
    static std::unique_ptr<pk::Session> running;
    running = std::move(session);
    pk::web::run_frames([]() -> bool {
        int code = 0;
        try {
            if (running->frame())
                return true;
            code = running->finish();
        } catch (const std::exception& e) {
            code = report_error(e);
        }
        // The store closes with the session, and SQLite tidies its files as it does: the last copy of the
        // saves to IndexedDB must see them after that.
        running.reset();
        pk::web::finished(code);
        return false;
    });
}
#endif

}  // namespace

int main(int argc, char** argv) {
    pk::Options opt;
    try {
        opt = pk::parse_options(argc, argv);
    } catch (const pk::UsageError& e) {
        std::fprintf(stderr, "prankster: %s\nTry 'prankster --help'.\n", e.what());
        return 2;
    }
    if (opt.help) {
        std::fputs(pk::usage_text().c_str(), stdout);
        return 0;
    }
    try {
        if (opt.store_dump)
            return pk::dump_store(opt);
        auto session = pk::make_session(opt, opt.game_data ? *opt.game_data : pk::default_data_dir(argv[0]));
#if defined(__EMSCRIPTEN__)
        run_in_page(std::move(session));
        return 0;
#else
        while (session->frame()) {
        }
        return session->finish();
#endif
    } catch (const std::exception& e) {
        return report_error(e);
    }
}
