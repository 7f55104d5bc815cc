#include "platform/core/paths.hpp"

#include <SDL.h>

#include "platform/base/error.hpp"

namespace pk {

std::filesystem::path default_save_dir() {
    char* p = SDL_GetPrefPath("prankster", "prankster");
    if (!p)
        throw EngineError(std::string("no per-user data folder: ") + SDL_GetError() +
                          " (use --data-dir DIR)");
    std::filesystem::path out(p);
    SDL_free(p);
    return out;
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
    std::error_code ec;
    if (argv0) {
        auto exe = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec);
        if (!ec) {
            auto beside = exe.parent_path() / "data";
            if (std::filesystem::is_directory(beside / "scenes", ec))
                return beside;
        }
    }
    return PK_DATA_DIR;
}

}  // namespace pk
