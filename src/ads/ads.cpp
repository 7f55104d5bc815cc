/*
 * Ties the advertising component types to the text names that scene data uses. Each field call
 * links a key to a data member of the facade and each op call links a name to a method, so a name
 * given as text can reach the class.
 */
#include "ads/ads.hpp"

#include "platform/scene/registry.hpp"

using ads::AdsCaller;
using ads::nativeAds;

void register_ads_components(pk::ComponentRegistry& registry) {
    // The two refresher names are also the strings AdsCaller::start() passes to invoke_repeating,
    // so a rename has to change both places. The banner methods that return a routine are not
    // listed, only the void ones that begin them.
    registry.add<AdsCaller>("AdsCaller")
        .field("Admob_Rewarded_ID", &AdsCaller::Admob_Rewarded_ID)
        .field("VideoNet_Ads_ID", &AdsCaller::VideoNet_Ads_ID)
        .field("TestMode", &AdsCaller::TestMode)
        .field("Rewarded_Refresh_Interval", &AdsCaller::Rewarded_Refresh_Interval)
        .field("VideoNet_Refresh_Interval", &AdsCaller::VideoNet_Refresh_Interval)
        .op("Show_Admob_Rewarded_Ad", &AdsCaller::Show_Admob_Rewarded_Ad)
        .op("Show_VideoNet_Rewarded_Ad", &AdsCaller::Show_VideoNet_Rewarded_Ad)
        .op("Request_Admob_Rewarded_Ad", &AdsCaller::Request_Admob_Rewarded_Ad)
        .op("Admob_Rewarded_Refresher", &AdsCaller::Admob_Rewarded_Refresher)
        .op("VideoNet_Refresher", &AdsCaller::VideoNet_Refresher)
        .op("Show_VideoNet_Banner_At_Top_Left", &AdsCaller::Show_VideoNet_Banner_At_Top_Left)
        .op("Show_VideoNet_Banner_At_Top_Center", &AdsCaller::Show_VideoNet_Banner_At_Top_Center)
        .op("Show_VideoNet_Banner_At_Top_Right", &AdsCaller::Show_VideoNet_Banner_At_Top_Right)
        .op("Show_VideoNet_Banner_At_Middle_Center", &AdsCaller::Show_VideoNet_Banner_At_Middle_Center)
        .op("Show_VideoNet_Banner_At_Bottom_Left", &AdsCaller::Show_VideoNet_Banner_At_Bottom_Left)
        .op("Show_VideoNet_Banner_At_Bottom_Center", &AdsCaller::Show_VideoNet_Banner_At_Bottom_Center)
        .op("Show_VideoNet_Banner_At_Bottom_Right", &AdsCaller::Show_VideoNet_Banner_At_Bottom_Right)
        .op("Destroy_VideoNet_Banner", &AdsCaller::Destroy_VideoNet_Banner);
    registry.add<nativeAds>("nativeAds");
}
