#pragma once
// A headless run with the ad facade registered and the two simulated networks installed, over a store
// that records every write (which thread made it, and in which atomic step), so tests can see how a
// reward was granted and how often.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads.hpp"
#include "platform/ads/ads_platform.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/progress_store.hpp"

namespace pk::test {

// Passes everything to an in-memory store and keeps a journal of writes: "KEY=VALUE", in order.
class RecordingStore final : public ProgressStore {
public:
    struct Write {
        std::string key;
        int32_t value;
        std::thread::id thread;
        bool in_step;  // made inside atomically()
    };

    int32_t get(std::string_view key) const override {
        const int32_t v = inner_->get(key);
        // Widens the gap between a plain read and the write that follows it, so a read-then-write
        // that should have been one step loses its race every time rather than once in a while.
        if (slow_reads_)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return v;
    }
    // Makes every plain read (outside a step) take a little while.
    void set_slow_reads(bool on) { slow_reads_ = on; }
    void set(std::string_view key, int32_t value) override {
        inner_->set(key, value);
        note({std::string(key), value, std::this_thread::get_id(), false});
    }
    void atomically(const std::function<void(StoreTxn&)>& step) override {
        std::vector<Write> staged;
        inner_->atomically([&](StoreTxn& t) {
            staged.clear();
            Recorder rec(t, staged);
            step(rec);
        });
        const std::lock_guard lock(mutex_);
        ++steps_;
        for (auto& w : staged)
            writes_.push_back(w);
    }
    std::vector<std::pair<std::string, int32_t>> entries() const override { return inner_->entries(); }
    std::string location() const override { return inner_->location(); }

    // The writes so far, copied under the lock.
    std::vector<Write> writes() const {
        const std::lock_guard lock(mutex_);
        return writes_;
    }
    // The writes so far as "KEY=VALUE", leaving out the ones made by the test itself outside a step.
    std::vector<std::string> step_writes() const {
        std::vector<std::string> out;
        for (auto& w : writes())
            if (w.in_step)
                out.push_back(w.key + "=" + std::to_string(w.value));
        return out;
    }
    // How many writes of `value` to `key` have been made.
    int count(const std::string& key, int32_t value) const {
        int n = 0;
        for (auto& w : writes())
            if (w.key == key && w.value == value)
                ++n;
        return n;
    }
    void clear_journal() {
        const std::lock_guard lock(mutex_);
        writes_.clear();
        steps_ = 0;
    }

private:
    class Recorder final : public StoreTxn {
    public:
        Recorder(StoreTxn& inner, std::vector<Write>& out) : inner_(inner), out_(out) {}
        int32_t get(std::string_view key) const override { return inner_.get(key); }
        void set(std::string_view key, int32_t value) override {
            inner_.set(key, value);
            out_.push_back({std::string(key), value, std::this_thread::get_id(), true});
        }
        int32_t add(std::string_view key, int32_t delta) override {
            const int32_t sum = inner_.add(key, delta);
            out_.push_back({std::string(key), sum, std::this_thread::get_id(), true});
            return sum;
        }

    private:
        StoreTxn& inner_;
        std::vector<Write>& out_;
    };

    void note(Write w) {
        const std::lock_guard lock(mutex_);
        writes_.push_back(std::move(w));
    }

    std::unique_ptr<ProgressStore> inner_ = make_memory_store();
    std::atomic<bool> slow_reads_{false};
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
    int steps_ = 0;
};

// Simulators that fill nothing unless a test scripts it, with short, round timings.
inline AdsConfig quiet_ads_config() {
    AdsConfig c;
    c.headless = true;
    c.rewarded = AdBehaviour{0.0, 1.0, AdOutcome::finished, 4.0};
    c.video = AdBehaviour{0.0, 1.0, AdOutcome::finished, 4.0};
    return c;
}

inline const char* k_facade_scene =
    R"({"objects": [{"name": "ads", "components": [{"type": "AdsCaller"}]}]})";

class AdsRun {
public:
    explicit AdsRun(const AdsConfig& config = quiet_ads_config()) {
        auto store = std::make_unique<RecordingStore>();
        store_ = store.get();
        engine_ = std::make_unique<Engine>(std::filesystem::path(PK_SOURCE_DIR) / "tests" / "data",
                                           std::move(store));
        engine_->log().set_stderr(false);
        engine_->log().set_capture(true);
        register_ads_components(engine_->registry());
        net_ = &install_ads(*engine_, config);
        engine_->begin_run(1);
    }
    ~AdsRun() { engine_->shutdown(); }

    Engine& engine() { return *engine_; }
    Scene& scene() { return *engine_->scene(); }
    AdNetworks& net() { return *net_; }
    RewardedAdSim& rewarded() { return net_->rewarded_sim(); }
    VideoAdSim& video() { return net_->video_sim(); }
    RecordingStore& store() { return *store_; }
    GameClock& clock() { return engine_->clock(); }
    ads::AdsCaller& facade() {
        if (!ads::AdsCaller::Instance)
            throw std::runtime_error("no facade");
        return *ads::AdsCaller::Instance.get();
    }

    // Serves a scene from JSON text and loads it at once (as the first scene).
    void load(const std::string& json = k_facade_scene, const std::string& name = "menu") {
        engine_->scenes().add_scene_text(name, json);
        engine_->load_scene(name);
    }
    // Serves a scene that a later frame loads.
    void serve(const std::string& name, const std::string& json) {
        engine_->scenes().add_scene_text(name, json);
    }
    void frame(double dt = 1.0 / 60.0) { engine_->frame(dt); }
    // Runs frames of 1/60 s until game time reaches `t` (with the time scale at 1).
    void advance_to(double t) {
        while (engine_->clock().time() < t - 1e-9)
            frame();
    }
    // Runs frames of 1/60 s for `seconds` of real frame time.
    void advance(double seconds) {
        long frames = std::lround(seconds * 60.0);
        for (long i = 0; i < frames; ++i)
            frame();
    }
    // The captured log lines without their time stamps.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (auto& l : engine_->log().captured())
            out.push_back(l.substr(l.find(' ') + 1));
        return out;
    }

private:
    RecordingStore* store_ = nullptr;
    std::unique_ptr<Engine> engine_;
    AdNetworks* net_ = nullptr;
};

}  // namespace pk::test
