#pragma once
// A progress store that calls back after every write it has committed, so a copy of the file can be made
// durable elsewhere (the browser build copies its saves folder to IndexedDB).

#include <functional>
#include <memory>

#include "platform/store/progress_store.hpp"

namespace pk {

// Wraps `inner`; `committed` runs after each set() and atomically() that committed, on the writing thread,
// outside the store's lock. A write that throws commits nothing and calls nothing.
std::unique_ptr<ProgressStore> make_synced_store(std::unique_ptr<ProgressStore> inner,
                                                 std::function<void()> committed);

}  // namespace pk
