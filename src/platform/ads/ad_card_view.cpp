/*
 * Mirrors the ad simulators' state onto scene objects. Each update reads the current video card
 * and banner from the scene's AdNetworks module and writes visibility, countdown text and widget
 * anchors; nothing is kept between updates. The close operation goes the other way and ends the
 * playing video, which the next update then shows as a hidden card. Both do nothing in a scene
 * without that module, and update skips object fields left null.
 */
#include "platform/ads/ad_card_view.hpp"

#include <cmath>

#include "platform/ads/ads_platform.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/widgets.hpp"

namespace pk {

namespace {

UiAnchor anchor_of(BannerPosition p) {
    switch (p) {
    case BannerPosition::top_left:
        return UiAnchor::top_left;
    case BannerPosition::top_center:
        return UiAnchor::top;
    case BannerPosition::top_right:
        return UiAnchor::top_right;
    case BannerPosition::center:
        return UiAnchor::center;
    case BannerPosition::bottom_left:
        return UiAnchor::bottom_left;
    case BannerPosition::bottom_center:
        return UiAnchor::bottom;
    case BannerPosition::bottom_right:
        return UiAnchor::bottom_right;
    }
    return UiAnchor::bottom;
}

}  // namespace

void AdCardView::update() {
    auto* nets = scene().module<AdNetworks>();
    if (!nets)
        return;
    VideoCard c = nets->card();
    if (card && card->shown_self() != c.showing)
        card->set_shown(c.showing);
    // Rounding up keeps the last second visible: 4.2 seconds left reads "5 s", and "0 s" appears
    // only at zero.
    if (c.showing && countdown) {
        int left = static_cast<int>(std::ceil(std::max(0.0, c.remaining)));
        countdown->set_text("Reward in " + std::to_string(left) + " s");
    }
    if (test_badge && test_badge->shown_self() != c.test_ad)
        test_badge->set_shown(c.test_ad);
    if (banner) {
        const auto& b = nets->banner();
        if (banner->shown_self() != b.shown)
            banner->set_shown(b.shown);
        // The anchor is rewritten on each update while the banner shows, so a new position applies
        // without hiding it first.
        if (b.shown)
            for (auto& comp : banner->components())
                if (auto* w = dynamic_cast<Widget*>(comp.get()))
                    w->anchor = anchor_of(b.position);
    }
}

void AdCardView::close() {
    if (auto* nets = scene().module<AdNetworks>())
        nets->close_card();
}

void AdCardView::register_type(ComponentRegistry& r) {
    r.add<AdCardView>("AdCardView")
        .field("card", &AdCardView::card)
        .field("countdown", &AdCardView::countdown)
        .field("test_badge", &AdCardView::test_badge)
        .field("banner", &AdCardView::banner)
        .op("close", &AdCardView::close);
}

}  // namespace pk
