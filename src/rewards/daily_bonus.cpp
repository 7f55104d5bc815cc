/*
 * Offers a random coin bonus and records under a per-day store key that it was taken, where 0
 * means still open. start() must run first, since it builds the key the other steps read.
 * getDailyBonus() only draws and announces an amount, and press_ok() then stores the mark and pays
 * that amount.
 */
#include "rewards/daily_bonus.hpp"

#include <string>

#include "flow/keys/keys.hpp"
#include "platform/app/app_services.hpp"
#include "platform/app/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"
#include "rewards/rewarded_video.hpp"

namespace {
// Objects not set in the scene are null and simply skipped.
void show(pk::SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}
}  // namespace

void daily_bonus::start() {
    show(pop_up, false);
    play_pref = keys::day_key(app().local_date(k_date_pattern));
    const int taken = store().get(play_pref);
    log().line("Day " + std::to_string(taken));
    show(next_day, taken != 0);
}

void daily_bonus::show_daily_bonus() {
    show(dailyBonus, true);
}

void daily_bonus::hide_daily_bonus() {
    show(dailyBonus, false);
}

void daily_bonus::getDailyBonus() {
    const int taken = store().get(play_pref);
    log().line(std::to_string(taken));
    if (taken != 0)
        return;
    show(pop_up, true);
    // The amount lives only in this field until OK is pressed, so the store still shows the day as
    // open.
    get_coin = app().random_int(k_min_coins, k_max_coins);
    if (pk::Text* message = pop_up_text ? pop_up_text->get<pk::Text>() : nullptr)
        message->set_text("You Have Win " + std::to_string(get_coin) +
                          " Coins Come On Next Day To Get More Coins");
}

void daily_bonus::press_ok() {
    pk::SceneObject* holder = scene().find(RewardedVideo::k_object_name);
    RewardedVideo* wallet = holder ? holder->get<RewardedVideo>() : nullptr;
    // Without a wallet nothing is marked or paid, and the pop-up stays open.
    if (!wallet)
        return;
    // The day is marked taken and the coins paid in one step: a second copy of the game on the same folder
    // that shows the pop-up too finds the day taken and pays nothing.
    store().atomically([&](pk::StoreTxn& t) {
        if (t.get(play_pref) != 0)
            return;
        t.set(play_pref, 1);
        t.add(keys::TotalCash, get_coin);
    });
    // Adding 0 pays nothing; it fetches the stored total and rewrites the wallet's text.
    wallet->show_coin_text(0);  // the new balance
    // Runs also when the transaction found the day already taken, so the screen then shows the
    // true state.
    show(pop_up, false);
    show(next_day, true);
}

void daily_bonus::register_type(pk::ComponentRegistry& r) {
    r.add<daily_bonus>("daily_bonus")
        .field("dailyBonus", &daily_bonus::dailyBonus)
        .field("pop_up", &daily_bonus::pop_up)
        .field("pop_up_text", &daily_bonus::pop_up_text)
        .field("next_day", &daily_bonus::next_day)
        .op("show_daily_bonus", &daily_bonus::show_daily_bonus)
        .op("hide_daily_bonus", &daily_bonus::hide_daily_bonus)
        .op("getDailyBonus", &daily_bonus::getDailyBonus)
        .op("press_ok", &daily_bonus::press_ok);
}
