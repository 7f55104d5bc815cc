#pragma once
#include <filesystem>

namespace pk {

// The per-user folder where the game keeps its saves (SDL's pref path, which honours XDG_DATA_HOME).
// Throws EngineError when the platform gives none.
std::filesystem::path default_save_dir();

// The game's data folder (scenes, prefabs, settings): `data` beside the executable when present, else the
// source tree's data folder the build was made from.
std::filesystem::path default_data_dir(const char* argv0);

}  // namespace pk
