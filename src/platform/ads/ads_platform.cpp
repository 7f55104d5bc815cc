/*
 * Builds the ad configuration from the settings and runs both simulated networks as one engine
 * module. Settings are checked while they are read, so a bad value is reported by its key before a
 * simulator exists. After that late_update drives both clocks, while card and close_card let
 * callers treat the two networks as one.
 */
#include "platform/ads/ads_platform.hpp"

#include <limits>
#include <sstream>

#include "platform/app/log.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/settings.hpp"

namespace pk {
namespace {

double positive(const Settings& s, const std::string& key) {
    const double d = s.get_double(key);
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative numbers.
    if (!(d > 0)) {
        std::ostringstream what;
        what << "must be more than 0, found " << d;
        s.fail(key, what.str());
    }
    return d;
}

AdBehaviour behaviour_from(const Settings& s, const std::string& prefix) {
    AdBehaviour b;
    b.fill_rate = s.get_double_in(prefix + ".fill_rate", 0, 1);
    b.load_latency = s.get_double_in(prefix + ".load_latency", 0, std::numeric_limits<double>::infinity());
    const std::string outcome_key = prefix + ".outcome";
    const std::string outcome = s.get_string(outcome_key);
    auto parsed = parse_ad_outcome(outcome);
    // The code below relies on fail not returning, since it dereferences the parsed value.
    if (!parsed)
        s.fail(outcome_key, "must be \"finished\", \"skipped\" or \"failed\", found \"" + outcome + "\"");
    b.outcome = *parsed;
    b.video_length = positive(s, prefix + ".video_length");
    return b;
}

std::string non_empty(const Settings& s, const std::string& key) {
    std::string v = s.get_string(key);
    if (v.empty())
        s.fail(key, "must not be empty");
    return v;
}

// Has to stay in step with the keys behaviour_from reads, because ads_setting_keys builds its list
// from these names.
const char* const k_behaviour_keys[] = {"fill_rate", "load_latency", "outcome", "video_length"};

}  // namespace

AdsConfig ads_config_from(const Settings& s, bool headless, uint64_t seed) {
    AdsConfig c;
    c.headless = headless;
    c.seed = seed;
    c.rewarded_unit_id = non_empty(s, "ads.rewarded_unit_id");
    c.video_game_id = non_empty(s, "ads.video_game_id");
    c.test_mode = s.get_bool("ads.test_mode");
    c.rewarded_refresh_interval = positive(s, "ads.rewarded_refresh_interval");
    c.video_refresh_interval = positive(s, "ads.video_refresh_interval");
    c.rewarded = behaviour_from(s, "ads.sim.rewarded");
    c.video = behaviour_from(s, "ads.sim.video");
    return c;
}

std::vector<std::string> ads_setting_keys() {
    std::vector<std::string> keys = {"ads.rewarded_unit_id", "ads.video_game_id", "ads.test_mode",
                                     "ads.rewarded_refresh_interval", "ads.video_refresh_interval"};
    // Adds four keys for each network, such as "ads.sim.video.outcome", to the five above: 13 in
    // all.
    for (const char* net : {"rewarded", "video"})
        for (const char* k : k_behaviour_keys)
            keys.push_back(std::string("ads.sim.") + net + "." + k);
    return keys;
}

AdNetworks::AdNetworks(const AdsConfig& config, Log& log)
    : config_(config),
      video_(config.video, config.seed),
      rewarded_(config.rewarded, config.seed, config.headless) {
    // The sink holds a reference, so the log must outlive this module. It is set here, before
    // anything can have posted a notice, and in threaded builds it is called from the notice
    // thread.
    rewarded_.set_warning_sink([&log](const std::string& w) { log.warning(w); });
}

AdNetworks::~AdNetworks() = default;

VideoCard AdNetworks::card() const {
    // The first network's card wins if both report a playing video.
    VideoCard c = rewarded_.card();
    return c.showing ? c : video_.card();
}

void AdNetworks::close_card() {
    rewarded_.close();
    video_.close();
}

void AdNetworks::late_update(Scene& scene, double /*dt*/) {
    // The scaled step passed in is ignored. In headless runs the first advance also waits for its
    // notices, so those handlers have finished before the second network moves.
    const double real = scene.time().unscaled_delta();
    rewarded_.advance(real);
    video_.advance(real);
    video_.deliver();
}

AdNetworks& install_ads(Engine& engine, const AdsConfig& config) {
    return engine.add_module(std::make_unique<AdNetworks>(config, engine.log()));
}

}  // namespace pk
