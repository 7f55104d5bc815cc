#pragma once
// A component that writes every lifecycle call it receives into a shared journal, so tests can check the
// order in which the engine calls components.

#include <string>
#include <vector>

#include "platform/scene/registry.hpp"
#include "platform/scene/routine.hpp"
#include "platform/scene/scene_object.hpp"

namespace pk::test {

class Recorder : public Component {
public:
    static inline std::vector<std::string> journal;
    std::string label;
    bool log_updates = true;
    int ticks = 0;

    void created() override { note("created"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override {
        if (log_updates)
            note("update");
    }
    void fixed_update() override {
        if (log_updates)
            note("fixed");
    }
    void on_disable() override { note("disable"); }
    void destroyed() override { note("destroyed"); }
    void tick() {
        ++ticks;
        note("tick");
    }
    void tick_n(int n) { note("tick" + std::to_string(n)); }
    void note(const std::string& what) {
        journal.push_back((label.empty() ? object().name() : label) + ":" + what);
    }

    static void register_type(ComponentRegistry& r) {
        r.add<Recorder>("Recorder")
            .field("label", &Recorder::label)
            .field("log_updates", &Recorder::log_updates)
            .op("tick", &Recorder::tick)
            .op("tick_n", &Recorder::tick_n);
    }
};

}  // namespace pk::test
