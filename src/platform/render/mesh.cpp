#include "platform/render/mesh.hpp"

#include <algorithm>
#include <cmath>

namespace pk {

namespace {

// Segments around the Y axis and rings pole to pole on a sphere, by level of detail.
constexpr int k_segments_by_detail[k_detail_levels] = {24, 12, 8};
constexpr int k_rings_by_detail[k_detail_levels] = {12, 6, 4};

struct Builder {
    MeshData& m;
    int segments;
    int rings;

    uint32_t vertex(const Vec3& p, const Vec3& n) {
        m.vertices.push_back({p, n.normalized()});
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    // Adds a triangle wound to face along its vertices' normals; drops degenerate ones (sphere poles).
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& va = m.vertices[a];
        const auto& vb = m.vertices[b];
        const auto& vc = m.vertices[c];
        Vec3 face = cross(vb.pos - va.pos, vc.pos - va.pos);
        if (face.length_sq() < 1e-14f)
            return;
        if (dot(face, va.normal + vb.normal + vc.normal) < 0)
            std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A flat rectangle facing `n`, spanning centre +- u +- v.
    void rect(const Vec3& centre, const Vec3& u, const Vec3& v, const Vec3& n) {
        uint32_t a = vertex(centre - u - v, n), b = vertex(centre + u - v, n);
        uint32_t c = vertex(centre + u + v, n), d = vertex(centre - u + v, n);
        quad(a, b, c, d);
    }
    // A flat disc at height y facing up (+1) or down (-1).
    void disc(float y, float r, float facing) {
        Vec3 n{0, facing, 0};
        uint32_t centre = vertex({0, y, 0}, n);
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * k_pi * static_cast<float>(i) / segments;
            uint32_t v = vertex({r * std::cos(a), y, r * std::sin(a)}, n);
            if (i > 0)
                tri(centre, v - 1, v);
        }
    }
    // Joins two rings of segments + 1 vertices each.
    void band(uint32_t ring0, uint32_t ring1) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
            quad(ring0 + i, ring0 + i + 1, ring1 + i + 1, ring1 + i);
    }
    // A ring of vertices at latitude `lat` (radians) of a sphere of radius r whose centre sits at y.
    uint32_t sphere_ring(float lat, float r, float y) {
        uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * k_pi * static_cast<float>(i) / segments;
            Vec3 n{std::cos(lat) * std::cos(a), std::sin(lat), std::cos(lat) * std::sin(a)};
            vertex(Vec3{0, y, 0} + n * r, n);
        }
        return first;
    }
};

void make_box(Builder& b, Vec3 h) {
    b.rect({h.x, 0, 0}, {0, h.y, 0}, {0, 0, h.z}, {1, 0, 0});
    b.rect({-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {-1, 0, 0});
    b.rect({0, h.y, 0}, {0, 0, h.z}, {h.x, 0, 0}, {0, 1, 0});
    b.rect({0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, -1, 0});
    b.rect({0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    b.rect({0, 0, -h.z}, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, -1});
}

// A sphere (half_gap 0) or a capsule: two hemispheres pulled apart by 2 * half_gap along Y.
void make_rounded(Builder& b, float r, float half_gap) {
    uint32_t prev = 0;
    bool have_prev = false;
    for (int i = 0; i <= b.rings; ++i) {
        float lat = -k_pi / 2 + k_pi * static_cast<float>(i) / b.rings;
        if (i == b.rings / 2 && half_gap > 0) {
            // The equator twice: the bottom hemisphere's top ring and the top hemisphere's bottom ring.
            uint32_t low = b.sphere_ring(0, r, -half_gap);
            b.band(prev, low);
            prev = b.sphere_ring(0, r, half_gap);
            b.band(low, prev);
            continue;
        }
        float y = lat < 0 ? -half_gap : (lat > 0 ? half_gap : 0);
        uint32_t ring = b.sphere_ring(lat, r, y);
        if (have_prev)
            b.band(prev, ring);
        prev = ring;
        have_prev = true;
    }
}

void make_cylinder(Builder& b, float r, float h) {
    uint32_t bottom = static_cast<uint32_t>(b.m.vertices.size());
    for (int ring = 0; ring < 2; ++ring) {
        float y = ring == 0 ? -h / 2 : h / 2;
        for (int i = 0; i <= b.segments; ++i) {
            float a = 2 * k_pi * static_cast<float>(i) / b.segments;
            b.vertex({r * std::cos(a), y, r * std::sin(a)}, {std::cos(a), 0, std::sin(a)});
        }
    }
    b.band(bottom, bottom + static_cast<uint32_t>(b.segments) + 1);
    b.disc(h / 2, r, 1);
    b.disc(-h / 2, r, -1);
}

void make_cone(Builder& b, float r, float h) {
    // Each side triangle has its own apex vertex so the apex normal follows the face it belongs to.
    float len = std::sqrt(r * r + h * h);
    auto slope_normal = [&](float a) { return Vec3{std::cos(a) * h / len, r / len, std::sin(a) * h / len}; };
    for (int i = 0; i < b.segments; ++i) {
        float a0 = 2 * k_pi * static_cast<float>(i) / b.segments;
        float a1 = 2 * k_pi * static_cast<float>(i + 1) / b.segments;
        uint32_t v0 = b.vertex({r * std::cos(a0), -h / 2, r * std::sin(a0)}, slope_normal(a0));
        uint32_t v1 = b.vertex({r * std::cos(a1), -h / 2, r * std::sin(a1)}, slope_normal(a1));
        uint32_t apex = b.vertex({0, h / 2, 0}, slope_normal((a0 + a1) / 2));
        b.tri(v0, v1, apex);
    }
    b.disc(-h / 2, r, -1);
}

}  // namespace

float MeshData::bounding_radius() const {
    float r2 = 0;
    for (auto& v : vertices)
        r2 = std::max(r2, v.pos.length_sq());
    return std::sqrt(r2);
}

ShapeParams shape_of(const MeshRenderer& r) {
    return {r.mesh, r.size, r.radius, r.height};
}

bool is_curved(MeshShape s) {
    return s == MeshShape::sphere || s == MeshShape::cylinder || s == MeshShape::capsule ||
           s == MeshShape::cone;
}

int detail_for_screen_radius(float pixels) {
    // The coarser rings stay within about a pixel of the true outline at these sizes: 12 segments miss it
    // by 3.4% of the radius, 8 by 7.6%.
    if (pixels >= 30)
        return 0;
    return pixels >= 13 ? 1 : 2;
}

float screen_radius(float radius, float distance, float fov_y_deg, int view_height) {
    float t = std::tan(radians(std::clamp(fov_y_deg, 1.0f, 170.0f)) * 0.5f);
    return radius * (0.5f * static_cast<float>(view_height)) / (std::max(distance, 1e-3f) * t);
}

MeshData make_mesh(const ShapeParams& p) {
    MeshData m;
    const int detail = std::clamp(p.detail, 0, k_detail_levels - 1);
    Builder b{m, k_segments_by_detail[detail], k_rings_by_detail[detail]};
    float r = std::abs(p.radius);
    float h = std::abs(p.height);
    Vec3 half = Vec3{std::abs(p.size.x), std::abs(p.size.y), std::abs(p.size.z)} * 0.5f;
    switch (p.shape) {
    case MeshShape::box:
        make_box(b, half);
        break;
    case MeshShape::plane:
        b.rect({0, 0, 0}, {0, 0, half.z}, {half.x, 0, 0}, {0, 1, 0});
        break;
    case MeshShape::sphere:
        make_rounded(b, r, 0);
        break;
    case MeshShape::capsule:
        make_rounded(b, r, std::max(0.0f, h / 2 - r));
        break;
    case MeshShape::cylinder:
        make_cylinder(b, r, h);
        break;
    case MeshShape::cone:
        make_cone(b, r, h);
        break;
    }
    return m;
}

}  // namespace pk
