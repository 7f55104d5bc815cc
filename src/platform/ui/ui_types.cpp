/*
 * Turns scene data into the values a widget is laid out with, and works out where its rectangle
 * goes. The codecs check a parsed value and write the field only once the whole value is accepted,
 * raising FieldError on a wrong shape, range or word. One table serves both directions of anchor
 * naming, and place_rect turns an anchor, offset and size into a rectangle inside the parent's,
 * with y growing downwards.
 */
#include "platform/ui/ui_types.hpp"

#include <array>
#include <utility>

namespace pk {

namespace {

// A new anchor needs a row here, a larger array size and a case in anchor_fraction. Raising the
// size without adding the row leaves an entry with a null name, which parse_anchor must not
// compare against.
constexpr std::array<std::pair<UiAnchor, const char*>, 10> k_anchors{{
    {UiAnchor::top_left, "top_left"},
    {UiAnchor::top, "top"},
    {UiAnchor::top_right, "top_right"},
    {UiAnchor::left, "left"},
    {UiAnchor::center, "center"},
    {UiAnchor::right, "right"},
    {UiAnchor::bottom_left, "bottom_left"},
    {UiAnchor::bottom, "bottom"},
    {UiAnchor::bottom_right, "bottom_right"},
    {UiAnchor::stretch, "stretch"},
}};

// 0, 0.5 or 1 along each axis: where on the parent (and on the widget) an anchor sits.
UiVec2 anchor_fraction(UiAnchor a) {
    switch (a) {
    case UiAnchor::top_left:
        return {0, 0};
    case UiAnchor::top:
        return {0.5f, 0};
    case UiAnchor::top_right:
        return {1, 0};
    case UiAnchor::left:
        return {0, 0.5f};
    case UiAnchor::center:
    case UiAnchor::stretch:
        return {0.5f, 0.5f};
    case UiAnchor::right:
        return {1, 0.5f};
    case UiAnchor::bottom_left:
        return {0, 1};
    case UiAnchor::bottom:
        return {0.5f, 1};
    case UiAnchor::bottom_right:
        return {1, 1};
    }
    return {0.5f, 0.5f};
}

// `i` only serves the error text, so the message points at the offending channel.
float channel(const Value& v, size_t i) {
    double d = v.as_number();
    if (d < 0 || d > 1)
        throw FieldError("colour channel [" + std::to_string(i) + "] is " + v.describe() +
                         ", expected a value from 0 to 1");
    return static_cast<float>(d);
}

}  // namespace

UiAnchor parse_anchor(std::string_view name) {
    for (auto& [a, n] : k_anchors)
        if (name == n)
            return a;
    // The accepted names are gathered from the table, so the message stays in step with it.
    std::string all;
    for (auto& [a, n] : k_anchors)
        all += std::string(all.empty() ? "" : ", ") + n;
    throw FieldError("unknown anchor \"" + std::string(name) + "\" (expected one of " + all + ")");
}

const char* anchor_name(UiAnchor a) {
    for (auto& [x, n] : k_anchors)
        if (x == a)
            return n;
    return "?";
}

UiRect place_rect(const UiRect& parent, UiAnchor anchor, UiVec2 pos, UiVec2 size) {
    // Here `size` is added to the parent's size instead of replacing it, so negative values inset:
    // {-40, -40} in a 1920 x 1080 parent gives 1880 x 1040.
    if (anchor == UiAnchor::stretch) {
        float w = parent.w + size.x, h = parent.h + size.y;
        UiVec2 c = parent.centre();
        return {c.x + pos.x - w * 0.5f, c.y + pos.y - h * 0.5f, w, h};
    }
    // The same fraction picks the point on the parent and on the widget. For bottom_right in a
    // 1920 x 1080 parent at 0, 0, pos {-20, -10} and size {200, 100} put the corner at 1900, 1070
    // and the origin at 1700, 970.
    UiVec2 f = anchor_fraction(anchor);
    float ax = parent.x + parent.w * f.x + pos.x;
    float ay = parent.y + parent.h * f.y + pos.y;
    return {ax - size.x * f.x, ay - size.y * f.y, size.x, size.y};
}

void FieldCodec<UiVec2>::assign(UiVec2& dst, const Value& v, RefResolver&, SceneObject&) {
    const auto& a = v.as_array();
    if (a.size() != 2)
        throw FieldError("expected [x, y], got an array of " + std::to_string(a.size()));
    dst = {static_cast<float>(a[0].as_number()), static_cast<float>(a[1].as_number())};
}

void FieldCodec<UiColor>::assign(UiColor& dst, const Value& v, RefResolver&, SceneObject&) {
    const auto& a = v.as_array();
    if (a.size() != 3 && a.size() != 4)
        throw FieldError("expected a colour [r, g, b] or [r, g, b, a], got an array of " +
                         std::to_string(a.size()));
    // Three channels mean opaque. A channel out of range throws before the assignment, leaving the
    // old colour in place.
    dst = {channel(a[0], 0), channel(a[1], 1), channel(a[2], 2), a.size() == 4 ? channel(a[3], 3) : 1.0f};
}

void FieldCodec<UiAlign>::assign(UiAlign& dst, const Value& v, RefResolver&, SceneObject&) {
    const std::string& s = v.as_string();
    if (s == "left")
        dst = UiAlign::left;
    else if (s == "center")
        dst = UiAlign::center;
    else if (s == "right")
        dst = UiAlign::right;
    else
        throw FieldError("unknown alignment \"" + s + "\" (expected left, center or right)");
}

void FieldCodec<UiVAlign>::assign(UiVAlign& dst, const Value& v, RefResolver&, SceneObject&) {
    const std::string& s = v.as_string();
    if (s == "top")
        dst = UiVAlign::top;
    else if (s == "middle")
        dst = UiVAlign::middle;
    else if (s == "bottom")
        dst = UiVAlign::bottom;
    else
        throw FieldError("unknown vertical alignment \"" + s + "\" (expected top, middle or bottom)");
}

}  // namespace pk
