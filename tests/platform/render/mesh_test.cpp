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

}  // namespace
}  // namespace pk
