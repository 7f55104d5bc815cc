/*
 * Polls the store, the scene clock and other objects' shown state on update and turns what it
 * finds into short messages, colours and visibility. The two helpers at the top compare before
 * they write, so a repeated call with an unchanged value leaves the widget alone. hint_cue speaks
 * through the scene's first timed_notice, while the other components work on the objects they were
 * given. The popup measures changes from the balance read in created(), so that call has to come
 * before the first update.
 */
#include "flow/feedback.hpp"

#include <algorithm>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/time/game_clock.hpp"
#include "platform/ui/widgets.hpp"
#include "rewards/daily_bonus.hpp"

namespace {

// The grey of a bonus already taken.
constexpr pk::UiColor k_claimed_color{0.55f, 0.55f, 0.58f, 1.0f};

void set_text(pk::SceneObject* o, std::string_view text) {
    if (auto* t = o ? o->get<pk::Text>() : nullptr; t && t->text != text)
        t->text = std::string(text);
}

void show(pk::SceneObject* o, bool on) {
    if (o && o->shown_self() != on)
        o->set_shown(on);
}

}  // namespace

void timed_notice::tell(std::string_view text) {
    set_text(&object(), text);
    // The end is an absolute scene time: told at 10 with seconds = 3, the notice goes at 13, and
    // telling it again at 12 moves the end to 15.
    until_ = scene().time().time() + seconds;
    show(&object(), true);
}

void timed_notice::tell_in(pk::Scene& scene, std::string_view text) {
    // Hidden notices count: all_of sees every component of the scene.
    auto all = scene.all_of<timed_notice>();
    if (!all.empty())
        all.front()->tell(text);
}

// until_ starts at 0, so a notice that has not been told anything is hidden by its first update.
void timed_notice::update() {
    if (scene().time().time() >= until_)
        show(&object(), false);
}

void pay_popup::created() {
    last_ = store().get(key);
    show(popup, false);
}

void pay_popup::update() {
    const int now = store().get(key);
    if (now != last_) {
        // From 500 to 600 this gives "+100"; from 600 to 598 it gives "-2", the minus sign coming
        // from to_string. A change during the popup's time restarts it with the newest difference,
        // not a sum.
        const int change = now - last_;
        last_ = now;
        set_text(popup, (change > 0 ? "+" : "") + std::to_string(change));
        since_ = scene().time().time();
        show(popup, true);
    }
    // A negative since_ means idle: no change has been seen yet, or the last popup has finished.
    if (since_ < 0 || !popup)
        return;
    // Held for a third of its time, then fading out.
    const double t = (scene().time().time() - since_) / std::max(0.1f, seconds);
    // Alpha is 1 up to t = 1/3, 0.5 at t = 2/3 and 0 at t = 1. The clamp holds the early values,
    // which start at 1.5, down to full opacity.
    if (auto* text = popup->get<pk::Text>())
        text->color.a = static_cast<float>(std::clamp(1.5 - 1.5 * t, 0.0, 1.0));
    if (t >= 1.0) {
        since_ = -1;
        show(popup, false);
    }
}

void claim_look::update() {
    if (claimed_ || !bonus)
        return;
    auto* b = bonus->get<daily_bonus>();
    // An empty play_pref or a stored 0 leaves claimed_ false, so the test is repeated on the next
    // update.
    if (!b || b->play_pref.empty() || store().get(b->play_pref) == 0)
        return;
    claimed_ = true;
    set_text(label, claimed_text);
    // Still pressable: a press on a taken day is the bonus's own to answer (it only notes the day).
    if (auto* button = object().get<pk::Button>()) {
        button->normal_color = k_claimed_color;
        button->pressed_color = k_claimed_color;
    }
}

void hint_cue::update() {
    if (!hints)
        return;
    const auto& kids = hints->children();
    const int n = static_cast<int>(
        std::count_if(kids.begin(), kids.end(), [](pk::SceneObject* o) { return o->shown_self(); }));
    // shown_ is -1 until the first count, so markers already visible then raise no notice. A later
    // rise, say from 1 to 2, does; a fall just lowers the number to compare with.
    if (shown_ >= 0 && n > shown_)
        timed_notice::tell_in(scene(), text);
    shown_ = n;
}

void follow_shown::update() {
    if (!target)
        return;
    const bool any =
        std::any_of(watch.begin(), watch.end(), [](pk::SceneObject* o) { return o && o->shown(); });
    // With invert false the target follows the watched objects; with invert true it does the
    // opposite. An empty watch list counts as nothing shown.
    show(target, any != invert);
}

void register_feedback_components(pk::ComponentRegistry& r) {
    r.add<timed_notice>("timed_notice").field("seconds", &timed_notice::seconds);
    r.add<pay_popup>("pay_popup")
        .field("key", &pay_popup::key)
        .field("popup", &pay_popup::popup)
        .field("seconds", &pay_popup::seconds);
    r.add<claim_look>("claim_look")
        .field("bonus", &claim_look::bonus)
        .field("label", &claim_look::label)
        .field("claimed_text", &claim_look::claimed_text);
    r.add<hint_cue>("hint_cue").field("hints", &hint_cue::hints).field("text", &hint_cue::text);
    r.add<follow_shown>("follow_shown")
        .field("target", &follow_shown::target)
        .field("watch", &follow_shown::watch)
        .field("invert", &follow_shown::invert);
}
