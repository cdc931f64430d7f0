/*
 * Works out the non-trivial arithmetic behind the math types: stepping and blending values,
 * wrapping angles, composing rotations, building and inverting matrices, and printing them. The
 * functions share no state; operands are copied or read through const references and a new value
 * comes back. Degenerate input such as a zero axis, a zero-length vector or a singular matrix
 * mostly yields a neutral value (zero or identity) rather than a division by zero. Rotations flow
 * from Euler through AngleAxis and the quaternion product into TRS, and eulerAngles reads them
 * back. Several steps on that path assume unit quaternions and do not normalise them.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {

// ---- Mathf ----

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself once it is within reach prevents overshoot and gives an exact end
    // value. A negative maxDelta fails this test and moves current away from target.
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Uses floor rather than a truncating remainder so that negative t wraps upwards: Repeat(-30, 360)
// takes floor(-0.083) = -1 and gives 330. A zero, negative or NaN length gives 0. For a tiny
// negative t, rounding can produce length itself, so callers that need a strict upper bound must
// fold it, as eulerAngles does.
float Mathf::Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// One full bounce takes twice the length. PingPong(5, 3) wraps 5 into 0..6, then returns 3 - |5 -
// 3| = 1.
float Mathf::PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

// Wraps the difference to one turn first, then moves the upper half below zero. From 350 to 10 the
// raw -340 becomes 20; from 10 to 350 it is 340, which becomes -20.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: LerpAngle(350, 10, 1) gives 370, which keeps the motion continuous
// from a.
float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at both ends, so motion starts and stops gently; t = 0.25
    // becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger operand, about 0.001 at 1000. The Epsilon term keeps it
    // above zero, since the comparison is strict and two zeros would otherwise compare unequal.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// ---- Vectors ----

Vector2 Vector2::normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    const Vector2 d = target - current;
    const float dist = d.magnitude();
    // The zero test matters when maxDistance is negative: coinciding points would otherwise reach
    // the division by dist.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN,
    // hence the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Vector3 Vector3::normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const Vector3 d = target - current;
    const float dist = d.magnitude();
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

// ---- Color ----

Color Color::FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::uint32_t Color::ToRGBA32() const {
    // Rounding to nearest, not truncating, lets bytes survive a trip through FromBytes and back;
    // 0.5 gives 127.5 and becomes 128.
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
}

Color Color::Lerp(Color a, Color b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Color Color::LerpUnclamped(Color a, Color b, float t) {
    return a + (b - a) * t;
}

// Compares the distance across all four channels together, with a limit of 1e-5, so alpha counts
// as much as the colours.
bool Color::operator==(Color o) const {
    const Color d = *this - o;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

// ---- Quaternion ----

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion acts on a vector from both sides, so it stores half the angle. 90 degrees about
    // up gives (0, 0.7071, 0, 0.7071).
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // The rightmost factor acts on a vector first, so this order is what applies z, then x, then
    // y; eulerAngles relies on the same order.
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

// Dividing the conjugate by the squared length makes this correct for non-unit quaternions too.
Quaternion Quaternion::Inverse(Quaternion q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < 1e-6f) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

// The dot product of unit quaternions is the cosine of half the angle, hence the doubling; Abs
// makes q and -q count as the same rotation. Near 1 acos magnifies rounding noise, so angles below
// about 0.16 degrees are reported as 0.
float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float d = Mathf::Min(Mathf::Abs(Dot(Normalize(a), Normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // b and -b are the same rotation; flipping the sign picks the one nearer to a. The straight
    // blend then leaves unit length, which the normalisation restores.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {  // take the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sinTheta approaches zero and the weights below would become
    // unstable, while a normalised straight blend is practically the same. Past this line theta is
    // at most 90 degrees, so the divisor stays well above zero.
    if (cosTheta > 0.9995f) return Lerp(a, b, t);
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = Normalize(*this);
    // Rotation matrix entries of R = Ry * Rx * Rz that the angles are read from.
    const float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    // In this rotation order r12 is -sin(x). The clamp keeps rounding from taking asin out of its
    // domain.
    const float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about 0.8 degrees of vertical, r02, r22, r10 and r11 all approach zero and y and z
    // cannot be told apart. The other branch puts the whole turn in y: Euler(90, 50, 20) reads
    // back as roughly (90, 30, 0).
    if (Mathf::Abs(sx) < 0.9999f) {
        y = std::atan2(r02, r22);
        z = std::atan2(r10, r11);
    } else {  // looking straight up or down: z is folded into y
        y = std::atan2(-r20, r00);
        z = 0.0f;
    }
    auto wrap = [](float radians) {
        const float d = Mathf::Repeat(radians * Mathf::Rad2Deg, 360.0f);
        return d >= 360.0f ? 0.0f : d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

// The order of operands matters: a * b applied to a vector rotates by b first, then by a.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * conjugate(q) into two cross products, avoiding two full quaternion products. The
// shortcut holds only for a unit quaternion.
Vector3 Quaternion::operator*(Vector3 v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

// Both sides must be unit length, because the dot product is not normalised here. Rotations less
// than about 0.16 degrees apart compare equal.
bool Quaternion::operator==(Quaternion o) const {
    return Mathf::Abs(Dot(*this, o)) > 1.0f - 1e-6f;
}

// ---- Matrix4x4 ----

Matrix4x4 Matrix4x4::zero() {
    Matrix4x4 r;
    // A default-constructed matrix is the identity, so every cell has to be cleared.
    for (auto& col : r.m)
        for (float& v : col) v = 0.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    return TRS(Vector3::zero(), q, Vector3::one());
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// Writes out Translate(t) * Rotate(q) * Scale(s) directly; q must be a unit quaternion. With a
// quarter turn about up and s.x = 2, the first column becomes (0, 0, -2): the x axis turned to -z,
// then stretched.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Columns are the rotated axes, each scaled by its scale factor.
    r.m[0][0] = (1.0f - 2.0f * (yy + zz)) * s.x;
    r.m[0][1] = 2.0f * (xy + wz) * s.x;
    r.m[0][2] = 2.0f * (xz - wy) * s.x;
    r.m[0][3] = 0.0f;
    r.m[1][0] = 2.0f * (xy - wz) * s.y;
    r.m[1][1] = (1.0f - 2.0f * (xx + zz)) * s.y;
    r.m[1][2] = 2.0f * (yz + wx) * s.y;
    r.m[1][3] = 0.0f;
    r.m[2][0] = 2.0f * (xz + wy) * s.z;
    r.m[2][1] = 2.0f * (yz - wx) * s.z;
    r.m[2][2] = (1.0f - 2.0f * (xx + yy)) * s.z;
    r.m[2][3] = 0.0f;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    r.m[3][3] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    const float w = right - left, h = top - bottom, d = zFar - zNear;
    if (w == 0.0f || h == 0.0f || d == 0.0f) return r;  // degenerate box: identity
    // Each axis is scaled to a span of 2 and then shifted to centre it. For left 0 and right 800,
    // x is multiplied by 0.0025 and shifted by -1, so 0 lands on -1 and 800 on 1. The negative z
    // scale means the view looks along -z: z = -zNear maps to -1 and z = -zFar to 1.
    r.m[0][0] = 2.0f / w;
    r.m[1][1] = 2.0f / h;
    r.m[2][2] = -2.0f / d;
    r.m[3][0] = -(right + left) / w;
    r.m[3][1] = -(top + bottom) / h;
    r.m[3][2] = -(zFar + zNear) / d;
    return r;
}

// Row operations turn the left half into the identity, and the same operations turn the right half
// into the inverse.
Matrix4x4 Matrix4x4::inverse() const {
    // Gauss-Jordan elimination with partial pivoting on [A | I], in double for headroom.
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            a[row][col] = Get(row, col);
            a[row][col + 4] = row == col ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Taking the largest remaining entry as pivot limits rounding error and also handles a
        // zero on the diagonal of an invertible matrix.
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        // The limit applies to each pivot, not to the determinant, so a uniform scale of 1e-5
        // still inverts although its determinant is only 1e-15.
        if (std::fabs(a[pivot][col]) < 1e-12) return zero();
        if (pivot != col)
            for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[col][k]);
        const double inv = 1.0 / a[col][col];
        for (int k = 0; k < 8; ++k) a[col][k] *= inv;
        for (int row = 0; row < 4; ++row) {
            if (row == col || a[row][col] == 0.0) continue;
            // The factor is copied first because the loop below overwrites a[row][col] when k
            // reaches col.
            const double f = a[row][col];
            for (int k = 0; k < 8; ++k) a[row][k] -= f * a[col][k];
        }
    }
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.Set(row, col, static_cast<float>(a[row][col + 4]));
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.Set(row, col, Get(col, row));
    return r;
}

float Matrix4x4::determinant() const {
    // Laplace expansion along the first row, 3x3 minors written out.
    auto minor3 = [this](int skipCol) {
        // Lists the three columns that remain, so g can address the minor as columns 0 to 2 of
        // rows 1 to 3.
        int cols[3];
        for (int c = 0, k = 0; c < 4; ++c)
            if (c != skipCol) cols[k++] = c;
        auto g = [this, &cols](int r, int c) { return Get(r, cols[c]); };
        return g(1, 0) * (g(2, 1) * g(3, 2) - g(2, 2) * g(3, 1)) -
               g(1, 1) * (g(2, 0) * g(3, 2) - g(2, 2) * g(3, 0)) +
               g(1, 2) * (g(2, 0) * g(3, 1) - g(2, 1) * g(3, 0));
    };
    float det = 0.0f;
    for (int c = 0; c < 4; ++c) det += (c % 2 == 0 ? 1.0f : -1.0f) * Get(0, c) * minor3(c);
    return det;
}

bool Matrix4x4::isIdentity() const {
    return *this == identity();
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4(p, 1.0f);
    // A w of zero is a point at infinity; dividing by 1 instead returns its direction with finite
    // coordinates.
    const float w = r.w != 0.0f ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

// Matches MultiplyPoint when the bottom row is 0, 0, 0, 1, as TRS builds it, and saves the
// division.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Scale still applies, so a unit direction may come back with another length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Storage is column first, so m[k][row] walks along a row of this matrix while
            // o.m[col][k] walks down a column of o.
            for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[col][k];
            r.m[col][row] = sum;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

// The 1e-5 limit is absolute and applies to each cell separately, so large translations get no
// extra slack.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            if (Mathf::Abs(m[col][row] - o.m[col][row]) > 1e-5f) return false;
    return true;
}

// ---- Text forms ----

namespace {
std::string Format(const char* fmt, float a, float b, float c = 0, float d = 0) {
    char buf[128];
    // All four values are passed whatever the format uses; printf-style functions ignore surplus
    // arguments. A format may therefore hold at most four floating-point conversions. Text beyond
    // 127 characters, possible with huge values, is cut off rather than overrunning the buffer.
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}
}  // namespace

std::string ToString(Vector2 v) {
    return Format("(%.2f, %.2f)", v.x, v.y);
}
std::string ToString(Vector3 v) {
    return Format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
}
std::string ToString(Vector4 v) {
    return Format("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w);
}
std::string ToString(Color c) {
    return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
}
std::string ToString(Quaternion q) {
    return Format("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
}
std::string ToString(const Rect& r) {
    // Prints the stored fields, so a negative size appears as it is instead of as ordered corners.
    return Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height);
}

}  // namespace engine
