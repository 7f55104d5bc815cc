#pragma once
// Small vector and rotation types shared by the engine and the game. The world is left-handed:
// +X right, +Y up, +Z forward; a positive yaw turns forward towards +X.

#include <cmath>

namespace pk {

constexpr float k_pi = 3.14159265358979323846f;

// Degrees to radians.
constexpr float radians(float deg) {
    return deg * (k_pi / 180.0f);
}
// Radians to degrees.
constexpr float degrees(float rad) {
    return rad * (180.0f / k_pi);
}

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x, float y, float z) : x(x), y(y), z(z) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }

    // Component-wise product.
    constexpr Vec3 scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    // Length of the vector.
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Squared length, no square root.
    constexpr float length_sq() const { return x * x + y * y + z * z; }
    // Unit vector in the same direction, or zero for a zero vector.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
};

// Dot product.
constexpr float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Cross product.
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Distance between two points.
inline float distance(const Vec3& a, const Vec3& b) {
    return (a - b).length();
}
// Linear interpolation from a to b.
constexpr Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    constexpr Quat() = default;
    constexpr Quat(float w, float x, float y, float z) : w(w), x(x), y(y), z(z) {}

    // Rotation of `deg` degrees about `axis`.
    static Quat axis_angle(const Vec3& axis, float deg) {
        Vec3 a = axis.normalized();
        float h = radians(deg) * 0.5f;
        float s = std::sin(h);
        return {std::cos(h), a.x * s, a.y * s, a.z * s};
    }
    // Rotation from Euler angles in degrees, applied about Z, then X, then Y.
    static Quat euler(const Vec3& deg) {
        return axis_angle({0, 1, 0}, deg.y) * axis_angle({1, 0, 0}, deg.x) * axis_angle({0, 0, 1}, deg.z);
    }
    // Rotation that turns +Z to `forward` keeping +Y as close to `up` as possible.
    static Quat look_rotation(const Vec3& forward, const Vec3& up = {0, 1, 0});

    constexpr Quat operator*(const Quat& o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    // The vector rotated by this quaternion.
    constexpr Vec3 rotate(const Vec3& v) const {
        Vec3 q{x, y, z};
        Vec3 t = cross(q, v) * 2.0f;
        return v + t * w + cross(q, t);
    }
    // Inverse of a unit quaternion.
    constexpr Quat inverse() const { return {w, -x, -y, -z}; }
    // Unit quaternion in the same direction.
    Quat normalized() const {
        float l = std::sqrt(w * w + x * x + y * y + z * z);
        return l > 1e-12f ? Quat{w / l, x / l, y / l, z / l} : Quat{};
    }
    // Euler angles in degrees (the inverse of euler()), each in (-180, 180].
    Vec3 euler_degrees() const;
};

// Spherical interpolation between unit quaternions.
Quat slerp(const Quat& a, const Quat& b, float t);

// Column-major 4x4 matrix, as OpenGL expects.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Translation, rotation and scale composed as T * R * S.
    static Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s);
    Mat4 operator*(const Mat4& o) const;
    // The point transformed by this matrix (w = 1).
    Vec3 transform_point(const Vec3& p) const;
    // The direction transformed by this matrix (w = 0).
    Vec3 transform_dir(const Vec3& d) const;
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

}  // namespace pk
