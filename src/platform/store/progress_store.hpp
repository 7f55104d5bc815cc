#pragma once

// The progress store: everything the game remembers between runs, as 32-bit integers under text keys.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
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
    // Adds delta to key's value as the database holds it inside this step (another copy of the game
    // writing the same folder included), held at the ends of the 32-bit range instead of wrapping;
    // returns the new value.
    virtual int32_t add(std::string_view key, int32_t delta) = 0;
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
    // Adds delta to key in one atomic step (StoreTxn::add) and returns the new value. Every total that
    // is added to goes through here, so two copies of the game on one folder never lose each other's
    // additions.
    int32_t add(std::string_view key, int32_t delta) {
        int32_t now = 0;
        atomically([&](StoreTxn& txn) { now = txn.add(key, delta); });
        return now;
    }
    // Every key=value, sorted by key (byte order).
    virtual std::vector<std::pair<std::string, int32_t>> entries() const = 0;
    // The database file's path, or ":memory:".
    virtual std::string location() const = 0;
};

// a + b, held at the ends of the 32-bit range instead of wrapping.
inline int32_t saturating_add(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(sum < lo ? lo : sum > hi ? hi : sum);
}

// Opens (creating if needed) DIR/progress.db. A file that is not a valid database is moved aside as
// DIR/progress.db.corrupt-YYYYMMDDTHHMMSSZ (UTC) together with its -wal/-shm/-journal companions, `warn`
// is called with a line naming both paths, and a fresh store is used. Values a hand edit left outside
// 32 bits are clamped with a warning. An unwritable or uncreatable location throws StoreError
// "cannot open progress store at <path>: <reason>".
std::unique_ptr<ProgressStore> open_sqlite_store(const std::filesystem::path& dir,
                                                 const std::function<void(const std::string&)>& warn);

// A store that lives only in memory (tests, --data-dir none); same semantics, nothing persisted.
std::unique_ptr<ProgressStore> make_memory_store();

// Wraps `shared` so that each key named in `local` is this copy's own once it has written it: reads give
// back what this copy wrote last, whatever another copy of the game on the same folder writes meanwhile.
// Writes still reach `shared`, so the next start sees the last value any copy wrote; until this copy
// writes a local key it reads the shared value. Every other key is passed straight through.
std::unique_ptr<ProgressStore> keep_keys_local(std::unique_ptr<ProgressStore> shared,
                                               const std::vector<std::string>& local);

// Name of the database file that open_sqlite_store uses inside its folder.
inline constexpr std::string_view progress_db_name = "progress.db";

}  // namespace pk
