#pragma once
// A headless run over the game's own data (the main menu scene, the hint panel prefab) with the menu and
// rewards components registered, ad networks that fill nothing unless a test scripts a video, a fixed local
// date, and recorded web addresses.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ads_caller.hpp"
#include "flow/menus.hpp"
#include "platform/ads/ads_platform.hpp"
#include "platform/app/app_services.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/engine.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/time/game_clock.hpp"
#include "platform/ui/widgets.hpp"
#include "rewards/rewards.hpp"
#include "tests/support/game_run.hpp"

namespace menus_test {

// A local date and time.
inline std::tm date(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

class MenuRun : public pk::test::GameRun {
public:
    // Videos of either network play this long once shown.
    static constexpr double k_video_seconds = 1.0;

    // A run over `data` (scenes/ and prefabs/ as in the game's data folder).
    explicit MenuRun(const std::filesystem::path& data = pk::test::game_data_dir()) : GameRun(data) {
        engine().app().set_url_opener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        engine().app().set_clock([this] { return now; });
        const pk::AdBehaviour empty{0.0, 0.25, pk::AdOutcome::finished, k_video_seconds};
        ads().rewarded_sim().set_behaviour(empty);
        ads().video_sim().set_behaviour(empty);
        // Again, now that every class-wide value is registered: no test sees another's.
        engine().begin_run(1);
    }

    pk::AdNetworks& ads() {
        return *static_cast<pk::AdNetworks*>(engine().context().module_by_type.at(typeid(pk::AdNetworks)));
    }
    pk::AudioSystem& audio() {
        return *static_cast<pk::AudioSystem*>(engine().context().module_by_type.at(typeid(pk::AudioSystem)));
    }

    // Loads the main menu and runs past its loading screen.
    void menu() {
        load("main_menu");
        advance(6.1);
    }

    // The object at an absolute path, shown or not; throws when there is none.
    bool shown(const std::string& path) { return at(path).shown(); }
    // The object's own flag, whatever its parents.
    bool shown_self(const std::string& path) { return at(path).shown_self(); }
    const std::string& text(const std::string& path) { return at(path).get<pk::Text>()->text; }
    pk::Button& button(const std::string& path) {
        auto* b = at(path).get<pk::Button>();
        if (!b)
            throw std::runtime_error("no button at " + path);
        return *b;
    }
    // Presses the button at `path` as a finger would: only a shown, pressable button reacts.
    bool press(const std::string& path) {
        pk::Button& b = button(path);
        if (!b.object().shown() || !b.interactable)
            return false;
        b.on_press.call();
        return true;
    }

    // Gives the first network a video ready to show, ending with `outcome`.
    void ready_video(pk::AdOutcome outcome = pk::AdOutcome::finished) {
        ads().rewarded_sim().script({pk::AdFill::yes, outcome, 0.1});
        ads::AdsCaller::Instance->Request_Admob_Rewarded_Ad();
        advance(0.2);
        ASSERT_TRUE(ads::AdsCaller::Instance->Admob_Rewarded_Ad->is_loaded());
    }
    // Runs until a video shown now has ended and its reward has reached the screens.
    void watch() { advance(k_video_seconds + 0.5); }

    // How many captured log lines (without time stamps) equal `line`, from line `from` on.
    size_t count_lines(const std::string& line, size_t from = 0) const {
        size_t n = 0;
        auto texts = log_texts();
        for (size_t i = from; i < texts.size(); ++i)
            n += texts[i] == line;
        return n;
    }
    // Plays of the source on object `name` recorded so far.
    size_t plays_of(const std::string& name) {
        size_t n = 0;
        for (auto& e : audio_record().events())
            n += e.object == name && e.play;
        return n;
    }

    std::tm now = date(2026, 3, 7);
    std::vector<std::string> opened;
};

// Paths in the main menu scene.
inline const std::string k_wallet_coins = "/top_canvas/top_bar/coins/value";
inline const std::string k_wallet_stars = "/top_canvas/top_bar/stars/value";
inline const std::string k_level_panel = "/menu_canvas/level_Selection";

}  // namespace menus_test
