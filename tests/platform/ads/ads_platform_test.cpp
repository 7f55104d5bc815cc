/*
 * Runs the ad module inside a whole engine and checks how settings turn into its configuration.
 * The engine tests step sixtieth-of-a-second frames, so that both simulated networks age and hand
 * over their notices as part of the frame, then compare the public interfaces with the simulators
 * behind them. Their default fill rate is zero, so a load fills only from what was scripted
 * beforehand. The settings tests need no engine: they parse a file or a text and check the
 * resulting config or the wording of the error.
 */
#include <gtest/gtest.h>

#include "platform/ads/ads_platform.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/settings.hpp"

namespace pk {
namespace {

struct AdNetworksRun {
    // The ads are installed before the run begins and a scene loads, because net() finds the
    // module through the loaded scene. A scene without objects is enough for that.
    AdNetworksRun() {
        engine.log().set_stderr(false);
        AdsConfig cfg;
        cfg.rewarded = AdBehaviour{0.0, 2.0, AdOutcome::finished, 4.0};
        cfg.video = AdBehaviour{0.0, 2.0, AdOutcome::finished, 4.0};
        install_ads(engine, cfg);
        engine.begin_run(1);
        engine.scenes().add_scene_text("empty", R"({"objects": []})");
        engine.load_scene("empty");
    }
    AdNetworks& net() { return *engine.scene()->module<AdNetworks>(); }
    void advance(double seconds) {
        // Rounds to whole frames, so that a product such as 1.9 * 60 landing a hair under 114 does
        // not lose a frame.
        for (long i = 0; i < std::lround(seconds * 60); ++i)
            engine.frame(1.0 / 60.0);
    }
    Engine engine{std::filesystem::path(PK_SOURCE_DIR) / "tests" / "data", make_memory_store()};
};

TEST(AdNetworks, frames_move_both_networks_on_in_real_time_whatever_the_time_scale) {
    AdNetworksRun run;
    AdNetworks& net = run.net();
    net.rewarded_sim().script({AdFill::yes});
    net.video_sim().script("rewardedVideo", {AdFill::yes});
    auto ad = net.rewarded().create_rewarded_ad("unit");
    ad->load(AdRequest{});
    net.video().initialize("game", false);
    // At this scale 2.1 seconds of frames are about two microseconds of game time, so the
    // two-second latency can only run out if the networks count real time.
    run.engine.clock().set_time_scale(0.000001);
    run.advance(1.9);
    EXPECT_FALSE(ad->is_loaded());
    EXPECT_FALSE(net.video().is_ready());
    run.advance(0.2);
    EXPECT_TRUE(ad->is_loaded());
    EXPECT_TRUE(net.video().is_ready());
    // is_ready() turns true even while notices still wait, so the queue needs its own check.
    EXPECT_EQ(net.video_sim().queued(), 0u) << "the frame delivered the second network's notices";
}

TEST(AdNetworks, card_is_whichever_video_plays_and_its_close_control_closes_it) {
    AdNetworksRun run;
    AdNetworks& net = run.net();
    net.video_sim().script("rewardedVideo", {AdFill::yes});
    net.video().initialize("game", true);
    run.advance(2.1);
    EXPECT_FALSE(net.card().showing);
    net.video().show("rewardedVideo");
    run.advance(1);
    VideoCard card = net.card();
    EXPECT_TRUE(card.showing);
    EXPECT_TRUE(card.test_ad);
    // One second of the four has played; the tolerance is a little more than one frame (about
    // 0.017).
    EXPECT_NEAR(card.remaining, 3.0, 0.02);
    net.close_card();
    EXPECT_FALSE(net.card().showing);
}

TEST(AdNetworks, settings_give_the_identifiers_intervals_and_behaviour) {
    Settings s = Settings::load(std::filesystem::path(PK_SOURCE_DIR) / "data" / "settings.json");
    AdsConfig cfg = ads_config_from(s, false, 9);
    EXPECT_FALSE(cfg.headless);
    EXPECT_EQ(cfg.seed, 9u);
    // Expected values come from the same file, so retuning a setting does not break the test,
    // while a value read from the wrong key does when the two differ.
    EXPECT_EQ(cfg.rewarded_unit_id, s.get_string("ads.rewarded_unit_id"));
    EXPECT_EQ(cfg.video_game_id, s.get_string("ads.video_game_id"));
    EXPECT_EQ(cfg.rewarded_refresh_interval, s.get_double("ads.rewarded_refresh_interval"));
    EXPECT_EQ(cfg.rewarded.fill_rate, s.get_double("ads.sim.rewarded.fill_rate"));
    EXPECT_EQ(std::string(to_string(cfg.video.outcome)), s.get_string("ads.sim.video.outcome"));
    for (auto& key : ads_setting_keys())
        EXPECT_TRUE(s.has(key)) << key;
}

TEST(AdNetworks, bad_ad_settings_name_the_key) {
    const std::string good = R"({"ads": {"rewarded_unit_id": "u", "video_game_id": "g", "test_mode": false,
        "rewarded_refresh_interval": 20, "video_refresh_interval": 20,
        "sim": {"rewarded": {"fill_rate": 1, "load_latency": 1, "outcome": "finished", "video_length": 5},
                "video": {"fill_rate": 1, "load_latency": 1, "outcome": "finished", "video_length": 5}}}})";
    // The unchanged text must pass first; otherwise a case below could fail for a reason other
    // than its own edit.
    EXPECT_NO_THROW(ads_config_from(Settings::from_text(good, "ads.json"), true, 1));
    struct Case {
        std::string from, to, key, what;
        bool last;  // replace the last occurrence (the second network's) rather than the first
    };
    // The video_length pattern includes all four closing braces, so it matches only at the end of
    // the text, in the second network's block.
    const Case cases[] = {
        {R"("outcome": "finished")", R"("outcome": "watched")", "ads.sim.rewarded.outcome", "\"watched\"",
         false},
        {R"("fill_rate": 1,)", R"("fill_rate": 1.5,)", "ads.sim.video.fill_rate", "between 0 and 1", true},
        {R"("rewarded_refresh_interval": 20)", R"("rewarded_refresh_interval": 0)",
         "ads.rewarded_refresh_interval", "more than 0", false},
        {R"("video_game_id": "g")", R"("video_game_id": "")", "ads.video_game_id", "empty", false},
        {R"("test_mode": false)", R"("test_mode": "no")", "ads.test_mode", "true or false", false},
        {R"("video_length": 5}}}})", R"("video_length": -1}}}})", "ads.sim.video.video_length", "more than 0",
         true},
        {R"("load_latency": 1,)", R"()", "ads.sim.rewarded.load_latency", "missing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::string text = good;
        auto at = c.last ? text.rfind(c.from) : text.find(c.from);
        // A pattern that no longer occurs in the text stops the test here; replace() at npos would
        // throw out_of_range instead.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        try {
            ads_config_from(Settings::from_text(text, "ads.json"), true, 1);
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("ads.json"), std::string::npos) << m;
            // The quotes around the key make sure that the whole key is named, not a longer one
            // that contains it.
            EXPECT_NE(m.find("\"" + c.key + "\""), std::string::npos) << m;
            EXPECT_NE(m.find(c.what), std::string::npos) << m;
        }
    }
}

}  // namespace
}  // namespace pk
