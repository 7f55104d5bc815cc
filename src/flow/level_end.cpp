#include "flow/level_end.hpp"

#include <string>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "interaction/camera_raycast.hpp"
#include "platform/app/app_services.hpp"
#include "platform/app/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"

namespace {

using n_level_handeling::level_handeling;

void show(pk::SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}

// Stars picked up during the attempt, counted by the camera's item detection. The level end reads the
// item detection's class-wide counter by design: the one include from flow/ into interaction/.
int stars_of_attempt() {
    return camera_raycast::i_stars;
}

}  // namespace

void level_end::write_number(pk::Text* widget, int value) {
    if (widget)
        widget->set_text(std::to_string(value));
}

void level_end::start() {
    write_number(t_totalCoins, store().get(keys::TotalCash));
    write_number(t_totalStars, store().get(keys::TotalStars));
    level_comp();
}

void level_end::level_comp() {
    if (!level_handeling::is_complete) {
        show(level_complete, false);
        show(level_fail, true);
        return;
    }
    show(level_complete, true);
    show(level_fail, false);
    unlock();

    const int stars = stars_of_attempt();
    write_number(t_coin, level_handeling::i_score);
    write_number(t_star, stars);

    // The stars were already counted at pick-up; a completed level pays them once more.
    pay(level_handeling::i_score, stars);
}

void level_end::pay(int coins, int stars) {
    // Both totals in one step, added to what the file holds now: another copy of the game paying into the
    // same folder meanwhile keeps its coins, and a crash never pays the coins without the stars.
    store().atomically([&](pk::StoreTxn& t) {
        i_total = t.add(keys::TotalCash, coins);
        i_totalStar = t.add(keys::TotalStars, stars);
    });
    write_number(t_totalCoins, i_total);
    write_number(t_totalStars, i_totalStar);
}

void level_end::read_selection() {
    i_mode = store().get(keys::SelectMode);
    sl = store().get(keys::SelectLevel);
    log().line("Selected Level " + std::to_string(sl));
    // hl as it stands: the unlock key is read only afterwards.
    log().line("Highest Level " + std::to_string(hl));
}

void level_end::unlock() {
    read_selection();
    const std::string_view key = keys::highest_level_key(i_mode);
    if (key.empty())
        return;
    // Read and raised in one step, so a second copy of the game that unlocked further meanwhile is never
    // set back.
    store().atomically([&](pk::StoreTxn& t) {
        hl = t.get(key);
        // The last level of a mode has no level after it to unlock.
        if (sl > hl && sl != keys::levels_in_mode(i_mode))
            t.set(key, sl);
    });
}

void level_end::next() {
    read_selection();
    const int last = keys::levels_in_mode(i_mode);
    if (last == 0)
        return;
    if (sl == last) {
        scene().load_scene("main_menu");
        return;
    }
    store().add(keys::SelectLevel, 1);
    retry();
}

void level_end::retry() {
    show(loading, true);
    invoke("loadRetry", 5);
}

void level_end::menu() {
    scene().load_scene("main_menu");
}

void level_end::double_coin() {
    // Hidden at once, so the bonus is taken once per visit.
    show(double_cash, false);
    double_score = 2 * level_handeling::i_score;
    write_number(t_coin, double_score);

    pay(double_score, stars_of_attempt());
}

void level_end::show_GameAds() {
    // The same address as the main menu's button: the settings' "links.other_game".
    if (const std::string& url = app().links().other_game; !url.empty())
        app().open_url(url);
}

void level_end::loadRetry() {
    scene().load_scene("game_play");
}

void level_end::loadMenu() {
    scene().load_scene("main_menu");
}

void level_end::register_type(pk::ComponentRegistry& r) {
    r.add<level_end>("level_end")
        .field("level_complete", &level_end::level_complete)
        .field("level_fail", &level_end::level_fail)
        .field("loading", &level_end::loading)
        .field("double_cash", &level_end::double_cash)
        .field("t_coin", &level_end::t_coin)
        .field("t_totalCoins", &level_end::t_totalCoins)
        .field("t_star", &level_end::t_star)
        .field("t_totalStars", &level_end::t_totalStars)
        .op("next", &level_end::next)
        .op("retry", &level_end::retry)
        .op("menu", &level_end::menu)
        .op("double_coin", &level_end::double_coin)
        .op("show_GameAds", &level_end::show_GameAds)
        .op("loadRetry", &level_end::loadRetry)
        .op("loadMenu", &level_end::loadMenu);
}
