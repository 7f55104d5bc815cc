#pragma once
// Detour's side of NavMesh. Included by the nav sources only; never by a public header.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

#include "platform/nav/nav_mesh.hpp"

namespace pk {

// Polygon flag every walkable polygon carries; a filter that includes nothing finds nothing.
constexpr unsigned short k_poly_walk = 0x01;

// The walkable input surface, bucketed on the ground plane so height lookups touch a few triangles.
struct NavSurface {
    float cell = 2.0f;
    float min_x = 0, min_z = 0;
    int nx = 0, nz = 0;
    std::vector<float> tris;                // 9 floats per triangle
    std::vector<std::vector<int>> buckets;  // triangle indices per cell

    void build(const NavGeometry& geometry, float max_slope_deg);
    std::optional<float> height(const Vec3& p, float reach) const;
};

struct NavMesh::Impl {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavSurface surface;

    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

}  // namespace pk
