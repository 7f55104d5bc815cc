/*
 * Translates scene-file names to shapes and patterns and back, and tells the renderer when its
 * components come or go. One table per enum serves both directions, so reading and naming cannot
 * disagree. The created and destroyed hooks look the renderer up through the component's scene and
 * do nothing when there is none.
 */
#include "platform/render/components.hpp"

#include <array>
#include <utility>

#include "platform/render/renderer.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

namespace {

// A new shape needs a row here and a larger array size; without the row its name cannot be read
// and shape_name gives "?".
constexpr std::array<std::pair<MeshShape, std::string_view>, 6> k_shapes{{
    {MeshShape::box, "box"},
    {MeshShape::cylinder, "cylinder"},
    {MeshShape::sphere, "sphere"},
    {MeshShape::capsule, "capsule"},
    {MeshShape::plane, "plane"},
    {MeshShape::cone, "cone"},
}};

constexpr std::array<std::pair<SurfacePattern, std::string_view>, 6> k_patterns{{
    {SurfacePattern::none, "none"},
    {SurfacePattern::tiles, "tiles"},
    {SurfacePattern::wood, "wood"},
    {SurfacePattern::wallpaper, "wallpaper"},
    {SurfacePattern::grass, "grass"},
    {SurfacePattern::carpet, "carpet"},
}};

// Reads one of a fixed set of names, or throws FieldError listing them.
template <class E, size_t N>
E parse_name(const std::array<std::pair<E, std::string_view>, N>& table, const Value& v, const char* what) {
    // The match is exact, including case: "Box" is refused with an error that lists "box" among
    // the valid names.
    const std::string& s = v.as_string();
    for (auto& [e, name] : table)
        if (name == s)
            return e;
    std::string list;
    for (auto& [e, name] : table)
        list += (list.empty() ? "" : ", ") + std::string(name);
    throw FieldError(std::string("unknown ") + what + " " + v.describe() + " (one of: " + list + ")");
}

// May be null, so callers test the result before using it.
Renderer* renderer_of(const Component& c) {
    return c.scene().module<Renderer>();
}

}  // namespace

std::string_view shape_name(MeshShape s) {
    for (auto& [e, name] : k_shapes)
        if (e == s)
            return name;
    return "?";
}

std::string_view pattern_name(SurfacePattern p) {
    for (auto& [e, name] : k_patterns)
        if (e == p)
            return name;
    return "?";
}

void FieldCodec<MeshShape>::assign(MeshShape& dst, const Value& v, RefResolver&, SceneObject&) {
    dst = parse_name(k_shapes, v, "mesh");
}

void FieldCodec<SurfacePattern>::assign(SurfacePattern& dst, const Value& v, RefResolver&, SceneObject&) {
    dst = parse_name(k_patterns, v, "pattern");
}

void MeshRenderer::created() {
    if (auto* r = renderer_of(*this))
        r->add_mesh(*this);
}

void MeshRenderer::destroyed() {
    // Takes back what created() registered, so the renderer is told before this component is gone.
    if (auto* r = renderer_of(*this))
        r->remove_mesh(*this);
}

void Camera::created() {
    if (auto* r = renderer_of(*this))
        r->views_changed();
}

void Camera::destroyed() {
    if (auto* r = renderer_of(*this))
        r->views_changed();
}

// Rooms announce only their removal, having no created() hook; the same goes for portals.
void Room::destroyed() {
    if (auto* r = renderer_of(*this))
        r->rooms_changed();
}

void Portal::destroyed() {
    if (auto* r = renderer_of(*this))
        r->rooms_changed();
}

void Lighting::created() {
    if (auto* r = renderer_of(*this))
        r->views_changed();
}

void Lighting::destroyed() {
    if (auto* r = renderer_of(*this))
        r->views_changed();
}

}  // namespace pk
