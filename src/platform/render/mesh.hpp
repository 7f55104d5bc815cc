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

struct ShapeParams {
    MeshShape shape = MeshShape::box;
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 1.0f;
    bool operator==(const ShapeParams&) const = default;
};

// The shape and dimensions a renderer asks for.
ShapeParams shape_of(const MeshRenderer& r);
// Builds the mesh of a shape (negative sizes count as their absolute value).
MeshData make_mesh(const ShapeParams& p);

}  // namespace pk
