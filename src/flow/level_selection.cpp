/*
 * Draws the level buttons, locks and unlock offers of the selected mode from the store, and
 * changes that state when a video is rewarded or enough stars are held. mode_view() picks one
 * mode's lists, so the same code serves all three modes. Unlocking runs in a store step first and
 * set_btn() redraws afterwards, reading the new unlock key. A video takes a longer path: ShowAd()
 * remembers the offer, update() notices the reward flag, pay_video() changes the store and
 * show_video_paid() updates the widgets. Picking a level stores it and loads the gameplay scene
 * after two waits.
 */
#include "flow/level_selection.hpp"

#include <string>

#include "flow/keys/keys.hpp"
#include "platform/app/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"
#include "rewards/rewarded_video.hpp"

namespace {

// Entry `i` of `list`, or null when the list is too short: the step that needs it is skipped.
template <class T>
T* at(const std::vector<T*>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : nullptr;
}
void show(pk::SceneObject* o, bool on) {
    if (o)
        o->set_shown(on);
}
void show(pk::Button* b, bool on) {
    if (b)
        b->object().set_shown(on);
}
void pressable(pk::Button* b, bool on) {
    if (b)
        b->set_interactable(on);
}
void write_number(pk::Text* widget, int value) {
    if (widget)
        widget->set_text(std::to_string(value));
}

// First-run values of the video counters, in the order the level selection writes them.
struct FirstRun {
    std::string_view key;
    int value;
};
constexpr FirstRun k_first_run[] = {{keys::Item1TotVideo, 3},   {keys::Item2TotVideo, 5},
                                    {keys::M2Item1TotVideo, 4}, {keys::M2Item2TotVideo, 6},
                                    {keys::M3Item1TotVideo, 6}, {keys::M3Item2TotVideo, 9},
                                    {keys::M3Item3TotVideo, 12}};

// What a watched video pays, by btn_num: a counter step of one mode (mode 0: one star instead).
struct VideoRow {
    std::string_view counter;
    int mode;
    int text;  // entry of that mode's counter texts
};
// The position in this table is the number given to ShowAd(), so the order must match the buttons:
// 4 steps M2Item2TotVideo down and rewrites entry 1 of mode 2's counter texts. Entry 2 is the star
// offer and has no counter.
constexpr VideoRow k_video_rows[] = {
    {keys::Item1TotVideo, 1, 0},   {keys::Item2TotVideo, 1, 1},   {{}, 0, 0},
    {keys::M2Item1TotVideo, 2, 0}, {keys::M2Item2TotVideo, 2, 1}, {keys::M3Item1TotVideo, 3, 0},
    {keys::M3Item2TotVideo, 3, 1}, {keys::M3Item3TotVideo, 3, 2}};

}  // namespace

// Hands out pointers to this component's own lists, not copies. An unknown mode gives 0 levels,
// which callers must test before they use the pointers.
level_selection::ModeView level_selection::mode_view(int mode) {
    switch (mode) {
    case 1:
        return {3, &level_btn, &btns, &layer, &video_btn, &stars_btn, &i_starsNo, keys::HighestLevel};
    case 2:
        return {3,
                &m2_level_btn,
                &m2_lockBtns,
                &m2layer,
                &m2Video_btn,
                &m2Stars_btn,
                &m2_i_starsNo,
                keys::HighestLevelM2};
    case 3:
        return {4,
                &m3_level_btn,
                &m3_lockBtns,
                &m3layer,
                &m3Video_btn,
                &m3Stars_btn,
                &m3_i_starsNo,
                keys::HighestLevelM3};
    default:
        return {};
    }
}

void level_selection::created() {
    Instance = this;
}

void level_selection::start() {
    show(watch_video_popUp, false);
    // No video has been asked for from this screen yet: a reward still waiting from before a restart
    // cannot be told which offer it was for, and is dropped rather than paid to the wrong one.
    btn_num = k_no_offer;

    // In one step with the check, so a second copy of the game starting at the same time cannot put back
    // the first-run values over counters this copy has already stepped down.
    if (store().get(keys::counter) == 0) {
        // The read outside only spares later starts a transaction; the one inside decides. Setting
        // counter to 1 in the same step marks the first-run values as written.
        store().atomically([](pk::StoreTxn& t) {
            if (t.get(keys::counter) != 0)
                return;
            for (const auto& c : k_first_run)
                t.set(c.key, c.value);
            t.set(keys::counter, 1);
        });
    }

    for (auto* list : {&layer, &m2layer, &m3layer})
        for (auto* o : *list)
            show(o, false);

    // The first level needs no offer, so a mode has one threshold fewer than it has levels: 2, 2
    // and 3. Values without a text, or texts without a value, are passed over.
    auto thresholds = [](const std::vector<int>& values, const std::vector<pk::Text*>& texts, int n) {
        for (int i = 0; i < n && static_cast<size_t>(i) < values.size(); ++i)
            write_number(at(texts, i), values[static_cast<size_t>(i)]);
    };
    thresholds(i_starsNo, t_stars, 2);
    thresholds(m2_i_starsNo, m2_t_stars, 2);
    thresholds(m3_i_starsNo, m3_t_stars, 3);

    // Read after the first-run step above; earlier, a new store would not yet hold the counters'
    // starting values.
    write_number(at(t_video, 0), store().get(keys::Item1TotVideo));
    write_number(at(t_video, 1), store().get(keys::Item2TotVideo));
    write_number(at(m2_t_video, 0), store().get(keys::M2Item1TotVideo));
    write_number(at(m2_t_video, 1), store().get(keys::M2Item2TotVideo));
    write_number(at(m3_t_video, 0), store().get(keys::M3Item1TotVideo));
    write_number(at(m3_t_video, 1), store().get(keys::M3Item2TotVideo));
    write_number(at(m3_t_video, 2), store().get(keys::M3Item3TotVideo));

    set_btn();
}

// Redraws the whole panel from the store, so it can follow a change of mode or unlock progress. It
// is not free of effects: while a level remains to be unlocked, a call can also switch which kind
// of offer comes next.
void level_selection::set_btn() {
    i_mode = store().get(keys::SelectMode);
    for (auto* panel : mode_level)
        show(panel, false);
    // Mode 0 leaves all the mode panels hidden.
    if (i_mode == 0)
        return;
    show(at(mode_level, i_mode - 1), true);

    const ModeView m = mode_view(i_mode);
    if (m.levels == 0)
        return;
    const int n = m.levels;

    // Everything is locked first and opened again below, so nothing stays open from an earlier
    // call or another mode's progress.
    for (int i = 0; i < static_cast<int>(m.buttons->size()); ++i) {
        show(at(*m.locks, i), true);
        pressable(at(*m.buttons, i), false);
    }
    // Offer i belongs to the level at index i + 1, so a mode of 3 levels has offers 0 and 1.
    for (int i = 0; i <= n - 2; ++i) {
        show(at(*m.videos, i), false);
        show(at(*m.stars, i), false);
    }
    show(at(*m.locks, 0), false);
    pressable(at(*m.buttons, 0), true);

    // The unlock key holds the index of the highest open level: 0 means only level 1 is open, 1
    // means levels 1 and 2. The same number picks the decoration to show.
    hl = store().get(m.unlock_key);
    for (auto* o : *m.decorations)
        show(o, false);
    show(at(*m.decorations, hl), true);

    for (int i = 1; i <= hl && i < static_cast<int>(m.buttons->size()); ++i) {
        show(at(*m.locks, i), false);
        pressable(at(*m.buttons, i), true);
    }
    // In a mode of 3 levels hl = 2 means all are open, so there is no next level to make an offer
    // for.
    if (hl >= n - 1)
        return;

    // The next level shows its offer in place of the lock, but its button stays unpressable until
    // it is unlocked. With hl = 0 that is the button at index 1 with offer 0.
    show(at(*m.locks, hl + 1), false);
    show(at(*m.buttons, hl + 1), true);
    pressable(at(*m.buttons, hl + 1), false);

    // The two kinds of offer take turns: 0 shows the video and stores 1, so the next call that
    // gets here shows the stars and stores 0. The key is shared by all modes.
    const int chk = store().get(keys::chkVal);
    if (chk == 0) {
        show(at(*m.videos, hl), true);
        show(at(*m.stars, hl), false);
        store().set(keys::chkVal, 1);
    } else if (chk == 1) {
        show(at(*m.videos, hl), false);
        show(at(*m.stars, hl), true);
        store().set(keys::chkVal, 0);
    }
}

// The level goes into the store before the load begins, because the selection reaches the gameplay
// scene through the store, not as an argument.
void level_selection::level_select(int level_no) {
    store().set(keys::SelectLevel, level_no);
    show(loading, true);
    begin(load_level());
}

pk::Routine level_selection::load_level() {
    // The waits run one after the other, so the loading panel stays up for the sum of both before
    // the scene is looked for.
    co_await pk::wait(k_loading_first);
    co_await pk::wait(k_loading_second);
    // Until the gameplay scene ships, picking a level says so rather than stopping the game.
    if (!scene().scenes().has_scene("game_play")) {
        log().warning("cannot load scene \"game_play\": no such scene (looked for " +
                      scene().scenes().scene_file("game_play").string() + ")");
        co_return;
    }
    scene().load_scene("game_play");
}

void level_selection::ShowAd(int val) {
    // Set before the request, since the reward arrives later as a bare flag in the store and
    // btn_num is what tells pay_video() which offer it was for.
    btn_num = val;
    rewards::request_video(*this, rewards::Zone::level_selection);
}

void level_selection::update() {
    // A plain read keeps updates without a reward from opening a transaction. The flag is tested
    // again inside, as it may have been cleared in between.
    if (store().get(keys::SVA) != 1)
        return;
    // The flag is taken and the reward paid in one step: another copy of the game seeing the same flag
    // finds it cleared.
    bool taken = false;
    store().atomically([&](pk::StoreTxn& t) {
        if (t.get(keys::SVA) != 1)
            return;
        t.set(keys::SVA, 0);
        taken = true;
        pay_video(t);
    });
    // Widgets are touched only after the store step has finished, and only by the copy that took
    // the flag.
    if (taken)
        show_video_paid();
}

// Pays the offer in btn_num without consulting the reward flag, then shows the result as update()
// does.
void level_selection::show_video_counter() {
    store().atomically([&](pk::StoreTxn& t) { pay_video(t); });
    show_video_paid();
}

// Works inside the caller's transaction and leaves its result in video_left_ for
// show_video_paid(): the videos still to watch, or -1 when no counter was stepped.
void level_selection::pay_video(pk::StoreTxn& t) {
    video_left_ = -1;
    if (btn_num < 0 || btn_num >= static_cast<int>(std::size(k_video_rows)))
        return;
    const VideoRow& row = k_video_rows[btn_num];
    if (row.mode == 0) {
        // The star is added only while a RewardedVideo instance exists, the same object that later
        // shows the balance.
        if (RewardedVideo::Instance.get())
            t.add(keys::TotalStars, 1);
        return;
    }
    // Neither the counter nor the unlock key leaves its range: a counter already run out steps no further,
    // and a mode whose levels are all open opens nothing more.
    if (t.get(row.counter) <= 0)
        return;
    // Item1TotVideo starts at 3, so two videos leave 2 and then 1, and the third reaches 0 and
    // raises HighestLevel by one. The limit is the last level's index: 2 in modes 1 and 2, 3 in
    // mode 3.
    video_left_ = t.add(row.counter, -1);
    const std::string_view unlock = keys::highest_level_key(row.mode);
    if (video_left_ == 0 && t.get(unlock) < keys::levels_in_mode(row.mode) - 1)
        t.add(unlock, 1);
}

// Must follow pay_video() with btn_num unchanged, as it reads the same table row and the count
// left behind.
void level_selection::show_video_paid() {
    if (btn_num < 0 || btn_num >= static_cast<int>(std::size(k_video_rows)))
        return;
    const VideoRow& row = k_video_rows[btn_num];
    if (row.mode == 0) {
        // The star was added in the store step; the wallet shows the new balance.
        if (auto* wallet = RewardedVideo::Instance.get())
            wallet->show_stars_text(0);
        return;
    }
    if (video_left_ < 0)
        return;
    const std::vector<pk::Text*>* texts[3] = {&t_video, &m2_t_video, &m3_t_video};
    write_number(at(*texts[row.mode - 1], row.text), video_left_);
    // Only a counter that has just reached 0 can have opened a level, so other steps need no
    // redraw.
    if (video_left_ == 0)
        set_btn();
}

// val is the offer's index in the mode's threshold list, counted from 0; an index outside the list
// does nothing.
void level_selection::buy_star(int val) {
    const int mode = store().get(keys::SelectMode);
    const ModeView m = mode_view(mode);
    if (m.levels == 0)
        return;
    if (val < 0 || static_cast<size_t>(val) >= m.thresholds->size())
        return;
    bool unlocked = false;
    store().atomically([&](pk::StoreTxn& t) {
        // The stars are a threshold to reach, not a price: the balance is compared and left as it
        // is. Comparing and unlocking in one step means the balance tested is the one that holds
        // at the unlock.
        if (t.get(keys::TotalStars) < (*m.thresholds)[static_cast<size_t>(val)])
            return;
        t.add(m.unlock_key, 1);
        unlocked = true;
    });
    // Too few stars bring up the video popup instead, and the buttons stay as they were.
    if (!unlocked) {
        show(watch_video_popUp, true);
        return;
    }
    set_btn();
}

void level_selection::show_pop_up() {
    show(watch_video_popUp, true);
}

void level_selection::hide_pop_up() {
    show(watch_video_popUp, false);
}

void level_selection::back_from_evel_Sel() {
    show(mainUI_panel, true);
    show(level_Selection_pannel, false);
}

// Besides the fields and operations, this passes a function that sets Instance back to null. The
// pointer belongs to the class, not to one screen, and created() fills it again.
void level_selection::register_type(pk::ComponentRegistry& r) {
    r.add<level_selection>("level_selection")
        .field("level_btn", &level_selection::level_btn)
        .field("m2_level_btn", &level_selection::m2_level_btn)
        .field("m3_level_btn", &level_selection::m3_level_btn)
        .field("btns", &level_selection::btns)
        .field("m2_lockBtns", &level_selection::m2_lockBtns)
        .field("m3_lockBtns", &level_selection::m3_lockBtns)
        .field("layer", &level_selection::layer)
        .field("m2layer", &level_selection::m2layer)
        .field("m3layer", &level_selection::m3layer)
        .field("video_btn", &level_selection::video_btn)
        .field("m2Video_btn", &level_selection::m2Video_btn)
        .field("m3Video_btn", &level_selection::m3Video_btn)
        .field("stars_btn", &level_selection::stars_btn)
        .field("m2Stars_btn", &level_selection::m2Stars_btn)
        .field("m3Stars_btn", &level_selection::m3Stars_btn)
        .field("t_video", &level_selection::t_video)
        .field("m2_t_video", &level_selection::m2_t_video)
        .field("m3_t_video", &level_selection::m3_t_video)
        .field("t_stars", &level_selection::t_stars)
        .field("m2_t_stars", &level_selection::m2_t_stars)
        .field("m3_t_stars", &level_selection::m3_t_stars)
        .field("i_starsNo", &level_selection::i_starsNo)
        .field("m2_i_starsNo", &level_selection::m2_i_starsNo)
        .field("m3_i_starsNo", &level_selection::m3_i_starsNo)
        .field("mode_level", &level_selection::mode_level)
        .field("loading", &level_selection::loading)
        .field("mainUI_panel", &level_selection::mainUI_panel)
        .field("level_Selection_pannel", &level_selection::level_Selection_pannel)
        .field("watch_video_popUp", &level_selection::watch_video_popUp)
        .op("set_btn", &level_selection::set_btn)
        .op("level_select", &level_selection::level_select)
        .op("ShowAd", &level_selection::ShowAd)
        .op("show_video_counter", &level_selection::show_video_counter)
        .op("buy_star", &level_selection::buy_star)
        .op("show_pop_up", &level_selection::show_pop_up)
        .op("hide_pop_up", &level_selection::hide_pop_up)
        .op("back_from_evel_Sel", &level_selection::back_from_evel_Sel)
        .class_values([] { level_selection::Instance = nullptr; });
}
