/*
 * Feeds JSON step lists as text to the walkthrough loader and checks what the Autopilot holds
 * afterwards: kinds, targets, points and settings in file order, with defaults where a key was
 * left out. Malformed input has to come back as an EngineError that holds the name passed in with
 * the text, the place in the document and the fault. Each parse fills a fresh Autopilot, so the
 * steps of one text can't mix with those of another. The steps are only read here, not run.
 */
#include "platform/player/walkthrough.hpp"

#include <gtest/gtest.h>

#include "platform/base/error.hpp"
#include "platform/player/autopilot.hpp"

namespace pk {
namespace {

TEST(Walkthrough, steps_are_read_in_order_with_their_settings) {
    Autopilot pilot;
    load_walkthrough_text(pilot, R"({"steps": [
        {"do": "tap_if_shown", "target": "/ui/skip"}, {"do": "walk_to", "target": "/house/spots/a", "tolerance": 0.7},
        {"do": "walk_to", "point": [1, 0, 2]}, {"do": "face", "target": "/x"}, {"do": "action"},
        {"do": "wait", "seconds": 1.5, "note": "the trap snaps"}, {"do": "wait_hidden", "target": "/c", "seconds": 40}]})",
                          "t.json");
    using K = Autopilot::Step::Kind;
    const auto& st = pilot.steps();
    // Stops the test when a step was dropped, since the indexing below would otherwise read past
    // the end.
    ASSERT_EQ(st.size(), 7u);
    EXPECT_EQ(st[0].kind, K::tap_if_shown);
    EXPECT_EQ(st[0].target, "/ui/skip");
    EXPECT_EQ(st[1].kind, K::walk_to);
    EXPECT_EQ(st[1].target, "/house/spots/a");
    EXPECT_FLOAT_EQ(st[1].tolerance, 0.7f);
    EXPECT_EQ(st[2].point, (Vec3{1, 0, 2}));
    // walk_to takes a target or a point; with a point the target stays empty, which tells the two
    // apart.
    EXPECT_TRUE(st[2].target.empty());
    EXPECT_EQ(st[3].kind, K::face);
    EXPECT_EQ(st[4].kind, K::action);
    EXPECT_EQ(st[5].kind, K::wait);
    EXPECT_DOUBLE_EQ(st[5].seconds, 1.5);
    EXPECT_EQ(st[6].kind, K::wait_hidden);
    EXPECT_DOUBLE_EQ(st[6].seconds, 40);
}

TEST(Walkthrough, waits_on_a_watcher_take_her_path_a_point_and_a_distance) {
    Autopilot pilot;
    load_walkthrough_text(pilot, R"({"steps": [
        {"do": "wait_clear", "target": "/t", "point": [1, 2, 3], "distance": 6, "seconds": 90},
        {"do": "wait_clear", "target": "/t", "point": [0, 0, 0], "distance": 2, "facing": false},
        {"do": "wait_near", "target": "/t", "point": [4, 0, 5], "distance": 1.5}]})",
                          "t.json");
    using K = Autopilot::Step::Kind;
    const auto& st = pilot.steps();
    ASSERT_EQ(st.size(), 3u);
    EXPECT_EQ(st[0].kind, K::wait_clear);
    EXPECT_EQ(st[0].target, "/t");
    EXPECT_EQ(st[0].point, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(st[0].distance, 6);
    EXPECT_DOUBLE_EQ(st[0].seconds, 90);
    // The first step leaves "facing" out, so this is the default; the second turns it off.
    EXPECT_TRUE(st[0].facing);
    EXPECT_FALSE(st[1].facing);
    EXPECT_DOUBLE_EQ(st[1].seconds, 120) << "the longest wait when none is given";
    EXPECT_EQ(st[2].kind, K::wait_near);
    EXPECT_FLOAT_EQ(st[2].distance, 1.5f);
}

TEST(Walkthrough, bad_files_name_the_place_and_the_fault) {
    struct Case {
        const char* json;
        const char* says;
    };
    // A bad value or key is placed by its full path, such as /steps/0/do, while an absent key is
    // placed at its step, /steps/0. The misspelt "targte" must be refused, not skipped, or a
    // typing slip would silently change a step.
    const Case cases[] = {
        {"{", "t.json: not valid JSON"},
        {R"({"stops": []})", "t.json: expected {\"steps\": [...]}"},
        {R"({"steps": [{"do": "dance"}]})", "t.json: /steps/0/do: unknown step \"dance\""},
        {R"({"steps": [{"do": "face"}]})", "t.json: /steps/0: missing \"target\""},
        {R"({"steps": [{"do": "wait"}]})", "t.json: /steps/0: missing \"seconds\""},
        {R"({"steps": [{"do": "wait", "seconds": -1}]})",
         "t.json: /steps/0/seconds: expected a number from 0"},
        {R"({"steps": [{"do": "walk_to", "point": [1, 2]}]})", "t.json: /steps/0/point: expected [x, y, z]"},
        {R"({"steps": [{"do": "action", "targte": "/x"}]})", "t.json: /steps/0/targte: unknown key"},
        {R"({"steps": [{"do": "wait_clear", "target": "/t", "point": [0, 0, 0]}]})",
         "t.json: /steps/0: missing \"distance\""},
        {R"({"steps": [{"do": "wait_near", "target": "/t", "distance": 2}]})",
         "t.json: /steps/0: missing \"point\""},
        {R"({"steps": [{"do": "wait_clear", "target": "/t", "point": [0, 0, 0], "distance": 2, "facing": 1}]})",
         "t.json: /steps/0/facing: expected true or false"},
        {R"({"steps": [{"do": "wait_near", "target": "/t", "point": [0, 0, 0], "distance": 2, "facing": true}]})",
         "t.json: /steps/0/facing: only wait_clear"},
    };
    for (const Case& c : cases) {
        Autopilot pilot;
        try {
            load_walkthrough_text(pilot, c.json, "t.json");
            // Reached only when the loader did not throw; without it an accepted bad text would
            // pass unnoticed.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const EngineError& e) {
            // A substring search, so the message may carry more detail around the expected part.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    Autopilot pilot;
    EXPECT_THROW(load_walkthrough(pilot, "/nonexistent/m1l1.json"), EngineError);
}

}  // namespace
}  // namespace pk
