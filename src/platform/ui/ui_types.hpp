#pragma once
// Plain value types of the user interface: points, rectangles, anchors and alignments, and how scene
// files spell them. Layout works in reference pixels of a 1920x1080 canvas, +x right and +y down.

#include <string>
#include <string_view>

#include "platform/scene/registry.hpp"
#include "platform/ui/draw_list.hpp"

namespace pk {

struct UiVec2 {
    float x = 0, y = 0;
    constexpr bool operator==(const UiVec2&) const = default;
};

// An axis-aligned rectangle, top-left corner and size.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;

    // Right and bottom edges, and the centre point.
    float right() const { return x + w; }
    float bottom() const { return y + h; }
    UiVec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // True when the point lies inside (edges included on the top-left, excluded on the bottom-right).
    bool contains(UiVec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    constexpr bool operator==(const UiRect&) const = default;
};

// Where a widget sits in its parent's rectangle. `stretch` fills the parent.
enum class UiAnchor {
    top_left,
    top,
    top_right,
    left,
    center,
    right,
    bottom_left,
    bottom,
    bottom_right,
    stretch
};

enum class UiAlign { left, center, right };
enum class UiVAlign { top, middle, bottom };

// The anchor named `name` ("top_left" ... "stretch"); throws FieldError naming the value otherwise.
UiAnchor parse_anchor(std::string_view name);
// The scene-file name of an anchor.
const char* anchor_name(UiAnchor a);

// Places a widget of `size` in `parent`: the widget's point that matches the anchor (its top-left corner for
// top_left, its centre for center, ...) lands on the parent's anchor point moved by `pos`. With stretch the
// widget is the parent's size plus `size`, centred on the parent's centre moved by `pos`.
UiRect place_rect(const UiRect& parent, UiAnchor anchor, UiVec2 pos, UiVec2 size);

// Multiplies a colour by a tint, channel by channel.
inline UiColor tinted(UiColor c, const UiColor& t) {
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

template <>
struct FieldCodec<UiVec2> {
    // [x, y]
    static void assign(UiVec2& dst, const Value& v, RefResolver&, SceneObject&);
};
template <>
struct FieldCodec<UiColor> {
    // [r, g, b] or [r, g, b, a], each 0..1
    static void assign(UiColor& dst, const Value& v, RefResolver&, SceneObject&);
};
template <>
struct FieldCodec<UiAnchor> {
    static void assign(UiAnchor& dst, const Value& v, RefResolver&, SceneObject&) {
        dst = parse_anchor(v.as_string());
    }
};
template <>
struct FieldCodec<UiAlign> {
    // "left" | "center" | "right"
    static void assign(UiAlign& dst, const Value& v, RefResolver&, SceneObject&);
};
template <>
struct FieldCodec<UiVAlign> {
    // "top" | "middle" | "bottom"
    static void assign(UiVAlign& dst, const Value& v, RefResolver&, SceneObject&);
};

}  // namespace pk
