#pragma once
// Registration of the advertising components.

#include "ads/ads_caller.hpp"

namespace pk {
class ComponentRegistry;
}

// Registers AdsCaller (its scene fields and named operations) and nativeAds (nothing).
void register_ads_components(pk::ComponentRegistry& registry);
