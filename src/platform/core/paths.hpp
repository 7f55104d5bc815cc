#pragma once
#include <filesystem>

namespace pk {

// The per-user folder where the game keeps its saves (SDL's pref path, which honours XDG_DATA_HOME).
// Throws EngineError when the platform gives none.
std::filesystem::path default_save_dir();

// A font file the game ships or the system has: `data_dir`/fonts/`file` when present (a browser or phone
// build ships its fonts there), else the first of the system's font folders that holds it, else the path
// in `data_dir`, so that the error of a missing font names where the game looked first.
std::filesystem::path find_font_file(const std::filesystem::path& data_dir,
                                     const std::filesystem::path& file);

// The game's data folder (scenes, prefabs, settings): `data` beside the executable when present, else the
// source tree's data folder the build was made from.
std::filesystem::path default_data_dir(const char* argv0);

}  // namespace pk
