#pragma once
// The second ad network's client: named placements (a rewarded video, a banner) that become ready after
// initialisation, a listener told about readiness, errors, starts and finished shows, and a banner that can
// be placed, shown and hidden. Its notifications are posted into the frame loop, so listeners run on the
// main thread.

#include <string>

#include "platform/ads/ad_types.hpp"

namespace pk {

class VideoAdListener {
public:
    virtual ~VideoAdListener() = default;
    // A placement has an ad ready to show.
    virtual void on_ready(const std::string& placement) = 0;
    // Something went wrong (initialisation, a load, a show); `message` says what.
    virtual void on_error(const std::string& message) = 0;
    // A placement's ad has started to play.
    virtual void on_start(const std::string& placement) = 0;
    // A placement's ad has ended with `result`.
    virtual void on_finish(const std::string& placement, AdOutcome result) = 0;
};

class VideoAdClient {
public:
    virtual ~VideoAdClient() = default;
    // Starts (or restarts) the client for `game_id`; placements that have no ad begin loading one.
    virtual void initialize(const std::string& game_id, bool test_mode) = 0;
    // Adds a listener; it must stay alive until removed.
    virtual void add_listener(VideoAdListener& listener) = 0;
    // Removes a listener; it hears nothing more, even of notices already posted.
    virtual void remove_listener(VideoAdListener& listener) = 0;
    // Whether the default placement has an ad ready.
    virtual bool is_ready() const = 0;
    // Whether the placement named `placement` has an ad ready.
    virtual bool is_ready(const std::string& placement) const = 0;
    // Shows the video of `placement`; the outcome arrives through on_finish.
    virtual void show(const std::string& placement) = 0;
    // Sets where the banner appears.
    virtual void set_banner_position(BannerPosition position) = 0;
    // Shows the banner of `placement` at the set position.
    virtual void show_banner(const std::string& placement) = 0;
    // Hides the banner without destroying it.
    virtual void hide_banner() = 0;
};

}  // namespace pk
