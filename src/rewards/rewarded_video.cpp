/*
 * Links rewarded videos to the coin and star totals in the store. request_video() asks for a video
 * and sets a flag for the zone that wanted it, and take_reward() later trades a flag for an amount
 * exactly once. The RewardedVideo component polls its flag in update() and keeps the total texts
 * in step with the store.
 */
#include "rewards/rewarded_video.hpp"

#include <string>

#include "ads/ads_caller.hpp"
#include "flow/keys/keys.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"

namespace rewards {

int add_clamped(int a, int b) {
    return pk::saturating_add(a, b);
}

bool take_reward(pk::ProgressStore& store, std::string_view flag, std::string_view total, int amount,
                 int* now) {
    // A plain read first, so that the usual update without a reward needs no transaction.
    if (store.get(flag) != 1)
        return false;
    bool taken = false;
    store.atomically([&](pk::StoreTxn& t) {
        // Checked again inside, since another copy of the game may have taken the reward in
        // between. Clearing the flag and paying in the same transaction keeps it from being paid
        // twice.
        if (t.get(flag) != 1)
            return;
        t.set(flag, 0);
        *now = t.add(total, amount);
        taken = true;
    });
    return taken;
}

void request_video(pk::Component& requester, Zone zone) {
    if (auto* facade = ads::AdsCaller::Instance.get())
        facade->Show_Admob_Rewarded_Ad();
    auto& store = requester.store();
    // Each case raises one flag and lowers the other two, so the latest request decides which
    // reward is due.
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
    if (rewards::take_reward(store(), keys::CRA, keys::TotalCash, k_video_coins, &i_cash))
        write_number(t_total_coins, i_cash);
}

void RewardedVideo::show_coin_text(int val) {
    // A `val` of 0 just refreshes the text, as daily_bonus::press_ok does after paying.
    i_cash = store().add(keys::TotalCash, val);
    write_number(t_total_coins, i_cash);
}

void RewardedVideo::show_stars_text(int count) {
    // i_cash receives the star total here, so it holds whichever total was changed last, not
    // always coins.
    i_cash = store().add(keys::TotalStars, count);
    write_number(t_total_stars, i_cash);
}

void RewardedVideo::ShowAd() {
    rewards::request_video(*this, rewards::Zone::coins);
}

void RewardedVideo::register_type(pk::ComponentRegistry& r) {
    // The class_values callback resets the static Instance, which created() points at this
    // component.
    r.add<RewardedVideo>("RewardedVideo")
        .field("t_total_coins", &RewardedVideo::t_total_coins)
        .field("t_total_stars", &RewardedVideo::t_total_stars)
        .field("i_cash", &RewardedVideo::i_cash)
        .op("ShowAd", &RewardedVideo::ShowAd)
        .class_values([] { RewardedVideo::Instance = nullptr; });
}
