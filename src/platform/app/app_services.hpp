#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/app/log.hpp"
#include "platform/app/random.hpp"
#include "platform/app/web_links.hpp"

namespace pk {

// True for an http:// or https:// address (scheme in any case) with a host and nothing a browser or launcher
// could misread: no spaces, control characters, quotes or other characters outside plain URL syntax.
bool is_web_address(std::string_view url);

// What the game asks of the operating system: web addresses, quitting, the local date and random numbers.
class AppServices {
public:
    explicit AppServices(Log& log);  // warnings go to this log; random numbers start from seed 1

    // Opens a web address in the user's browser through xdg-open (or the opener set for tests and headless
    // runs); a refused address or a failed launch logs a warning naming it and returns false.
    bool open_url(std::string_view url);
    void set_url_opener(std::function<bool(const std::string&)>
                            opener);  // headless runs and tests record instead of launching

    // The web addresses the menus open, from the settings (empty until the run's services are set up).
    const WebLinks& links() const { return links_; }
    void set_links(WebLinks links) { links_ = std::move(links); }

    void quit();                  // asks the main loop to stop after this frame; any thread may call it
    bool quit_requested() const;  // whether quit() has been called

    // The local date and time by a pattern: "yyyy" year, "MM" month, "dd" day, "HH" hour (0-23), "mm" minute,
    // "ss" second, all zero-padded; other characters are copied ("MM/dd" -> "12/22").
    std::string local_date(std::string_view pattern) const;
    void set_clock(
        std::function<std::tm()> local_now);  // tests fix the date; the default is the real local time

    int random_int(int min, int max);  // uniform in [min, max] inclusive; max < min returns min
    void seed(uint64_t seed);          // restarts the random sequence from this seed

private:
    Log& log_;
    std::function<bool(const std::string&)> opener_;
    std::function<std::tm()> clock_;
    std::atomic<bool> quit_{false};
    Pcg32 random_{1};
    WebLinks links_;
};

}  // namespace pk
