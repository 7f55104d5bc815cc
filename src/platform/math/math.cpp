/*
 * Holds the longer rotation and matrix routines. A direction becomes a quaternion in
 * look_rotation(), slerp() blends two of them, and Mat4::trs() bakes one into a column-major
 * matrix that the transform methods apply. The quaternion inputs are expected to have unit length.
 */
#include "platform/math/math.hpp"

#include <algorithm>

namespace pk {

Quat Quat::look_rotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.normalized();
    // A zero direction gives the identity rotation.
    if (f.length_sq() < 1e-12f)
        return {};
    Vec3 r = cross(up, f);
    if (r.length_sq() < 1e-12f)
        r = cross(Vec3{0, 0, 1}, f);  // looking straight up or down
    // Still zero when forward runs along Z and `up` does too, or is zero; X is then at a right
    // angle to it.
    if (r.length_sq() < 1e-12f)
        r = {1, 0, 0};
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Rotation matrix columns: r, u, f. Convert to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // s is four times the component taken from the diagonal, and the other three are divided by
    // it. The branches pick a large component so that s stays well away from zero: the identity
    // has trace 3, so s = 4 and w = 1, while a half turn about Y has trace -1 and takes the m11
    // branch with y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
    }
    return q.normalized();
}

Vec3 Quat::euler_degrees() const {
    // Closed form for the Y * X * Z order used by euler().
    float sp = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    // Rounding can push the sine just past 1, where asin gives NaN, hence the clamp. At a pitch of
    // 90 degrees up or down, yaw and roll turn about the same axis and cannot be told apart.
    float pitch = std::asin(sp);
    float yaw = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float roll = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    return {degrees(pitch), degrees(yaw), degrees(roll)};
}

Quat slerp(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // q and -q are the same rotation; flipping one keeps the blend on the shorter arc.
    if (d < 0) {
        d = -d;
        b = {-b.w, -b.x, -b.y, -b.z};
    }
    // Within about 0.03 radians sin(th) nears zero and the division below loses precision, so a
    // normalised straight blend stands in. This also keeps a dot product rounded above 1 away from
    // acos.
    if (d > 0.9995f) {
        return Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                    a.z + (b.z - a.z) * t}
            .normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}

Mat4 Mat4::trs(const Vec3& t, const Quat& q, const Vec3& s) {
    // Each column is a rotated axis times its scale, so scale acts before rotation.
    Vec3 c0 = q.rotate({1, 0, 0}) * s.x;
    Vec3 c1 = q.rotate({0, 1, 0}) * s.y;
    Vec3 c2 = q.rotate({0, 0, 1}) * s.z;
    Mat4 r;
    r.m[0] = c0.x;
    r.m[1] = c0.y;
    r.m[2] = c0.z;
    r.m[3] = 0;
    r.m[4] = c1.x;
    r.m[5] = c1.y;
    r.m[6] = c1.z;
    r.m[7] = 0;
    r.m[8] = c2.x;
    r.m[9] = c2.y;
    r.m[10] = c2.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

// The product applies `o` first, then this matrix.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k)
                v += at(row, k) * o.at(k, c);
            r.at(row, c) = v;
        }
    return r;
}

Vec3 Mat4::transform_point(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation in m[12] to m[14]. Scale stays in, so a unit axis comes back as long
// as the scale on it.
Vec3 Mat4::transform_dir(const Vec3& d) const {
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

}  // namespace pk
