#pragma once
// Matrices of the view: the world is left-handed (+X right, +Y up, +Z forward) and so is GL's clip space,
// so a camera's view matrix is a plain inverse of its rigid transform and nothing is mirrored.

#include <array>

#include "platform/math/math.hpp"

namespace pk {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// Column-major 3x3 matrix (GL's mat3).
struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The product m * (x, y, z, w).
Vec4 mul(const Mat4& m, const Vec4& v);
// World to view space of an eye at `pos` turned by `rot` (view +Z is the eye's forward).
Mat4 view_matrix(const Vec3& pos, const Quat& rot);
// Perspective projection: view depth near..far maps to clip z -1..1.
Mat4 perspective(float fov_y_deg, float aspect, float near_clip, float far_clip);
// Orthographic projection of the box [-half_w, half_w] x [-half_h, half_h] x [near, far].
Mat4 orthographic(float half_w, float half_h, float near_clip, float far_clip);
// A translation matrix.
Mat4 translation(const Vec3& t);
// Inverse transpose of the upper 3x3 of `model` (turns normals); identity when it is singular.
Mat3 normal_matrix(const Mat4& model);
// Determinant of the upper 3x3 (negative when the transform mirrors).
float determinant3(const Mat4& m);
// The same normal, turned by a normal matrix and renormalised.
Vec3 transform_normal(const Mat3& n, const Vec3& v);
// Largest factor by which `m` stretches any direction (bounding sphere radii).
float max_scale(const Mat4& m);

// The six planes of a view-projection matrix, for culling bounding spheres.
class Frustum {
public:
    explicit Frustum(const Mat4& view_proj);
    // True unless the sphere lies wholly outside one plane.
    bool sees(const Vec3& centre, float radius) const;
    // True unless the axis-aligned box lo..hi lies wholly outside one plane.
    bool sees_box(const Vec3& lo, const Vec3& hi) const;

private:
    std::array<Vec4, 6> planes_;
};

}  // namespace pk
