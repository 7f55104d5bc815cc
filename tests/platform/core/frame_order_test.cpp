// The order of the stages of one frame, pinned pair by pair: a frame that ran two stages the other way
// round (scheduled calls before updates, say) fails here naming the pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/frame_hooks.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/routine.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/store/progress_store.hpp"

namespace pk {
namespace {

std::vector<std::string> g_journal;

// The engine's own stages, seen from a module.
class StageModule : public EngineModule {
public:
    void input(Scene&) override { g_journal.push_back("input"); }
    void ui(Scene&) override { g_journal.push_back("ui"); }
    void late_update(Scene&, double) override { g_journal.push_back("late_update"); }
    void render(Scene&) override { g_journal.push_back("render"); }
};

// The components' stages, on the trigger zone. Its first update moves the mover into the zone, so the
// second frame's physics step sends a trigger call; its second update asks for the next scene.
class StageProbe : public Component {
public:
    void start() override {
        invoke_repeating("tick", 0, 0.001);
        begin(loop());
    }
    void fixed_update() override { g_journal.push_back("fixed_update"); }
    void trigger_enter(Collider&) override { g_journal.push_back("trigger"); }
    void update() override {
        g_journal.push_back("update");
        if (++updates == 1)
            scene().find_path("/mover")->set_position({0, 0, 0});
        else if (updates == 2)
            scene().load_scene("next");
    }
    void tick() { g_journal.push_back("scheduled_call"); }
    Routine loop() {
        for (;;) {
            co_await next_frame();
            g_journal.push_back("routine");
        }
    }
    int updates = 0;
};

// Notes the arrival of the scene loaded at the end of the frame.
class Arrival : public Component {
public:
    void created() override { g_journal.push_back("scene_load"); }
};

TEST(FrameOrder, every_stage_runs_once_and_in_order) {
    Engine engine(PK_SOURCE_DIR "/tests/data", make_memory_store());
    engine.log().set_stderr(false);
    engine.log().set_capture(true);
    register_physics_components(engine.registry());
    engine.registry().add<StageProbe>("StageProbe").op("tick", &StageProbe::tick);
    engine.registry().add<Arrival>("Arrival");
    engine.add_module(std::make_unique<StageModule>());
    install_physics(engine);
    engine.begin_run(1);
    engine.scenes().add_scene_text("frame", R"({"objects": [
      {"name": "zone", "components": [{"type": "BoxCollider", "trigger": true}, {"type": "StageProbe"}]},
      {"name": "mover", "transform": {"position": [0, 50, 0]},
       "components": [{"type": "BoxCollider", "moves": true}]}]})");
    engine.scenes().add_scene_text("next",
                                   R"({"objects": [{"name": "x", "components": [{"type": "Arrival"}]}]})");
    engine.load_scene("frame");

    // 25 ms frames: exactly one fixed step of 20 ms in each of the first two.
    engine.frame(0.025);
    g_journal.clear();
    engine.frame(0.025);

    // Stages in the order a frame runs them.
    const std::vector<std::string> order = {"input",  "fixed_update",   "trigger", "ui",
                                            "update", "scheduled_call", "routine", "late_update",
                                            "render", "scene_load"};
    for (const std::string& stage : order)
        EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), stage), 1) << stage << " in one frame";
    auto at = [&](const std::string& stage) { return std::find(g_journal.begin(), g_journal.end(), stage); };
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j)
            EXPECT_LT(std::distance(g_journal.begin(), at(order[i])),
                      std::distance(g_journal.begin(), at(order[j])))
                << order[i] << " must run before " << order[j];
    EXPECT_EQ(g_journal, order);
}

}  // namespace
}  // namespace pk
