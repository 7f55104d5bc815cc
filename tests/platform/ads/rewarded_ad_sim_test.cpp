/*
 * Checks the simulated rewarded-ad network alone: loading, playing, closing, rewards and seeded
 * fills. A test usually scripts the next load, creates an ad, attaches a journal, loads, and moves
 * the sim's clock by hand with advance(). It then compares the ad's and the sim's state with the
 * notices written down. Notices run on a thread of the sim, so the journal is locked, and the
 * tests count on advance() and close() returning only after their notices have run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/ads/rewarded_ad_sim.hpp"

namespace pk {
namespace {

// Subscribes to an ad and writes down every notice with the thread it came on.
class Journal {
public:
    // The handlers keep a pointer to this journal, so it has to live for as long as notices can
    // arrive.
    void watch(RewardedAd& ad) {
        ad.on_loaded([this](RewardedAd&) { note("loaded"); });
        ad.on_earned_reward([this](RewardedAd&, const RewardItem&) { note("earned"); });
        ad.on_closed([this](RewardedAd&) { note("closed"); });
    }
    // Empties both lists, so each call returns just the notices since the one before and names and
    // threads stay paired by index.
    std::vector<std::string> take() {
        const std::lock_guard lock(mutex_);
        threads_.clear();
        return std::exchange(names_, {});
    }
    std::vector<std::thread::id> threads() {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    // Runs on the thread that delivers the notice while the test's thread may be reading, hence
    // the lock.
    void note(const char* what) {
        const std::lock_guard lock(mutex_);
        names_.push_back(what);
        threads_.push_back(std::this_thread::get_id());
    }
    std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::thread::id> threads_;
};

using Names = std::vector<std::string>;

// A fill rate of 0 leaves filling to the script; the rest is one second of latency and a
// four-second video.
const AdBehaviour k_never_fills{0.0, 1.0, AdOutcome::finished, 4.0};

TEST(RewardedAdSim, load_answers_after_its_latency_with_notices_on_the_sims_own_thread) {
    RewardedAdSim sim(k_never_fills, 1, true);
    Journal j;
    auto ad = sim.create_rewarded_ad("test-unit");
    j.watch(*ad);
    sim.script({AdFill::yes, AdOutcome::finished});
    ad->load(AdRequest{});
    // 0.9 and then 0.1 land on the one-second latency itself, so the load must answer at that
    // moment and not a step later.
    sim.advance(0.9);
    EXPECT_FALSE(ad->is_loaded());
    EXPECT_EQ(j.take(), Names{});
    sim.advance(0.1);
    EXPECT_TRUE(ad->is_loaded());
    // Read before take(), which clears the thread list as well.
    auto threads = j.threads();
    EXPECT_EQ(j.take(), Names{"loaded"});
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], sim.notice_thread());
    EXPECT_NE(threads[0], std::this_thread::get_id());
}

TEST(RewardedAdSim, unfilled_loads_stay_unloaded_and_say_nothing) {
    struct Case {
        const char* what;
        std::string unit;
        bool scripted_fill;
    };
    const Case cases[] = {{"scripted no fill", "test-unit", false}, {"no such ad unit", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill rate is 1 here, so nothing but the scripted refusal or the empty unit id can
        // keep the ad unloaded.
        RewardedAdSim sim(AdBehaviour{1.0, 1.0, AdOutcome::finished, 4.0}, 1, true);
        Journal j;
        sim.script({c.scripted_fill ? AdFill::yes : AdFill::no});
        auto ad = sim.create_rewarded_ad(c.unit);
        j.watch(*ad);
        ad->load(AdRequest{});
        sim.advance(5);
        EXPECT_FALSE(ad->is_loaded());
        // Showing an ad that never loaded starts no video and sends no notice, not even a closed
        // one.
        ad->show();
        EXPECT_FALSE(sim.showing());
        EXPECT_EQ(j.take(), Names{});
    }
    // A load for an ad unit that does not exist leaves the script to the next real one.
    RewardedAdSim sim(k_never_fills, 1, true);
    sim.script({AdFill::yes});
    auto bad = sim.create_rewarded_ad("");
    bad->load(AdRequest{});
    EXPECT_EQ(sim.scripted_left(), 1u);
}

TEST(RewardedAdSim, shown_video_counts_down_and_ends_by_its_outcome) {
    struct Case {
        AdOutcome outcome;
        // A finished video runs its full 4 seconds; a skipped or failed one stops halfway, at 2.
        double ends_after;
        Names notices;
    };
    const Case cases[] = {
        {AdOutcome::finished, 4.0, {"earned", "closed"}},
        {AdOutcome::skipped, 2.0, {"closed"}},
        {AdOutcome::failed, 2.0, {"closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(to_string(c.outcome)));
        RewardedAdSim sim(k_never_fills, 1, true);
        Journal j;
        sim.script({AdFill::yes, c.outcome});
        auto ad = sim.create_rewarded_ad("test-unit");
        j.watch(*ad);
        ad->load(AdRequest{});
        sim.advance(1);
        // Drops the loaded notice, so the later comparisons see only what playing the video
        // caused.
        j.take();
        ad->show();
        EXPECT_FALSE(ad->is_loaded()) << "a shown ad is not loaded any more";
        VideoCard card = sim.card();
        EXPECT_TRUE(card.showing);
        EXPECT_TRUE(card.test_ad);
        EXPECT_DOUBLE_EQ(card.length, 4.0);
        sim.advance(c.ends_after - 0.5);
        EXPECT_TRUE(sim.showing());
        // Time left is counted against the full length, not the early end: a skipped video half a
        // second before its end at 2.0 still has 4.0 - 1.5 = 2.5 left.
        EXPECT_NEAR(sim.remaining(), 4.0 - (c.ends_after - 0.5), 1e-9);
        EXPECT_EQ(j.take(), Names{});
        sim.advance(0.5);
        EXPECT_FALSE(sim.showing());
        EXPECT_EQ(j.take(), c.notices);
        ad->show();
        EXPECT_FALSE(sim.showing()) << "an ad plays once";
    }
}

TEST(RewardedAdSim, close_control_ends_the_video_unrewarded) {
    RewardedAdSim sim(k_never_fills, 1, true);
    Journal j;
    sim.script({AdFill::yes, AdOutcome::finished});
    auto ad = sim.create_rewarded_ad("unit");
    j.watch(*ad);
    ad->load(AdRequest{});
    sim.advance(1);
    j.take();
    ad->show();
    // The countdown test builds its sim the same way and gets a test ad for "test-unit", so the
    // unit id makes the difference.
    EXPECT_FALSE(sim.card().test_ad);
    // Closed at 3 of 4 seconds, so the scripted finish is never reached and no reward is due.
    sim.advance(3);
    sim.close();
    EXPECT_FALSE(sim.showing());
    EXPECT_EQ(j.take(), Names{"closed"});
    // Runs well past the natural end to show that closing also cancelled the pending reward and
    // sends no second closed notice.
    sim.advance(5);
    EXPECT_EQ(j.take(), Names{});
}

TEST(RewardedAdSim, ad_dropped_while_playing_still_reports_its_reward) {
    RewardedAdSim sim(k_never_fills, 1, true);
    Journal j;
    sim.script({AdFill::yes, AdOutcome::finished});
    auto ad = sim.create_rewarded_ad("unit");
    j.watch(*ad);
    ad->load(AdRequest{});
    sim.advance(1);
    ad->show();
    // Gives up the test's only handle in mid-play; the handlers must still be callable when the
    // video ends.
    ad.reset();
    sim.advance(4);
    EXPECT_EQ(j.take(), (Names{"loaded", "earned", "closed"}));
}

TEST(RewardedAdSim, unscripted_loads_fill_at_the_fill_rate_from_the_seed) {
    // Gives one character per load, so two runs can be compared draw by draw and not just by their
    // totals.
    auto fills = [](double rate, uint64_t seed) {
        RewardedAdSim sim(AdBehaviour{rate, 0.0, AdOutcome::finished, 1.0}, seed, true);
        std::string pattern;
        for (int i = 0; i < 200; ++i) {
            auto ad = sim.create_rewarded_ad("unit");
            ad->load(AdRequest{});
            sim.advance(0.01);
            pattern += ad->is_loaded() ? '1' : '0';
        }
        return pattern;
    };
    EXPECT_EQ(fills(0.0, 1), std::string(200, '0'));
    EXPECT_EQ(fills(1.0, 1), std::string(200, '1'));
    const std::string half = fills(0.5, 7);
    EXPECT_EQ(half, fills(0.5, 7)) << "the same seed draws the same fills";
    EXPECT_NE(half, fills(0.5, 8));
    const auto filled = std::count(half.begin(), half.end(), '1');
    // 200 even draws average 100 with a deviation of about 7, so 60 to 140 is wide enough for any
    // ordinary seed yet catches a rate that is ignored.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST(RewardedAdSim, initialise_completion_runs_on_the_notice_thread) {
    RewardedAdSim sim(k_never_fills, 1, false);
    std::thread::id ran_on;
    sim.initialize([&] { ran_on = std::this_thread::get_id(); });
    // The completion writes ran_on from another thread, so it must be waited for before the value
    // is read.
    sim.wait_idle();
    EXPECT_TRUE(sim.initialized());
    EXPECT_EQ(ran_on, sim.notice_thread());
}

}  // namespace
}  // namespace pk
