#include "platform/core/paths.hpp"

#include <SDL.h>

#include "platform/base/error.hpp"

#if defined(__EMSCRIPTEN__)
#include "platform/app/web_page.hpp"
#endif

namespace pk {

std::filesystem::path default_save_dir() {
#if defined(__EMSCRIPTEN__)
    // The page keeps this folder in IndexedDB; SDL's folder for the browser would live in memory only.
    return web::save_dir();
#else
    char* p = SDL_GetPrefPath("prankster", "prankster");
    if (!p)
        throw EngineError(std::string("no per-user data folder: ") + SDL_GetError() +
                          " (use --data-dir DIR)");
    std::filesystem::path out(p);
    SDL_free(p);
    return out;
#endif
}

std::filesystem::path find_font_file(const std::filesystem::path& data_dir,
                                     const std::filesystem::path& file) {
    // Debian's packages put their fonts under the first; the others are where a user or an admin adds fonts.
    static const char* const k_system_dirs[] = {"/usr/share/fonts/truetype/dejavu",
                                                "/usr/share/fonts/truetype", "/usr/local/share/fonts"};
    std::error_code ec;
    std::filesystem::path shipped = data_dir / "fonts" / file;
    if (std::filesystem::is_regular_file(shipped, ec))
        return shipped;
    for (const char* dir : k_system_dirs) {
        std::filesystem::path p = std::filesystem::path(dir) / file;
        if (std::filesystem::is_regular_file(p, ec))
            return p;
    }
    return shipped;
}

std::filesystem::path default_data_dir(const char* argv0) {
    // Where the executable is: SDL asks the system (/proc/self/exe on Linux), which also holds when it
    // was started through PATH; argv[0] is the fallback.
    std::filesystem::path exe_dir;
    if (char* base = SDL_GetBasePath()) {
        exe_dir = base;
        SDL_free(base);
    } else if (argv0) {
        std::error_code ec;
        exe_dir = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec).parent_path();
    }
    std::error_code ec;
    const std::filesystem::path candidates[] = {
        exe_dir / "data",                                  // the build tree (a link), or a folder copy
        exe_dir / ".." / "share" / "prankster" / "data"};  // installed
    for (const auto& c : candidates)
        if (std::filesystem::is_directory(c / "scenes", ec))
            return std::filesystem::weakly_canonical(c, ec);
    throw EngineError("no game data beside the executable (" + candidates[0].string() +
                      ") or under its prefix (" + candidates[1].lexically_normal().string() +
                      "); use --game-data DIR");
}

}  // namespace pk
