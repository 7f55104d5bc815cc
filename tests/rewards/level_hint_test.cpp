/*
 * Checks how hints are priced, bought and revealed for the ten pairs of mode and level. The mode,
 * level and stars go into the store before a small scene built here is loaded, because the
 * component reads its price and balance texts from there at start. A purchase then charges the
 * stored stars, raises the pair's counter up to 4 and shows its hint object. The price list
 * depends on the level alone, while the position in it comes from the pair's own counter.
 */
#include "rewards/level_hint.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "flow/keys/keys.hpp"
#include "tests/rewards/menu_run.hpp"

namespace menus_test {
namespace {

using json = nlohmann::json;

// Rows are modes and columns are levels, both counted from 1. Each name is both a field of
// level_hint and an object under /hints. The nullptr entries stand for level 4 of modes 1 and 2,
// which has no hint, so loops over the table must skip them.
const char* const k_hint_fields[3][4] = {{"hint1", "hint2", "hint3", nullptr},
                                         {"M2hint1", "M2hint2", "M2hint3", nullptr},
                                         {"M3hint1", "M3hint2", "M3hint3", "M3hint4"}};

const std::string k_panel = "/hint_ui/hint_panel";
const std::string k_balance = "/hint_ui/hint_panel/window/balance/value";
const std::string k_price = "/hint_ui/hint_panel/window/price/value";
const std::string k_main_balance = "/hint_ui/hint_btn/stars/value";

// A gameplay scene holding the ad facade, the ten hint objects (hidden) and the hint panel prefab.
std::string hint_scene(const json& extra_fields = json::object()) {
    json hints = json::array();
    // Starts from the caller's fields, so a test can replace a price list of the prefab. A hint
    // name among them would be overwritten in the loop below.
    json fields = extra_fields;
    for (auto& row : k_hint_fields)
        for (const char* f : row)
            if (f) {
                // Hidden at first, so that a hint found shown later was revealed by the component.
                hints.push_back({{"name", f}, {"shown", false}});
                fields[f] = std::string("/hints/") + f;
            }
    // The inner json::array calls matter for lists with one element: nlohmann::json may otherwise
    // take the braces as the element itself instead of an array holding it.
    json objects =
        json::array({{{"name", "ads"}, {"components", json::array({{{"type", "AdsCaller"}}})}},
                     {{"name", "hints"}, {"children", hints}},
                     {{"prefab", "hint_panel"},
                      {"overrides", json::array({{{"component", "level_hint"}, {"fields", fields}}})}}});
    return json{{"objects", objects}}.dump();
}

class HintRun : public MenuRun {
public:
    // The store is filled before the load because the component reads it at start. Mode and level
    // aren't checked here, so tests can also pass pairs outside the table.
    void play(int mode, int level, int stars, const json& extra = json::object()) {
        store().set(keys::SelectMode, mode);
        store().set(keys::SelectLevel, level);
        store().set(keys::TotalStars, stars);
        load_text("game_play", hint_scene(extra));
        frame();
    }
    level_hint& hint() { return *scene().all_of<level_hint>().at(0); }
    // Which hint objects are shown, by field name.
    std::vector<std::string> shown_hints() {
        // Names come out in table order, so comparing the whole vector also proves that no other
        // hint is shown.
        std::vector<std::string> out;
        for (auto& row : k_hint_fields)
            for (const char* f : row)
                if (f && shown_self(std::string("/hints/") + f))
                    out.push_back(f);
        return out;
    }
    int counter(int mode, int level) { return store().get(keys::hint_counter_key(mode, level)); }
};

// The prices the shipped prefab sets, by level number.
std::vector<int> prices(HintRun& run, int level) {
    // The level alone picks the list, whatever the mode. It must be 1 to 4, as it indexes the
    // array unchecked, and a scene must already be loaded by play.
    const std::vector<int>* lists[4] = {&run.hint().hint1_val, &run.hint().hint2_val, &run.hint().hint3_val,
                                        &run.hint().hint4_val};
    return *lists[level - 1];
}

TEST(LevelHint, shipped_price_lists_have_five_rising_entries) {
    HintRun run;
    run.play(1, 1, 0);
    for (int level = 1; level <= 4; ++level) {
        const auto p = prices(run, level);
        // Five is the minimum because the counter, which runs from 0 to 4, is the index into the
        // list. Equal neighbours are accepted below; a fall in price is not.
        ASSERT_GE(p.size(), 5u) << "level " << level;
        for (size_t k = 0; k < p.size(); ++k) {
            EXPECT_GT(p[k], 0) << "level " << level << " entry " << k;
            if (k) {
                EXPECT_GE(p[k], p[k - 1]) << "level " << level << " entry " << k;
            }
        }
    }
}

TEST(LevelHint, price_and_purchase_by_mode_level_and_counter) {
    // Three levels in modes 1 and 2 and four in mode 3 make ten pairs; with four counters each,
    // that is forty separate runs.
    const int levels_of[3] = {3, 3, 4};
    for (int mode = 1; mode <= 3; ++mode)
        for (int level = 1; level <= levels_of[mode - 1]; ++level)
            for (int k : {0, 1, 3, 4}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level) +
                             " counter " + std::to_string(k));
                HintRun run;
                run.store().set(keys::hint_counter_key(mode, level), k);
                run.play(mode, level, 100);
                const int price = prices(run, level)[static_cast<size_t>(k)];
                EXPECT_EQ(run.text(k_price), std::to_string(price));
                EXPECT_EQ(run.text(k_balance), "100");
                EXPECT_EQ(run.text(k_main_balance), "100");

                // Called directly because the buy button lies in the panel, which is hidden at
                // start, so press would refuse it.
                run.hint().showHint();
                EXPECT_EQ(run.store().get(keys::TotalStars), 100 - price);
                EXPECT_EQ(run.text(k_balance), std::to_string(100 - price));
                // The counter stops at 4, the index of the fifth price: a purchase at 3 leaves 4,
                // and one at 4 leaves 4 again.
                EXPECT_EQ(run.counter(mode, level), k == 4 ? 4 : k + 1);
                EXPECT_EQ(run.shown_hints(), std::vector<std::string>{k_hint_fields[mode - 1][level - 1]});
                for (int m = 1; m <= 3; ++m)
                    for (int l = 1; l <= levels_of[m - 1]; ++l)
                        if (m != mode || l != level) {
                            EXPECT_EQ(run.counter(m, l), 0) << m << "/" << l;
                        }
                // The price text stays as it was read at start; so does the second balance.
                EXPECT_EQ(run.text(k_price), std::to_string(price));
                EXPECT_EQ(run.text(k_main_balance), "100");
            }
}

TEST(LevelHint, level_outside_the_table_shows_no_price_and_sells_nothing) {
    // Covers zero, negative and too large values. Level 4 exists in mode 3 only, so {1, 4} and {2,
    // 4} are outside the table, as is {3, 5}, one past that mode's last level.
    const std::pair<int, int> cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 4}, {2, 4}, {3, 5}, {4, 1}, {-1, 2}};
    for (auto [mode, level] : cases) {
        SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(level));
        HintRun run;
        run.play(mode, level, 50);
        EXPECT_EQ(run.text(k_price), "0");  // the prefab's own text
        run.hint().showHint();
        EXPECT_EQ(run.store().get(keys::TotalStars), 50);
        EXPECT_TRUE(run.shown_hints().empty());
    }
}

TEST(LevelHint, successive_hints_charge_the_next_price_and_stop_counting_at_4) {
    HintRun run;
    run.play(2, 3, 1000);
    const auto p = prices(run, 3);
    int stars = 1000;
    for (int bought = 0; bought < 7; ++bought) {
        run.hint().showHint();
        // The seven purchases cost p[0], p[1], p[2], p[3] and then p[4] three times, because the
        // index stays at 4. The 1000 stars at the start must cover that sum, or a purchase would
        // be refused.
        stars -= p[static_cast<size_t>(std::min(bought, 4))];
        EXPECT_EQ(run.store().get(keys::TotalStars), stars) << "purchase " << bought + 1;
        EXPECT_EQ(run.counter(2, 3), std::min(bought + 1, 4));
    }
    EXPECT_EQ(run.text(k_price), std::to_string(p[0]));
    EXPECT_EQ(run.shown_hints(), std::vector<std::string>{"M2hint3"});
}

TEST(LevelHint, too_few_stars_buy_nothing_and_exact_stars_buy_the_hint) {
    {
        HintRun run;
        run.store().set(keys::Hint2Counter, 2);
        run.play(1, 2, 0);
        // Counter 2 selects the third price. The stars are set after play, so the purchase below
        // also shows that showHint reads the stored balance when called and not the 0 seen at
        // start.
        const int price = prices(run, 2)[2];
        run.store().set(keys::TotalStars, price - 1);
        run.hint().showHint();
        EXPECT_EQ(run.store().get(keys::TotalStars), price - 1);
        EXPECT_EQ(run.counter(1, 2), 2);
        EXPECT_TRUE(run.shown_hints().empty());

        run.store().set(keys::TotalStars, price);
        run.hint().showHint();
        EXPECT_EQ(run.store().get(keys::TotalStars), 0);
        EXPECT_EQ(run.text(k_balance), "0");
        EXPECT_EQ(run.counter(1, 2), 3);
        EXPECT_EQ(run.shown_hints(), std::vector<std::string>{"hint2"});
    }
}

TEST(LevelHint, counters_are_per_mode_although_the_list_is_shared) {
    HintRun run;
    run.store().set(keys::Hint1Counter, 3);
    run.play(2, 1, 10);
    // Mode 1 level 1 stands at 3, yet mode 2 level 1 still offers the first price: both use
    // hint1_val, each with its own counter.
    EXPECT_EQ(run.text(k_price), std::to_string(prices(run, 1)[0]));
}

TEST(LevelHint, short_price_list_stops_before_changing_anything) {
    HintRun run;
    run.store().set(keys::M3Hint1Counter, 2);
    // The list has two entries and the counter is 2, one past the last index. With no price to
    // read, the text keeps the prefab's 0 and a purchase ends before stars, counter or hint
    // change.
    run.play(3, 1, 50, json{{"hint1_val", {1, 2}}});
    EXPECT_EQ(run.text(k_price), "0");
    run.hint().showHint();
    EXPECT_EQ(run.store().get(keys::TotalStars), 50);
    EXPECT_EQ(run.counter(3, 1), 2);
    EXPECT_TRUE(run.shown_hints().empty());
}

TEST(LevelHint, writes_the_counter_line_at_start_and_after_purchases_of_mode_1_and_mode_2_level_1) {
    struct Case {
        int mode, level;
        bool purchase_line;
    };
    const Case cases[] = {{1, 1, true},  {1, 2, true},  {1, 3, true},  {2, 1, true}, {2, 2, false},
                          {2, 3, false}, {3, 1, false}, {3, 4, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level));
        HintRun run;
        // Just this counter is set to 2 and the others stay at 0, so a start line ending in 2
        // shows whose counter was logged, whichever pair is played.
        run.store().set(keys::Hint1Counter, 2);
        run.play(c.mode, c.level, 100);
        EXPECT_EQ(run.count_lines("Hint Counter :2"), 1u);  // start: always mode 1 level 1's counter
        const size_t from = run.log_texts().size();
        run.hint().showHint();
        // Read after the purchase, as the line carries the raised value: mode 1 level 1 goes from
        // 2 to 3, mode 1 level 2 from 0 to 1.
        const int after = run.counter(c.mode, c.level);
        EXPECT_EQ(run.count_lines("Hint Counter :" + std::to_string(after), from), c.purchase_line ? 1u : 0u);
    }
}

TEST(LevelHint, panel_buttons_show_hide_and_ask_for_the_hint_video) {
    HintRun run;
    run.play(1, 1, 5);
    EXPECT_FALSE(run.shown(k_panel));
    ASSERT_TRUE(run.press("/hint_ui/hint_btn"));
    EXPECT_TRUE(run.shown(k_panel));

    run.ready_video();
    // A coin request is left pending on purpose: asking for the hint video must clear it, so that
    // the completed video pays a star and no coins.
    run.store().set(keys::Coins_Rewarded_Ad, 1);
    ASSERT_TRUE(run.press(k_panel + "/window/video_btn"));
    EXPECT_EQ(run.store().get(keys::Level_Hint_Rewarded), 1);
    EXPECT_EQ(run.store().get(keys::Coins_Rewarded_Ad), 0);
    EXPECT_EQ(run.store().get(keys::Show_VC_Ad), 0);
    run.watch();
    // The video pays one star, 5 + 1 = 6. The panel's balance and i_totStar follow at once, while
    // the balance beside the hint button keeps the 5 read at start.
    EXPECT_EQ(run.store().get(keys::TotalStars), 6);
    EXPECT_EQ(run.store().get(keys::LHR), 0);
    EXPECT_EQ(run.text(k_balance), "6");
    EXPECT_EQ(run.text(k_main_balance), "5");
    EXPECT_EQ(run.hint().i_totStar, 6);
    EXPECT_TRUE(run.shown_hints().empty());  // a star, not a hint

    // Works only while the first entry of hint1_val costs no more than the 6 stars now held.
    ASSERT_TRUE(run.press(k_panel + "/window/buy_btn"));
    EXPECT_EQ(run.shown_hints(), std::vector<std::string>{"hint1"});
    ASSERT_TRUE(run.press(k_panel + "/window/close_btn"));
    EXPECT_FALSE(run.shown(k_panel));
}

}  // namespace
}  // namespace menus_test
