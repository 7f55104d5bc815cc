/*
 * Sells hints for stars and collects the star earned by a hint video. start() reads the chosen
 * mode and level once, and row() turns that pair into a counter key, a price list and a hint
 * object. showHint() uses the row to check the price, take the stars and advance the counter in
 * one store transaction, and touches the widgets only afterwards. update() watches for the video's
 * reward flag.
 */
#include "rewards/level_hint.hpp"

#include <string>

#include "flow/keys/keys.hpp"
#include "platform/app/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"
#include "rewards/rewarded_video.hpp"

namespace {
void write_number(pk::Text* widget, int value) {
    if (widget)
        widget->set_text(std::to_string(value));
}
void show(pk::SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}
// Entry `k` of `prices`, or nothing when the list is too short (the step that needs it is skipped).
const int* price_at(const std::vector<int>* prices, int k) {
    // The negative test comes before the cast, which would turn -1 into a huge index. In a list of
    // three, k = 3 already yields nothing.
    if (!prices || k < 0 || static_cast<size_t>(k) >= prices->size())
        return nullptr;
    return &(*prices)[static_cast<size_t>(k)];
}
}  // namespace

level_hint::Row level_hint::row() const {
    Row r;
    r.counter = keys::hint_counter_key(i_mode, i_level);
    // This return guards the indexing below, which needs a mode of 1 to 3 and a level of 1 to 4.
    // hint_counter_key must therefore give an empty key for any other pair.
    if (r.counter.empty())
        return r;
    const std::vector<int>* lists[4] = {&hint1_val, &hint2_val, &hint3_val, &hint4_val};
    // Modes 1 and 2 have no object for level 4; show() ignores the null. Mode 3, level 4 picks
    // hint4_val and M3hint4.
    pk::SceneObject* const objects[3][4] = {{hint1, hint2, hint3, nullptr},
                                            {M2hint1, M2hint2, M2hint3, nullptr},
                                            {M3hint1, M3hint2, M3hint3, M3hint4}};
    r.prices = lists[i_level - 1];
    r.hint = objects[i_mode - 1][i_level - 1];
    return r;
}

void level_hint::start() {
    // Mode and level must be loaded before row() is called, as it indexes by them.
    i_mode = store().get(keys::SelectMode);
    i_level = store().get(keys::SelectLevel);
    i_totStar = store().get(keys::TotalStars);
    write_number(t_total_stars, i_totStar);
    write_number(t_totStarMain, i_totStar);
    log().line("Hint Counter :" + std::to_string(store().get(keys::Hint1Counter)));

    const Row r = row();
    if (r.counter.empty())
        return;
    // When the list has no entry for the counter, the price text stays as it was.
    if (const int* price = price_at(r.prices, store().get(r.counter)))
        write_number(t_hint_star, *price);
}

void level_hint::update() {
    // take_reward clears the flag as it pays, so one flag gives one star however often this runs.
    // i_totStar changes only when it returns true.
    if (rewards::take_reward(store(), keys::LHR, keys::TotalStars, 1, &i_totStar))
        write_number(t_total_stars, i_totStar);
}

void level_hint::showHintPanel() {
    show(hint_panel, true);
}

void level_hint::hideHintPanel() {
    show(hint_panel, false);
}

void level_hint::showHint() {
    i_totStar = store().get(keys::TotalStars);
    const Row r = row();
    if (r.counter.empty())
        return;
    // Balance, counter and price read and paid in one step against what the file holds now, so a second
    // copy of the game spending stars meanwhile can neither be overdrawn nor lose its purchase.
    bool bought = false;
    // Declared outside the transaction because the code after it needs the result.
    int counter = 0;
    store().atomically([&](pk::StoreTxn& t) {
        i_totStar = t.get(keys::TotalStars);
        counter = t.get(r.counter);
        const int* price = price_at(r.prices, counter);
        // A missing price ends the purchase just like too few stars; a balance equal to the price
        // is enough. With prices 2, 3, 5, counter 1 and 4 stars, the hint costs 3, leaving 1 star
        // and counter 2.
        if (!price || i_totStar < *price)
            return;
        // At the cap the counter stays put, but the stars below are still charged.
        if (counter < k_max_counter)
            counter = t.add(r.counter, 1);
        i_totStar = t.add(keys::TotalStars, -*price);
        bought = true;
    });
    if (!bought)
        return;
    write_number(t_total_stars, i_totStar);
    show(r.hint, true);
    if (i_mode == 1 || (i_mode == 2 && i_level == 1))
        log().line("Hint Counter :" + std::to_string(counter));
}

void level_hint::ShowAd() {
    // Only asks for the video; update() adds the star once its flag reads 1.
    rewards::request_video(*this, rewards::Zone::hint);
}

void level_hint::register_type(pk::ComponentRegistry& r) {
    r.add<level_hint>("level_hint")
        .field("hint_panel", &level_hint::hint_panel)
        .field("t_total_stars", &level_hint::t_total_stars)
        .field("t_hint_star", &level_hint::t_hint_star)
        .field("t_totStarMain", &level_hint::t_totStarMain)
        .field("hint1_val", &level_hint::hint1_val)
        .field("hint2_val", &level_hint::hint2_val)
        .field("hint3_val", &level_hint::hint3_val)
        .field("hint4_val", &level_hint::hint4_val)
        .field("hint1", &level_hint::hint1)
        .field("hint2", &level_hint::hint2)
        .field("hint3", &level_hint::hint3)
        .field("M2hint1", &level_hint::M2hint1)
        .field("M2hint2", &level_hint::M2hint2)
        .field("M2hint3", &level_hint::M2hint3)
        .field("M3hint1", &level_hint::M3hint1)
        .field("M3hint2", &level_hint::M3hint2)
        .field("M3hint3", &level_hint::M3hint3)
        .field("M3hint4", &level_hint::M3hint4)
        .op("showHintPanel", &level_hint::showHintPanel)
        .op("hideHintPanel", &level_hint::hideHintPanel)
        .op("showHint", &level_hint::showHint)
        .op("ShowAd", &level_hint::ShowAd);
}
