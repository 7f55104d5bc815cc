/*
 * Builds the matrices that take points from world to view to clip space, and the culling tests
 * that read planes back out of a view-projection product. Builders fill in only the entries that
 * differ from the identity a new Mat4 starts as. Matrices are applied to column vectors, so at(r,
 * c) is row r, column c, and translation sits in the last column.
 */
#include "platform/render/render_math.hpp"

#include <algorithm>
#include <cmath>

namespace pk {

Vec4 mul(const Mat4& m, const Vec4& v) {
    return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3) * v.w,
            m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3) * v.w,
            m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3) * v.w,
            m.at(3, 0) * v.x + m.at(3, 1) * v.y + m.at(3, 2) * v.z + m.at(3, 3) * v.w};
}

Mat4 view_matrix(const Vec3& pos, const Quat& rot) {
    Vec3 r = rot.rotate({1, 0, 0}), u = rot.rotate({0, 1, 0}), f = rot.rotate({0, 0, 1});
    Mat4 v;
    const Vec3 axes[3] = {r, u, f};
    // The inverse of a rotation is its transpose, so the eye's axes become the rows, and the
    // offset is the eye's position measured along them. An unturned eye at z = 5 sees a point at z
    // = 8 at depth 8 - 5 = 3.
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = axes[row].x;
        v.at(row, 1) = axes[row].y;
        v.at(row, 2) = axes[row].z;
        v.at(row, 3) = -dot(axes[row], pos);
    }
    return v;
}

Mat4 perspective(float fov_y_deg, float aspect, float n, float f) {
    // Cotangent of half the angle: 90 degrees gives 1, so a point as high as it is deep lands on
    // the top edge.
    float t = 1.0f / std::tan(radians(fov_y_deg) * 0.5f);
    Mat4 p;
    p.m[0] = t / aspect;
    p.m[5] = t;
    // With n = 1 and f = 3 these are 2 and -3: depth 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 -
    // 3) / 3 = 1. n and f must differ.
    p.at(2, 2) = (f + n) / (f - n);
    p.at(2, 3) = -2 * f * n / (f - n);
    // Clip w becomes the view depth, which the later divide needs; the identity's 1 in the corner
    // has to go.
    p.at(3, 2) = 1;
    p.at(3, 3) = 0;
    return p;
}

Mat4 orthographic(float half_w, float half_h, float n, float f) {
    Mat4 p;
    p.m[0] = 1 / half_w;
    p.m[5] = 1 / half_h;
    // Depth is linear here and w stays 1: n = 0 and f = 10 give 0.2 * z - 1.
    p.at(2, 2) = 2 / (f - n);
    p.at(2, 3) = -(f + n) / (f - n);
    return p;
}

Mat4 translation(const Vec3& t) {
    Mat4 m;
    m.at(0, 3) = t.x;
    m.at(1, 3) = t.y;
    m.at(2, 3) = t.z;
    return m;
}

float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

Mat3 normal_matrix(const Mat4& m) {
    float det = determinant3(m);
    Mat3 out;
    // A flattened transform has no inverse, and dividing by its determinant would give infinities.
    if (std::abs(det) < 1e-20f)
        return out;
    auto a = [&](int r, int c) { return m.at(r, c); };
    // The inverse transpose equals the cofactor matrix divided by the determinant.
    float cof[3][3] = {
        {a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), -(a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)),
         a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)},
        {-(a(0, 1) * a(2, 2) - a(0, 2) * a(2, 1)), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
         -(a(0, 0) * a(2, 1) - a(0, 1) * a(2, 0))},
        {a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), -(a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0)),
         a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[c * 3 + r] = cof[r][c] / det;
    return out;
}

Vec3 transform_normal(const Mat3& n, const Vec3& v) {
    return Vec3{n.m[0] * v.x + n.m[3] * v.y + n.m[6] * v.z, n.m[1] * v.x + n.m[4] * v.y + n.m[7] * v.z,
                n.m[2] * v.x + n.m[5] * v.y + n.m[8] * v.z}
        .normalized();
}

float max_scale(const Mat4& m) {
    float s = 0;
    // A column is where a unit axis lands, so scales of 2, 1 and 3 give 3.
    for (int c = 0; c < 3; ++c)
        s = std::max(s, Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.length());
    return s;
}

Frustum::Frustum(const Mat4& vp) {
    auto row = [&](int r) { return Vec4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) {
        return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
    };
    // A clip point is inside when -w <= x <= w, and the same for y and z. Row 3 plus row 0 is
    // therefore the plane x + w >= 0, row 3 minus row 0 is w - x >= 0, with normals pointing
    // inwards.
    planes_ = {add(r3, r0, 1),  add(r3, r0, -1), add(r3, r1, 1),
               add(r3, r1, -1), add(r3, r2, 1),  add(r3, r2, -1)};
    for (auto& p : planes_) {
        // Unit normals turn a plane's value into a distance, which sees() compares with a radius.
        float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (l > 0)
            p = {p.x / l, p.y / l, p.z / l, p.w / l};
    }
}

bool Frustum::sees(const Vec3& c, float radius) const {
    // Errs towards true: a sphere off a corner of the view can pass all six planes without being
    // in it.
    for (auto& p : planes_)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius)
            return false;
    return true;
}

bool Frustum::sees_box(const Vec3& lo, const Vec3& hi) const {
    for (auto& p : planes_) {
        // The corner farthest along the plane's normal: if even it is outside, the whole box is.
        float x = p.x >= 0 ? hi.x : lo.x, y = p.y >= 0 ? hi.y : lo.y, z = p.z >= 0 ? hi.z : lo.z;
        if (p.x * x + p.y * y + p.z * z + p.w < 0)
            return false;
    }
    return true;
}

}  // namespace pk
