/*
 * Converts rotations between quaternions, Euler angles and directions, and builds, combines and
 * inverts the 4x4 matrices that place and project points. Matrices are column major and act on
 * column vectors, so in A * B the right-hand one applies first and translation sits in m[12] to
 * m[14]. RotateTowards measures with Angle and moves with Slerp, which blends on the shorter arc.
 * Nothing is kept between calls.
 */
#include "engine/core/math.h"

namespace ink {

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    Quat q = Normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // With X at the pole, Y and Z turn about the same line and only their combination is
        // defined, so Y takes it all: (90, 30, 10) comes back as (90, 20, 0), the same rotation.
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    }
    // Brings degrees into 0 up to 360: -90 becomes 270, and a value a hair under 360 becomes 0 so
    // that a tiny negative angle does not read as a full turn.
    auto wrap = [](float r) {
        float d = std::fmod(r * kRad2Deg, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9999f) d = 0;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrMagnitude() < 1e-12f) return {};
    // `up` is only a hint. When it is parallel to `forward` the cross product vanishes and gives
    // no right axis, so Forward is tried in its place, and Right is used when `forward` lies along
    // that too.
    Vec3 r = Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) r = Cross(Vec3::Forward(), f);
    if (r.SqrMagnitude() < 1e-12f) r = Vec3::Right();
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    // Rotation matrix columns: r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The trace is 4w² - 1, so a positive one means w is large enough to divide by. Otherwise the
    // largest diagonal entry picks the largest of x, y and z as divisor. Half a turn about Y has
    // the diagonal (-1, 1, -1): the trace is -1, m11 wins, s is 4 and y comes out as 1.
    float tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Dot(a, b);
    if (d > 0.999999f) return {};
    // For opposite vectors the cross product and 1 + d both vanish, leaving no axis; half a turn
    // about any perpendicular one will do. Up stands in when `a` lies along Right.
    if (d < -0.999999f) {
        Vec3 axis = Cross(Vec3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    // The cross product has length sin θ and w is 1 + cos θ, so normalising yields the half-angle
    // quaternion without trigonometry: for 90 degrees, 1 and 1 become 0.707 each.
    Vec3 c = Cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one takes the shorter arc. `d` must flip too, since
    // the angle below comes from it.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Close together, sin(th) nears 0 and the division loses precision; a normalised straight
    // blend is then nearly the same.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.Normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Cheaper than Slerp, with the same ends and path, but the turning speed varies along the way.
Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.Normalized();
}

// The absolute value makes q and -q count as equal, so the result is 0 to 180 degrees. The dot
// product is the cosine of half the angle: 0.707 gives 45, doubled to 90.
float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

// Turns by at most `maxDeg` without overshooting: 90 degrees apart with a step of 30 gives t =
// 1/3. The early return also avoids dividing by a zero angle.
Quat Quat::RotateTowards(Quat from, Quat to, float maxDeg) {
    float ang = Angle(from, to);
    if (ang < 1e-4f) return to;
    return Slerp(from, to, std::min(1.0f, maxDeg / ang));
}

// Scales first, then rotates, then translates: each rotation column is multiplied by its own axis'
// scale. `q` must be of unit length.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = (2 * (xy + wz)) * s.x;
    r.m[2] = (2 * (xz - wy)) * s.x;
    r.m[3] = 0;
    r.m[4] = (2 * (xy - wz)) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = (2 * (yz + wx)) * s.y;
    r.m[7] = 0;
    r.m[8] = (2 * (xz + wy)) * s.z;
    r.m[9] = (2 * (yz - wx)) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z; r.m[15] = 1;
    return r;
}

// The camera looks down -Z, and w becomes -z for the perspective divide. Depth runs from -1 at `n`
// to 1 at `f`: with n = 1 and f = 3, z = -3 gives 3 / 3 = 1.
Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    for (float& v : r.m) v = 0;
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    return r;
}

// Sets only the scale and offset entries, relying on a fresh Mat4 for m[15] = 1 and zeros
// elsewhere.
Mat4 Mat4::Ortho(float l, float rr, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0] = 2 / (rr - l);
    r.m[5] = 2 / (t - b);
    r.m[10] = -2 / (f - n);
    r.m[12] = -(rr + l) / (rr - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

// World to camera space: the axes go in as rows, which inverts the rotation, and the eye is
// projected onto them for the offset. Forward is negated, so a target 5 units ahead lands at z =
// -5, unlike LookRotation, where forward is +Z.
Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = (target - eye).Normalized();
    Vec3 s = Cross(f, up).Normalized();
    Vec3 u = Cross(s, f);
    Mat4 r;
    r.m[0] = s.x; r.m[4] = s.y; r.m[8] = s.z;
    r.m[1] = u.x; r.m[5] = u.y; r.m[9] = u.z;
    r.m[2] = -f.x; r.m[6] = -f.y; r.m[10] = -f.z;
    r.m[12] = -Dot(s, eye); r.m[13] = -Dot(u, eye); r.m[14] = Dot(f, eye);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
            r.at(rr, c) = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
    return {r.x / w, r.y / w, r.z / w};
}
// Skips the bottom row and the divide, so it suits matrices such as TRS but not Perspective.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}
// Leaves out translation, as for directions; scale still applies, so length may change.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z, m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::Transposed() const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
    return r;
}

// Cofactors, stored already transposed, divided by the determinant. A flattening matrix, such as
// one with a zero scale, has no inverse and yields a default Mat4, so callers get no failure
// signal.
Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    if (std::fabs(det) < 1e-20f) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

}  // namespace ink
