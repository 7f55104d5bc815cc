#pragma once
// The wallet of the main menu: shows the coin and star balances, adds coins and stars for other screens,
// and offers the coins video, which pays 100 coins once the ad facade reports it watched.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {
class ProgressStore;
class Text;
}  // namespace pk

class RewardedVideo : public pk::Component {
public:
    // The wallet's object carries this name; the daily bonus finds the wallet by it.
    static constexpr std::string_view k_object_name = "wallet";
    // Coins a watched coins video pays.
    static constexpr int k_video_coins = 100;

    pk::Text* t_total_coins = nullptr;
    pk::Text* t_total_stars = nullptr;
    // The balance computed by the last show_coin_text or show_stars_text.
    int i_cash = 0;

    static inline pk::Single<RewardedVideo> Instance;

    void created() override;
    void update() override;

    // Adds `val` coins to "TotalCash" and shows the new balance.
    void show_coin_text(int val);
    // Adds `count` stars to "TotalStars" and shows the new balance.
    void show_stars_text(int count);
    // The coins-video button: asks the facade for a video and marks the coins zone as the requester.
    void ShowAd();

    // Registers "RewardedVideo" with its fields and operations.
    static void register_type(pk::ComponentRegistry& r);
};

namespace rewards {

// Which reward zone asks for the next rewarded video.
enum class Zone { hint, coins, level_selection };

// The request step every zone shares: asks the ad facade for a video (when there is one), then sets the
// zone's own request flag and clears the other two. Whether a video was shown is not reported.
void request_video(pk::Component& requester, Zone zone);

// a + b, held at the ends of the 32-bit range instead of wrapping: a balance never turns negative by
// overflowing.
int add_clamped(int a, int b);

// A reward flag's consume step: when `flag` reads 1, clears it and adds `amount` to `total` in one store
// step, puts the new total in *now and returns true. A second copy of the game consuming the same flag
// at the same moment finds it cleared, so a video pays once.
bool take_reward(pk::ProgressStore& store, std::string_view flag, std::string_view total, int amount,
                 int* now);

}  // namespace rewards
