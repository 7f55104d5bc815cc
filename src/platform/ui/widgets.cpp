/*
 * Turns each widget into quads on the frame's draw list. A widget's draw gets its rectangle in
 * window pixels, multiplies its own reference-pixel measures by the painter's scale and calls
 * UiPainter, which applies the tint, drops what is fully transparent and appends the rest. A
 * widget adds its background before what lies on it. Text keeps its last layout and redoes it only
 * when an input changes, while a timed ProgressBar works out its value from the game clock. The
 * codecs at the end map scene-file words to enum values.
 */
#include "platform/ui/widgets.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"
#include "platform/ui/ui_system.hpp"

namespace pk {

// The tint comes before the visibility test, so a tint with zero alpha drops the quad too.
void UiPainter::rect(const UiRect& r, UiColor c, float radius) {
    c = tinted(c, tint);
    if (c.a <= 0 || r.w <= 0 || r.h <= 0)
        return;
    UiQuad q;
    q.x0 = r.x;
    q.y0 = r.y;
    q.x1 = r.right();
    q.y1 = r.bottom();
    q.color = c;
    // The radius stops at half the shorter side: a 40 x 10 rectangle asked for 18 gets 5. The
    // early return above keeps that upper bound positive, as clamp needs.
    q.corner_radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    list.quads.push_back(q);
}

// Draws the region at one texel per window pixel. Texture coordinates are fractions of the atlas
// size: a region at x 64 in an atlas 256 wide starts at u0 = 0.25.
void UiPainter::atlas_quad(float x, float y, const AtlasRegion& r, UiColor c) {
    c = tinted(c, tint);
    if (c.a <= 0)
        return;
    const UiAtlas& a = fonts.atlas();
    UiQuad q;
    q.x0 = x;
    q.y0 = y;
    q.x1 = x + static_cast<float>(r.w);
    q.y1 = y + static_cast<float>(r.h);
    q.u0 = static_cast<float>(r.x) / static_cast<float>(a.width);
    q.v0 = static_cast<float>(r.y) / static_cast<float>(a.height);
    q.u1 = static_cast<float>(r.x + r.w) / static_cast<float>(a.width);
    q.v1 = static_cast<float>(r.y + r.h) / static_cast<float>(a.height);
    q.color = c;
    q.textured = true;
    list.quads.push_back(q);
}

void UiPainter::ring(float cx, float cy, float radius, float thickness, UiColor c) {
    // Masks come in whole pixels, so a radius of 20.3 asks for a diameter of 41. When the fonts
    // return no mask, nothing is drawn.
    int d = std::max(4, static_cast<int>(std::lround(radius * 2)));
    int t = std::max(1, static_cast<int>(std::lround(thickness)));
    if (const AtlasRegion* r = fonts.ring(d, t))
        atlas_quad(std::round(cx - static_cast<float>(r->w) * 0.5f),
                   std::round(cy - static_cast<float>(r->h) * 0.5f), *r, c);
}

void UiPainter::glyphs(const TextBlock& b, float x0, float y0, UiColor c) {
    for (const PlacedGlyph& g : b.glyphs) {
        // Rasterised on first draw, so runs that only lay out (headless hit tests) leave the atlas empty.
        UiGlyph& glyph = *g.glyph;
        // The atlas position is read only after rasterise succeeds. A glyph it turns down is
        // skipped and the rest of the block still draws.
        if (!fonts.rasterise(glyph))
            continue;
        AtlasRegion r{glyph.atlas_x, glyph.atlas_y, glyph.x1 - glyph.x0, glyph.y1 - glyph.y0};
        atlas_quad(x0 + std::round(g.x) + static_cast<float>(glyph.x0),
                   y0 + g.y + static_cast<float>(glyph.y0), r, c);
    }
}

// --- Text -------------------------------------------------------------------------------------------

int Text::pixel_size(float scale) const {
    // The minimum applies before scaling, so it holds in reference pixels: font_size 20 at scale
    // 0.5 gives 28 * 0.5 = 14 pixels.
    return std::max(1, static_cast<int>(std::lround(std::max(font_size, k_min_font_size) * scale)));
}

// Measures against screen_rect(), so the widget must have been placed first. The returned
// reference points into the cache, and the next call that misses overwrites the block.
const TextBlock& Text::layout(UiFonts& fonts, float scale, float text_scale) {
    int px = pixel_size(scale);
    // A text_scale below 1 changes nothing, because max_px never drops under px.
    int max_px = std::max(px, static_cast<int>(std::lround(static_cast<float>(px) * text_scale)));
    int width = static_cast<int>(std::lround(screen_rect().w));
    int height = static_cast<int>(std::lround(screen_rect().h));
    // Zero stands for no wrapping, so a wrapping box of zero width passes 1 instead.
    int wrap_width = wrap ? std::max(width, 1) : 0;
    // Every input of the layout is compared here. A new one must be added both to this test and to
    // the assignments below, or stale blocks would be drawn.
    if (!cache_ || cache_->px != px || cache_->max_px != max_px || cache_->wrap_width != wrap_width ||
        cache_->align_width != width || cache_->box_height != height || cache_->align != align ||
        cache_->bold != bold || cache_->generation != fonts.generation() || cache_->text != text) {
        if (!cache_)
            cache_.emplace();
        FontFace face = bold ? FontFace::bold : FontFace::regular;
        auto lay = [&](int size) {
            return fonts.layout(text, face, size, static_cast<float>(wrap_width), static_cast<float>(width),
                                align);
        };
        // Larger text takes the room its box has: the largest size up to max_px that still fits, never
        // below the size the scene asks for.
        int size = max_px;
        TextBlock block = lay(size);
        // The half pixel of slack allows for the box having been rounded to whole pixels.
        auto fits = [&](const TextBlock& b) {
            return b.width <= static_cast<float>(width) + 0.5f &&
                   b.height <= static_cast<float>(height) + 0.5f;
        };
        // Shrinks by about 8% a step: from 54 with px 36 the sizes tried are 49, 45, 41, 37 and
        // 36. Truncation makes each step at least one pixel, so the loop ends, at px even if that
        // does not fit.
        while (size > px && !fits(block)) {
            size = std::max(px, static_cast<int>(static_cast<float>(size) * 0.92f));
            block = lay(size);
        }
        cache_->block = std::move(block);
        cache_->text = text;
        cache_->px = px;
        cache_->max_px = max_px;
        cache_->box_height = height;
        cache_->wrap_width = wrap_width;
        cache_->align_width = width;
        cache_->align = align;
        cache_->bold = bold;
        cache_->generation = fonts.generation();
        ++layouts_;
    }
    return cache_->block;
}

void Text::draw(UiPainter& p, const UiRect& px) {
    if (text.empty())
        return;
    const TextBlock& b = layout(p.fonts, p.scale, p.text_scale);
    float x0 = std::round(px.x);
    float y0 = px.y;
    // A block taller than its box gets a negative offset: 100 pixels in a box of 80 start 10 above
    // it and end 10 below.
    if (valign == UiVAlign::middle)
        y0 = px.y + (px.h - b.height) * 0.5f;
    else if (valign == UiVAlign::bottom)
        y0 = px.bottom() - b.height;
    y0 = std::round(y0);
    const UiColor& back = p.plate ? *p.plate : background;
    // The plate follows the laid-out lines rather than the widget's box, so short text gets a
    // small plate.
    if (back.a > 0 && !b.lines.empty()) {
        float pad = padding * p.scale;
        p.rect({x0 + b.left - pad, y0 - pad, b.width + 2 * pad, b.height + 2 * pad}, back, pad * 0.75f);
    }
    const UiColor& ink = p.ink ? *p.ink : color;
    p.glyphs(b, x0, y0, ink);
}

// --- Image ------------------------------------------------------------------------------------------

void Image::draw(UiPainter& p, const UiRect& px) {
    // Hides the member of the same name, so every shape below takes the override when one is set.
    const UiColor& color = p.fill ? *p.fill : this->color;
    // Circle, ring and crosshair use the largest centred square, so they keep their proportions in
    // an oblong box.
    float side = std::min(px.w, px.h);
    UiVec2 c = px.centre();
    float t = std::max(1.0f, thickness * p.scale);
    switch (shape) {
    case ImageShape::rect:
        p.rect(px, color, corner_radius * p.scale);
        break;
    case ImageShape::circle:
        p.rect({c.x - side * 0.5f, c.y - side * 0.5f, side, side}, color, side * 0.5f);
        break;
    case ImageShape::ring:
        p.ring(c.x, c.y, side * 0.5f, t, color);
        break;
    case ImageShape::crosshair: {
        // Four bars around an open centre, so the crosshair never hides what it points at.
        float half = side * 0.5f, gap = side * 0.18f;
        // With side 100, half is 50 and gap 18, so each bar is 32 long and the opening is 36
        // across.
        float bar = half - gap;
        p.rect({c.x - half, c.y - t * 0.5f, bar, t}, color);
        p.rect({c.x + gap, c.y - t * 0.5f, bar, t}, color);
        p.rect({c.x - t * 0.5f, c.y - half, t, bar}, color);
        p.rect({c.x - t * 0.5f, c.y + gap, t, bar}, color);
        break;
    }
    }
}

// --- Button -----------------------------------------------------------------------------------------

void Button::draw(UiPainter& p, const UiRect& px) {
    // The order matters: an override hides every state colour, and the disabled colour wins over
    // the pressed one.
    const UiColor& c = p.fill          ? *p.fill
                       : !interactable ? disabled_color
                       : held_         ? pressed_color
                                       : normal_color;
    float radius = corner_radius * p.scale;
    if (p.outline) {
        // The outline is a larger rectangle laid down first, and the button then covers all but
        // the band. Its radius grows by the band so both corner curves share a centre.
        float band = std::max(2.0f, 5 * p.scale);
        p.rect({px.x - band, px.y - band, px.w + 2 * band, px.h + 2 * band}, *p.outline, radius + band);
    }
    p.rect(px, c, radius);
}

void Button::on_disable() {
    // Cleared here so that a button hidden during a press does not look pressed when it is shown
    // again.
    held_ = false;
    if (auto* ui = scene().module<UiSystem>())
        ui->forget(*this);
}

void Button::destroyed() {
    if (auto* ui = scene().module<UiSystem>())
        ui->forget(*this, true);
}

// --- ProgressBar ------------------------------------------------------------------------------------

void ProgressBar::on_enable() {
    // Timing restarts at each enable, and the refresh replaces the value left from the previous
    // showing.
    shown_at_ = time().time();
    refresh();
}

void ProgressBar::update() {
    refresh();
}

void ProgressBar::refresh() {
    if (mode != ProgressMode::timed)
        return;
    // Two seconds into a duration of 5 give 0.4. A duration of zero or less counts as full, which
    // also avoids the division.
    double elapsed = time().time() - shown_at_;
    value = duration > 0 ? static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0)) : 1.0f;
}

void ProgressBar::draw(UiPainter& p, const UiRect& px) {
    // Refreshed again so that the bar matches the clock at the moment of drawing.
    refresh();
    float radius = corner_radius * p.scale;
    p.rect(px, back_color, radius);
    // In value mode nothing else limits `value`, so it is clamped here to keep the fill inside the
    // bar.
    float v = std::clamp(value, 0.0f, 1.0f);
    if (v > 0)
        p.rect({px.x, px.y, px.w * v, px.h}, fill_color, std::min(radius, px.w * v * 0.5f));
}

// --- codecs -----------------------------------------------------------------------------------------

void FieldCodec<ImageShape>::assign(ImageShape& dst, const Value& v, RefResolver&, SceneObject&) {
    // Names must match exactly, case included; on an unknown one `dst` keeps its value.
    const std::string& s = v.as_string();
    if (s == "rect")
        dst = ImageShape::rect;
    else if (s == "circle")
        dst = ImageShape::circle;
    else if (s == "ring")
        dst = ImageShape::ring;
    else if (s == "crosshair")
        dst = ImageShape::crosshair;
    else
        throw FieldError("unknown image shape \"" + s + "\" (expected rect, circle, ring or crosshair)");
}

void FieldCodec<ProgressMode>::assign(ProgressMode& dst, const Value& v, RefResolver&, SceneObject&) {
    const std::string& s = v.as_string();
    if (s == "value")
        dst = ProgressMode::value;
    else if (s == "timed")
        dst = ProgressMode::timed;
    else
        throw FieldError("unknown progress mode \"" + s + "\" (expected value or timed)");
}

}  // namespace pk
