/*
 * Converts ad outcomes and banner positions to their text names, reads outcomes back from text,
 * and works out where a banner lies on the screen. All of it is stateless, so the functions can be
 * called in any order and from any thread.
 */
#include "platform/ads/ad_types.hpp"

namespace pk {

std::string_view to_string(AdOutcome outcome) {
    switch (outcome) {
    case AdOutcome::failed:
        return "failed";
    case AdOutcome::skipped:
        return "skipped";
    case AdOutcome::finished:
        return "finished";
    }
    // Reached only by a value outside the enumerators, which thus counts as a failure and not as a
    // finished video.
    return "failed";
}

std::optional<AdOutcome> parse_ad_outcome(std::string_view text) {
    // Comparing against to_string keeps the names in one place. The match is exact, so "Finished"
    // or an empty text gives nothing.
    for (AdOutcome o : {AdOutcome::failed, AdOutcome::skipped, AdOutcome::finished})
        if (to_string(o) == text)
            return o;
    return std::nullopt;
}

std::string_view to_string(BannerPosition position) {
    switch (position) {
    case BannerPosition::top_left:
        return "top_left";
    case BannerPosition::top_center:
        return "top_center";
    case BannerPosition::top_right:
        return "top_right";
    case BannerPosition::center:
        return "center";
    case BannerPosition::bottom_left:
        return "bottom_left";
    case BannerPosition::bottom_center:
        return "bottom_center";
    case BannerPosition::bottom_right:
        return "bottom_right";
    }
    return "bottom_center";
}

ScreenRect banner_rect(BannerPosition position, float screen_w, float screen_h, float banner_w,
                       float banner_h) {
    // A 320 x 50 banner on a 1280 x 720 screen gets middle 480, right 960, centre 335 and bottom
    // 670. A banner wider than the screen gets a negative middle and right, so it overhangs
    // instead of being shrunk.
    const float left = 0, middle = (screen_w - banner_w) / 2, right = screen_w - banner_w;
    const float top = 0, centre = (screen_h - banner_h) / 2, bottom = screen_h - banner_h;
    switch (position) {
    case BannerPosition::top_left:
        return {left, top, banner_w, banner_h};
    case BannerPosition::top_center:
        return {middle, top, banner_w, banner_h};
    case BannerPosition::top_right:
        return {right, top, banner_w, banner_h};
    case BannerPosition::center:
        return {middle, centre, banner_w, banner_h};
    case BannerPosition::bottom_left:
        return {left, bottom, banner_w, banner_h};
    case BannerPosition::bottom_center:
        return {middle, bottom, banner_w, banner_h};
    case BannerPosition::bottom_right:
        return {right, bottom, banner_w, banner_h};
    }
    return {middle, bottom, banner_w, banner_h};
}

}  // namespace pk
