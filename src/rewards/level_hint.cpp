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
    if (!prices || k < 0 || static_cast<size_t>(k) >= prices->size())
        return nullptr;
    return &(*prices)[static_cast<size_t>(k)];
}
}  // namespace

level_hint::Row level_hint::row() const {
    Row r;
    r.counter = keys::hint_counter_key(i_mode, i_level);
    if (r.counter.empty())
        return r;
    const std::vector<int>* lists[4] = {&hint1_val, &hint2_val, &hint3_val, &hint4_val};
    pk::SceneObject* const objects[3][4] = {{hint1, hint2, hint3, nullptr},
                                            {M2hint1, M2hint2, M2hint3, nullptr},
                                            {M3hint1, M3hint2, M3hint3, M3hint4}};
    r.prices = lists[i_level - 1];
    r.hint = objects[i_mode - 1][i_level - 1];
    return r;
}

void level_hint::start() {
    i_mode = store().get(keys::SelectMode);
    i_level = store().get(keys::SelectLevel);
    i_totStar = store().get(keys::TotalStars);
    write_number(t_total_stars, i_totStar);
    write_number(t_totStarMain, i_totStar);
    log().line("Hint Counter :" + std::to_string(store().get(keys::Hint1Counter)));

    const Row r = row();
    if (r.counter.empty())
        return;
    if (const int* price = price_at(r.prices, store().get(r.counter)))
        write_number(t_hint_star, *price);
}

void level_hint::update() {
    if (store().get(keys::LHR) == 1) {
        i_totStar = rewards::add_clamped(store().get(keys::TotalStars), 1);
        write_number(t_total_stars, i_totStar);
        store().set(keys::TotalStars, i_totStar);
        store().set(keys::LHR, 0);
    }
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
    const int k = store().get(r.counter);
    const int* price = price_at(r.prices, k);
    if (!price)
        return;
    const int p = *price;
    if (i_totStar < p)
        return;
    if (k < k_max_counter)
        store().set(r.counter, store().get(r.counter) + 1);
    store().set(keys::TotalStars, rewards::add_clamped(store().get(keys::TotalStars), -p));
    write_number(t_total_stars, store().get(keys::TotalStars));
    show(r.hint, true);
    if (i_mode == 1 || (i_mode == 2 && i_level == 1))
        log().line("Hint Counter :" + std::to_string(store().get(r.counter)));
}

void level_hint::ShowAd() {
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
