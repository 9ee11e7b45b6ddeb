#pragma once

#include <array>
#include <cmath>

// Small 32-bit float vectors, quaternions and 4×4 matrices for meshes and
// placement. Everything is float on purpose: results must match across
// builds bit for bit, so nothing widens to double.
namespace vimsel {

namespace floats {
// The single-precision value used for π in every mesh and placement rule.
inline constexpr float pi = 3.1415925f;
// Degrees to radians and back, as the nearest floats.
inline constexpr float degree = 0.017453292f;
inline constexpr float toDegrees = 57.295784f;
} // namespace floats

struct Float2 {
    float x = 0;
    float y = 0;

    bool operator==(const Float2&) const = default;
    Float2 operator+(Float2 o) const { return {x + o.x, y + o.y}; }
    Float2 operator-(Float2 o) const { return {x - o.x, y - o.y}; }
    Float2 operator*(float s) const { return {x * s, y * s}; }
    Float2 operator/(float s) const { return {x / s, y / s}; }
    float dot(Float2 o) const { return x * o.x + y * o.y; }
    // The z of the 3-D cross product.
    float cross(Float2 o) const { return x * o.y - y * o.x; }
    float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

struct Float3 {
    float x = 0;
    float y = 0;
    float z = 0;

    bool operator==(const Float3&) const = default;
    float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }
    float& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
    Float3 operator+(Float3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Float3 operator-(Float3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Float3 operator-() const { return {-x, -y, -z}; }
    Float3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Float3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Float3& operator+=(Float3 o) { return *this = *this + o; }
    float dot(Float3 o) const { return x * o.x + y * o.y + z * o.z; }
    Float3 cross(Float3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    // Component-wise; for finite values (a NaN in b is ignored).
    static Float3 min(Float3 a, Float3 b) { return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z}; }
    static Float3 max(Float3 a, Float3 b) { return {b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z}; }
    float largest() const { return std::fmax(x, std::fmax(y, z)); }
};

// A rotation (x, y, z vector part, w scalar); products are Hamilton's.
struct Quat {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    bool operator==(const Quat&) const = default;
    Quat operator*(Quat o) const
    {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    Quat normalized() const
    {
        const float length = std::sqrt(lengthSquared());
        return {x / length, y / length, z / length, w / length};
    }
    static Quat axisAngle(Float3 unitAxis, float radians)
    {
        const float half = radians * 0.5f;
        const float s = std::sin(half);
        return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half)};
    }
};

// Column-major, acting on column vectors: m[column * 4 + row].
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    bool operator==(const Mat4&) const = default;
    float at(int row, int column) const { return m[column * 4 + row]; }
    float& at(int row, int column) { return m[column * 4 + row]; }

    Mat4 operator*(const Mat4& o) const
    {
        Mat4 r;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += at(row, k) * o.at(k, column);
                r.at(row, column) = sum;
            }
        }
        return r;
    }

    // The point (w = 1) mapped and divided by the resulting w.
    Float3 mapPoint(Float3 p) const
    {
        const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        return {x / w, y / w, z / w};
    }

    static Mat4 translation(Float3 v)
    {
        Mat4 r;
        r.at(0, 3) = v.x;
        r.at(1, 3) = v.y;
        r.at(2, 3) = v.z;
        return r;
    }

    static Mat4 scaling(Float3 s)
    {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }

    // The rotation matrix of a unit quaternion.
    static Mat4 rotation(Quat q)
    {
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        Mat4 r;
        r.at(0, 0) = 1 - 2 * (yy + zz);
        r.at(0, 1) = 2 * (xy - wz);
        r.at(0, 2) = 2 * (xz + wy);
        r.at(1, 0) = 2 * (xy + wz);
        r.at(1, 1) = 1 - 2 * (xx + zz);
        r.at(1, 2) = 2 * (yz - wx);
        r.at(2, 0) = 2 * (xz - wy);
        r.at(2, 1) = 2 * (yz + wx);
        r.at(2, 2) = 1 - 2 * (xx + yy);
        return r;
    }

    // The general inverse (cofactors); a singular matrix gives non-finite
    // entries, which callers test for.
    Mat4 inverted() const
    {
        const auto& a = m;
        Mat4 r;
        auto& inv = r.m;
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14]
                 + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14]
                 - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13]
                 + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13]
                  - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14]
                 - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14]
                 + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13]
                 - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13]
                  + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14]
                 + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14]
                 - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13]
                  + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13]
                  - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10]
                 - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10]
                 + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9]
                  - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9]
                  + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        const float determinant = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        for (float& value : inv)
            value /= determinant;
        return r;
    }
};

} // namespace vimsel
