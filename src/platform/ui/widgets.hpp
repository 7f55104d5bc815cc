#pragma once
// The widget components. A Canvas roots a tree of widgets on a 1920x1080 reference screen scaled to fit
// the window's safe area (see ScreenFit); each widget sits in its parent widget's rectangle by an anchor, an
// offset and a size in reference pixels. A widget is drawn (and can be pressed) only while its object is
// shown in the hierarchy, so panels are just objects shown and hidden.

#include <memory>
#include <optional>
#include <string>

#include "platform/scene/registry.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/ui_types.hpp"

namespace pk {

class UiSystem;

// What a widget draws with: the frame's draw list, the fonts and atlas, and the reference-to-pixel scale.
struct UiPainter {
    UiDrawList& list;
    UiFonts& fonts;
    float scale = 1;           // window pixels per reference pixel
    float text_scale = 1;      // the player's text size
    UiColor tint{1, 1, 1, 1};  // dims the children of a button that cannot be pressed
    // High contrast: colours that replace the widget's own for this draw, when set.
    const UiColor* fill = nullptr;     // a button's or image's fill
    const UiColor* ink = nullptr;      // a text's colour
    const UiColor* plate = nullptr;    // a text's background
    const UiColor* outline = nullptr;  // a band drawn around a button

    // A filled rectangle with rounded corners (radius in window pixels).
    void rect(const UiRect& r, UiColor c, float radius = 0);
    // A ring of outer `radius` and band `thickness` (window pixels) around (cx, cy).
    void ring(float cx, float cy, float radius, float thickness, UiColor c);
    // A glyph or mask from the atlas at (x, y) of `w` x `h` texels.
    void atlas_quad(float x, float y, const AtlasRegion& r, UiColor c);
    // The glyphs of a laid-out block with its top-left corner at (x0, y0), rasterised on first draw.
    void glyphs(const TextBlock& b, float x0, float y0, UiColor c);
};

// Base of every widget: its place in the parent's rectangle.
class Widget : public Component {
public:
    UiAnchor anchor = UiAnchor::center;
    UiVec2 pos{};           // reference pixels, +x right, +y down
    UiVec2 size{100, 100};  // reference pixels
    bool handed = false;    // swaps sides (anchor and x offset mirrored) for left-handed play
    bool overlay = false;   // meant to lie over its siblings or run past the screen's edge (decoration)

    // The rectangle in window pixels from the last layout (while shown).
    const UiRect& screen_rect() const { return screen_rect_; }

    // Adds the widget's quads to the frame.
    virtual void draw(UiPainter& painter, const UiRect& px) = 0;

private:
    friend class UiSystem;
    UiRect screen_rect_{};
};

// A root of widgets. Canvases are drawn by increasing order (scene order among equals); the last drawn is
// on top and gets presses first.
class Canvas : public Component {
public:
    int order = 0;
};

class Text : public Widget {
public:
    static constexpr float k_min_font_size = 28;  // reference pixels: smaller text is unreadable on phones

    std::string text;
    float font_size = 36;  // reference pixels
    UiColor color{1, 1, 1, 1};
    UiAlign align = UiAlign::center;
    UiVAlign valign = UiVAlign::middle;
    bool wrap = true;                // break lines at spaces to stay within the width
    UiColor background{0, 0, 0, 0};  // drawn behind the text when not transparent
    float padding = 12;              // reference pixels of background around the text
    bool bold = false;

    Text() { size = {600, 80}; }
    // Replaces the text.
    void set_text(std::string t) { text = std::move(t); }
    // The text laid out for `scale` window pixels per reference pixel, grown by `text_scale` as far as its
    // box allows (never smaller than at 1), from the cache while nothing changed.
    const TextBlock& layout(UiFonts& fonts, float scale, float text_scale = 1);
    // Number of times the text was laid out (the cache missed).
    uint64_t layout_count() const { return layouts_; }
    // Pixel size the text is drawn at for `scale`.
    int pixel_size(float scale) const;

    void draw(UiPainter& painter, const UiRect& px) override;

private:
    struct Cache {
        Cache() {}  // clang 14 cannot default-construct it in emplace() with member initialisers alone
        std::string text;
        int px = 0;
        int max_px = 0;
        int box_height = 0;
        int wrap_width = 0;
        int align_width = 0;
        UiAlign align = UiAlign::left;
        bool bold = false;
        uint64_t generation = 0;
        TextBlock block;
    };
    std::optional<Cache> cache_;
    uint64_t layouts_ = 0;
};

enum class ImageShape { rect, circle, ring, crosshair };

class Image : public Widget {
public:
    UiColor color{1, 1, 1, 1};
    float corner_radius = 0;  // reference pixels (rect)
    ImageShape shape = ImageShape::rect;
    float thickness = 6;          // reference pixels: the band of a ring, the bars of a crosshair
    bool blocks_pointer = false;  // presses on it reach nothing beneath (a full-screen panel's backdrop)

    void draw(UiPainter& painter, const UiRect& px) override;
};

class Button : public Widget {
public:
    bool interactable = true;  // pressable; a button that is not looks dim and ignores presses
    OpBinding on_press;
    UiColor normal_color{0.20f, 0.45f, 0.85f, 1};
    UiColor pressed_color{0.13f, 0.30f, 0.60f, 1};
    UiColor disabled_color{0.45f, 0.45f, 0.50f, 0.55f};
    float corner_radius = 18;  // reference pixels

    Button() { size = {320, 110}; }
    // Makes the button pressable or not.
    void set_interactable(bool on) { interactable = on; }
    // True while a finger or the mouse that went down on it is held inside it.
    bool held() const { return held_; }

    void draw(UiPainter& painter, const UiRect& px) override;
    void on_disable() override;
    void destroyed() override;

private:
    friend class UiSystem;
    bool held_ = false;
};

enum class ProgressMode { value, timed };

// A loading bar: shows `value`, or in timed mode fills steadily over `duration` seconds of game time
// from the moment it is shown.
class ProgressBar : public Widget {
public:
    float value = 0;  // 0..1
    ProgressMode mode = ProgressMode::value;
    float duration = 5;
    UiColor fill_color{0.30f, 0.75f, 0.35f, 1};
    UiColor back_color{0.10f, 0.10f, 0.12f, 0.85f};
    float corner_radius = 12;

    ProgressBar() { size = {900, 40}; }
    void on_enable() override;
    void update() override;
    void draw(UiPainter& painter, const UiRect& px) override;

private:
    void refresh();
    double shown_at_ = 0;
};

template <>
struct FieldCodec<ImageShape> {
    // "rect" | "circle" | "ring" | "crosshair"
    static void assign(ImageShape& dst, const Value& v, RefResolver&, SceneObject&);
};
template <>
struct FieldCodec<ProgressMode> {
    // "value" | "timed"
    static void assign(ProgressMode& dst, const Value& v, RefResolver&, SceneObject&);
};

}  // namespace pk
