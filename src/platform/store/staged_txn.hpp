#pragma once

// Pieces shared by the store implementations: the in-memory copy of the values and the transaction
// object that buffers a step's writes until the step commits.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>

#include "platform/store/progress_store.hpp"

namespace pk::store_detail {

// Key to value, ordered by bytes like SQLite's BINARY collation; std::less<> allows string_view lookup.
using ValueMap = std::map<std::string, int32_t, std::less<>>;

// Value of key in map, 0 when absent.
inline int32_t lookup(const ValueMap& map, std::string_view key) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

// Throws StoreError for a key no caller should ever write: empty, or with a NUL that SQLite's text
// handling would cut short.
void check_key(std::string_view key);

// Buffers a step's writes over a base map; `write_through` (may be empty) is told each write as it
// happens so a database can fail it early, before the buffer records it. `add_through` (may be empty)
// performs an addition in the database and returns the value it stored; without it an addition is
// worked out from the buffer and the base.
class StagedTxn final : public StoreTxn {
public:
    using WriteThrough = std::function<void(std::string_view key, int32_t value)>;
    using AddThrough = std::function<int32_t(std::string_view key, int32_t delta)>;

    // Wraps base, which must stay unchanged while the step runs.
    StagedTxn(const ValueMap& base, WriteThrough write_through, AddThrough add_through = {})
        : base_(base), write_through_(std::move(write_through)), add_through_(std::move(add_through)) {}

    // Staged value of key, else the base value, else 0.
    int32_t get(std::string_view key) const override {
        const auto it = staged_.find(key);
        return it != staged_.end() ? it->second : lookup(base_, key);
    }

    // Checks the key, passes the write through, then stages it.
    void set(std::string_view key, int32_t value) override {
        check_key(key);
        if (write_through_)
            write_through_(key, value);
        staged_.insert_or_assign(std::string(key), value);
    }

    // Checks the key, adds in the database (or over the buffer), then stages the sum.
    int32_t add(std::string_view key, int32_t delta) override {
        check_key(key);
        const int32_t sum = add_through_ ? add_through_(key, delta) : saturating_add(get(key), delta);
        staged_.insert_or_assign(std::string(key), sum);
        return sum;
    }

    // The writes the step made, for merging into the base once committed.
    ValueMap& staged() { return staged_; }

private:
    const ValueMap& base_;
    WriteThrough write_through_;
    AddThrough add_through_;
    ValueMap staged_;
};

// Catches a thread calling its store from inside its own atomic step, which would otherwise deadlock on
// the store's mutex. Only the thread that stored its id can ever read it back, so relaxed order is enough.
class StepOwner {
public:
    // Throws StoreError when the calling thread is inside a step of this store.
    void check_not_inside() const {
        if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            throw StoreError("progress store used directly inside its own atomic step; use the StoreTxn");
        }
    }
    // Marks the calling thread as running a step until the returned guard ends.
    [[nodiscard]] auto enter() {
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        struct Guard {
            std::atomic<std::thread::id>& owner;
            ~Guard() { owner.store(std::thread::id{}, std::memory_order_relaxed); }
        };
        return Guard{owner_};
    }

private:
    std::atomic<std::thread::id> owner_{};
};

}  // namespace pk::store_detail
