#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.hpp"
#include "tests/support/game_run.hpp"
#include "tests/support/recorder.hpp"

namespace pk::test {
namespace {

// On the first update after it is armed, switches the object named `target` (or the Recorder on it) the way
// `action` says, in the middle of the update pass.
class Switcher : public Component {
public:
    static inline bool armed = false;
    std::string target;
    std::string action;

    void update() override {
        if (!armed)
            return;
        armed = false;
        SceneObject* o = scene().find_path("/" + target);
        if (action == "hide")
            o->set_shown(false);
        if (action == "hide_then_show") {
            o->set_shown(false);
            o->set_shown(true);
        }
        if (action == "show")
            o->set_shown(true);
        if (action == "disable")
            o->get<Recorder>()->set_enabled(false);
        if (action == "destroy")
            o->destroy();
    }

    static void register_type(ComponentRegistry& r) {
        r.add<Switcher>("Switcher").field("target", &Switcher::target).field("action", &Switcher::action);
    }
};

struct PassCase {
    const char* name;
    const char* action;
    const char* target;               // "before" (updated earlier in the pass) or "after" the switcher
    bool target_shown;                // at load
    bool newcomer;                    // a component starts in the same pass
    std::vector<std::string> during;  // the target's journal in the pass that switches it
    std::vector<std::string> next;    // and in the pass after
};

class UpdatePass : public ::testing::TestWithParam<PassCase> {
protected:
    void SetUp() override {
        Recorder::register_type(run.engine().registry());
        Switcher::register_type(run.engine().registry());
        Recorder::journal.clear();
        Switcher::armed = false;
    }
    // The journal entries of the object `name` written since the last call, fixed updates left out.
    std::vector<std::string> take(const std::string& name) {
        std::vector<std::string> out;
        for (auto& line : Recorder::journal)
            if (line.rfind(name + ":", 0) == 0 && line != name + ":fixed")
                out.push_back(line);
        Recorder::journal.clear();
        return out;
    }
    GameRun run;
};

// Whatever switches a component during the pass, the pass skips it once switched off, still updates it when
// it is switched on again before its turn, and leaves one switched on for the next pass; the same whether or
// not the pass also starts a new component.
TEST_P(UpdatePass, components_switched_during_a_pass_follow_their_flags) {
    const PassCase& c = GetParam();
    const std::string shown = c.target_shown ? "true" : "false";
    const std::string target = R"({"name": ")" + std::string(c.target) + R"(", "shown": )" + shown +
                               R"(, "components": [{"type": "Recorder"}]})";
    const std::string switcher = R"({"name": "switcher", "components": [{"type": "Switcher", "target": ")" +
                                 std::string(c.target) + R"(", "action": ")" + c.action + R"("}]})";
    const std::string first = std::string(c.target) == "before" ? target : switcher;
    const std::string second = std::string(c.target) == "before" ? switcher : target;
    run.load_text("t", R"({"objects": [)" + first + "," + second + R"(,
        {"name": "newcomer", "shown": false, "components": [{"type": "Recorder", "log_updates": false}]},
        {"name": "other", "components": [{"type": "Recorder"}]}]})");
    run.frame();
    run.frame();
    take(c.target);

    if (c.newcomer)
        run.scene().find_path("/newcomer")->set_shown(true);
    Switcher::armed = true;
    run.frame();
    EXPECT_EQ(take(c.target), c.during);
    run.frame();
    EXPECT_EQ(take(c.target), c.next);
    // The rest of the scene goes on being updated.
    run.frame();
    EXPECT_EQ(take("other"), std::vector<std::string>{"other:update"});
}

const std::vector<std::string> k_none;

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdatePass,
    ::testing::ValuesIn(std::vector<PassCase>{
        {"hidden_before_its_turn", "hide", "after", true, false, {"after:disable"}, k_none},
        {"hidden_before_its_turn_with_a_newcomer", "hide", "after", true, true, {"after:disable"}, k_none},
        {"hidden_after_its_turn", "hide", "before", true, false, {"before:update", "before:disable"}, k_none},
        {"hidden_and_shown_again",
         "hide_then_show",
         "after",
         true,
         false,
         {"after:disable", "after:enable", "after:update"},
         {"after:update"}},
        {"hidden_and_shown_again_with_a_newcomer",
         "hide_then_show",
         "after",
         true,
         true,
         {"after:disable", "after:enable", "after:update"},
         {"after:update"}},
        {"switched_off", "disable", "after", true, false, {"after:disable"}, k_none},
        {"destroyed", "destroy", "after", true, false, {"after:disable", "after:destroyed"}, k_none},
        {"shown_during_the_pass",
         "show",
         "after",
         false,
         false,
         {"after:created", "after:enable"},
         {"after:start", "after:update"}},
        {"shown_during_the_pass_with_a_newcomer",
         "show",
         "after",
         false,
         true,
         {"after:created", "after:enable"},
         {"after:start", "after:update"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

class Marker : public Component {};
class SpecialMarker : public Marker {};

TEST(ComponentLookup, lookups_by_type_see_components_added_after_an_empty_answer) {
    GameRun run;
    Recorder::register_type(run.engine().registry());
    if (!run.engine().registry().find("Marker"))
        run.engine().registry().add<Marker>("Marker");
    if (!run.engine().registry().find("SpecialMarker"))
        run.engine().registry().add<SpecialMarker>("SpecialMarker");
    run.load_text(
        "t", R"({"objects": [{"name": "o", "components": [{"type": "Recorder", "log_updates": false}]}]})");
    SceneObject& o = *run.scene().find_path("/o");
    EXPECT_EQ(o.get<Marker>(), nullptr);
    EXPECT_EQ(o.get<SpecialMarker>(), nullptr);
    SpecialMarker& special = o.add<SpecialMarker>();
    EXPECT_EQ(o.get<Marker>(), &special) << "a derived component answers for its base";
    EXPECT_EQ(o.get<SpecialMarker>(), &special);
    o.add<Marker>();
    EXPECT_EQ(o.get<Marker>(), &special) << "still the first one added";
    EXPECT_EQ(o.get<Recorder>(), o.components()[0].get());
    EXPECT_EQ(o.get<Component>(), o.components()[0].get());
}

}  // namespace
}  // namespace pk::test
