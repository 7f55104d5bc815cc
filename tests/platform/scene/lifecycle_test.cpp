/*
 * Pins down when components are created, enabled, started, updated, disabled and destroyed, and in
 * which order. Recorder components write each event to one shared journal, which the tests empty
 * with take() and compare as a whole, so an extra or missing event fails as surely as a misplaced
 * one. Some steps happen inside the call that causes them, such as hiding, while starts, scene
 * changes and removals wait for run.frame(). The rest covers lookups by name, tag and path, and
 * references and counters kept per class.
 */
#include <gtest/gtest.h>

#include "platform/base/error.hpp"
#include "platform/scene/scene.hpp"
#include "tests/support/game_run.hpp"
#include "tests/support/recorder.hpp"

namespace pk::test {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::register_type(run.engine().registry());
        // The journal is static and outlives a test, so events of an earlier one would otherwise
        // show up here.
        Recorder::journal.clear();
    }
    void load(const std::string& json) { run.load_text("t", json); }
    // Returns the events so far and leaves the journal empty, so the next call reports only what
    // happened in between.
    std::vector<std::string> take() { return std::exchange(Recorder::journal, {}); }
    GameRun run;
};

// Updates are not logged here, which leaves only the one-time and show or hide events in the
// journal. b starts hidden, and a1 checks that children come right after their parent.
const char* k_three = R"({"objects": [
  {"name": "a", "components": [{"type": "Recorder", "log_updates": false}],
   "children": [{"name": "a1", "components": [{"type": "Recorder", "log_updates": false}]}]},
  {"name": "b", "shown": false, "components": [{"type": "Recorder", "log_updates": false}]},
  {"name": "c", "components": [{"type": "Recorder", "log_updates": false}]}
]})";

TEST_F(Lifecycle, shown_objects_are_all_created_in_scene_order_before_any_start) {
    load(k_three);
    // Creation finishes for the whole scene before the first enable, so an enable handler can
    // count on the other shown objects having been created.
    EXPECT_EQ(take(), (std::vector<std::string>{"a:created", "a1:created", "c:created", "a:enable",
                                                "a1:enable", "c:enable"}));
    run.frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "a1:start", "c:start"}));
}

TEST_F(Lifecycle, hidden_object_is_created_when_first_shown_and_started_before_its_first_update) {
    load(k_three);
    run.frame();
    take();
    SceneObject* b = run.scene().find_path("/b");
    ASSERT_NE(b, nullptr);
    b->set_shown(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"b:created", "b:enable"}));
    // Hiding and showing again before any frame has run must neither create b a second time nor
    // lose its pending start.
    b->set_shown(false);
    b->set_shown(true);
    run.frame();
    // Created once; enabled again on every show; started once.
    EXPECT_EQ(take(), (std::vector<std::string>{"b:disable", "b:enable", "b:start"}));
}

TEST_F(Lifecycle, hiding_a_parent_disables_children_and_stops_their_updates) {
    load(
        R"({"objects": [{"name": "p", "children": [{"name": "k", "components": [{"type": "Recorder"}]}]}]})");
    run.frame();
    take();
    run.scene().find_path("/p")->set_shown(false);
    // shown() takes the parents into account, while shown_self() is the object's own flag, which
    // hiding p leaves untouched.
    EXPECT_FALSE(run.scene().find_path("/p/k")->shown());
    EXPECT_TRUE(run.scene().find_path("/p/k")->shown_self());
    run.frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"k:disable"}));
}

TEST_F(Lifecycle, updates_run_in_scene_order_after_fixed_steps) {
    load(R"({"objects": [{"name": "x", "components": [{"type": "Recorder"}]},
                         {"name": "y", "components": [{"type": "Recorder"}]}]})");
    run.frame(0.02);  // start only: fixed updates wait for a started component
    take();
    run.frame(0.02);
    EXPECT_EQ(take(), (std::vector<std::string>{"x:fixed", "y:fixed", "x:update", "y:update"}));
}

TEST_F(Lifecycle, lookups_see_shown_objects_only_and_return_the_first_in_scene_order) {
    load(R"({"objects": [{"name": "dup", "tag": "T", "shown": false},
                         {"name": "dup", "tag": "T", "children": [{"name": "inner", "tag": "T"}]}]})");
    // Taken by index because both top objects have the same name and tag.
    SceneObject* second = run.scene().objects()[1];
    EXPECT_EQ(run.scene().find("dup"), second);
    EXPECT_EQ(run.scene().find_with_tag("T"), second);
    // The two are the second dup and its child inner; the hidden first dup is left out.
    EXPECT_EQ(run.scene().find_all_with_tag("T").size(), 2u);
    second->set_shown(false);
    EXPECT_EQ(run.scene().find("dup"), nullptr);
    EXPECT_EQ(run.scene().find("inner"), nullptr);
    // The first dup has no child called inner, so the path search has to go on to the second
    // object of that name.
    EXPECT_EQ(run.scene().find_path("/dup/inner")->name(), "inner");  // paths see hidden objects too
}

TEST_F(Lifecycle, scene_load_happens_at_the_end_of_the_frame_and_survivors_stay) {
    // The next scene has to be known before load_scene() asks for it, as an unknown name is an
    // error at the call.
    run.engine().scenes().add_scene_text("next",
                                         R"({"objects": [{"name": "n", "components": [{"type": "Recorder",
        "log_updates": false}]}]})");
    load(R"({"objects": [{"name": "keeper", "survive_loads": true,
                          "components": [{"type": "Recorder", "log_updates": false}]},
                         {"name": "goner", "components": [{"type": "Recorder", "log_updates": false}]}]})");
    run.frame();
    take();
    run.scene().load_scene("next");
    EXPECT_EQ(run.scene().name(), "t");  // still the old scene until the frame ends
    run.frame();
    EXPECT_EQ(run.scene().name(), "next");
    auto j = take();
    // keeper is disabled and enabled around the change but not created again. n has no start yet,
    // because the change comes at the end of the frame.
    EXPECT_EQ(j, (std::vector<std::string>{"keeper:disable", "goner:disable", "goner:destroyed", "n:created",
                                           "keeper:enable", "n:enable"}));
    ASSERT_NE(run.scene().find("keeper"), nullptr);
    EXPECT_EQ(run.scene().find("goner"), nullptr);
    EXPECT_EQ(run.scene().objects().front()->name(), "keeper");
    // A survivor has to point at the new scene, not the one it came from.
    EXPECT_EQ(&run.scene().find("keeper")->scene(), &run.scene());
}

TEST_F(Lifecycle, loading_a_scene_that_does_not_exist_is_a_clear_error) {
    load(R"({"objects": []})");
    try {
        // The error comes from the call itself, with no frame needed, so the caller learns of a
        // misspelt name at once.
        run.scene().load_scene("game_plya");
        FAIL() << "no error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("game_plya"), std::string::npos) << e.what();
    }
}

TEST_F(Lifecycle, destroy_hides_at_once_and_removes_at_the_end_of_the_frame) {
    load(R"({"objects": [{"name": "d", "components": [{"type": "Recorder", "log_updates": false}],
                          "children": [{"name": "dc"}]}]})");
    run.frame();
    take();
    SceneObject* d = run.scene().find("d");
    d->destroy();
    // The object can still be used until the frame ends; after run.frame() the pointer d must not
    // be touched.
    EXPECT_FALSE(d->shown());
    EXPECT_EQ(run.scene().find("d"), nullptr);
    run.frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"d:disable", "d:destroyed"}));
    EXPECT_EQ(run.scene().find_path("/d"), nullptr);
    EXPECT_TRUE(run.scene().objects().empty());
}

// Keeps a class-wide reference and counter, which outlive any single component. It has no code to
// clear either of them, so the test shows what the engine does by itself.
class Holder : public Component {
public:
    static inline Single<Holder> Instance;
    static inline int counter = 0;
    void created() override {
        Instance = this;
        ++counter;
    }
};

TEST(SingleInstance, reference_clears_when_its_component_is_destroyed_and_at_each_run) {
    {
        GameRun run;
        // The function given to class_values() is run by begin_run() and puts the counter back to
        // 0.
        run.engine().registry().add<Holder>("Holder").class_values([] { Holder::counter = 0; });
        run.load_text("t", R"({"objects": [{"name": "h", "components": [{"type": "Holder"}]}]})");
        ASSERT_TRUE(Holder::Instance);
        EXPECT_EQ(Holder::counter, 1);
        run.scene().find("h")->destroy();
        run.frame();
        EXPECT_FALSE(Holder::Instance);
        Holder::Instance = nullptr;
        // A new run resets the class-wide values registered for the type.
        run.engine().begin_run(1);
        // Destroying h left the counter at 1, so a 0 here can only come from the registered reset.
        EXPECT_EQ(Holder::counter, 0);
    }
}

}  // namespace
}  // namespace pk::test
