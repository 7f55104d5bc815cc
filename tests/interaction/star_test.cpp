/*
 * Loads a row of hidden places with a Star that refers to them, runs one frame and checks which
 * places came up. The pick varies with the seed, so the tests repeat the load over many seeds and
 * compare what is visible with val1 and val2 on the component.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "interaction/star.hpp"
#include "tests/interaction/interaction_run.hpp"

namespace interaction_test {
namespace {

// Star: two different stars at every attempt, the first from the first five places.
std::set<int> shown_stars(InteractionRun& run, int count) {
    std::set<int> out;
    for (int i = 0; i < count; ++i)
        if (run.at("/places/s" + std::to_string(i)).shown())
            out.insert(i);
    return out;
}

void load_stars(InteractionRun& run, int count, uint64_t seed) {
    // The run is seeded before the load and the first frame, so what is drawn during them belongs
    // to this seed.
    run.engine().begin_run(seed);
    json places = json::array(), refs = json::array();
    for (int i = 0; i < count; ++i) {
        places.push_back(hidden(object("s" + std::to_string(i))));
        refs.push_back("/places/s" + std::to_string(i));
    }
    json layout = object("layout", json::array({{{"type", "Star"}, {"stars", refs}}}));
    run.load_text("stars", json{{"objects", {object("places", json::array(), places), layout}}}.dump());
    run.frame();
}

TEST(Star, five_places_can_show_any_two) {
    InteractionRun run;
    std::set<std::set<int>> pairs;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        load_stars(run, 5, seed);
        const std::set<int> s = shown_stars(run, 5);
        ASSERT_EQ(s.size(), 2u) << "seed " << seed;
        Star& star = *run.at("/layout").get<Star>();
        EXPECT_EQ(s, (std::set<int>{star.val1, star.val2}));
        pairs.insert(s);
    }
    // Five places make 5 * 4 / 2 = 10 unordered pairs; a set of sets ignores order and repeats.
    EXPECT_EQ(pairs.size(), 10u);
}

TEST(Star, longer_lists_never_show_two_beyond_the_fifth) {
    InteractionRun run;
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        load_stars(run, 9, seed);
        const std::set<int> s = shown_stars(run, 9);
        ASSERT_EQ(s.size(), 2u) << "seed " << seed;
        // A std::set is sorted, so its first element is the lowest index shown: {3, 7} passes and
        // {5, 7} fails.
        EXPECT_LT(*s.begin(), 5) << "seed " << seed;
        Star& star = *run.at("/layout").get<Star>();
        EXPECT_LT(star.val1, 5);
        seen.insert(s.begin(), s.end());
    }
    EXPECT_EQ(seen.size(), 9u) << "every place is used by some attempt";
}

TEST(Star, a_single_place_does_not_hang) {
    InteractionRun run;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        load_stars(run, 1, seed);
        Star& star = *run.at("/layout").get<Star>();
        // Only index 0 exists here, so one place shows if either value is 0, and none otherwise.
        EXPECT_EQ(shown_stars(run, 1).size(), star.val1 == 0 || star.val2 == 0 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace interaction_test
