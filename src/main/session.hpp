#pragma once
// One run of the game as a sequence of frames: a level played by the autopilot, the campaign, or a person
// at the menus. The desktop calls frame() in a loop; the browser calls it once per animation frame, since
// a page may not block.

#include <filesystem>
#include <memory>

#include "main/options.hpp"

namespace pk {

class Session {
public:
    virtual ~Session() = default;
    // Runs one frame; false once the run is over (nothing more to do, the game quit, or --seconds passed).
    virtual bool frame() = 0;
    // Prints the run's closing lines, shuts the engine down and returns the program's exit code.
    virtual int finish() = 0;
};

// Puts the run together from the options: opens the store, the engine and its services, and loads the
// first scene. Throws EngineError, StoreError and the like with the reason.
std::unique_ptr<Session> make_session(const Options& opt, const std::filesystem::path& game_data);

// Prints the saved progress as sorted key=value lines (--store-dump) and returns the exit code.
int dump_store(const Options& opt);

}  // namespace pk
