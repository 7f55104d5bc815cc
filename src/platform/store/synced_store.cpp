/*
 * Wraps another store and forwards its calls unchanged, running a callback after each write call
 * that returns normally. Reads do not trigger it.
 */
#include "platform/store/synced_store.hpp"

#include <utility>

namespace pk {

namespace {

class SyncedStore final : public ProgressStore {
public:
    SyncedStore(std::unique_ptr<ProgressStore> inner, std::function<void()> committed)
        : inner_(std::move(inner)), committed_(std::move(committed)) {}

    int32_t get(std::string_view key) const override { return inner_->get(key); }
    void set(std::string_view key, int32_t value) override {
        inner_->set(key, value);
        committed_();
    }
    void atomically(const std::function<void(StoreTxn&)>& step) override {
        // One callback covers the whole step, however many values it wrote.
        inner_->atomically(step);
        committed_();
    }
    std::vector<std::pair<std::string, int32_t>> entries() const override { return inner_->entries(); }
    std::string location() const override { return inner_->location(); }

private:
    std::unique_ptr<ProgressStore> inner_;
    // Called without a check, so it must hold a target: an empty std::function would throw after
    // the inner store had already finished the write.
    std::function<void()> committed_;
};

}  // namespace

std::unique_ptr<ProgressStore> make_synced_store(std::unique_ptr<ProgressStore> inner,
                                                 std::function<void()> committed) {
    return std::make_unique<SyncedStore>(std::move(inner), std::move(committed));
}

}  // namespace pk
