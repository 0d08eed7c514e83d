// Small vector, quaternion and matrix types used across the engine and the game.
// Conventions: right-handed, Y up, a rotation of yaw 0 faces +Z (forward), +X is right.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ink {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    // Multiplies component by component, as for applying a scale; Dot and Cross are the vector
    // products.
    constexpr Vec3 operator*(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison without a tolerance: results of different calculations that should agree
    // may still differ in the last bits.
    constexpr bool operator==(const Vec3&) const = default;
    // Index 0 is x, 1 is y and everything else is z, so callers must keep i within 0 to 2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // A vector too short to have a reliable direction gives zero instead of dividing by almost
    // nothing, so the result has length 1 or 0.
    Vec3 Normalized() const {
        float m = Magnitude();
        return m > 1e-6f ? *this / m : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: Cross(Right, Up) is (0, 0, 1), which is Forward, and
// swapping them gives Back.
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
// t is not clamped, so values outside 0 to 1 carry on along the line past either end.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Unsigned angle between two directions, in degrees.
inline float AngleDeg(Vec3 a, Vec3 b) {
    // One square root of the product gives both lengths multiplied together, so the inputs need
    // not be unit length: (1,0,0) and (0,2,0) give d = 2, a dot of 0 and 90 degrees.
    float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (d < 1e-12f) return 0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    return std::acos(std::clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}
// Steps toward the target without passing it: from x = 0 to x = 10 a maxDelta of 3 gives 3, while
// one of 12 gives exactly 10. The second test below also avoids dividing by a near-zero distance.
inline Vec3 MoveTowards(Vec3 cur, Vec3 target, float maxDelta) {
    Vec3 d = target - cur;
    float m = d.Magnitude();
    if (m <= maxDelta || m < 1e-9f) return target;
    return cur + d / m * maxDelta;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Alpha is scaled along with the colour channels.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
inline Color Lerp(Color a, Color b, float t) { return a + (b + a * -1.0f) * t; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares the components, not the rotations: q and -q turn a vector identically but are
    // unequal here. Use Angle or a tolerance on the result where that matters.
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    // The quaternion holds the sine and cosine of half the angle, because rotating a vector
    // applies it twice. The axis may have any usable length, since it is normalised first.
    static Quat AngleAxis(float deg, Vec3 axis) {
        Vec3 n = axis.Normalized();
        float h = deg * kDeg2Rad * 0.5f, s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Euler angles in degrees, applied Z, then X, then Y (yaw last), like most
    // authoring tools with Y up.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // Products apply from right to left, so the Z factor stands last to act first. Reordering
        // the factors changes the rotation as soon as two angles are non-zero.
        return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    Vec3 EulerAngles() const;  // degrees, each in [0, 360)
    // Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Slerp(Quat a, Quat b, float t);
    // Normalised linear interpolation the short way round; t clamped to [0, 1].
    static Quat Lerp(Quat a, Quat b, float t);
    static Quat RotateTowards(Quat from, Quat to, float maxDeg);
    static float Angle(Quat a, Quat b);

    // Combines two rotations: (a * b) * v equals a * (b * v), so q acts first and this one second.
    Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates v with two cross products instead of building a matrix, which holds only for a unit
    // quaternion. For yaw 90, u is (0, 0.707, 0) and w is 0.707; Forward gives t = (1.414, 0, 0),
    // and the sum (0,0,1) + (1,0,0) + (0,0,-1) is Right.
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    // Divides the conjugate by the squared length, so it also inverts a quaternion that is not
    // unit length. One of almost zero length gives the identity.
    Quat Inverse() const {
        float n = x * x + y * y + z * z + w * w;
        if (n < 1e-12f) return {};
        return {-x / n, -y / n, -z / n, w / n};
    }
    // Removes the drift in length that repeated products build up; a near-zero quaternion becomes
    // the identity.
    Quat Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (n < 1e-12f) return {};
        return {x / n, y / n, z / n, w / n};
    }
};

// Column-major 4x4 matrix (m[col*4+row]), as OpenGL expects.
struct Mat4 {
    // A default matrix is the identity, not zero.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 Ortho(float l, float r, float b, float t, float n, float f);
    static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up);
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 MultiplyPoint(Vec3 p) const;   // with perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;  // affine only
    Vec3 MultiplyVector(Vec3 v) const;
    Mat4 Inverse() const;
    Mat4 Transposed() const;
    // Takes the row first although storage runs by column: at(0, 3) is m[12], while m[3] is row 3
    // of column 0.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    // d is a distance only because direction has unit length.
    Vec3 GetPoint(float d) const { return origin + direction * d; }
};

// Axis-aligned box given by centre and half extents.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    // Expects lo <= hi on each axis: 2 and 6 give centre 4 and extent 2. Swapped corners would
    // give negative extents, and the tests below would then work on an inverted box.
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    bool Contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Boxes overlap only if their ranges overlap on all three axes. Boxes that merely share a face
    // count as intersecting.
    bool Intersects(const Bounds& o) const {
        Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // Grows the box just enough to hold p. A default Bounds is a point at the origin, not an empty
    // box, so begin with the first point as centre or the origin stays included.
    void Encapsulate(Vec3 p) {
        Vec3 lo = min(), hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
    // A point inside comes back unchanged. The clamps require non-negative extents.
    Vec3 ClosestPoint(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
    }
    // Whether the straight segment from a to b touches the box (ends included).
    bool IntersectsSegment(Vec3 a, Vec3 b) const {
        Vec3 lo = min(), hi = max();
        // t0 to t1 is the part of the segment still inside every slab tested so far, as fractions
        // of the way from a to b.
        double t0 = 0, t1 = 1;
        const float as[3] = {a.x, a.y, a.z}, bs[3] = {b.x, b.y, b.z};
        const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
        for (int i = 0; i < 3; ++i) {
            double d = double(bs[i]) - as[i];
            // No movement on this axis, so dividing is impossible: the segment lies in the slab
            // for its whole length or misses the box. If a equals b, all three axes come here and
            // this becomes a point test.
            if (d == 0) {
                if (as[i] < los[i] || as[i] > his[i]) return false;
                continue;
            }
            // Fractions at which the line crosses the two planes: from -2 to 2 against a box from
            // -1 to 1, d = 4 and they are 0.25 and 0.75. Travelling the negative way reverses
            // them, hence the swap.
            double u = (los[i] - double(as[i])) / d, v = (his[i] - double(as[i])) / d;
            if (u > v) std::swap(u, v);
            t0 = std::max(t0, u);
            t1 = std::min(t1, v);
            // The segment leaves one slab before it enters another. Equality passes, so touching
            // an edge or corner counts.
            if (t0 > t1) return false;
        }
        return true;
    }
};

}  // namespace ink
