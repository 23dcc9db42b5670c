/*
 * Does the vector, body-frame, quaternion and air density arithmetic. The file-local helpers
 * return their results by value, and the public functions assign them to the output last, which is
 * what lets an output also be an input. Frames are turned by mixing pairs of axes with sines and
 * cosines and then normalising them again.
 */
#include "app/math/vector_math.h"

#include <cmath>

namespace {

// Entry i is the density at i * 5000 ft, so the 15 entries run from 0 to 70000 ft.
constexpr float kDensity[15] = {0.0023769f, 0.0020482f, 0.0017556f, 0.0014962f, 0.0012673f,
                                0.0010663f, 0.0008907f, 0.0007382f, 0.0005873f, 0.0004623f,
                                0.0003639f, 0.0002865f, 0.0002256f, 0.0001777f, 0.0000001f};

Vector3 Make(float x, float y, float z) { return Vector3{x, y, z}; }

Vector3 Scaled(const Vector3& v, float s) { return Make(v.x * s, v.y * s, v.z * s); }

Vector3 Sum(const Vector3& a, const Vector3& b) { return Make(a.x + b.x, a.y + b.y, a.z + b.z); }

Vector3 Diff(const Vector3& a, const Vector3& b) { return Make(a.x - b.x, a.y - b.y, a.z - b.z); }

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Make(a.y * b.z - b.y * a.z, b.x * a.z - a.x * b.z, a.x * b.y - b.x * a.y);
}

Vector3 Normalized(const Vector3& v) {
    float length = VecLength(v);
    // Raising the length avoids a division by zero. A vector shorter than the floor does not
    // become a unit vector: a length of 1e-9 comes out as 0.1. A NaN length fails the test and
    // passes through.
    if (length >= 0.0f && length < kNormalizeFloor) length = kNormalizeFloor;
    return Scaled(v, 1.0f / length);
}

}  // namespace

float VecLength(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float VecDot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3& VecCross(Vector3& out, const Vector3& a, const Vector3& b) { return out = Cross(a, b); }

Vector3& VecScaleLeft(Vector3& out, float s, const Vector3& v) { return out = Scaled(v, s); }

Vector3& VecScaleRight(Vector3& out, const Vector3& v, float s) { return out = Scaled(v, s); }

Vector3& VecAdd(Vector3& out, const Vector3& a, const Vector3& b) { return out = Sum(a, b); }

Vector3& VecSub(Vector3& out, const Vector3& a, const Vector3& b) { return out = Diff(a, b); }

Vector3& VecNormalize(Vector3& out, const Vector3& v) { return out = Normalized(v); }

float AirDensityAt(float altitude) {
    float h = altitude;
    // A NaN altitude is taken as sea level rather than indexing the table with it (tested
    // quietly: an ordered comparison with a NaN raises the invalid-operation flag).
    if (std::isnan(h) || h < 0.0f) h = 0.0f;
    if (h > 69000.0f) h = 69000.0f;
    int i = static_cast<int>(h * 0.0002f);
    // Keeps i + 1 inside the table; at the 69000 ft limit the product is 13.8, so entries 13 and
    // 14 are used.
    if (i > 13) i = 13;
    int j = i + 1;
    // At 12000 ft i is 2 and the fraction is 2000 * 0.0002 = 0.4, giving 0.0017556 - 0.4 *
    // 0.0002594, about 0.0016518.
    return kDensity[i] + (kDensity[j] - kDensity[i]) * (h - 5000.0f * static_cast<float>(i)) * 0.0002f;
}

void IntegrateAxes(const Vector3& rates, Vector3& forward, Vector3& right, Vector3& down, float dt) {
    const Vector3 d = down;
    // Yaw comes first and turns forward and right within their own plane. Pitch and roll then each
    // mix in the down axis from before the step, so with both present f2 and r2 are not quite
    // perpendicular.
    float a = rates.z * dt;
    Vector3 f1 = Sum(Scaled(forward, std::cos(a)), Scaled(right, std::sin(a)));
    Vector3 r1 = Diff(Scaled(right, std::cos(a)), Scaled(forward, std::sin(a)));
    float b = rates.y * dt;
    Vector3 f2 = Diff(Scaled(f1, std::cos(b)), Scaled(d, std::sin(b)));
    float c = rates.x * dt;
    Vector3 r2 = Sum(Scaled(r1, std::cos(c)), Scaled(d, std::sin(c)));
    f2 = Normalized(f2);
    r2 = Normalized(r2);
    // The cross products make the frame orthonormal again: forward keeps its direction, down is
    // set perpendicular to f2 and r2, and right is rebuilt from those two.
    down = Normalized(Cross(f2, r2));
    right = Cross(down, f2);
    forward = f2;
}

void AxesToEuler(const Vector3& forward, const Vector3& right, float& roll, float& pitch, float& heading) {
    const float kTwoPi = 6.28318530717958647692f;
    heading = (forward.x == 0.0f && forward.y == 0.0f) ? 0.0f : std::atan2(forward.y, forward.x);
    // atan2 answers between -pi and pi; due west comes as -pi/2 and becomes 3 pi/2.
    if (heading < 0.0f) heading += kTwoPi;
    pitch = std::atan2(-forward.z, std::sqrt(forward.x * forward.x + forward.y * forward.y));
    // This is where the right wing would point with no roll, so its angle to the real right axis
    // is the size of the roll.
    Vector3 level = Normalized(Make(-forward.y, forward.x, 0.0f));
    float d = VecDot(level, right);
    // Rounding can push the product of two unit vectors just past 1, where acos would return NaN.
    if (d > 1.0f) d = 1.0f;
    if (d < -1.0f) d = -1.0f;
    roll = std::acos(d);
    // acos has no sign. Because z points down, a negative right.z means the right wing is above
    // the horizon, which is a negative roll.
    if (right.z < 0.0f) roll = -roll;
}

// Builds the frame from the angles alone, in the order heading, pitch, roll; the incoming axes are
// ignored. With heading 0 and pitch pi/2, forward becomes (0, 0, -1), straight up.
void RotateAxes(Vector3& forward, Vector3& right, Vector3& down, float roll, float pitch, float heading) {
    Vector3 f0 = Normalized(Make(std::cos(heading), std::sin(heading), 0.0f));
    Vector3 r0 = Normalized(Make(-std::sin(heading), std::cos(heading), 0.0f));
    Vector3 d0 = Make(0.0f, 0.0f, 1.0f);
    Vector3 f1 = Diff(Scaled(f0, std::cos(pitch)), Scaled(d0, std::sin(pitch)));
    Vector3 d1 = Sum(Scaled(d0, std::cos(pitch)), Scaled(f0, std::sin(pitch)));
    forward = Normalized(f1);
    right = Normalized(Sum(Scaled(r0, std::cos(roll)), Scaled(d1, std::sin(roll))));
    down = Normalized(Diff(Scaled(d1, std::cos(roll)), Scaled(r0, std::sin(roll))));
}

Quaternion& QuatMultiply(Quaternion& out, const Quaternion& a, const Quaternion& b) {
    // The product is collected in a local because out may be a or b, as in the mode 1 turn below.
    Quaternion r;
    r.x = a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y);
    r.y = a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z);
    r.z = a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x);
    r.w = a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z);
    return out = r;
}

Quaternion& QuatMulVector(Quaternion& out, const Quaternion& q, const Vector3& v) {
    return QuatMultiply(out, q, Quaternion{v.x, v.y, v.z, 0.0f});
}

int RotateFrameByQuaternion(const Vector3 a[3], Vector3 b[3], Quaternion& q, int mode) {
    if (mode == 1) {
        float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        if (norm < kNormalizeFloor) norm = kNormalizeFloor;
        // Dividing the conjugate by the squared length gives the true inverse, so q need not be a
        // unit quaternion for the turn to keep lengths.
        Quaternion inverse{-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
        for (int i = 0; i < 3; ++i) {
            Quaternion t;
            QuatMulVector(t, q, a[i]);
            QuatMultiply(t, t, inverse);
            b[i] = Make(t.x, t.y, t.z);
        }
        return 1;
    }
    if (mode != 0) return -1;
    // Each axis's change is perpendicular to the rotation axis, so the cross product of two
    // changes lies along it. The pair with the longest product fixes the direction best.
    Vector3 d[3] = {Diff(b[0], a[0]), Diff(b[1], a[1]), Diff(b[2], a[2])};
    // Pairs (j, k) in the order of the cross products D0 x D1, D1 x D2, D2 x D0.
    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    int best = 0;
    float bestLength = 0.0f;
    for (int p = 0; p < 3; ++p) {
        float length = VecLength(Cross(d[pairs[p][0]], d[pairs[p][1]]));
        if (length > bestLength) {
            bestLength = length;
            best = p;
        }
    }
    // No usable product means that the frames agree, and the answer is the identity.
    if (bestLength == 0.0f) {
        q = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
        return 1;
    }
    int j = pairs[best][0];
    int k = pairs[best][1];
    Vector3 n = Normalized(Cross(d[j], d[k]));
    int i = VecLength(d[j]) >= VecLength(d[k]) ? j : k;
    // The cross product gives the axis only up to its sign; this picks the one about which a[i]
    // turns towards b[i].
    if (VecDot(Cross(a[i], d[i]), n) < 0.0f) n = Scaled(n, -1.0f);
    Vector3 p = Diff(a[i], Scaled(n, VecDot(a[i], n)));
    // p is the part of a[i] that turns and h the midpoint between p and its turned copy, so the
    // lengths give the half angle directly. For a quarter turn p = (1, 0, 0) and h = (0.5, 0.5,
    // 0), so s and c are both about 0.707.
    Vector3 h = Sum(p, Scaled(d[i], 0.5f));
    float pLength = VecLength(p);
    if (pLength < kNormalizeFloor) pLength = kNormalizeFloor;
    float s = VecLength(Diff(p, h)) / pLength;
    float c = VecLength(h) / pLength;
    q = Quaternion{n.x * s, n.y * s, n.z * s, c};
    return 1;
}
