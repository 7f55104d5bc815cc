#pragma once
// Procedural meshes for MeshRenderer shapes, built on the CPU: positions and normals in the mesh's own space,
// centred on the origin, triangles wound so that cross(b - a, c - a) points the way the face looks.

#include <cstdint>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/components.hpp"

namespace pk {

struct MeshVertex {
    Vec3 pos;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    // Distance from the origin to the farthest vertex.
    float bounding_radius() const;
};

// Levels of detail of the curved shapes: 0 is the full one; boxes and planes have only that.
constexpr int k_detail_levels = 3;

struct ShapeParams {
    MeshShape shape = MeshShape::box;
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 1.0f;
    int detail = 0;  // level of detail, 0 .. k_detail_levels - 1 (curved shapes only)
    bool operator==(const ShapeParams&) const = default;
};

// The shape and dimensions a renderer asks for, at full detail.
ShapeParams shape_of(const MeshRenderer& r);
// Builds the mesh of a shape (negative sizes count as their absolute value).
MeshData make_mesh(const ShapeParams& p);
// True for the shapes with levels of detail: sphere, cylinder, capsule, cone.
bool is_curved(MeshShape s);
// The level of detail for a curved shape whose bounding radius covers `pixels` on screen.
int detail_for_screen_radius(float pixels);
// Pixels covered on screen by a radius at a distance from the eye, with that vertical field of view and view
// height in pixels.
float screen_radius(float radius, float distance, float fov_y_deg, int view_height);

}  // namespace pk
