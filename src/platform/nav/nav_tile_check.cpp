/*
 * Decides whether a block of bytes can be handed to Detour as one navigation tile, and returns a
 * description of the first problem found. The header is judged first, since its counts fix where
 * the sections begin. Those offsets are then compared with the real size, and only after that are
 * vertices, polygons, detail triangles, tree nodes and off-mesh connections read. That order must
 * hold, because the element reader checks no bounds itself and the later loops rely on the counts
 * accepted earlier.
 */
#include "platform/nav/nav_tile_check.hpp"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <string_view>

namespace pk {

namespace {

// Rounds up to a multiple of four: 13 becomes 16, while 16 stays 16.
int64_t align4(int64_t n) {
    return (n + 3) & ~int64_t{3};
}

// Element i of an array of T starting `offset` bytes into data (copied: the data need not be aligned).
template <class T>
T element(const uint8_t* data, int64_t offset, int64_t i) {
    // No bounds are checked here, so the caller must already know that element i lies inside the
    // data.
    T out;
    std::memcpy(&out, data + offset + i * static_cast<int64_t>(sizeof(T)), sizeof(T));
    return out;
}

// Largest coordinate a mesh may hold, in metres. The house spans tens of metres; Detour squares distances in
// float, and a square that overflows makes its nearest-edge search find no edge at all (a null pointer).
constexpr float k_max_coordinate = 100000;

bool in_range(float v) {
    return std::isfinite(v) && std::fabs(v) <= k_max_coordinate;
}

bool all_in_range(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!in_range(v[i]))
            return false;
    return true;
}

std::string at(std::string_view what, int64_t i) {
    return std::string(what) + " " + std::to_string(i);
}

}  // namespace

std::optional<std::string> nav_tile_problem(const uint8_t* data, size_t size) {
    if (size < sizeof(dtMeshHeader))
        return "shorter than a tile header (" + std::to_string(size) + " bytes)";
    const auto h = element<dtMeshHeader>(data, 0, 0);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return std::string("wrong magic number or version");
    if (h.x != 0 || h.y != 0 || h.layer != 0)
        return std::string("not the single tile at (0, 0, 0)");
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // Must come before the section sizes are worked out: a negative count would pull later offsets
    // back and let the size test pass.
    for (const int n : counts)
        if (n < 0)
            return "a negative count in the header (" + std::to_string(n) + ")";
    if (h.polyCount == 0 || h.vertCount == 0 || h.maxLinkCount == 0)
        return std::string("no polygons, vertices or links");
    if (h.polyCount > (1 << 22))
        return "more polygons than a tile can number (" + std::to_string(h.polyCount) + ")";
    // The tile needs some extent along x and z, but a perfectly flat one, with equal heights, is
    // accepted.
    if (!all_in_range(h.bmin, 3) || !all_in_range(h.bmax, 3) || !(h.bmin[0] < h.bmax[0]) ||
        !(h.bmin[2] < h.bmax[2]) || !(h.bmin[1] <= h.bmax[1]))
        return std::string("bounds out of range or not in order");
    if (!in_range(h.walkableHeight) || !in_range(h.walkableRadius) || !in_range(h.walkableClimb) ||
        !in_range(h.bvQuantFactor) || (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0)))
        return std::string("agent sizes or tree scale out of range");
    // Added in 64 bits, so a huge base plus a huge count cannot wrap round to a small sum.
    if (h.offMeshBase < 0 || static_cast<int64_t>(h.offMeshBase) + h.offMeshConCount > h.polyCount)
        return std::string("off-mesh connections outside the polygons");

    // The sections in Detour's order, each padded to 4 bytes.
    const int64_t verts = align4(sizeof(dtMeshHeader));
    // Each offset is the previous one plus the padded size of that section; a vertex takes 12
    // bytes, being three floats. The arithmetic is 64-bit because a large count times an element
    // size would not fit in an int.
    const int64_t polys = verts + align4(int64_t{12} * h.vertCount);
    const int64_t links = polys + align4(static_cast<int64_t>(sizeof(dtPoly)) * h.polyCount);
    const int64_t details = links + align4(static_cast<int64_t>(sizeof(dtLink)) * h.maxLinkCount);
    const int64_t detail_verts =
        details + align4(static_cast<int64_t>(sizeof(dtPolyDetail)) * h.detailMeshCount);
    const int64_t detail_tris = detail_verts + align4(int64_t{12} * h.detailVertCount);
    const int64_t nodes = detail_tris + align4(int64_t{4} * h.detailTriCount);
    const int64_t cons = nodes + align4(static_cast<int64_t>(sizeof(dtBVNode)) * h.bvNodeCount);
    const int64_t end = cons + align4(static_cast<int64_t>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    // Bytes left over after the last section are tolerated; only a shortage is refused.
    if (end > static_cast<int64_t>(size) || size > static_cast<size_t>(INT32_MAX))
        return "the header's counts need " + std::to_string(end) + " bytes, the data holds " +
               std::to_string(size);

    // Walks single floats, so i / 3 recovers the vertex for the message: float 7 is the y of
    // vertex 2.
    for (int64_t i = 0; i < int64_t{3} * h.vertCount; ++i)
        if (!in_range(element<float>(data, verts, i)))
            return at("a coordinate out of range at vertex", i / 3);
    for (int64_t i = 0; i < int64_t{3} * h.detailVertCount; ++i)
        if (!in_range(element<float>(data, detail_verts, i)))
            return at("a coordinate out of range at detail vertex", i / 3);

    for (int64_t p = 0; p < h.polyCount; ++p) {
        const auto poly = element<dtPoly>(data, polys, p);
        const bool link = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (poly.getType() > DT_POLYTYPE_OFFMESH_CONNECTION)
            return at("an unknown type of polygon", p);
        if (link ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON))
            return at("a wrong vertex count in polygon", p);
        // Off-mesh polygons must fill exactly the range starting at offMeshBase, so type and
        // position have to agree in both directions.
        if (link != (p >= h.offMeshBase && p < static_cast<int64_t>(h.offMeshBase) + h.offMeshConCount))
            return at("an off-mesh connection out of place at polygon", p);
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h.vertCount)
                return at("a vertex index outside the vertices in polygon", p);
            const unsigned short nei = poly.neis[j];
            // Neighbours are stored one higher than their index, with 0 for none. With 5 polygons
            // a value of 5 means polygon 4 and passes, while 6 is refused. Values with the
            // external link bit describe a tile border instead and are not indices.
            if (nei != 0 && (nei & DT_EXT_LINK) == 0 && nei - 1 >= h.polyCount)
                return at("a neighbour outside the polygons in polygon", p);
        }
        if (link)
            continue;
        // Detail meshes are looked up by polygon number, so a ground polygon needs an entry at its
        // own index.
        if (p >= h.detailMeshCount)
            return at("no detail mesh for polygon", p);
        const auto detail = element<dtPolyDetail>(data, details, p);
        if (static_cast<int64_t>(detail.vertBase) + detail.vertCount > h.detailVertCount ||
            static_cast<int64_t>(detail.triBase) + detail.triCount > h.detailTriCount)
            return at("a detail mesh outside the detail arrays for polygon", p);
        // Detour's closest point on a polygon takes the nearest of its detail triangles' boundary edges for
        // granted: a polygon whose triangles mark no edge as boundary leaves it none (a null pointer).
        bool boundary = false;
        for (int64_t t = 0; t < detail.triCount; ++t) {
            // A detail triangle is four bytes: three vertex numbers and a flag byte. Numbers below
            // poly.vertCount mean the polygon's own corners and the rest its extra detail
            // vertices, so 4 corners and 2 extras allow 0 to 5.
            for (int64_t k = 0; k < 3; ++k)
                if (element<uint8_t>(data, detail_tris, (detail.triBase + t) * 4 + k) >=
                    poly.vertCount + detail.vertCount)
                    return at("a detail triangle with a vertex outside its mesh in polygon", p);
            const uint8_t flags = element<uint8_t>(data, detail_tris, (detail.triBase + t) * 4 + 3);
            for (int edge = 0; edge < 3; ++edge)
                boundary = boundary || (dtGetDetailTriEdgeFlags(flags, edge) & DT_DETAIL_EDGE_BOUNDARY) != 0;
        }
        if (!boundary)
            return at("no boundary edge in the detail mesh of polygon", p);
    }
    for (int64_t n = 0; n < h.bvNodeCount; ++n) {
        const int i = element<dtBVNode>(data, nodes, n).i;
        // A leaf holds a polygon index; a negative value tells the tree walk how many nodes to
        // skip. At node 3 of 10, -7 lands exactly on the end and passes, while -8 would leave the
        // tree. Widening before negating keeps the smallest int from overflowing.
        if (i >= 0 ? i >= h.polyCount : -static_cast<int64_t>(i) > h.bvNodeCount - n)
            return at("a tree node pointing outside the tree or the polygons: node", n);
    }
    for (int64_t c = 0; c < h.offMeshConCount; ++c) {
        const auto con = element<dtOffMeshConnection>(data, cons, c);
        // The connections follow the order of their polygons, so entry c must name polygon
        // offMeshBase + c. The six floats are the two end points.
        if (con.poly != h.offMeshBase + c || !all_in_range(con.pos, 6) || !in_range(con.rad))
            return at("a broken off-mesh connection", c);
    }
    return std::nullopt;
}

}  // namespace pk
