#include "rewards/rewarded_video.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "ads/ads_caller.hpp"
#include "flow/keys/keys.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"

namespace rewards {

int add_clamped(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void request_video(pk::Component& requester, Zone zone) {
    if (auto* facade = ads::AdsCaller::Instance.get())
        facade->Show_Admob_Rewarded_Ad();
    auto& store = requester.store();
    switch (zone) {
    case Zone::hint:
        store.set(keys::Level_Hint_Rewarded, 1);
        store.set(keys::Coins_Rewarded_Ad, 0);
        store.set(keys::Show_VC_Ad, 0);
        break;
    case Zone::coins:
        store.set(keys::Coins_Rewarded_Ad, 1);
        store.set(keys::Level_Hint_Rewarded, 0);
        store.set(keys::Show_VC_Ad, 0);
        break;
    case Zone::level_selection:
        store.set(keys::Show_VC_Ad, 1);
        store.set(keys::Level_Hint_Rewarded, 0);
        store.set(keys::Coins_Rewarded_Ad, 0);
        break;
    }
}

}  // namespace rewards

namespace {
void write_number(pk::Text* widget, int value) {
    if (widget)
        widget->set_text(std::to_string(value));
}
}  // namespace

void RewardedVideo::created() {
    Instance = this;
    i_cash = 0;
    write_number(t_total_coins, store().get(keys::TotalCash));
    write_number(t_total_stars, store().get(keys::TotalStars));
}

void RewardedVideo::update() {
    if (store().get(keys::CRA) == 1) {
        show_coin_text(k_video_coins);
        store().set(keys::CRA, 0);
    }
}

void RewardedVideo::show_coin_text(int val) {
    i_cash = rewards::add_clamped(store().get(keys::TotalCash), val);
    write_number(t_total_coins, i_cash);
    store().set(keys::TotalCash, i_cash);
}

void RewardedVideo::show_stars_text(int count) {
    i_cash = rewards::add_clamped(store().get(keys::TotalStars), count);
    write_number(t_total_stars, i_cash);
    store().set(keys::TotalStars, i_cash);
}

void RewardedVideo::ShowAd() {
    rewards::request_video(*this, rewards::Zone::coins);
}

void RewardedVideo::register_type(pk::ComponentRegistry& r) {
    r.add<RewardedVideo>("RewardedVideo")
        .field("t_total_coins", &RewardedVideo::t_total_coins)
        .field("t_total_stars", &RewardedVideo::t_total_stars)
        .field("i_cash", &RewardedVideo::i_cash)
        .op("ShowAd", &RewardedVideo::ShowAd)
        .class_values([] { RewardedVideo::Instance = nullptr; });
}
