/*
 * Checks the simulated video network: loading by placement, playing, closing, the banner and where
 * it sits on the screen. State and notices move separately: advance() changes what is ready or
 * playing and queues notices, and deliver() passes the queue to the listeners. A test therefore
 * scripts its fills, initialises, advances past the latency and delivers before it reads what the
 * listener heard. The banner rectangle test stands apart and needs no sim.
 */
#include <gtest/gtest.h>

#include "platform/ads/video_ad_sim.hpp"

namespace pk {
namespace {

using Names = std::vector<std::string>;

// Writes down every notice as text: "ready rewardedVideo", "finish rewardedVideo skipped", "error ...".
class Listener : public VideoAdListener {
public:
    void on_ready(const std::string& p) override { seen.push_back("ready " + p); }
    void on_error(const std::string& m) override { seen.push_back("error " + m); }
    void on_start(const std::string& p) override { seen.push_back("start " + p); }
    void on_finish(const std::string& p, AdOutcome r) override {
        seen.push_back("finish " + p + " " + std::string(to_string(r)));
    }
    // Hands over the notices and leaves the list empty; tests that only want to look read `seen`
    // directly.
    Names take() { return std::exchange(seen, {}); }
    Names seen;
};

// A placement without a script never fills at this rate, which is why tests that script just the
// video also hear an error about Banner.
const AdBehaviour k_never_fills{0.0, 1.0, AdOutcome::finished, 4.0};

struct VideoAdSimTest : ::testing::Test {
    VideoAdSimTest() { sim.add_listener(listener); }
    // Initialises with both placements scripted to fill; the video ends with `outcome`.
    void ready(AdOutcome outcome = AdOutcome::finished) {
        // Scripts go in before initialize(), which starts the loads. One second covers the
        // latency, and the final delivery and take() leave the listener empty for the test proper.
        sim.script("rewardedVideo", {AdFill::yes, outcome});
        sim.script("Banner", {AdFill::yes});
        sim.initialize("game-1", true);
        sim.advance(1);
        sim.deliver();
        listener.take();
    }
    VideoAdSim sim{k_never_fills, 1};
    Listener listener;
};

TEST_F(VideoAdSimTest, placements_load_after_initialising_and_notices_wait_for_delivery) {
    sim.script("rewardedVideo", {AdFill::yes});
    sim.script("Banner", {AdFill::no});
    EXPECT_FALSE(sim.is_ready());
    sim.initialize("game-1", true);
    sim.advance(0.9);
    EXPECT_FALSE(sim.is_ready("rewardedVideo"));
    sim.advance(0.1);
    // True although Banner stays empty, so the call without a name does not ask for every
    // placement to be filled.
    EXPECT_TRUE(sim.is_ready());
    EXPECT_TRUE(sim.is_ready("rewardedVideo"));
    EXPECT_FALSE(sim.is_ready("Banner"));
    EXPECT_FALSE(sim.is_ready("noSuchPlacement"));
    EXPECT_EQ(listener.seen, Names{}) << "nothing reaches a listener outside the frame loop's delivery";
    sim.deliver();
    // A load that finds no ad is reported as an error here, where the rewarded sim stays silent.
    EXPECT_EQ(listener.take(), (Names{"ready rewardedVideo", "error no ad to fill placement Banner"}));
    EXPECT_TRUE(sim.test_mode());
    EXPECT_EQ(sim.game_id(), "game-1");
}

TEST_F(VideoAdSimTest, empty_game_id_fails_to_initialise) {
    // A fill is waiting in the script, so the empty game id is the only thing that can stop the
    // placement from loading. The failure gives one error, with none for the separate placements.
    sim.script("rewardedVideo", {AdFill::yes});
    sim.initialize("", false);
    sim.advance(2);
    sim.deliver();
    EXPECT_FALSE(sim.initialized());
    EXPECT_FALSE(sim.is_ready());
    EXPECT_EQ(listener.take(), Names{"error initialisation failed: the game id is empty"});
}

TEST_F(VideoAdSimTest, shown_video_starts_and_finishes_with_its_outcome) {
    struct Case {
        AdOutcome outcome;
        double ends_after;
    };
    for (const Case c :
         {Case{AdOutcome::finished, 4.0}, Case{AdOutcome::skipped, 2.0}, Case{AdOutcome::failed, 2.0}}) {
        SCOPED_TRACE(std::string(to_string(c.outcome)));
        // Each case gets its own sim and listener in place of the fixture's, so no loaded
        // placement or leftover script carries over.
        VideoAdSim s(k_never_fills, 1);
        Listener l;
        s.add_listener(l);
        s.script("rewardedVideo", {AdFill::yes, c.outcome});
        s.initialize("game-1", true);
        s.advance(1);
        // Shown before anything was delivered: readiness follows the clock, not the notice. The
        // queue keeps its order, so the listener hears ready, then the Banner error, then start.
        s.show("rewardedVideo");
        EXPECT_TRUE(s.card().showing);
        EXPECT_TRUE(s.card().test_ad);
        EXPECT_FALSE(s.is_ready()) << "a shown video is used up";
        s.deliver();
        EXPECT_EQ(l.take(), (Names{"ready rewardedVideo", "error no ad to fill placement Banner",
                                   "start rewardedVideo"}));
        s.advance(c.ends_after - 0.5);
        s.deliver();
        EXPECT_EQ(l.take(), Names{});
        // Counted against the full length, so a skipped video at 1.5 seconds has 2.5 left although
        // it ends half a second later.
        EXPECT_NEAR(s.remaining(), 4.0 - (c.ends_after - 0.5), 1e-9);
        s.advance(0.5);
        s.deliver();
        // A failed video also ends in a finish notice that carries its outcome, not in an error.
        EXPECT_EQ(l.take(), Names{"finish rewardedVideo " + std::string(to_string(c.outcome))});
        EXPECT_FALSE(s.showing());
    }
}

TEST_F(VideoAdSimTest, close_control_skips_the_video) {
    ready();
    sim.show("rewardedVideo");
    sim.advance(1);
    // The script says finished, but closing one second in overrides it and the outcome becomes
    // skipped.
    sim.close();
    sim.deliver();
    EXPECT_EQ(listener.take(), (Names{"start rewardedVideo", "finish rewardedVideo skipped"}));
    EXPECT_FALSE(sim.card().showing);
}

TEST_F(VideoAdSimTest, showing_what_is_not_ready_only_reports_an_error) {
    ready();
    sim.show("noSuchPlacement");
    sim.show("rewardedVideo");
    sim.show("rewardedVideo");  // one video at a time
    sim.deliver();
    EXPECT_EQ(listener.take(), (Names{"error placement noSuchPlacement is not ready", "start rewardedVideo",
                                      "error placement rewardedVideo is not ready"}));
    // Counts videos that started, so the two refused calls add nothing.
    EXPECT_EQ(sim.videos_shown(), 1);
}

TEST_F(VideoAdSimTest, initialising_again_reloads_only_empty_placements) {
    ready();
    sim.show("rewardedVideo");
    // Plays the video to its end, leaving its placement empty while Banner still holds an ad.
    sim.advance(4);
    // Only the video gets a new script. Had Banner been loaded again it would find no fill, and
    // right after initialize() no time has passed for a load anyway, so a ready Banner must be the
    // old one.
    sim.script("rewardedVideo", {AdFill::yes});
    sim.initialize("game-1", false);
    EXPECT_EQ(sim.initializations(), 2);
    EXPECT_FALSE(sim.test_mode());
    EXPECT_TRUE(sim.is_ready("Banner")) << "the loaded banner is kept";
    sim.advance(1);
    EXPECT_TRUE(sim.is_ready());
}

TEST_F(VideoAdSimTest, removed_listener_hears_nothing_even_of_posted_notices) {
    sim.script("rewardedVideo", {AdFill::yes});
    sim.initialize("game-1", false);
    sim.advance(1);
    // The ready notice is already queued at this point, so what counts is who is registered at
    // delivery, not at posting.
    sim.remove_listener(listener);
    sim.deliver();
    EXPECT_EQ(listener.take(), Names{});
}

TEST_F(VideoAdSimTest, banner_shows_at_its_position_when_ready_and_hides) {
    sim.set_banner_position(BannerPosition::top_right);
    sim.show_banner("Banner");
    // Nothing has been initialised yet, so the request is refused, but the position set above
    // survives it and the initialising that follows.
    EXPECT_FALSE(sim.banner().shown);
    ready();
    sim.show_banner("Banner");
    EXPECT_TRUE(sim.banner().shown);
    EXPECT_EQ(sim.banner().position, BannerPosition::top_right);
    EXPECT_EQ(sim.banner().placement, "Banner");
    sim.hide_banner();
    EXPECT_FALSE(sim.banner().shown);
    EXPECT_TRUE(sim.is_ready("Banner")) << "hiding does not destroy the banner";
}

// The origin is the top left corner and y grows downwards. Centred means half of the spare room,
// (1280 - 320) / 2 = 480 across and (720 - 50) / 2 = 335 down; the far edges give 1280 - 320 = 960
// and 720 - 50 = 670.
TEST(BannerRect, each_position_sits_against_its_edges) {
    struct Case {
        BannerPosition position;
        ScreenRect rect;
    };
    // A 320x50 banner on a 1280x720 screen.
    const Case cases[] = {
        {BannerPosition::top_left, {0, 0, 320, 50}},
        {BannerPosition::top_center, {480, 0, 320, 50}},
        {BannerPosition::top_right, {960, 0, 320, 50}},
        {BannerPosition::center, {480, 335, 320, 50}},
        {BannerPosition::bottom_left, {0, 670, 320, 50}},
        {BannerPosition::bottom_center, {480, 670, 320, 50}},
        {BannerPosition::bottom_right, {960, 670, 320, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(to_string(c.position)));
        EXPECT_EQ(banner_rect(c.position, 1280, 720, 320, 50), c.rect);
    }
}

}  // namespace
}  // namespace pk
