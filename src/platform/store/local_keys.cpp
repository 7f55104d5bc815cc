// A store in which some keys belong to this copy of the game once it has written them, over a store that
// other copies may share.

#include <mutex>
#include <optional>
#include <set>

#include "platform/store/progress_store.hpp"
#include "platform/store/staged_txn.hpp"

namespace pk {
namespace {

using store_detail::ValueMap;

class LocalKeysStore final : public ProgressStore {
public:
    LocalKeysStore(std::unique_ptr<ProgressStore> shared, const std::vector<std::string>& local)
        : shared_(std::move(shared)), local_(local.begin(), local.end()) {}

    int32_t get(std::string_view key) const override {
        if (const auto mine = own_value(key))
            return *mine;
        return shared_->get(key);
    }

    void set(std::string_view key, int32_t value) override {
        shared_->set(key, value);
        if (is_local(key)) {
            const std::lock_guard lock(mutex_);
            mine_.insert_or_assign(std::string(key), value);
        }
    }

    void atomically(const std::function<void(StoreTxn&)>& step) override {
        ValueMap written;
        shared_->atomically([&](StoreTxn& inner) {
            Txn txn(*this, inner, written);
            step(txn);
        });
        const std::lock_guard lock(mutex_);
        for (auto& [key, value] : written)
            mine_.insert_or_assign(key, value);
    }

    std::vector<std::pair<std::string, int32_t>> entries() const override {
        auto all = shared_->entries();
        const std::lock_guard lock(mutex_);
        for (auto& [key, value] : all)
            if (const auto it = mine_.find(key); it != mine_.end())
                value = it->second;
        return all;
    }

    std::string location() const override { return shared_->location(); }

private:
    // The step's view: this copy's own values first, writes of local keys remembered for after the commit.
    class Txn final : public StoreTxn {
    public:
        Txn(const LocalKeysStore& store, StoreTxn& inner, ValueMap& written)
            : store_(store), inner_(inner), written_(written) {}

        int32_t get(std::string_view key) const override {
            if (const auto it = written_.find(key); it != written_.end())
                return it->second;
            if (const auto mine = store_.own_value(key))
                return *mine;
            return inner_.get(key);
        }
        void set(std::string_view key, int32_t value) override {
            inner_.set(key, value);
            if (store_.is_local(key))
                written_.insert_or_assign(std::string(key), value);
        }
        int32_t add(std::string_view key, int32_t delta) override {
            if (!store_.is_local(key))
                return inner_.add(key, delta);
            const int32_t sum = saturating_add(get(key), delta);
            set(key, sum);
            return sum;
        }

    private:
        const LocalKeysStore& store_;
        StoreTxn& inner_;
        ValueMap& written_;
    };

    bool is_local(std::string_view key) const { return local_.find(key) != local_.end(); }

    // The value this copy wrote to a local key, if it wrote one.
    std::optional<int32_t> own_value(std::string_view key) const {
        if (!is_local(key))
            return std::nullopt;
        const std::lock_guard lock(mutex_);
        const auto it = mine_.find(key);
        return it == mine_.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }

    std::unique_ptr<ProgressStore> shared_;
    const std::set<std::string, std::less<>> local_;
    // Never held while calling shared_, whose own lock a step holds while it reads through here.
    mutable std::mutex mutex_;
    ValueMap mine_;
};

}  // namespace

std::unique_ptr<ProgressStore> keep_keys_local(std::unique_ptr<ProgressStore> shared,
                                               const std::vector<std::string>& local) {
    return std::make_unique<LocalKeysStore>(std::move(shared), local);
}

}  // namespace pk
