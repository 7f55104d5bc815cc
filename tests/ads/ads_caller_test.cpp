/*
 * Drives the ad facade through `AdsRun`, which offers two scripted ad networks, a recording store
 * and a controllable clock. A typical test scripts the ads, loads the scene, advances past
 * start-up and loading, asks for a video with `request`, advances past its end and then reads the
 * store. The store carries the exchange: a screen sets a request flag, and a finished video turns
 * it into the matching reward flag. `advance` counts real seconds, while the facade's refreshers
 * and banner checks follow scaled game time. Some tests call the notice handlers directly, one of
 * them from two threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <latch>
#include <thread>

#include "ads/ads.hpp"
#include "flow/keys/keys.hpp"
#include "platform/base/error.hpp"
#include "tests/ads/ads_run.hpp"

namespace pk::test {
namespace {

using ads::AdsCaller;

enum class Net { first, second };

const char* name_of(Net n) {
    return n == Net::first ? "first network" : "second network";
}

// Loads the facade with one video ready on `net` (ending with `outcome` when shown) and nothing on the other.
void ready_video(AdsRun& run, Net net, AdOutcome outcome) {
    // The first network takes its scripted ads in order, while the second is scripted per
    // placement. Both are scripted before `load`, so the answer is waiting when start-up makes the
    // first ad request.
    if (net == Net::first)
        run.rewarded().script({AdFill::yes, outcome});
    else
        run.video().script(AdsCaller::k_rewarded_placement, {AdFill::yes, outcome});
    run.load();
    run.advance(1.5);  // start-up, then the 1 s load latency
}

// A screen's request step: show, then mark the zones as the screen would.
void request(AdsRun& run, int hint, int coins, int vc) {
    // The show comes first, so the flags are still unset when the video starts. They count all the
    // same, because the grant step reads them when the video finishes.
    run.facade().Show_Admob_Rewarded_Ad();
    run.store().set(keys::Level_Hint_Rewarded, hint);
    run.store().set(keys::Coins_Rewarded_Ad, coins);
    run.store().set(keys::Show_VC_Ad, vc);
}

// --- grant step -------------------------------------------------------------------------------------

struct GrantCase {
    // `what` names the case in failure traces. The three numbers are stored as request flags, and
    // `writes` is compared as a whole, so an extra or reordered write fails too.
    const char* what;
    int hint, coins, vc;
    std::vector<std::string> writes;  // the grant step's writes, in order
};

// A reward flag is written before its request flag is cleared, and the pairs come in the order
// hint, coins, level selection. With hint and coins both at 1, four writes are expected: LHR, the
// hint flag, CRA, the coins flag. Clearing first would fail here even though the final values were
// the same.
const GrantCase k_grant_cases[] = {
    {"hint video", 1, 0, 0, {"LHR=1", "Level_Hint_Rewarded=0"}},
    {"coins video", 0, 1, 0, {"CRA=1", "Coins_Rewarded_Ad=0"}},
    {"level-selection video", 0, 0, 1, {"SVA=1", "Show_VC_Ad=0"}},
    {"no request", 0, 0, 0, {}},
    {"hint and coins", 1, 1, 0, {"LHR=1", "Level_Hint_Rewarded=0", "CRA=1", "Coins_Rewarded_Ad=0"}},
    {"coins and level selection", 0, 1, 1, {"CRA=1", "Coins_Rewarded_Ad=0", "SVA=1", "Show_VC_Ad=0"}},
    {"all three",
     1,
     1,
     1,
     {"LHR=1", "Level_Hint_Rewarded=0", "CRA=1", "Coins_Rewarded_Ad=0", "SVA=1", "Show_VC_Ad=0"}},
    {"a flag holding 2 is no request", 0, 2, 0, {}},
};

// The whole table runs on both networks, since a finished video has to end in the same grant
// whichever of them showed it. A new `AdsRun` for each case keeps flags and recorded writes from
// carrying over.
TEST(AdsCaller, completed_video_turns_each_request_flag_reading_1_into_its_reward_flag) {
    for (Net net : {Net::first, Net::second}) {
        for (const auto& c : k_grant_cases) {
            SCOPED_TRACE(std::string(name_of(net)) + ": " + c.what);
            AdsRun run;
            ready_video(run, net, AdOutcome::finished);
            request(run, c.hint, c.coins, c.vc);
            run.advance(5);  // the 4 s video and its notices
            // `step_writes` leaves out the flags that `request` set, which is why the case without
            // a request can expect an empty list.
            EXPECT_EQ(run.store().step_writes(), c.writes);
            EXPECT_EQ(run.store().get(keys::LHR), c.hint == 1 ? 1 : 0);
            EXPECT_EQ(run.store().get(keys::CRA), c.coins == 1 ? 1 : 0);
            EXPECT_EQ(run.store().get(keys::SVA), c.vc == 1 ? 1 : 0);
            // A paid request ends at 0; any other keeps the value it was given, such as the 2 of
            // the last case.
            EXPECT_EQ(run.store().get(keys::Level_Hint_Rewarded), c.hint == 1 ? 0 : c.hint);
            EXPECT_EQ(run.store().get(keys::Coins_Rewarded_Ad), c.coins == 1 ? 0 : c.coins);
            EXPECT_EQ(run.store().get(keys::Show_VC_Ad), c.vc == 1 ? 0 : c.vc);
        }
    }
}

// The first payment clears the request flag, so the second finished video finds nothing to pay.
// CRA is reset between the two videos; without that, the last check could not tell a second
// payment from what the first one left behind.
TEST(AdsCaller, two_completed_videos_after_one_request_pay_once) {
    AdsRun run;
    run.rewarded().script({AdFill::yes, AdOutcome::finished});
    run.rewarded().script({AdFill::yes, AdOutcome::finished});
    run.load();
    run.advance(1.5);
    request(run, 0, 1, 0);
    // Takes the run from 1.5 s to 6.5 s. The 4 s video ends at about 5.5 s, and the ad requested
    // by the check at 5 s has had its 1 s to load.
    run.advance(5);
    run.store().set(keys::CRA, 0);  // the wallet pays and clears its flag
    // The refresher replaced the shown ad at 5 s with the second scripted one.
    ASSERT_TRUE(run.facade().Admob_Rewarded_Ad->is_loaded());
    run.facade().Show_Admob_Rewarded_Ad();  // no new request step this time
    run.advance(5);
    EXPECT_EQ(run.rewarded().ads_shown(), 2);
    // Counts the writes of the value 1 over the whole run, so the reset to 0 above is not among
    // them.
    EXPECT_EQ(run.store().count(std::string(keys::CRA), 1), 1);
    EXPECT_EQ(run.store().get(keys::CRA), 0);
}

// --- which network shows ----------------------------------------------------------------------------

TEST(AdsCaller, show_prefers_the_first_network_and_falls_back_to_the_second) {
    struct Case {
        bool first_ready, second_ready;
        int first_shown, second_shown;
    };
    // All four combinations of readiness. When both are ready the second network must stay idle,
    // so a facade that showed both would fail the first case.
    const Case cases[] = {{true, true, 1, 0}, {true, false, 1, 0}, {false, true, 0, 1}, {false, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "first ready " << c.first_ready << ", second ready " << c.second_ready);
        AdsRun run;
        if (c.first_ready)
            run.rewarded().script({AdFill::yes, AdOutcome::finished});
        if (c.second_ready)
            run.video().script(AdsCaller::k_rewarded_placement, {AdFill::yes, AdOutcome::finished});
        run.load();
        run.advance(1.5);
        // Taken after start-up, when both networks have already been asked once, so an increase
        // found below can only come from the show call.
        const int loads = run.rewarded().loads_started();
        const int inits = run.video().initializations();
        run.facade().Show_Admob_Rewarded_Ad();
        EXPECT_EQ(run.rewarded().ads_shown(), c.first_shown);
        EXPECT_EQ(run.video().videos_shown(), c.second_shown);
        // Nothing ready: no reload either; the refreshers see to that.
        EXPECT_EQ(run.rewarded().loads_started(), loads);
        EXPECT_EQ(run.video().initializations(), inits);
    }
}

TEST(AdsCaller, show_second_network_video_ignores_the_first_network) {
    AdsRun run;
    run.rewarded().script({AdFill::yes, AdOutcome::finished});
    run.load();
    run.advance(1.5);
    // The first network has a loaded ad by now, so a fallback to it would raise `ads_shown` to 1.
    run.facade().Show_VideoNet_Rewarded_Ad();  // the second network has nothing
    EXPECT_EQ(run.rewarded().ads_shown(), 0);
    EXPECT_EQ(run.video().videos_shown(), 0);
}

// --- outcomes ---------------------------------------------------------------------------------------

TEST(AdsCaller, only_a_finished_video_pays_and_only_a_failed_second_network_video_warns) {
    struct Case {
        Net net;
        AdOutcome outcome;
        int reward;
        std::vector<std::string> warnings;
    };
    const std::vector<std::string> warned = {"warning: The ad did not finish due to an error."};
    const Case cases[] = {
        {Net::first, AdOutcome::finished, 1, {}}, {Net::first, AdOutcome::skipped, 0, {}},
        {Net::first, AdOutcome::failed, 0, {}},   {Net::second, AdOutcome::finished, 1, {}},
        {Net::second, AdOutcome::skipped, 0, {}}, {Net::second, AdOutcome::failed, 0, warned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.net)) + ", " + std::string(to_string(c.outcome)));
        AdsRun run;
        ready_video(run, c.net, c.outcome);
        request(run, 0, 1, 0);
        run.advance(5);
        EXPECT_EQ(run.store().get(keys::CRA), c.reward);
        // The two flags mirror each other: a reward of 1 leaves the request at 0, and a reward of
        // 0 leaves it at 1, where a later finished video can still pay it.
        EXPECT_EQ(run.store().get(keys::Coins_Rewarded_Ad), 1 - c.reward) << "an unpaid request stays set";
        std::vector<std::string> warnings;
        // `rfind` with position 0 matches only at the start of the text, so this gathers the
        // warnings and keeps other log lines out of the comparison.
        for (auto& t : run.log_texts())
            if (t.rfind("warning:", 0) == 0)
                warnings.push_back(t);
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST(AdsCaller, second_network_finish_grants_whatever_the_placement) {
    AdsRun run;
    run.load();
    run.frame();
    run.store().set(keys::Show_VC_Ad, 1);
    // The notice is delivered by hand, with no video shown. The skipped outcome comes first on the
    // same flag, which shows that it neither pays nor uses up the request: the finished one that
    // follows still pays it.
    run.facade().OnVideoNetAdsDidFinish("someOtherPlacement", AdOutcome::skipped);
    EXPECT_EQ(run.store().get(keys::SVA), 0);
    run.facade().OnVideoNetAdsDidFinish("someOtherPlacement", AdOutcome::finished);
    EXPECT_EQ(run.store().get(keys::SVA), 1);
    EXPECT_EQ(run.store().get(keys::Show_VC_Ad), 0);
}

// --- start-up and refreshers ------------------------------------------------------------------------

TEST(AdsCaller, start_initialises_both_networks_and_requests_a_rewarded_ad) {
    AdsRun run;
    run.load(
        R"({"objects": [{"name": "ads", "components": [{"type": "AdsCaller", "Admob_Rewarded_ID": "unit-7",
                 "VideoNet_Ads_ID": "game-7", "TestMode": true}]}]})");
    EXPECT_FALSE(run.rewarded().initialized()) << "nothing happens before the facade starts";
    // Loading only builds the component; its `start` runs in the first frame.
    run.frame();
    EXPECT_TRUE(run.rewarded().initialized());
    EXPECT_EQ(run.rewarded().loads_started(), 1);
    EXPECT_EQ(run.rewarded().last_unit_id(), "unit-7");
    EXPECT_EQ(run.video().initializations(), 1);
    EXPECT_EQ(run.video().game_id(), "game-7");
    EXPECT_TRUE(run.video().test_mode());
}

// Two runs share one configuration. The first scene leaves the fields out and gets the settings,
// the second gives its own values and keeps them. Neither run plays a frame, so the values have to
// be in place as soon as loading is done.
TEST(AdsCaller, fields_the_scene_leaves_out_take_the_settings) {
    AdsConfig cfg = quiet_ads_config();
    cfg.rewarded_unit_id = "settings-unit";
    cfg.video_game_id = "settings-game";
    cfg.test_mode = true;
    cfg.rewarded_refresh_interval = 7;
    cfg.video_refresh_interval = 11;
    AdsRun run(cfg);
    run.load();
    auto& f = run.facade();
    EXPECT_EQ(f.Admob_Rewarded_ID, "settings-unit");
    EXPECT_EQ(f.VideoNet_Ads_ID, "settings-game");
    EXPECT_TRUE(f.TestMode);
    EXPECT_EQ(f.Rewarded_Refresh_Interval, 7.0f);
    EXPECT_EQ(f.VideoNet_Refresh_Interval, 11.0f);

    AdsRun scene_set(cfg);
    scene_set.load(
        R"({"objects": [{"name": "ads", "components": [{"type": "AdsCaller", "Admob_Rewarded_ID": "u",
                       "VideoNet_Ads_ID": "g", "Rewarded_Refresh_Interval": 30, "VideoNet_Refresh_Interval": 40}]}]})");
    auto& g = scene_set.facade();
    EXPECT_EQ(g.Admob_Rewarded_ID, "u");
    EXPECT_EQ(g.VideoNet_Ads_ID, "g");
    EXPECT_EQ(g.Rewarded_Refresh_Interval, 30.0f);
    EXPECT_EQ(g.VideoNet_Refresh_Interval, 40.0f);
}

TEST(AdsCaller, refreshers_run_first_5_s_after_start_then_every_interval_in_game_time) {
    struct Case {
        const char* fields;
        double rewarded_period, video_period;
    };
    const Case cases[] = {
        {"", 20, 20},
        {R"(, "Rewarded_Refresh_Interval": 7, "VideoNet_Refresh_Interval": 11)", 7, 11},
    };
    // Neither network ever fills, so every check reloads: one load at start-up, one per check since.
    auto expected = [](double t, double period) {
        return t < 5 ? 1 : 2 + static_cast<int>((t - 5) / period);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        AdsRun run;
        run.load(
            std::string(
                R"({"objects": [{"name": "ads", "components": [{"type": "AdsCaller", "TestMode": true)") +
            c.fields + "}]}]}");
        run.frame();
        // Checkpoints are offsets from this moment rather than from the load, because the facade's
        // schedules begin in its first frame.
        const double t0 = run.clock().time();  // start-up
        EXPECT_TRUE(run.video().test_mode());
        // Each expected check is sampled 0.1 s before and 0.1 s after it is due, so frame length
        // does not decide the result. The points of both periods go into one list, which is sorted
        // because the run only moves forward in time; both counters are compared at every point.
        std::vector<double> checkpoints = {4.9, 5.1};
        for (double p : {c.rewarded_period, c.video_period})
            for (double t : {5 + p - 0.1, 5 + p + 0.1, 5 + 2 * p - 0.1, 5 + 2 * p + 0.1})
                checkpoints.push_back(t);
        std::sort(checkpoints.begin(), checkpoints.end());
        for (double t : checkpoints) {
            run.advance_to(t0 + t);
            EXPECT_EQ(run.rewarded().loads_started(), expected(t, c.rewarded_period)) << "at " << t << " s";
            EXPECT_EQ(run.video().initializations(), expected(t, c.video_period)) << "at " << t << " s";
        }
        // Start-up used the scene's `TestMode` of true, as checked before the loop, so the change
        // comes from the later initialisations.
        EXPECT_FALSE(run.video().test_mode()) << "the refresher initialises with test mode off";
    }
}

TEST(AdsCaller, rewarded_refresher_keeps_a_loaded_ad_and_replaces_one_still_loading_or_shown) {
    struct Case {
        const char* what;
        ScriptedAd answer;
        bool show_first;
        int loads_after_check;
    };
    // The last number of an answer is its load time in seconds. An ad taking 1 s is ready long
    // before the check at 5 s and is kept, so the count stays at 1. One taking 30 s is still
    // loading then and is requested again, which makes 2, as does an ad already used up by showing
    // it.
    const Case cases[] = {
        {"loaded", {AdFill::yes, AdOutcome::finished, 1.0}, false, 1},
        {"still loading", {AdFill::yes, AdOutcome::finished, 30.0}, false, 2},
        {"already shown", {AdFill::yes, AdOutcome::finished, 1.0}, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdsRun run;
        run.rewarded().script(c.answer);
        run.load();
        run.advance(2);
        if (c.show_first)
            run.facade().Show_Admob_Rewarded_Ad();
        auto* before = run.facade().Admob_Rewarded_Ad.get();
        run.advance(3.2);  // past the first check at 5 s
        EXPECT_EQ(run.rewarded().loads_started(), c.loads_after_check);
        // An unchanged pointer means that the ad was kept, and this has to go together with a load
        // count still at 1.
        EXPECT_EQ(run.facade().Admob_Rewarded_Ad.get() == before, c.loads_after_check == 1);
    }
}

TEST(AdsCaller, shown_ad_replaced_by_the_refresher_still_pays) {
    AdsConfig cfg = quiet_ads_config();
    cfg.rewarded.video_length = 8;  // still playing when the first check comes at 5 s
    AdsRun run(cfg);
    run.rewarded().script({AdFill::yes, AdOutcome::finished});
    run.load();
    run.advance(1.5);
    request(run, 1, 0, 0);
    // The 8 s video starts at 1.5 s and would end at about 9.5 s. This stops at 5.5 s, between the
    // check and that end; the next 5 s lead past the end to 10.5 s, when the replaced ad has
    // delivered its reward.
    run.advance(4);
    EXPECT_TRUE(run.rewarded().showing());
    EXPECT_EQ(run.rewarded().loads_started(), 2) << "the refresher has replaced the shown ad";
    run.advance(5);
    EXPECT_EQ(run.store().get(keys::LHR), 1);
}

TEST(AdsCaller, paused_time_holds_the_refreshers_while_ads_keep_loading) {
    AdsRun run;
    run.rewarded().script({AdFill::yes, AdOutcome::finished, 2.0});
    run.load();
    run.frame();
    run.advance(0.5);
    // At this scale 120 real seconds are only 0.00012 s of game time, so no check falls due. The
    // ad needs 2 s and has had about 0.5 s, so it can finish loading only if the network ignores
    // the scale.
    run.clock().set_time_scale(0.000001);
    run.advance(120);
    EXPECT_EQ(run.rewarded().loads_started(), 1);
    EXPECT_EQ(run.video().initializations(), 1);
    EXPECT_TRUE(run.facade().Admob_Rewarded_Ad->is_loaded()) << "an ad network keeps real time";
    run.clock().set_time_scale(1);
    // Game time goes on from about 0.5 s and reaches about 5.1 s, just past the first check. The
    // second network has nothing ready and is initialised again.
    run.advance(4.6);  // past 5 s of game time since start-up
    EXPECT_EQ(run.video().initializations(), 2);
    EXPECT_EQ(run.rewarded().loads_started(), 1) << "the loaded ad is kept";
}

// --- one facade per run -----------------------------------------------------------------------------

TEST(AdsCaller, a_second_facade_removes_itself_and_the_first_lives_on_across_loads) {
    // The facade has to outlive two scene changes: first to a scene without one, then to a scene
    // that brings its own copy. `menu_again` serves the same text as the facade's usual scene, so
    // the copy is a full component that would start if it were not removed.
    AdsRun run;
    run.serve("menu_again", k_facade_scene);
    run.serve("level", R"({"objects": [{"name": "house"}]})");
    run.load();
    run.frame();
    AdsCaller* first = AdsCaller::Instance.get();
    ASSERT_NE(first, nullptr);
    run.scene().load_scene("level");
    run.frame();
    run.scene().load_scene("menu_again");
    run.frame();
    run.frame();  // the copy is removed at the end of the frame after the load
    EXPECT_EQ(AdsCaller::Instance.get(), first);
    auto facades = run.scene().all_of<AdsCaller>();
    ASSERT_EQ(facades.size(), 1u);
    EXPECT_EQ(facades[0], first);
    // A copy that had started would have initialised the second network and requested an ad too,
    // raising both counts to 2.
    EXPECT_EQ(run.video().initializations(), 1) << "the copy did not start";
    EXPECT_EQ(run.rewarded().loads_started(), 1);
    run.advance(5);
    EXPECT_EQ(run.rewarded().loads_started(), 2) << "the first facade's schedules go on";
}

// The facade sits on a child object here. Keeping only that child would lose its place in the
// tree, so the test looks it up by its full path after the change and also checks that the new
// scene did load.
TEST(AdsCaller, facade_below_a_root_keeps_the_whole_root) {
    AdsRun run;
    run.serve("level", R"({"objects": [{"name": "house"}]})");
    run.load(
        R"({"objects": [{"name": "services", "children": [{"name": "ads", "components": [{"type": "AdsCaller"}]}]}]})");
    run.frame();
    run.scene().load_scene("level");
    run.frame();
    EXPECT_NE(run.scene().find_path("/services/ads"), nullptr);
    EXPECT_NE(run.scene().find_path("/house"), nullptr);
}

// --- banner -----------------------------------------------------------------------------------------

TEST(AdsCaller, banner_operations_wait_for_the_banner_then_show_it_at_their_position) {
    struct Case {
        const char* op;
        BannerPosition position;
    };
    const Case cases[] = {
        {"Show_VideoNet_Banner_At_Top_Left", BannerPosition::top_left},
        {"Show_VideoNet_Banner_At_Top_Center", BannerPosition::top_center},
        {"Show_VideoNet_Banner_At_Top_Right", BannerPosition::top_right},
        {"Show_VideoNet_Banner_At_Middle_Center", BannerPosition::center},
        {"Show_VideoNet_Banner_At_Bottom_Left", BannerPosition::bottom_left},
        {"Show_VideoNet_Banner_At_Bottom_Center", BannerPosition::bottom_center},
        {"Show_VideoNet_Banner_At_Bottom_Right", BannerPosition::bottom_right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        AdsRun run;
        // The routine looks every 0.5 s, at 0.5, 1.0 and 1.5 s. A banner ready at 1.2 s is
        // therefore missed by the second look and shown by the third.
        run.video().script(AdsCaller::k_banner_placement, {AdFill::yes, AdOutcome::finished, 1.2});
        run.load();
        run.frame();  // start-up: the banner loads for 1.2 s
        auto& f = run.facade();
        f.type().op(c.op).call(f, 0);  // as a button bound by name would
        EXPECT_EQ(f.routine_count(), 1u);
        run.advance(1.3);  // ready now, but the next check is at 1.5 s
        EXPECT_FALSE(run.video().banner().shown);
        run.advance(0.25);
        EXPECT_TRUE(run.video().banner().shown);
        EXPECT_EQ(run.video().banner().position, c.position);
        // The routine ends once it has shown the banner. One that kept running could bring the
        // banner back after `Destroy_VideoNet_Banner`.
        EXPECT_EQ(f.routine_count(), 0u);
        f.Destroy_VideoNet_Banner();
        EXPECT_FALSE(run.video().banner().shown);
    }
}

// A new banner request does not cancel an earlier one; both routines keep their own 0.5 s rhythm.
// The later request, begun at 0.25 s, looks at about 1.25 s and wins at first. The earlier one
// looks at about 1.5 s and moves the banner to its own position.
TEST(AdsCaller, last_banner_routine_to_find_the_banner_ready_sets_the_position) {
    AdsRun run;
    run.video().script(AdsCaller::k_banner_placement, {AdFill::yes, AdOutcome::finished, 1.2});
    run.load();
    run.frame();
    run.facade().Show_VideoNet_Banner_At_Top_Left();
    run.advance(0.25);
    run.facade().Show_VideoNet_Banner_At_Bottom_Right();  // checks 0.25 s after the first one
    // Ready at 1.2 s: the second routine sees it at 1.27 s, the first at 1.52 s.
    run.advance(1.1);
    EXPECT_TRUE(run.video().banner().shown);
    EXPECT_EQ(run.video().banner().position, BannerPosition::bottom_right);
    run.advance(0.25);
    EXPECT_EQ(run.video().banner().position, BannerPosition::top_left);
}

TEST(AdsCaller, paused_time_holds_the_banner_routine) {
    AdsRun run;
    run.video().script(AdsCaller::k_banner_placement, {AdFill::yes, AdOutcome::finished, 0.2});
    run.load();
    run.frame();
    // The banner's 0.2 s of loading passes in real time, while the routine's 0.5 s wait hardly
    // moves. After the scale returns to 1, 0.6 s are enough for the next look.
    run.clock().set_time_scale(0.000001);
    run.facade().Show_VideoNet_Banner_At_Top_Center();
    run.advance(60);
    EXPECT_TRUE(run.video().is_ready(AdsCaller::k_banner_placement));
    EXPECT_FALSE(run.video().banner().shown);
    run.clock().set_time_scale(1);
    run.advance(0.6);
    EXPECT_TRUE(run.video().banner().shown);
}

// --- threads ----------------------------------------------------------------------------------------

TEST(AdsCallerThreads, earned_reward_arrives_on_the_networks_own_thread) {
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless (notices awaited)" : "windowed (notices whenever)");
        AdsConfig cfg = quiet_ads_config();
        cfg.headless = headless;
        AdsRun run(cfg);
        ready_video(run, Net::first, AdOutcome::finished);
        request(run, 0, 1, 0);
        run.advance(5);
        // In windowed mode the notice may still be under way after `advance`, so the writes are
        // read only once the network is idle.
        run.rewarded().wait_idle();
        std::vector<RecordingStore::Write> grants;
        // `in_step` picks the writes made by the grant step, each recorded with the thread that
        // made it.
        for (auto& w : run.store().writes())
            if (w.in_step && w.key == keys::CRA)
                grants.push_back(w);
        ASSERT_EQ(grants.size(), 1u);
        EXPECT_EQ(grants[0].thread, run.rewarded().notice_thread());
        EXPECT_NE(grants[0].thread, std::this_thread::get_id());
    }
}

// Reading a request flag, writing the reward and clearing the request have to act as one step.
// Otherwise both threads could read 1 before either cleared it, and one request would be paid
// twice.
TEST(AdsCallerThreads, two_earned_reward_notices_at_the_same_moment_pay_once) {
    AdsRun run;
    run.load();
    run.frame();
    AdsCaller& f = run.facade();
    std::shared_ptr<RewardedAd> ad = f.Admob_Rewarded_Ad;
    ASSERT_NE(ad, nullptr);
    // Slow reads stretch the time between reading a flag and clearing it, so an overlap of the two
    // notices is likely to show within the 50 rounds.
    run.store().set_slow_reads(true);
    for (int round = 0; round < 50; ++round) {
        run.store().set(keys::Coins_Rewarded_Ad, 1);
        run.store().set(keys::CRA, 0);
        run.store().clear_journal();
        // Neither thread goes on until both have arrived, so the two calls begin as close together
        // as possible. The journal was cleared just before, which limits the count below to this
        // round.
        std::barrier go(2);
        auto notice = [&] {
            go.arrive_and_wait();
            f.HandleUserEarnedReward(*ad, RewardItem{"Reward", 1});
        };
        std::thread a(notice), b(notice);
        // Both threads must be done before the store is read, and `go` and `notice` have to
        // outlive them since they are captured by reference.
        a.join();
        b.join();
        ASSERT_EQ(run.store().count(std::string(keys::CRA), 1), 1) << "round " << round;
        ASSERT_EQ(run.store().get(keys::Coins_Rewarded_Ad), 0);
    }
}

TEST(AdsCallerThreads, a_notice_arriving_after_the_facade_is_gone_does_nothing) {
    AdsConfig cfg = quiet_ads_config();
    cfg.headless = false;  // notices are not awaited, so one can be held back
    AdsRun run(cfg);
    ready_video(run, Net::first, AdOutcome::finished);
    std::latch release(1);
    // The callback runs on the notice thread and blocks it until the latch opens. It has to be
    // queued before the video ends, so that the reward notice lines up behind it.
    run.rewarded().initialize([&] { release.wait(); });  // holds the notice thread
    request(run, 0, 1, 0);
    run.advance(5);  // the earned reward waits behind the held notice
    run.engine().shutdown();
    // The latch opens only after the shutdown, so the waiting reward notice meets a facade that no
    // longer exists. Waiting for idle before this would never return, as the notice thread would
    // still be blocked.
    release.count_down();
    run.rewarded().wait_idle();
    EXPECT_EQ(run.store().get(keys::CRA), 0);
    // The request still reads 1: the late notice neither paid it nor cleared it.
    EXPECT_EQ(run.store().get(keys::Coins_Rewarded_Ad), 1);
}

// --- wiring -----------------------------------------------------------------------------------------

TEST(AdsCaller, needs_the_ad_networks_module) {
    // The engine is put together by hand, with the ad components registered but no ad networks
    // installed. The scene text is then known and its types resolve, so the failure comes from the
    // missing module.
    Engine engine(std::filesystem::path(PK_SOURCE_DIR) / "tests" / "data", make_memory_store());
    engine.log().set_stderr(false);
    register_ads_components(engine.registry());
    engine.begin_run(1);
    engine.scenes().add_scene_text("menu", k_facade_scene);
    try {
        engine.load_scene("menu");
        FAIL() << "loaded without the ad networks";
    } catch (const EngineError& e) {
        // The message has to name the call that was left out, so that whoever reads it knows what
        // to add.
        EXPECT_NE(std::string(e.what()).find("install_ads"), std::string::npos) << e.what();
    }
}

TEST(AdsCaller, native_ads_is_a_placeholder_without_fields) {
    AdsRun run;
    run.load(R"({"objects": [{"name": "slot", "components": [{"type": "nativeAds"}]}]})");
    run.frame();
    EXPECT_NE(run.scene().find("slot")->get<ads::nativeAds>(), nullptr);
    // The component declares no fields, so even a single unknown one makes the load throw.
    AdsRun bad;
    EXPECT_THROW(
        bad.load(R"({"objects": [{"name": "slot", "components": [{"type": "nativeAds", "id": "x"}]}]})"),
        EngineError);
}

}  // namespace
}  // namespace pk::test
