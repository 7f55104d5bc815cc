#pragma once
// The daily bonus of the main menu: once per local calendar day a claim draws 1 to 18 coins, the pop-up
// announces them, and OK pays them into the wallet and marks the day as taken.

#include <string>

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
}  // namespace pk

class daily_bonus : public pk::Component {
public:
    // The day key's date pattern: two-digit month, "/", two-digit day.
    static constexpr const char* k_date_pattern = "MM/dd";
    static constexpr int k_min_coins = 1;
    static constexpr int k_max_coins = 18;

    pk::SceneObject* dailyBonus = nullptr;
    pk::SceneObject* pop_up = nullptr;
    pk::SceneObject* pop_up_text = nullptr;
    pk::SceneObject* next_day = nullptr;
    // Today's day key, fixed when the component starts.
    std::string play_pref;
    // The amount drawn by the last claim.
    int get_coin = 0;

    void start() override;

    void show_daily_bonus();
    void hide_daily_bonus();
    // The claim button: draws and announces an amount unless today's bonus was taken.
    void getDailyBonus();
    // The pop-up's OK: pays the drawn amount and marks the day as taken.
    void press_ok();

    // Registers "daily_bonus" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);
};
