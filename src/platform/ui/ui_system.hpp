#pragma once
// The run's user interface: lays out the shown widgets of the scene every frame, turns pointer presses
// into button presses in the UI stage (a press counts when the finger lifts inside the button it went
// down on, as on phones), and builds the draw list the renderer draws on top of the 3D view.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/base/frame_hooks.hpp"
#include "platform/core/screen_fit.hpp"
#include "platform/input/input_snapshot.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/ui_types.hpp"

namespace pk {

class Button;
class Canvas;
struct TextBlock;
struct UiPainter;
class Image;
class Scene;
class SceneObject;
class Text;
class Widget;

// How the player wants the interface drawn (from the settings screen).
struct UiLook {
    float text_scale = 1;        // text grows by this much where its box has room (never shrinks below 1)
    bool high_contrast = false;  // text and buttons at 4.5:1 or better against what lies behind them
    bool left_handed = false;    // widgets marked `handed` swap sides
};

// WCAG relative luminance of a colour (alpha ignored) and the contrast ratio of two colours, 1..21.
float relative_luminance(const UiColor& c);
float contrast_ratio(const UiColor& a, const UiColor& b);

class UiSystem : public EngineModule {
public:
    static constexpr float k_reference_width = 1920;
    static constexpr float k_reference_height = 1080;

    // A user interface for a screen of `width` x `height` pixels; `draw` false skips building draw lists.
    UiSystem(int width = 1920, int height = 1080, bool draw = true);
    ~UiSystem() override;

    // Font files for all user-interface text (regular and bold); read again on next use when changed. A
    // path set here holds for the rest of the process; an empty one means "look it up" again.
    static void set_font_path(std::filesystem::path regular);
    static void set_bold_font_path(std::filesystem::path bold);
    static const std::filesystem::path& font_path();
    static const std::filesystem::path& bold_font_path();
    // Looks the font files up for a run reading `data_dir` (its fonts folder first, then the system's).
    static void find_fonts(const std::filesystem::path& data_dir);

    // The fonts and atlas, following the font paths.
    UiFonts& fonts();

    // Screen size used when no input module reports one (the input snapshot's size wins otherwise).
    void set_screen_size(int width, int height);
    // Width and height of the screen the layout is made for, in pixels.
    UiVec2 screen_size(const Scene& scene) const;
    // How the reference screen fits that screen: scale and safe area.
    ScreenFit fit(const Scene& scene) const;
    // Window pixels per reference pixel for that screen (the whole reference stays in view).
    float scale(const Scene& scene) const { return fit(scene).scale; }

    // Text size, contrast and handedness of the interface; the next layout follows them.
    void set_look(const UiLook& look);
    const UiLook& look() const { return look_; }
    // True while the screen is taller than wide: a card asking to turn the phone covers the interface and
    // takes every press.
    bool turn_card_shown(const Scene& scene) const { return fit(scene).portrait; }

    // The colours a text is drawn with and the colour right behind it (its own plate, the fill of the
    // widget it sits on, or none over the 3D view), as of the last layout.
    struct TextColors {
        UiColor ink;
        std::optional<UiColor> backdrop;
        bool dimmed = false;  // on a button that cannot be pressed
    };
    std::optional<TextColors> text_colors(const Text& t);
    // The fill a button is drawn with and its outline (high contrast only), as of the last layout.
    struct ButtonColors {
        UiColor fill;
        std::optional<UiColor> outline;
    };
    std::optional<ButtonColors> button_colors(const Button& b);
    // Every shown widget with its rectangle in window pixels, in drawing order (lays out first).
    struct Placed {
        Widget* widget;
        UiRect px;
    };
    std::vector<Placed> placed(Scene& scene);
    // The laid-out text block of `t` as it is drawn (text size applied), when it is shown.
    const TextBlock* text_block(Text& t);

    // The quads of the last frame, for the renderer.
    const UiDrawList& draw_list() const { return list_; }

    // Lays out the scene's shown widgets now (the frame does so by itself at the UI and draw stages).
    void layout(Scene& scene);
    // The rectangle of `w` in window pixels, when it is shown; lays out first.
    std::optional<UiRect> rect_of(const Widget& w);
    // The topmost shown button under (x, y) and whether any widget there takes the pointer; lays out first.
    struct Hit {
        Button* button = nullptr;
        bool claimed = false;
    };
    Hit hit_test(Scene& scene, UiVec2 p);
    // Screen point at the centre of the object's button, when it is shown.
    std::optional<UiVec2> button_screen_point(const SceneObject& object);
    // Taps the object's button at its centre through the same hit test a finger goes through, in the next
    // UI stage. False (and nothing queued) when it is hidden, not pressable or covered by another widget.
    bool press_button(const SceneObject& object);

    // Drops any press in progress on `b` (it was hidden or destroyed); a destroyed one leaves the focus too.
    void forget(const Button& b, bool destroyed = false);

    // The pad's focus: the button that A presses, drawn with a ring. Null while no focus shows: the pad was
    // not the last thing used, the player is walking (the play screen without a window over it), or the
    // screen has no button to focus. As of the last UI stage.
    Button* focused() const { return focus_; }
    // The buttons the focus can be on now: shown, pressable and not covered by another widget, in drawing
    // order (lays out first).
    std::vector<Button*> focusable(Scene& scene);
    // The ring's colours: a bright band inside a dark one, so it shows on light and dark screens alike.
    static constexpr UiColor k_focus_ring{1.0f, 0.84f, 0.0f, 1};
    static constexpr UiColor k_focus_ring_edge{0.02f, 0.02f, 0.06f, 1};
    // The button a focus on a screen starts on (as of the last layout): the largest, then a way back (a
    // button with a back shortcut), then the first in reading order.
    static Button* default_focus(const std::vector<Button*>& candidates);
    // The candidate a D-pad press moves the focus to from `from` in the direction (dx, dy) of +-1 (+y down):
    // the nearest ahead, preferring one in line with `from`; null when there is none that way.
    static Button* step_focus(const std::vector<Button*>& candidates, const Button& from, int dx, int dy);

    // Offers the input module the widgets' pointer claims for the new scene.
    void scene_loaded(Scene& scene) override;
    // Presses in progress and the draw list go with the old scene.
    void scene_unloading(Scene& scene) override;
    // Stage 3: presses run their buttons' bound operations.
    void ui(Scene& scene) override;
    // Stage 6: the draw list is built once updates and scheduled calls have changed the widgets.
    void late_update(Scene& scene, double dt) override;

private:
    struct Laid {
        Widget* widget;
        Button* button;  // the widget as a button, or null
        Image* image;    // the widget as an image, or null
        UiRect px;
        UiColor tint;
        int canvas_order;
        size_t canvas_seq;
        size_t seq;
        // High contrast: the colours that replace the widget's own (fill, or a text's ink and plate).
        std::optional<UiColor> fill, ink, plate, outline;
    };
    struct Press {
        int64_t pointer;
        Button* button;
        bool inside;
    };
    // What the layout derives from the scene's tree alone, kept while the tree's structure version holds:
    // the objects that take part in the layout, in scene order, and their widgets.
    struct PlanNode {
        int parent;           // node of the parent object, or -1: the node lays out in the screen
        Canvas* canvas;       // its own enabled canvas, or null
        int canvas_node;      // node whose canvas it is drawn on (itself, or from its parent), or -1
        size_t canvas_seq;    // that canvas's place among the shown canvases, from 1
        size_t first_widget;  // its widgets are plan_widgets_[first_widget, end_widget)
        size_t end_widget;
    };
    struct PlanWidget {
        Widget* widget;
        Button* button;     // the widget as a button, or null
        Image* image;       // the widget as an image, or null
        int canvas_node;    // node whose canvas the widget is drawn on, or -1
        size_t laid_index;  // where the widget stands in laid_ (drawing order)
    };
    struct Frame {
        UiRect rect;
        UiColor tint;
        bool root = false;  // the screen's safe area itself: stretched widgets here cover the whole screen
    };
    void pointer(Scene& scene, int64_t id, TouchPhase phase, UiVec2 p);
    bool is_laid(const Button* b) const;
    const Laid* laid_of(const Widget* w) const;
    void build(Scene& scene);
    void make_plan(Scene& scene);
    void sort_plan();
    void apply_contrast();
    void draw_turn_card(UiPainter& p, const ScreenFit& fit);
    // Follows the pad in the UI stage: places, moves and presses the focus.
    void update_focus(Scene& scene, const InputSnapshot& s, bool walking);

    int width_, height_;
    bool draw_;
    UiFonts fonts_;
    uint64_t font_paths_seen_ = 0;
    UiDrawList list_;
    UiLook look_;
    std::vector<Laid> laid_;
    const Scene* plan_scene_ = nullptr;
    uint64_t plan_version_ = 0;
    std::vector<PlanNode> plan_nodes_;
    std::vector<PlanWidget> plan_widgets_;
    std::vector<int> plan_canvases_;  // the nodes that have a canvas
    std::vector<int> plan_orders_;    // their canvas orders when laid_ was last sorted
    std::vector<Frame> frames_;       // per node: what it hands its children
    Scene* current_ = nullptr;        // the loaded scene, for pointer claims from the input stage
    std::vector<Press> presses_;
    std::vector<UiVec2> taps_;
    Button* focus_ = nullptr;
    // A direction held when the focus was placed on a screen steps nothing there until it is let go, so
    // a stick still held from walking does not scroll the pause menu.
    bool nav_blocked_ = false;
    // Buttons the focus was on when their screen went away or was covered, latest last: the focus goes back
    // to them when they can be focused again (a window closes, the player comes back to a panel).
    std::vector<Button*> focus_history_;
};

}  // namespace pk
