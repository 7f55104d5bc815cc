#pragma once
// Registration of the rewards components: the wallet, the hint panel and the daily bonus.

namespace pk {
class ComponentRegistry;
}

// Registers RewardedVideo, level_hint and daily_bonus.
void register_rewards_components(pk::ComponentRegistry& registry);
