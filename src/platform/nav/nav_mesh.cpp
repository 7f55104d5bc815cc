/*
 * Turns boxes gathered from a scene into a walkable mesh and answers path and height questions on
 * it. NavGeometry collects world-space triangles as walkable or obstacle; NavMesh::build() takes
 * them through Recast as voxels, regions and polygons, and packs the result as one Detour tile.
 * from_bytes() takes a saved tile instead and skips those steps. Both also fill a NavSurface from
 * the original triangles, whose heights are free of voxel rounding and are not part of the saved
 * bytes. A mesh without walkable ground is valid: its nav pointer stays null and path queries come
 * back empty.
 */
#include "platform/nav/nav_mesh.hpp"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/error.hpp"
#include "platform/nav/nav_mesh_impl.hpp"
#include "platform/nav/nav_tile_check.hpp"

namespace pk {

namespace {

// A route through more polygons than this is cut off, so it fails the end check in find_path() and
// counts as no path.
constexpr int k_max_path_polys = 512;
constexpr int k_max_corners = 256;
// Size of the query's search node pool, which bounds how much of the mesh one path search can
// explore.
constexpr int k_query_nodes = 4096;

// Voxel counts from world sizes, forgiving the float error of 0.3 / 0.15 and the like.
int cells_up(float v, float cell) {
    // Used for the agent's height and radius, where rounding down would let it into gaps too tight
    // for it. If 0.3 / 0.15 came out a hair above 2, plain ceil would give 3; taking off 0.001
    // first keeps it at 2.
    return static_cast<int>(std::ceil(v / cell - 1e-3f));
}
int cells_down(float v, float cell) {
    // Used for the climb, where rounding up would allow steps the agent cannot take. The 0.001
    // keeps a quotient a hair below 2 from dropping to 1.
    return static_cast<int>(std::floor(v / cell + 1e-3f));
}

// Takes the running hash and returns the next one, so calls chain and the order of the blocks
// counts.
uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Recast reports failures through its context; keep the first error for the exception text.
class BuildContext : public rcContext {
public:
    // Logging stays on because doLog() is how the error text arrives; the timers are not used.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string first_error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && first_error.empty())
            first_error.assign(msg, static_cast<size_t>(len));
    }
};

// Recast objects go back through their own free functions, not delete. Held in unique_ptr with
// these deleters, they are also released when a later build step throws.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Relies on x, y and z lying next to each other in Vec3, as Detour and Recast read three floats
// from the pointer. The &sp.x style outputs further down rely on the same layout.
const float* fv(const Vec3& v) {
    return &v.x;
}

}  // namespace

// --- NavGeometry -----------------------------------------------------------------------------------

void NavGeometry::add_box(const Mat4& world, const Vec3& center, const Vec3& half_in, bool walkable,
                          float inset) {
    Vec3 half = half_in;
    // The inset draws the sides in along x and z and leaves the height alone. It is a world length
    // while half is in local units, hence the division by each axis scale: a half.x of 1 on an
    // unturned axis scaled by 2, with an inset of 0.1, becomes 0.95.
    if (inset > 0) {
        Vec3 ax = world.transform_dir({1, 0, 0});
        float sx = ax.length(), sz = world.transform_dir({0, 0, 1}).length();
        // A side at an angle to the grid reaches further into the voxels it touches: by up to
        // (|cos| + |sin|) times the inset.
        float flat = std::sqrt(ax.x * ax.x + ax.z * ax.z);
        // A box turned 45 degrees about Y has |cos| + |sin| of about 1.414, so an inset of 0.1
        // grows to 0.141. An X axis standing upright has no direction on the ground, and the inset
        // stays as given.
        if (flat > 1e-6f)
            inset *= (std::fabs(ax.x) + std::fabs(ax.z)) / flat;
        // The second value is a floor that keeps a thin box from turning inside out: with scale 1,
        // a half of 0.05 and an inset of 0.1 give 0.005, not -0.05. A half already below the floor
        // is kept.
        if (sx > 1e-6f)
            half.x = std::max(half.x - inset / sx, std::min(half.x, 0.005f / sx));
        if (sz > 1e-6f)
            half.z = std::max(half.z - inset / sz, std::min(half.z, 0.005f / sz));
    }
    // All boxes share verts_, so this box's corner numbers are offset by the vertices already
    // there.
    int base = static_cast<int>(verts_.size() / 3);
    // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is +x, -y, +z.
    // The face table depends on this numbering; its +X face 1, 3, 7, 5 is the four corners with
    // bit 0 set.
    for (int i = 0; i < 8; ++i) {
        Vec3 local{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                   center.z + ((i & 4) ? half.z : -half.z)};
        Vec3 w = world.transform_point(local);
        verts_.insert(verts_.end(), {w.x, w.y, w.z});
    }
    struct Face {
        Vec3 normal;
        int q[4];
    };
    static constexpr Face k_faces[6] = {
        {{-1, 0, 0}, {0, 2, 6, 4}}, {{1, 0, 0}, {1, 3, 7, 5}},  {{0, -1, 0}, {0, 1, 5, 4}},
        {{0, 1, 0}, {2, 3, 7, 6}},  {{0, 0, -1}, {0, 1, 3, 2}}, {{0, 0, 1}, {4, 5, 7, 6}},
    };
    auto corner = [&](int i) {
        size_t k = static_cast<size_t>(base + i) * 3;
        return Vec3{verts_[k], verts_[k + 1], verts_[k + 2]};
    };
    auto& out = walkable ? walk_tris_ : block_tris_;
    for (const Face& f : k_faces) {
        int a = f.q[0], b = f.q[1], c = f.q[2], d = f.q[3];
        // Recast takes a triangle's up side from its winding; scales and mirrors of the object can flip
        // it, so wind every face to face away from the box.
        Vec3 n = cross(corner(b) - corner(a), corner(c) - corner(a));
        // Swapping b and d turns the loop a, b, c, d into a, d, c, b, so both triangles flip
        // together and still share the diagonal from a to c.
        if (dot(n, world.transform_dir(f.normal)) < 0)
            std::swap(b, d);
        out.insert(out.end(), {base + a, base + b, base + c, base + a, base + c, base + d});
    }
}

uint64_t NavGeometry::hash(const NavBuildSettings& s) const {
    uint64_t h = 1469598103934665603ull;
    const uint32_t format = 1;  // bump when the build steps change, so old caches are rebuilt
    h = fnv1a(h, &format, sizeof format);
    // These are the settings grid_config() and make_tile() read. Another one that shapes the mesh
    // has to join them, or a cached mesh built with a different value would still match.
    const float settings[] = {s.cell_size,    s.cell_height, s.agent_radius,
                              s.agent_height, s.agent_climb, s.max_slope};
    h = fnv1a(h, settings, sizeof settings);
    // With the sizes hashed first, the same indices moved from the walkable list to the obstacle
    // list give different input, though the arrays joined together would look alike.
    const uint64_t counts[] = {verts_.size(), walk_tris_.size(), block_tris_.size()};
    h = fnv1a(h, counts, sizeof counts);
    h = fnv1a(h, verts_.data(), verts_.size() * sizeof(float));
    h = fnv1a(h, walk_tris_.data(), walk_tris_.size() * sizeof(int));
    h = fnv1a(h, block_tris_.data(), block_tris_.size() * sizeof(int));
    return h;
}

// --- NavSurface ------------------------------------------------------------------------------------

void NavSurface::build(const NavGeometry& g, float max_slope_deg) {
    tris.clear();
    buckets.clear();
    // The upward part of a unit normal is the cosine of its slope: a limit of 45 degrees gives
    // about 0.707, and a face at 50 degrees, with 0.643, is dropped. The small allowance keeps
    // faces lying exactly on the limit.
    const float min_up = std::cos(radians(max_slope_deg)) - 1e-4f;
    const auto& v = g.verts();
    const auto& t = g.walk_tris();
    float lo_x = std::numeric_limits<float>::max(), lo_z = lo_x, hi_x = -lo_x, hi_z = -lo_x;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            size_t j = static_cast<size_t>(t[i + k]) * 3;
            p[k] = {v[j], v[j + 1], v[j + 2]};
        }
        Vec3 n = cross(p[1] - p[0], p[2] - p[0]);
        float len = n.length();
        // Depends on add_box() winding faces outwards: an upright box's bottom has a normal
        // pointing down and its sides one with no upward part, so for limits below 90 degrees just
        // its two top triangles remain. Triangles with almost no area have no usable normal and
        // are dropped too.
        if (len < 1e-9f || n.y / len < min_up)
            continue;
        for (const Vec3& q : p) {
            tris.insert(tris.end(), {q.x, q.y, q.z});
            lo_x = std::min(lo_x, q.x);
            hi_x = std::max(hi_x, q.x);
            lo_z = std::min(lo_z, q.z);
            hi_z = std::max(hi_z, q.z);
        }
    }
    // nx of 0 marks an empty surface, which height() tests before it touches the buckets.
    if (tris.empty()) {
        nx = nz = 0;
        return;
    }
    min_x = lo_x;
    min_z = lo_z;
    // The extra column holds points on the far edge: an extent of exactly 5 cells puts them at
    // index 5, which needs 6 columns.
    nx = std::max(1, static_cast<int>(std::ceil((hi_x - lo_x) / cell)) + 1);
    nz = std::max(1, static_cast<int>(std::ceil((hi_z - lo_z) / cell)) + 1);
    buckets.assign(static_cast<size_t>(nx) * static_cast<size_t>(nz), {});
    // A triangle is listed in each bucket its bounding rectangle touches, so height() needs to
    // look in one bucket alone. Some listed triangles do not cover a given point there, which is
    // why height() still tests each.
    for (size_t i = 0; i < tris.size() / 9; ++i) {
        const float* q = &tris[i * 9];
        float ax = std::min({q[0], q[3], q[6]}), bx = std::max({q[0], q[3], q[6]});
        float az = std::min({q[2], q[5], q[8]}), bz = std::max({q[2], q[5], q[8]});
        int x0 = std::clamp(static_cast<int>((ax - min_x) / cell), 0, nx - 1);
        int x1 = std::clamp(static_cast<int>((bx - min_x) / cell), 0, nx - 1);
        int z0 = std::clamp(static_cast<int>((az - min_z) / cell), 0, nz - 1);
        int z1 = std::clamp(static_cast<int>((bz - min_z) / cell), 0, nz - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                buckets[static_cast<size_t>(z) * static_cast<size_t>(nx) + static_cast<size_t>(x)].push_back(
                    static_cast<int>(i));
    }
}

std::optional<float> NavSurface::height(const Vec3& p, float reach) const {
    if (nx == 0)
        return std::nullopt;
    // floor, not a plain cast: half a cell before the edge is -0.5, which a cast would turn into 0
    // and so count as inside.
    int x = static_cast<int>(std::floor((p.x - min_x) / cell));
    int z = static_cast<int>(std::floor((p.z - min_z) / cell));
    if (x < 0 || z < 0 || x >= nx || z >= nz)
        return std::nullopt;
    std::optional<float> best;
    // Starts as the limit and then tracks the closest hit, so of several storeys over one spot the
    // one nearest p.y wins, above or below. A surface exactly `reach` away still counts.
    float best_d = reach;
    for (int i : buckets[static_cast<size_t>(z) * static_cast<size_t>(nx) + static_cast<size_t>(x)]) {
        const float* q = &tris[static_cast<size_t>(i) * 9];
        // Barycentric coordinates on the ground plane.
        float x0 = q[0], z0 = q[2], x1 = q[3], z1 = q[5], x2 = q[6], z2 = q[8];
        float den = (z1 - z2) * (x0 - x2) + (x2 - x1) * (z0 - z2);
        // A triangle that is a line when seen from above has no inside there, and dividing by den
        // would blow up.
        if (std::fabs(den) < 1e-12f)
            continue;
        float a = ((z1 - z2) * (p.x - x2) + (x2 - x1) * (p.z - z2)) / den;
        float b = ((z2 - z0) * (p.x - x2) + (x0 - x2) * (p.z - z2)) / den;
        float c = 1 - a - b;
        constexpr float eps = -1e-4f;
        // The small negative allowance keeps a point on the seam between two triangles from being
        // missed by both through rounding.
        if (a < eps || b < eps || c < eps)
            continue;
        // The weights mix the corner heights: a point with weights of a third each over corners at
        // 0, 0 and 3 lies at 1.
        float y = a * q[1] + b * q[4] + c * q[7];
        float d = std::fabs(y - p.y);
        if (d <= best_d) {
            best_d = d;
            best = y;
        }
    }
    return best;
}

// --- NavMesh ---------------------------------------------------------------------------------------

NavMesh::Impl::Impl() {
    // Limits searches to polygons that polygons() gave the walk flag.
    filter.setIncludeFlags(k_poly_walk);
}

NavMesh::Impl::~Impl() {
    // The query refers to the mesh, so it goes first. Both are null when no tile was attached,
    // which Detour's free functions accept.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
}

// Defaulted here, where Impl is a complete type. A default-made or moved-from mesh has no impl_,
// so methods test for that before using it.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

namespace {

// Takes ownership of tile data allocated with dtAlloc and makes the mesh and its query.
void attach_tile(NavMesh::Impl& impl, unsigned char* data, int size, const std::string& what) {
    impl.nav = dtAllocNavMesh();
    if (!impl.nav) {
        dtFree(data);
        throw EngineError(what + ": out of memory for the navigation mesh");
    }
    // With DT_TILE_FREE_DATA the mesh frees the tile data once init succeeds; until then it still
    // belongs to this function, which is why the failure branches free it.
    dtStatus st = impl.nav->init(data, size, DT_TILE_FREE_DATA);
    if (dtStatusFailed(st)) {
        dtFree(data);
        dtFreeNavMesh(impl.nav);
        // Impl's destructor frees nav as well, so a stale pointer here would be freed twice.
        impl.nav = nullptr;
        throw EngineError(what + ": not a navigation mesh tile of this Detour version");
    }
    impl.query = dtAllocNavMeshQuery();
    // No cleanup before this throw: nav and query are in impl by now, and its destructor releases
    // both.
    if (!impl.query || dtStatusFailed(impl.query->init(impl.nav, k_query_nodes)))
        throw EngineError(what + ": could not set up the navigation mesh query");
}

// The Recast grid for `g`: voxel sizes and the agent's measures from `s`, bounds snapped to the cells.
rcConfig grid_config(const NavGeometry& g, const NavBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope;
    cfg.walkableHeight = cells_up(s.agent_height, cfg.ch);
    cfg.walkableClimb = cells_down(s.agent_climb, cfg.ch);
    cfg.walkableRadius = cells_up(s.agent_radius, cfg.cs);
    // Recast wants this in cells: 12 world units at a cell size of 0.25 make 48. Longer border
    // edges are split.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells. Isolated regions under 64 cells are dropped, which at a cell
    // size of 0.25 means 4 square units; regions under 400 cells are merged into a neighbour where
    // possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    rcCalcBounds(g.verts().data(), static_cast<int>(g.verts().size() / 3), cfg.bmin, cfg.bmax);
    // Snap the grid to world multiples of the cell size, so a box falls into the same voxels whatever else
    // the scene holds, and leave a margin for the erosion at the borders.
    cfg.bmin[0] = (std::floor(cfg.bmin[0] / cfg.cs) - 2) * cfg.cs;
    // With cells of 0.5, a lower bound of 1.1 becomes (2 - 2) * 0.5 = 0, and an upper bound of 3.2
    // becomes (7 + 2) * 0.5 = 4.5.
    cfg.bmin[2] = (std::floor(cfg.bmin[2] / cfg.cs) - 2) * cfg.cs;
    cfg.bmax[0] = (std::ceil(cfg.bmax[0] / cfg.cs) + 2) * cfg.cs;
    cfg.bmax[2] = (std::ceil(cfg.bmax[2] / cfg.cs) + 2) * cfg.cs;
    cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 1) * cfg.ch;
    // Heights are counted up from bmin[1], so the top needs no snapping, just a spare cell of
    // room.
    cfg.bmax[1] += cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// One build's Recast context, and the errors that name the scene and the step that failed.
struct MeshBuild {
    // References, not copies: the config and the name have to outlive the build. NavMesh::build()
    // keeps both for its whole run.
    const rcConfig& cfg;
    const std::string& what;
    BuildContext ctx;

    EngineError fail(const char* step) const {
        std::string msg = what + ": navigation mesh build failed at " + step;
        if (!ctx.first_error.empty())
            msg += " (" + ctx.first_error + ")";
        return EngineError(msg);
    }
};

// Voxelise: the walkable geometry, then the obstacles, into a heightfield filtered for the agent.
std::unique_ptr<rcHeightfield, HeightfieldDeleter> rasterize(MeshBuild& b, const NavGeometry& g) {
    const rcConfig& cfg = b.cfg;
    const float* verts = g.verts().data();
    const int nv = static_cast<int>(g.verts().size() / 3);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&b.ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        throw b.fail("the heightfield");

    // Walkable boxes first: their tops are marked walkable when flat enough, their sides stay solid.
    const auto& wt = g.walk_tris();
    const int nwt = static_cast<int>(wt.size() / 3);
    // Zero is Recast's unwalkable area, and the marking call changes just the triangles within the
    // slope limit, so sides and undersides keep it.
    std::vector<unsigned char> areas(static_cast<size_t>(nwt), 0);
    rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, verts, nv, wt.data(), nwt, areas.data());
    if (!rcRasterizeTriangles(&b.ctx, verts, nv, wt.data(), areas.data(), nwt, *hf, cfg.walkableClimb))
        throw b.fail("rasterising the walkable geometry");
    // Obstacles last, with no merge threshold: a span they top keeps their unwalkable area, while a floor
    // laid over them (the upper storey on the walls below) keeps its own.
    const auto& bt = g.block_tris();
    const int nbt = static_cast<int>(bt.size() / 3);
    if (nbt > 0) {
        std::vector<unsigned char> none(static_cast<size_t>(nbt), RC_NULL_AREA);
        if (!rcRasterizeTriangles(&b.ctx, verts, nv, bt.data(), none.data(), nbt, *hf, 0))
            throw b.fail("rasterising the obstacles");
    }

    // This order matters. The first filter makes an unwalkable span walkable when it rises no more
    // than the climb above walkable ground, such as a kerb; the next two take away ledges and
    // spots without headroom. Run last, it could bring back spans they had removed.
    rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *hf);
    return hf;
}

// Regions: the open spans, eroded by the agent's radius and split into regions.
// The heightfield goes as soon as its open spans are taken.
std::unique_ptr<rcCompactHeightfield, CompactDeleter> regions(
    MeshBuild& b, std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf) {
    const rcConfig& cfg = b.cfg;
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        throw b.fail("the compact heightfield");
    hf.reset();
    // After this the mesh edge already keeps the agent's radius from walls and drops, so a path
    // may follow the edge without adding clearance.
    if (!rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *chf))
        throw b.fail("eroding by the agent radius");
    // The region split grows from this field, so it has to be computed after the erosion and
    // before rcBuildRegions().
    if (!rcBuildDistanceField(&b.ctx, *chf))
        throw b.fail("the distance field");
    // The border size is 0 because the whole scene is a single tile with no neighbours to join.
    if (!rcBuildRegions(&b.ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        throw b.fail("the regions");
    return chf;
}

// The detail entries match the polygons by index, so the two are kept together until the tile is
// made.
struct Polygons {
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> mesh;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail;
};

// Polygons: the regions' contours made into polygons with their height detail. Detour's filters test
// flags, and a polygon with no flag is never found: every walkable one gets the walk flag.
Polygons polygons(MeshBuild& b, rcCompactHeightfield& chf) {
    const rcConfig& cfg = b.cfg;
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&b.ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        throw b.fail("the contours");
    Polygons out;
    out.mesh.reset(rcAllocPolyMesh());
    if (!out.mesh || !rcBuildPolyMesh(&b.ctx, *cset, cfg.maxVertsPerPoly, *out.mesh))
        throw b.fail("the polygon mesh");
    out.detail.reset(rcAllocPolyMeshDetail());
    if (!out.detail || !rcBuildPolyMeshDetail(&b.ctx, *out.mesh, chf, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *out.detail))
        throw b.fail("the detail mesh");
    rcPolyMesh& pm = *out.mesh;
    for (int i = 0; i < pm.npolys; ++i) {
        if (pm.areas[i] == RC_WALKABLE_AREA) {
            // Detour's filter looks up travel cost by area number; walkable ground is filed under
            // 0.
            pm.areas[i] = 0;
            pm.flags[i] = k_poly_walk;
        } else {
            pm.flags[i] = 0;
        }
    }
    return out;
}

// Tile: the polygons as Detour's tile data, attached to `impl`.
void make_tile(MeshBuild& b, const NavBuildSettings& s, const Polygons& polys, NavMesh::Impl& impl) {
    const rcPolyMesh& pm = *polys.mesh;
    const rcPolyMeshDetail& dm = *polys.detail;
    dtNavMeshCreateParams params;
    // Inputs not set below, such as off-mesh links and the tile's grid position, have to read as
    // zero.
    std::memset(&params, 0, sizeof params);
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = dm.meshes;
    params.detailVerts = dm.verts;
    params.detailVertsCount = dm.nverts;
    params.detailTris = dm.tris;
    params.detailTriCount = dm.ntris;
    // Detour takes these in world units, unlike the cell counts in the Recast config.
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_climb;
    std::copy(pm.bmin, pm.bmin + 3, params.bmin);
    std::copy(pm.bmax, pm.bmax + 3, params.bmax);
    params.cs = b.cfg.cs;
    params.ch = b.cfg.ch;
    // The bounding volume tree lets nearest-polygon lookups skip most of the tile instead of
    // testing each polygon.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        throw b.fail("the Detour tile data");
    // The tile data is a separate block, so `polys` may go away afterwards; attach_tile() takes
    // that block over, failure included.
    attach_tile(impl, data, size, b.what);
}

}  // namespace

NavMesh NavMesh::build(const NavGeometry& g, const NavBuildSettings& s, const std::string& what) {
    NavMesh mesh;
    mesh.impl_ = std::make_unique<Impl>();
    // Filled before the early returns, so surface_height() works even when no polygon comes out of
    // the build.
    mesh.impl_->surface.build(g, s.max_slope);
    if (!g.has_walkable())
        return mesh;
    const rcConfig cfg = grid_config(g, s);
    MeshBuild b{cfg, what, {}};
    // The compact heightfield is a temporary that lives until the end of this statement, long
    // enough for polygons() to read it.
    const Polygons polys = polygons(b, *regions(b, rasterize(b, g)));
    // Ground narrower than the agent can be eroded away completely. That gives an empty mesh, not
    // an error.
    if (polys.mesh->npolys == 0)
        return mesh;
    make_tile(b, s, polys, *mesh.impl_);
    return mesh;
}

NavMesh NavMesh::from_bytes(const std::vector<uint8_t>& bytes, const NavGeometry& geometry,
                            const NavBuildSettings& settings) {
    NavMesh mesh;
    mesh.impl_ = std::make_unique<Impl>();
    // The bytes hold just the Detour tile, so the surface is rebuilt. The geometry and slope limit
    // must be those the bytes were built from, or heights and paths would disagree.
    mesh.impl_->surface.build(geometry, settings.max_slope);
    // to_bytes() writes an empty mesh as no bytes, so this reads it back as one.
    if (bytes.empty())
        return mesh;
    if (const auto problem = nav_tile_problem(bytes.data(), bytes.size()))
        throw EngineError("navigation mesh data is damaged: " + *problem);
    // The mesh later releases this block with dtFree, so it has to come from dtAlloc. Detour also
    // writes links into the tile in place, which the caller's const bytes could not take.
    auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!data)
        throw EngineError("out of memory for the navigation mesh");
    std::memcpy(data, bytes.data(), bytes.size());
    attach_tile(*mesh.impl_, data, static_cast<int>(bytes.size()), "navigation mesh data");
    return mesh;
}

std::vector<uint8_t> NavMesh::to_bytes() const {
    if (empty())
        return {};
    const dtNavMesh* nav = impl_->nav;
    // The mesh was set up from a single tile, so tile 0 holds all of it.
    const dtMeshTile* tile = nav->getTile(0);
    if (!tile || !tile->header)
        return {};
    return std::vector<uint8_t>(tile->data, tile->data + tile->dataSize);
}

bool NavMesh::empty() const {
    return !impl_ || !impl_->nav;
}

int NavMesh::polygon_count() const {
    if (empty())
        return 0;
    const dtNavMesh* nav = impl_->nav;
    const dtMeshTile* tile = nav->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

std::vector<Vec3> NavMesh::find_path(const Vec3& from, const Vec3& to) const {
    if (empty())
        return {};
    // The query reuses its search nodes between calls, so despite the const, two threads must not
    // search the same NavMesh at once.
    const Impl& m = *impl_;
    dtPolyRef start = 0, end = 0;
    Vec3 sp, ep;
    // Moves each end to the nearest walkable polygon within k_snap_extents. The reference stays 0
    // when there is none, and sp or ep is then not to be used.
    m.query->findNearestPoly(fv(from), fv(k_snap_extents), &m.filter, &start, &sp.x);
    m.query->findNearestPoly(fv(to), fv(k_snap_extents), &m.filter, &end, &ep.x);
    if (!start || !end)
        return {};
    dtPolyRef polys[k_max_path_polys];
    int npolys = 0;
    m.query->findPath(start, end, &sp.x, &ep.x, &m.filter, polys, &npolys, k_max_path_polys);
    // A partial path ends somewhere short of the goal: for the caller there is no way there.
    if (npolys == 0 || polys[npolys - 1] != end)
        return {};
    float corners[k_max_corners * 3];
    unsigned char flags[k_max_corners];
    dtPolyRef refs[k_max_corners];
    int ncorners = 0;
    // Pulls the polygon corridor tight into corner points. The list starts at sp and, unless cut
    // off at 256 corners, ends at ep: the snapped ends, not the caller's own points. Two separate
    // points in one polygon give just those two.
    m.query->findStraightPath(&sp.x, &ep.x, polys, npolys, corners, flags, refs, &ncorners, k_max_corners);
    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        out.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    return out;
}

std::optional<Vec3> NavMesh::nearest_point(const Vec3& p, const Vec3& extents) const {
    if (empty())
        return std::nullopt;
    dtPolyRef ref = 0;
    Vec3 out;
    impl_->query->findNearestPoly(fv(p), fv(extents), &impl_->filter, &ref, &out.x);
    if (!ref)
        return std::nullopt;
    // Detour picks among polygons whose bounds meet the box, so its point may lie outside the box.
    Vec3 d = out - p;
    // The test is per axis: with extents of 0.5, a point found 0.8 away along x is refused even if
    // y and z match.
    if (std::fabs(d.x) > extents.x || std::fabs(d.y) > extents.y || std::fabs(d.z) > extents.z)
        return std::nullopt;
    return out;
}

std::optional<float> NavMesh::surface_height(const Vec3& p, float reach) const {
    // Tests impl_ rather than empty(), since the surface can hold triangles when there is no
    // Detour tile.
    if (!impl_)
        return std::nullopt;
    return impl_->surface.height(p, reach);
}

}  // namespace pk
