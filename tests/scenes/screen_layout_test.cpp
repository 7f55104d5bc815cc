// Every screen of the game laid out at the screen shapes players have (16:9, 4:3, a 20:9 phone, the same
// phone held upright) and at every text size: no two widgets meant to be apart overlap, nothing leaves the
// screen or the safe area, no text runs out of its box, and the joystick never covers a button.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/keys/keys.hpp"
#include "flow/settings_screen.hpp"
#include "platform/input/input_module.hpp"
#include "platform/prefs/player_settings.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/widgets.hpp"
#include "tests/rewards/menu_run.hpp"

namespace pk::test {
namespace {

struct Shape {
    int w, h;
};
// Only the last shape is taller than it is wide. With three text sizes, each state is laid out 12
// times, or 24 times when both joystick sides are asked for.
constexpr Shape k_shapes[] = {{1280, 720}, {800, 600}, {2400, 1080}, {1080, 2400}};
constexpr int k_text_sizes[] = {100, 125, 150};

// The overlap on each axis is the smaller far edge minus the larger near edge, negative when there
// is a gap. Two rects collide only when both axes overlap by more than 1, so shared edges and
// rounding pass: spans 0 to 100 and 99 to 200 give 1 and count as apart, while 98 to 200 gives 2
// and leaves the decision to the other axis.
bool apart(const UiRect& a, const UiRect& b) {
    const float ix = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    const float iy = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
    return ix <= 1 || iy <= 1;
}

// Allows the same slack of 1 on every side as apart() does, so a rect rounded just past the edge
// is still inside.
bool inside(const UiRect& r, const UiRect& outer) {
    return r.x >= outer.x - 1 && r.y >= outer.y - 1 && r.right() <= outer.right() + 1 &&
           r.bottom() <= outer.bottom() + 1;
}

std::string describe(const UiRect& r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << " " << r.w << "x" << r.h << "]";
    return s.str();
}

// The object whose widget a widget is laid out in (its nearest ancestor with a widget), or null.
const SceneObject* layout_parent(const Widget& w) {
    // Starts at the parent, so a widget's own object is never the answer. Top widgets of different
    // canvases all give null, which compares equal, and so they are checked against one another.
    for (const SceneObject* o = w.object().parent(); o; o = o->parent())
        if (o->get<Widget>())
            return o;
    return nullptr;
}

// Strict: an object is not its own ancestor.
bool is_ancestor(const SceneObject& a, const SceneObject& b) {
    for (const SceneObject* o = b.parent(); o; o = o->parent())
        if (o == &a)
            return true;
    return false;
}

// What is wrong with the layout on screen now; empty when nothing is.
std::vector<std::string> layout_faults(Scene& scene) {
    std::vector<std::string> faults;
    UiSystem& ui = *scene.module<UiSystem>();
    const UiVec2 size = ui.screen_size(scene);
    const ScreenFit fit = ui.fit(scene);
    const UiRect screen{0, 0, size.x, size.y};
    const UiRect safe{fit.safe_x, fit.safe_y, fit.safe_w, fit.safe_h};
    const std::vector<UiSystem::Placed> placed = ui.placed(scene);

    for (const auto& p : placed) {
        if (p.widget->overlay)
            continue;
        const std::string name = p.widget->object().path();
        // Both choices are const UiRect objects, so this binds to one of them without a copy. The
        // message below tells them apart by address, which would stop working if this were held by
        // value.
        const UiRect& within = p.widget->anchor == UiAnchor::stretch ? screen : safe;
        if (!inside(p.px, within))
            faults.push_back(name + " " + describe(p.px) + " leaves the " +
                             (&within == &screen ? "screen" : "safe area ") + describe(within));
        if (auto* t = dynamic_cast<Text*>(p.widget); t && !t->text.empty()) {
            // A text without a measured block is passed over. Otherwise the block may exceed its
            // box by up to 1 each way: a box 200 wide takes 201 but not 201.5.
            const TextBlock* b = ui.text_block(*t);
            if (b && (b->width > p.px.w + 1 || b->height > p.px.h + 1))
                faults.push_back(name + " \"" + t->text + "\" needs " + std::to_string(int(b->width)) + "x" +
                                 std::to_string(int(b->height)) + " in a box of " + describe(p.px));
        }
    }
    // Widgets laid out in the same parent (the screen itself for the top ones of every canvas) sit apart
    // unless marked as an overlay; a stretched widget is the backdrop of its parent, behind everything else
    // there, and a widget under a window's backdrop is out of sight.
    std::vector<bool> covered(placed.size(), false);
    // Relies on later entries lying over earlier ones. Only an image that blocks the pointer
    // covers, and only what lies wholly within it; a widget sticking out past a window stays in
    // the overlap check. Covered widgets are excused from that check alone, as the bounds and text
    // checks above have already run on them.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size() && !covered[i]; ++j)
            if (auto* img = dynamic_cast<Image*>(placed[j].widget); img && img->blocks_pointer)
                covered[i] = inside(placed[i].px, placed[j].px);
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Widget& a = *placed[i].widget;
            const Widget& b = *placed[j].widget;
            // Widgets on one and the same object share its place by design, so they are not a pair
            // to keep apart.
            if (covered[i] || covered[j] || a.overlay || b.overlay || a.anchor == UiAnchor::stretch ||
                b.anchor == UiAnchor::stretch || &a.object() == &b.object() ||
                layout_parent(a) != layout_parent(b))
                continue;
            if (!apart(placed[i].px, placed[j].px))
                faults.push_back(a.object().path() + " " + describe(placed[i].px) + " overlaps " +
                                 b.object().path() + " " + describe(placed[j].px));
        }
    // Upright, the turn card is required and the button and joystick checks below are skipped.
    // Faults found above are still returned.
    if (fit.portrait) {
        if (!ui.turn_card_shown(scene))
            faults.push_back("no turn-your-phone card on a portrait screen");
        return faults;
    }
    // Buttons a finger can reach never overlap one another, wherever they are, nor the joystick's ring.
    std::vector<const UiSystem::Placed*> reachable;
    // A button counts as reachable when a hit at its centre lands on that very button, which
    // leaves out those lying under a window.
    for (const auto& p : placed)
        if (auto* b = dynamic_cast<Button*>(p.widget); b && ui.hit_test(scene, p.px.centre()).button == b)
            reachable.push_back(&p);
    for (size_t i = 0; i < reachable.size(); ++i)
        for (size_t j = i + 1; j < reachable.size(); ++j) {
            const SceneObject& a = reachable[i]->widget->object();
            const SceneObject& b = reachable[j]->widget->object();
            // Unlike the sibling check above, this compares buttons across different parents and
            // ignores overlay marks. Only a button nested in another may overlap it.
            if (!is_ancestor(a, b) && !is_ancestor(b, a) && !apart(reachable[i]->px, reachable[j]->px))
                faults.push_back("buttons " + a.path() + " and " + b.path() + " overlap");
        }
    const JoystickView v = scene.module<InputModule>()->joystick_view();
    // When the interface claims the ring's centre, for instance with a window over it, the ring is
    // not checked.
    if (v.visible && !ui.hit_test(scene, {v.centre_x, v.centre_y}).claimed) {
        // The ring is tested as its bounding square: centre 200, 500 with radius 100 gives 100,
        // 400 sized 200x200. A button touching only a corner of the square is therefore reported
        // too.
        const UiRect ring{v.centre_x - v.radius, v.centre_y - v.radius, 2 * v.radius, 2 * v.radius};
        if (!inside(ring, safe))
            faults.push_back("the joystick " + describe(ring) + " leaves the safe area");
        for (const auto* p : reachable)
            if (!apart(ring, p->px))
                faults.push_back("the joystick " + describe(ring) + " covers " + p->widget->object().path());
    }
    return faults;
}

// Lays the screen out at every shape and text size (and both hands on the play screen) and reports
// each fault once per combination.
void expect_clean_everywhere(GameRun& run, const std::string& state, bool both_hands = false) {
    // Leaves the run at the last shape and text size, 1080x2400 at 150; only the joystick side is
    // put back, to 0. Each call sets all three afresh, so calls don't depend on one another.
    PlayerSettings& settings = *run.scene().module<PlayerSettings>();
    for (int side : both_hands ? std::vector<int>{0, 1} : std::vector<int>{0}) {
        settings.set(PlayerSettings::joystick_side, side);
        for (const Shape& shape : k_shapes)
            for (int text : k_text_sizes) {
                // Input and interface each hold their own screen size, so both must be told, or
                // the joystick and the widgets would be measured against different screens.
                run.scene().module<InputModule>()->set_screen_size(shape.w, shape.h);
                run.scene().module<UiSystem>()->set_screen_size(shape.w, shape.h);
                settings.set(PlayerSettings::text_size, text);
                // The new sizes and settings get a frame to take effect before anything is
                // measured.
                run.frame();
                std::string faults;
                for (const std::string& f : layout_faults(run.scene()))
                    faults += "\n  " + f;
                // An EXPECT, so one bad combination doesn't stop the rest from being tried.
                EXPECT_TRUE(faults.empty()) << state << " at " << shape.w << "x" << shape.h << ", text "
                                            << text << "%" << (side ? ", left-handed" : "") << ":" << faults;
            }
    }
    settings.set(PlayerSettings::joystick_side, 0);
}

void show(GameRun& run, const std::string& path, bool on) {
    SceneObject* o = run.scene().find_path(path);
    // A fatal assertion leaves only this helper: with a wrong path the test is marked failed, but
    // the caller carries on.
    ASSERT_NE(o, nullptr) << path;
    o->set_shown(on);
}

TEST(ScreenLayout, main_menu_and_its_panels) {
    menus_test::MenuRun run;
    run.menu();
    expect_clean_everywhere(run, "main menu");
    const std::string popups[] = {"/popup_canvas/exit_panel", "/popup_canvas/watch_video_panel",
                                  "/popup_canvas/daily_reward", "/popup_canvas/daily_pop_up",
                                  "/popup_canvas/watch_video_popUp"};
    // Each popup is hidden again before the next, so that it is measured over the menu alone.
    for (const std::string& p : popups) {
        show(run, p, true);
        expect_clean_everywhere(run, p);
        show(run, p, false);
    }
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/play_btn"));
    run.frame();
    expect_clean_everywhere(run, "mode selection");
    for (int mode : {1, 2, 3}) {
        // The previous round ended on the level selection, so the mode selection is brought back
        // by hand before its next button is pressed.
        show(run, "/menu_canvas/level_Selection", false);
        show(run, "/menu_canvas/mode_Selection", true);
        ASSERT_TRUE(run.press("/menu_canvas/mode_Selection/mode_" + std::to_string(mode) + "_btn"));
        run.frame();
        expect_clean_everywhere(run, "level selection of mode " + std::to_string(mode));
    }
}

TEST(ScreenLayout, settings_screen_from_the_main_menu) {
    menus_test::MenuRun run;
    run.menu();
    ASSERT_TRUE(run.press("/menu_canvas/main_menu_panel/settings_btn"));
    run.frame();
    auto* screen = run.at("/popup_canvas/setting_panel").get<SettingsScreen>();
    ASSERT_NE(screen, nullptr);
    for (int page = 0; page < static_cast<int>(screen->pages.size()); ++page) {
        screen->show_page(page);
        expect_clean_everywhere(run, "settings page " + std::to_string(page));
    }
    // Asked while the last settings page is still open, so the confirmation is laid out together
    // with that page.
    screen->ask_reset();
    expect_clean_everywhere(run, "reset confirmation");
}

class PlayScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The choice of level is stored before the scene loads, so that the scene starts with it.
        run.store().set(keys::SelectMode, 1);
        run.store().set(keys::SelectLevel, 2);
        run.load("game_play");
        run.advance(14);  // the briefing is typed and its OK button shown
    }
    // Gets to the play screen without tapping OK: hides the briefing and calls the level's
    // ShowPlayer directly. A test that wants the briefing must measure it before calling this.
    void play() {
        show(run, "/ui/briefing", false);
        run.scene().all_of<n_level_handeling::level_handeling>().at(0)->ShowPlayer();
        run.advance(3);
    }
    GameRun run{game_data_dir()};
};

TEST_F(PlayScreen, briefing_play_screen_and_hint_panel) {
    expect_clean_everywhere(run, "briefing");
    play();
    // The one state laid out with the joystick on either side.
    expect_clean_everywhere(run, "play screen", true);
    show(run, "/ui/controls/hint_ui/hint_panel", true);
    expect_clean_everywhere(run, "hint panel");
}

TEST_F(PlayScreen, pause_and_the_settings_screen_over_it) {
    play();
    show(run, "/ui/pause", true);
    expect_clean_everywhere(run, "pause menu");
    auto* screen = run.scene().find_path("/ui/settings/screen")->get<SettingsScreen>();
    ASSERT_NE(screen, nullptr);
    // The pause menu is left shown underneath, so its widgets are part of every layout checked
    // here.
    screen->open();
    run.frame();
    for (int page = 0; page < static_cast<int>(screen->pages.size()); ++page) {
        screen->show_page(page);
        expect_clean_everywhere(run, "settings page " + std::to_string(page) + " over the pause menu");
    }
}

TEST(ScreenLayout, level_end_panels) {
    GameRun run{game_data_dir()};
    run.load("level_end");
    run.advance(0.5);
    for (const char* panel : {"/canvas/level_complete", "/canvas/level_fail"}) {
        // Both panels are hidden first, so whichever one the scene opened with, or the last round
        // showed, is not measured along with this one.
        show(run, "/canvas/level_complete", false);
        show(run, "/canvas/level_fail", false);
        show(run, panel, true);
        expect_clean_everywhere(run, panel);
    }
}

}  // namespace
}  // namespace pk::test
