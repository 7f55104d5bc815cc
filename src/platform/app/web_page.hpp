#pragma once
// The browser build's side of its page (web/shell/): the per-frame callback that stands in for the main
// loop, the saves folder the page keeps in IndexedDB, and the calls that write it there. Only the browser
// build has these; the desktop never includes this header.

#include <filesystem>
#include <functional>

namespace pk::web {

// Runs `frame` once per animation frame of the page until it returns false. Returns at once: the browser
// owns the loop, and a page that blocks freezes.
void run_frames(std::function<bool()> frame);
// Tells the page the run is over with this exit code (saves are written to IndexedDB first).
void finished(int exit_code);
// The folder the page mounts on IndexedDB before the game starts; progress.db lives here.
std::filesystem::path save_dir();
// Asks the page to copy the saves folder to IndexedDB. Returns at once; the copy completes a moment later
// (a call during a copy in flight runs another one after it), and only then is a write durable.
void persist_saves();

}  // namespace pk::web
