/*
 * Joins both ad networks to the reward flags in the store. created() settles which facade stays,
 * completes its settings and publishes it in the shared link; start() then initialises the
 * networks, requests the first ad and sets up two repeating checks. A completed video of either
 * network ends in grant_step(), reached through the link for the first network and through the
 * listener interface for the second. Handlers hold the link's gate shared and destroyed() takes it
 * exclusively, so the facade is not torn down under a running notice.
 */
#include "ads/ads_caller.hpp"

#include <mutex>

#include "flow/keys/keys.hpp"
#include "platform/ads/ads_platform.hpp"
#include "platform/app/log.hpp"
#include "platform/base/error.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/store/progress_store.hpp"

namespace ads {

// The link exists from construction, so destroyed() can lock it even on a duplicate whose
// created() returned early.
AdsCaller::AdsCaller() : link_(std::make_shared<Link>()) {}
AdsCaller::~AdsCaller() = default;

// Looks the module up once and caches it. For the facade that stays, the first call is in
// created(), so a run without the module fails there and not at the first ad.
pk::AdNetworks& AdsCaller::networks() {
    if (!networks_) {
        networks_ = scene().module<pk::AdNetworks>();
        if (!networks_)
            throw pk::EngineError("AdsCaller on " + object().path() +
                                  " needs the ad networks module, and the run has none (install_ads)");
    }
    return *networks_;
}

void AdsCaller::created() {
    if (Instance) {
        // A later visit to the first scene brings its own copy of the facade: the first one stays.
        object().destroy();
        // The duplicate leaves with networks_ null and listening_ false, so its destroyed() has no
        // listener to remove.
        return;
    }
    Instance = this;
    // The facade may sit below other objects, so the mark goes on the topmost ancestor, which is
    // the object itself when it has no parent.
    pk::SceneObject* root = &object();
    while (root->parent())
        root = root->parent();
    root->keep_across_loads();

    const pk::AdsConfig& cfg = networks().config();
    if (Admob_Rewarded_ID.empty())
        Admob_Rewarded_ID = cfg.rewarded_unit_id;
    if (VideoNet_Ads_ID.empty())
        VideoNet_Ads_ID = cfg.video_game_id;
    // The settings file can only switch test mode on; a scene that sets true keeps it even when
    // the file says false.
    if (!TestMode)
        TestMode = cfg.test_mode;
    // A scene that sets exactly 20 cannot be told from one that sets nothing, so it takes the
    // configured value too.
    if (Rewarded_Refresh_Interval == k_initial_refresh_interval)
        Rewarded_Refresh_Interval = static_cast<float>(cfg.rewarded_refresh_interval);
    if (VideoNet_Refresh_Interval == k_initial_refresh_interval)
        VideoNet_Refresh_Interval = static_cast<float>(cfg.video_refresh_interval);

    store_ = &store();
    // Published last and under the exclusive lock, so a handler on another thread that finds the
    // facade also finds store_ set.
    const std::unique_lock lock(link_->gate);
    link_->facade = this;
}

void AdsCaller::start() {
    pk::AdNetworks& net = networks();
    net.rewarded().initialize([] {});
    net.video().initialize(VideoNet_Ads_ID, TestMode);
    Request_Admob_Rewarded_Ad();
    net.video().add_listener(*this);
    listening_ = true;
    // First check after 5 seconds, then one per interval: with an interval of 20, at 5, 25 and 45
    // seconds.
    invoke_repeating("Admob_Rewarded_Refresher", 5.0, Rewarded_Refresh_Interval);
    invoke_repeating("VideoNet_Refresher", 5.0, VideoNet_Refresh_Interval);
}

void AdsCaller::destroyed() {
    {
        // Waits for a notice running on the network's thread right now; later ones find no facade.
        const std::unique_lock lock(link_->gate);
        link_->facade = nullptr;
    }
    // Tests the cached pointer instead of calling networks(), which could throw during teardown.
    if (listening_ && networks_)
        networks_->video().remove_listener(*this);
    listening_ = false;
}

void AdsCaller::Request_Admob_Rewarded_Ad() {
    Admob_Rewarded_Ad = networks().rewarded().create_rewarded_ad(Admob_Rewarded_ID);
    std::shared_ptr<Link> link = link_;
    Admob_Rewarded_Ad->on_loaded([link](pk::RewardedAd& sender) {
        // Shared, so notices on several threads can run together; holding it through the handler
        // is what makes destroyed() wait.
        const std::shared_lock lock(link->gate);
        if (link->facade)
            link->facade->HandleRewardedAdLoaded(sender);
    });
    Admob_Rewarded_Ad->on_earned_reward([link](pk::RewardedAd& sender, const pk::RewardItem& reward) {
        const std::shared_lock lock(link->gate);
        if (link->facade)
            link->facade->HandleUserEarnedReward(sender, reward);
    });
    Admob_Rewarded_Ad->on_closed([link](pk::RewardedAd& sender) {
        const std::shared_lock lock(link->gate);
        if (link->facade)
            link->facade->HandleRewardedAdClosed(sender);
    });
    // Loading starts after the handlers are attached, so even an immediate notice finds them.
    Admob_Rewarded_Ad->load(pk::AdRequest{});
}

void AdsCaller::Admob_Rewarded_Refresher() {
    if (!Admob_Rewarded_Ad || !Admob_Rewarded_Ad->is_loaded())
        Request_Admob_Rewarded_Ad();
}

void AdsCaller::VideoNet_Refresher() {
    pk::VideoAdClient& video = networks().video();
    if (!video.is_ready())
        video.initialize(VideoNet_Ads_ID, false);
}

// At most one video is shown per call. When neither network is ready the call does nothing and
// reports nothing to the screen.
void AdsCaller::Show_Admob_Rewarded_Ad() {
    pk::VideoAdClient& video = networks().video();
    if (Admob_Rewarded_Ad && Admob_Rewarded_Ad->is_loaded())
        Admob_Rewarded_Ad->show();
    else if (video.is_ready(k_rewarded_placement))
        video.show(k_rewarded_placement);
}

void AdsCaller::Show_VideoNet_Rewarded_Ad() {
    pk::VideoAdClient& video = networks().video();
    if (video.is_ready(k_rewarded_placement))
        video.show(k_rewarded_placement);
}

void AdsCaller::HandleRewardedAdLoaded(pk::RewardedAd& /*sender*/) {}

// The reward's contents are ignored: what is paid depends only on which request flags read 1.
void AdsCaller::HandleUserEarnedReward(pk::RewardedAd& /*sender*/, const pk::RewardItem& /*args*/) {
    grant_step();
}

void AdsCaller::HandleRewardedAdClosed(pk::RewardedAd& /*sender*/) {}

void AdsCaller::OnVideoNetAdsReady(const std::string& /*placementId*/) {}

void AdsCaller::OnVideoNetAdsDidError(const std::string& /*message*/) {}

void AdsCaller::OnVideoNetAdsDidStart(const std::string& /*placementId*/) {}

// Only a finished video pays. After a failed or skipped one the request flags keep their values,
// so one still at 1 is paid by the next completed video.
void AdsCaller::OnVideoNetAdsDidFinish(const std::string& /*placementId*/, pk::AdOutcome showResult) {
    switch (showResult) {
    case pk::AdOutcome::failed:
        log().warning(k_failed_warning);
        break;
    case pk::AdOutcome::finished:
        grant_step();
        break;
    case pk::AdOutcome::skipped:
        break;
    }
}

void AdsCaller::grant_step() {
    // One step of the store: two completion notices at the same moment (one per thread) cannot both see
    // a request flag still at 1, so a video pays once.
    store_->atomically([](pk::StoreTxn& t) {
        // With this flag at 1, LHR becomes 1 and the flag 0, so a second notice reads 0 and
        // changes nothing. The three tests are independent: flags pending together are all paid by
        // one video.
        if (t.get(keys::Level_Hint_Rewarded) == 1) {
            t.set(keys::LHR, 1);
            t.set(keys::Level_Hint_Rewarded, 0);
        }
        if (t.get(keys::Coins_Rewarded_Ad) == 1) {
            t.set(keys::CRA, 1);
            t.set(keys::Coins_Rewarded_Ad, 0);
        }
        if (t.get(keys::Show_VC_Ad) == 1) {
            t.set(keys::SVA, 1);
            t.set(keys::Show_VC_Ad, 0);
        }
    });
}

pk::Routine AdsCaller::banner_routine(pk::BannerPosition position) {
    pk::VideoAdClient& video = networks().video();
    // Tests before waiting, so a ready placement shows without delay; otherwise it polls every
    // half second with no limit on the number of tries.
    while (!video.is_ready(k_banner_placement))
        co_await pk::wait(0.5);
    video.set_banner_position(position);
    video.show_banner(k_banner_placement);
}

// Not a coroutine itself: it picks the position and hands on the routine made by banner_routine(),
// which the matching At method passes to begin().
pk::Routine AdsCaller::Show_VideoNet_Banner_TL() {
    return banner_routine(pk::BannerPosition::top_left);
}
pk::Routine AdsCaller::Show_VideoNet_Banner_TM() {
    return banner_routine(pk::BannerPosition::top_center);
}
pk::Routine AdsCaller::Show_VideoNet_Banner_TR() {
    return banner_routine(pk::BannerPosition::top_right);
}
pk::Routine AdsCaller::Show_VideoNet_Banner_CM() {
    return banner_routine(pk::BannerPosition::center);
}
pk::Routine AdsCaller::Show_VideoNet_Banner_BL() {
    return banner_routine(pk::BannerPosition::bottom_left);
}
pk::Routine AdsCaller::Show_VideoNet_Banner_BM() {
    return banner_routine(pk::BannerPosition::bottom_center);
}
pk::Routine AdsCaller::Show_VideoNet_Banner_BR() {
    return banner_routine(pk::BannerPosition::bottom_right);
}

void AdsCaller::Show_VideoNet_Banner_At_Top_Left() {
    begin(Show_VideoNet_Banner_TL());
}
void AdsCaller::Show_VideoNet_Banner_At_Top_Center() {
    begin(Show_VideoNet_Banner_TM());
}
void AdsCaller::Show_VideoNet_Banner_At_Top_Right() {
    begin(Show_VideoNet_Banner_TR());
}
void AdsCaller::Show_VideoNet_Banner_At_Middle_Center() {
    begin(Show_VideoNet_Banner_CM());
}
void AdsCaller::Show_VideoNet_Banner_At_Bottom_Left() {
    begin(Show_VideoNet_Banner_BL());
}
void AdsCaller::Show_VideoNet_Banner_At_Bottom_Center() {
    begin(Show_VideoNet_Banner_BM());
}
void AdsCaller::Show_VideoNet_Banner_At_Bottom_Right() {
    begin(Show_VideoNet_Banner_BR());
}

// Does not end a banner_routine() that is still polling; that one shows its banner once the
// placement is ready.
void AdsCaller::Destroy_VideoNet_Banner() {
    networks().video().hide_banner();
}

}  // namespace ads
