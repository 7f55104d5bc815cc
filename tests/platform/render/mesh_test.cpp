#include "platform/render/mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

namespace pk {
namespace {

struct ShapeCase {
    const char* name;
    ShapeParams params;
    Vec3 half_extent;  // expected bounds: -half..+half (plane: y is 0)
    bool closed;
};

const ShapeCase k_shapes[] = {
    {"box", {MeshShape::box, {2, 1, 0.5f}, 0.5f, 1}, {1, 0.5f, 0.25f}, true},
    {"plane", {MeshShape::plane, {4, 7, 2}, 0.5f, 1}, {2, 0, 1}, false},
    {"sphere", {MeshShape::sphere, {1, 1, 1}, 0.5f, 1}, {0.5f, 0.5f, 0.5f}, true},
    {"cylinder", {MeshShape::cylinder, {1, 1, 1}, 0.3f, 2}, {0.3f, 1, 0.3f}, true},
    {"capsule", {MeshShape::capsule, {1, 1, 1}, 0.25f, 2}, {0.25f, 1, 0.25f}, true},
    {"short_capsule_is_a_sphere", {MeshShape::capsule, {1, 1, 1}, 0.5f, 0.4f}, {0.5f, 0.5f, 0.5f}, true},
    {"cone", {MeshShape::cone, {1, 1, 1}, 0.5f, 1}, {0.5f, 0.5f, 0.5f}, true},
    {"negative_box_size", {MeshShape::box, {-2, 1, 1}, 0.5f, 1}, {1, 0.5f, 0.5f}, true},
    // The coarsest level of detail of each curved shape keeps its bounds and stays closed.
    {"sphere_coarse", {MeshShape::sphere, {1, 1, 1}, 0.5f, 1, 2}, {0.5f, 0.5f, 0.5f}, true},
    {"cylinder_coarse", {MeshShape::cylinder, {1, 1, 1}, 0.3f, 2, 2}, {0.3f, 1, 0.3f}, true},
    {"capsule_coarse", {MeshShape::capsule, {1, 1, 1}, 0.25f, 2, 2}, {0.25f, 1, 0.25f}, true},
    {"cone_middle", {MeshShape::cone, {1, 1, 1}, 0.5f, 1, 1}, {0.5f, 0.5f, 0.5f}, true},
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, fills_its_bounds_with_outward_faces) {
    const ShapeCase& c = GetParam();
    MeshData m = make_mesh(c.params);
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (auto& v : m.vertices) {
        lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y), std::min(lo.z, v.pos.z)};
        hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y), std::max(hi.z, v.pos.z)};
        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
        // Every shape is convex around its centre: normals point away from it (the plane's lie in it).
        EXPECT_GE(dot(v.normal, v.pos), -1e-5f);
    }
    for (auto [got, want] : {std::pair{hi.x, c.half_extent.x},
                             {hi.y, c.half_extent.y},
                             {hi.z, c.half_extent.z},
                             {-lo.x, c.half_extent.x},
                             {-lo.y, c.half_extent.y},
                             {-lo.z, c.half_extent.z}})
        EXPECT_NEAR(got, want, 1e-4f);
    // The culling sphere holds every vertex and is no larger than the bounding box's corner.
    float radius = m.bounding_radius();
    for (auto& v : m.vertices)
        EXPECT_LE(v.pos.length(), radius + 1e-5f);
    EXPECT_LE(radius, std::max(hi.length(), lo.length()) + 1e-5f);

    // Winding: each triangle faces away from the centre (or up, for the plane), whatever its vertex normals
    // say.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i], m.vertices.size());
        ASSERT_LT(m.indices[i + 1], m.vertices.size());
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        Vec3 a = m.vertices[m.indices[i]].pos, b = m.vertices[m.indices[i + 1]].pos,
             d = m.vertices[m.indices[i + 2]].pos;
        Vec3 face = cross(b - a, d - a);
        Vec3 centroid = (a + b + d) / 3.0f;
        if (c.params.shape == MeshShape::plane)
            EXPECT_GT(face.y, 0) << "triangle " << i / 3;
        else
            EXPECT_GT(dot(face, centroid), 0) << "triangle " << i / 3 << " faces inwards";
    }

    // Closed shapes have no holes: every edge, by position, is shared by exactly two triangles running
    // opposite ways.
    if (c.closed) {
        auto key = [](const Vec3& p) {
            return std::tuple{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
        };
        std::map<std::pair<decltype(key(Vec3{})), decltype(key(Vec3{}))>, int> edges;
        for (size_t i = 0; i < m.indices.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                auto p = key(m.vertices[m.indices[i + k]].pos),
                     q = key(m.vertices[m.indices[i + (k + 1) % 3]].pos);
                ++edges[{p, q}];
            }
        int open = 0;
        for (auto& [e, n] : edges) {
            auto back = edges.find({e.second, e.first});
            if (n != 1 || back == edges.end() || back->second != 1)
                ++open;
        }
        EXPECT_EQ(open, 0) << "edges without exactly one opposite twin";
    }
}

INSTANTIATE_TEST_SUITE_P(MeshBuilder, MeshShapes, ::testing::ValuesIn(k_shapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshDetail, coarser_levels_of_curved_shapes_have_fewer_triangles_and_boxes_have_one_level) {
    for (MeshShape shape : {MeshShape::sphere, MeshShape::cylinder, MeshShape::capsule, MeshShape::cone}) {
        SCOPED_TRACE(std::string(shape_name(shape)));
        EXPECT_TRUE(is_curved(shape));
        size_t last = 0;
        for (int d = k_detail_levels - 1; d >= 0; --d) {
            size_t n = make_mesh({shape, {1, 1, 1}, 0.4f, 1.2f, d}).indices.size();
            EXPECT_GT(n, last) << "level " << d;
            last = n;
        }
        // Levels beyond the last are the last.
        EXPECT_EQ(make_mesh({shape, {1, 1, 1}, 0.4f, 1.2f, k_detail_levels + 3}).indices.size(),
                  make_mesh({shape, {1, 1, 1}, 0.4f, 1.2f, k_detail_levels - 1}).indices.size());
    }
    EXPECT_FALSE(is_curved(MeshShape::box));
    EXPECT_FALSE(is_curved(MeshShape::plane));
    // A full sphere of 24 segments against the coarsest of 8: most of the triangles go.
    EXPECT_GE(make_mesh({MeshShape::sphere, {}, 0.5f, 1, 0}).indices.size(),
              6 * make_mesh({MeshShape::sphere, {}, 0.5f, 1, 2}).indices.size());
}

TEST(MeshDetail, level_follows_the_size_on_screen_so_her_head_is_full_up_close) {
    struct Case {
        const char* what;
        float radius, distance, fov;
        int height;
        int detail;
    };
    const Case cases[] = {
        {"the teacher's head a step away", 0.12f, 1.5f, 55, 720, 0},
        {"her head across a room", 0.12f, 3.0f, 55, 720, 1},
        {"her head at the end of the hall", 0.12f, 9.0f, 55, 720, 2},
        {"her head a step away in a small window", 0.12f, 1.5f, 55, 360, 1},
        {"a door knob up close", 0.05f, 0.6f, 65, 720, 0},
        {"a tree top from the street", 1.4f, 35.0f, 60, 720, 1},
        {"a tree top from the far end of the land", 1.4f, 70.0f, 60, 720, 2},
        {"zoomed in, far away", 0.12f, 9.0f, 10, 720, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail_for_screen_radius(screen_radius(c.radius, c.distance, c.fov, c.height)), c.detail)
            << c.what;
    // Pixels: a radius as tall as half the view at a distance of 1 / tan(fov / 2).
    EXPECT_NEAR(screen_radius(1, 1, 90, 720), 360, 1e-3);
}

}  // namespace
}  // namespace pk
