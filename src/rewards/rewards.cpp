/*
 * Hands one registry to each rewards component in turn, so a single call makes all of them known
 * to it.
 */
#include "rewards/rewards.hpp"

#include "rewards/daily_bonus.hpp"
#include "rewards/level_hint.hpp"
#include "rewards/rewarded_video.hpp"

void register_rewards_components(pk::ComponentRegistry& registry) {
    RewardedVideo::register_type(registry);
    level_hint::register_type(registry);
    daily_bonus::register_type(registry);
}
