#pragma once
// Plain types shared by the two ad-network client interfaces and their local simulators.

#include <optional>
#include <string_view>

namespace pk {

// How a shown video ended: the viewer watched it to the end, closed it early, or it broke off with an error.
enum class AdOutcome { failed, skipped, finished };

// Whether a load request gets an ad ("fill") or comes back empty.
enum class AdFill { no, yes };

// "failed", "skipped", "finished".
std::string_view to_string(AdOutcome outcome);
// The outcome named by `text`, or nothing for any other text.
std::optional<AdOutcome> parse_ad_outcome(std::string_view text);

// The seven places a banner can sit on the screen.
enum class BannerPosition {
    top_left,
    top_center,
    top_right,
    center,
    bottom_left,
    bottom_center,
    bottom_right
};

// "top_left" ... "bottom_right".
std::string_view to_string(BannerPosition position);

// A rectangle in screen pixels, origin at the top left.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where a banner of `banner_w` x `banner_h` pixels goes on a `screen_w` x `screen_h` screen at `position`.
ScreenRect banner_rect(BannerPosition position, float screen_w, float screen_h, float banner_w,
                       float banner_h);

// How a simulated network behaves for loads nobody scripted.
struct AdBehaviour {
    double fill_rate = 1.0;                   // chance in [0, 1] that a load gets an ad
    double load_latency = 1.5;                // seconds from a load request to its answer
    AdOutcome outcome = AdOutcome::finished;  // how a shown video ends unless the viewer closes it first
    double video_length = 5.0;  // seconds a finished video plays; skipped and failed ones end halfway
};

// One scripted answer of a simulated network: whether the next load fills and how the ad, once shown,
// ends. Scripted answers are used in order before the behaviour's random fill.
struct ScriptedAd {
    AdFill fill = AdFill::yes;
    AdOutcome outcome = AdOutcome::finished;
    std::optional<double> load_latency;  // the behaviour's latency when not given

    ScriptedAd() = default;
    // `{AdFill::yes, AdOutcome::skipped}`, optionally with its own load latency.
    ScriptedAd(AdFill f, AdOutcome o = AdOutcome::finished, std::optional<double> latency = std::nullopt)
        : fill(f), outcome(o), load_latency(latency) {}
};

// What a full-screen video card shows while a simulated ad plays: the window draws it, with a countdown
// and a close control; closing it before the countdown ends skips the video.
struct VideoCard {
    bool showing = false;
    double remaining = 0;  // seconds left of the video
    double length = 0;     // seconds the whole video lasts
    bool test_ad = false;  // the network runs in test mode: the card says so
};

}  // namespace pk
