// The in-memory progress store: the same rules as the SQLite one, with nothing written anywhere.

#include <mutex>

#include "platform/store/progress_store.hpp"
#include "platform/store/staged_txn.hpp"

namespace pk {
namespace {

using store_detail::ValueMap;

// Holds the values in a map under one mutex, which an atomic step keeps for its whole duration.
// The step writes to a staged buffer that is copied into the map only after it returns, so an
// exception leaves the map unchanged. Each operation on the values checks for a call from inside a
// step before locking, since the mutex is not recursive.
class MemoryStore final : public ProgressStore {
public:
    int32_t get(std::string_view key) const override {
        owner_.check_not_inside();
        const std::lock_guard lock(mutex_);
        return store_detail::lookup(values_, key);
    }

    void set(std::string_view key, int32_t value) override {
        owner_.check_not_inside();
        store_detail::check_key(key);
        const std::lock_guard lock(mutex_);
        values_.insert_or_assign(std::string(key), value);
    }

    void atomically(const std::function<void(StoreTxn&)>& step) override {
        owner_.check_not_inside();
        const std::lock_guard lock(mutex_);
        store_detail::StagedTxn txn(values_, {});
        {
            // Marks the step as running for this scope only; the mark is gone before the staged
            // values are merged.
            const auto inside = owner_.enter();
            step(txn);
        }
        for (auto& [key, value] : txn.staged())
            values_.insert_or_assign(key, value);
    }

    std::vector<std::pair<std::string, int32_t>> entries() const override {
        owner_.check_not_inside();
        const std::lock_guard lock(mutex_);
        return {values_.begin(), values_.end()};
    }

    std::string location() const override { return ":memory:"; }

private:
    mutable std::mutex mutex_;
    ValueMap values_;
    store_detail::StepOwner owner_;
};

}  // namespace

std::unique_ptr<ProgressStore> make_memory_store() {
    return std::make_unique<MemoryStore>();
}

}  // namespace pk
