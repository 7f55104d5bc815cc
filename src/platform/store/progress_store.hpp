#pragma once

// The progress store: everything the game remembers between runs, as 32-bit integers under text keys.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pk {

// A store that cannot be opened, read or written; the message names the file and the reason.
class StoreError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

// Read/write access inside one atomic step of the store.
class StoreTxn {
public:
    virtual ~StoreTxn() = default;
    // Value of key as this step sees it (its own writes included), 0 when never written.
    virtual int32_t get(std::string_view key) const = 0;
    // Writes key within the step; it becomes visible to others only when the whole step commits.
    virtual void set(std::string_view key, int32_t value) = 0;
};

// Persistent 32-bit integers under case-sensitive text keys; 0 when absent; keys are never deleted.
// Every member may be called from any thread. Inside an atomic step use only the StoreTxn it is given:
// calling the store itself from the step throws StoreError instead of deadlocking.
class ProgressStore {
public:
    virtual ~ProgressStore() = default;
    // Value of key, 0 when never written. Served from memory, so it is cheap enough to call every frame.
    virtual int32_t get(std::string_view key) const = 0;
    // Writes key; committed before it returns. Throws StoreError (value unchanged) when the write fails
    // or the key is empty or holds a NUL character.
    virtual void set(std::string_view key, int32_t value) = 0;
    // Runs step under the store's lock as one transaction, committed before return; other threads' calls
    // wait. If step throws, none of its writes take effect and the exception propagates.
    virtual void atomically(const std::function<void(StoreTxn&)>& step) = 0;
    // Every key=value, sorted by key (byte order).
    virtual std::vector<std::pair<std::string, int32_t>> entries() const = 0;
    // The database file's path, or ":memory:".
    virtual std::string location() const = 0;
};

// Opens (creating if needed) DIR/progress.db. A file that is not a valid database is moved aside as
// DIR/progress.db.corrupt-YYYYMMDDTHHMMSSZ (UTC) together with its -wal/-shm/-journal companions, `warn`
// is called with a line naming both paths, and a fresh store is used. Values a hand edit left outside
// 32 bits are clamped with a warning. An unwritable or uncreatable location throws StoreError
// "cannot open progress store at <path>: <reason>".
std::unique_ptr<ProgressStore> open_sqlite_store(const std::filesystem::path& dir,
                                                 const std::function<void(const std::string&)>& warn);

// A store that lives only in memory (tests, --data-dir none); same semantics, nothing persisted.
std::unique_ptr<ProgressStore> make_memory_store();

// Name of the database file that open_sqlite_store uses inside its folder.
inline constexpr std::string_view progress_db_name = "progress.db";

}  // namespace pk
