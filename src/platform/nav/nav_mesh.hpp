#pragma once
// The navigation mesh: built with Recast from boxes of walkable and obstacle geometry, queried for paths
// and nearest points. Detour stays behind the pimpl, so game code only ever sees Vec3.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/math.hpp"

namespace pk {

// How the mesh is cut from the geometry. The defaults fit the teacher: 0.3 wide, 1.8 tall, steps of 0.4.
struct NavBuildSettings {
    float cell_size = 0.15f;    // voxel width and depth
    float cell_height = 0.1f;   // voxel height
    float agent_radius = 0.3f;  // the mesh keeps this far from walls
    float agent_height = 1.8f;  // clearance needed under ceilings
    float agent_climb = 0.4f;   // highest step walked up without a ramp
    float max_slope = 45.0f;    // steepest walkable surface, degrees
};

// Triangles in world space: walkable boxes (their steep faces still block) and obstacles (never walkable).
class NavGeometry {
public:
    // Adds the box `center` +- `half` of a local space mapped to the world by `world`, its sides along the
    // local x and z axes moved in by `inset` world units.
    void add_box(const Mat4& world, const Vec3& center, const Vec3& half, bool walkable, float inset = 0);
    // True when nothing walkable was added.
    bool has_walkable() const { return !walk_tris_.empty(); }
    // A hash of the triangles and the settings: equal hashes mean the same mesh.
    uint64_t hash(const NavBuildSettings& settings) const;

    const std::vector<float>& verts() const { return verts_; }  // x, y, z per vertex
    const std::vector<int>& walk_tris() const { return walk_tris_; }
    const std::vector<int>& block_tris() const { return block_tris_; }

private:
    std::vector<float> verts_;
    std::vector<int> walk_tris_;
    std::vector<int> block_tris_;
};

class NavMesh {
public:
    // Half extents used to find the mesh near a point: a few units every way.
    static constexpr Vec3 k_snap_extents{3.0f, 3.0f, 3.0f};

    // An empty mesh: every query finds nothing.
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    // Builds the mesh from `geometry`; throws EngineError naming the failed step (`what` names the scene).
    static NavMesh build(const NavGeometry& geometry, const NavBuildSettings& settings,
                         const std::string& what);
    // A mesh from bytes written by to_bytes(), with `geometry`'s walkable surface for surface_height();
    // throws EngineError when the bytes are not a mesh of this Detour version.
    static NavMesh from_bytes(const std::vector<uint8_t>& bytes, const NavGeometry& geometry,
                              const NavBuildSettings& settings);
    // The mesh's tile data, for the cache (empty for an empty mesh).
    std::vector<uint8_t> to_bytes() const;

    // True when the mesh holds no polygon.
    bool empty() const;
    // Number of walkable polygons.
    int polygon_count() const;
    // Corners of the straight path from `from` to `to` (both ends included); empty when `to` cannot be
    // reached or either end lies more than a few units off the mesh.
    std::vector<Vec3> find_path(const Vec3& from, const Vec3& to) const;
    // The point of the mesh nearest to `p` within the box `p` +- `extents`, if any.
    std::optional<Vec3> nearest_point(const Vec3& p, const Vec3& extents) const;
    // Height of the walkable input surface under (p.x, p.z) closest to p.y within +-`reach`, if any.
    std::optional<float> surface_height(const Vec3& p, float reach) const;

    struct Impl;
    // Detour's side of the mesh, for the crowd (null for a default-made mesh).
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pk
