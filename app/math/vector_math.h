#pragma once

// Three-component vectors, body frames, quaternions and the air density. World axes:
// x north, y east, z down; a body frame is its forward, right and down unit vectors in
// world coordinates; angles in radians. Every operation returns its output so that calls
// can be nested, and an output may be one of the inputs.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Vector part first.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// Lengths below this are taken as this when normalising, so a zero vector stays zero.
inline constexpr float kNormalizeFloor = 1e-8f;

float VecLength(const Vector3& v);
float VecDot(const Vector3& a, const Vector3& b);
Vector3& VecCross(Vector3& out, const Vector3& a, const Vector3& b);
Vector3& VecScaleLeft(Vector3& out, float s, const Vector3& v);
Vector3& VecScaleRight(Vector3& out, const Vector3& v, float s);
Vector3& VecAdd(Vector3& out, const Vector3& a, const Vector3& b);
Vector3& VecSub(Vector3& out, const Vector3& a, const Vector3& b);
Vector3& VecNormalize(Vector3& out, const Vector3& v);

// The same operations returning their result, for use inside expressions.
inline Vector3 VecSum(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 VecDifference(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 VecScaled(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline Vector3 VecCrossed(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecCross(out, a, b);
}
inline Vector3 VecUnit(const Vector3& v) {
    Vector3 out;
    return VecNormalize(out, v);
}
inline float VecDistance(const Vector3& a, const Vector3& b) { return VecLength(VecDifference(b, a)); }
// A point kept as three floats (north, east, down).
inline Vector3 VecFrom(const float p[3]) { return {p[0], p[1], p[2]}; }

// Density in slugs per cubic foot at an altitude in feet, interpolated in 5000 ft steps
// between 0 and 69000 ft (values outside are held at the ends).
float AirDensityAt(float altitude);

// Turns the frame by the body rates (roll, pitch, yaw rate about forward, right, down)
// over dt seconds; the result is orthonormal.
void IntegrateAxes(const Vector3& rates, Vector3& forward, Vector3& right, Vector3& down, float dt);
// Heading 0 to 2 pi (0 north, pi/2 east), pitch positive nose up, roll positive right wing down.
void AxesToEuler(const Vector3& forward, const Vector3& right, float& roll, float& pitch, float& heading);
void RotateAxes(Vector3& forward, Vector3& right, Vector3& down, float roll, float pitch, float heading);

// out = q * (v, 0).
Quaternion& QuatMulVector(Quaternion& out, const Quaternion& q, const Vector3& v);
// Hamilton product out = a * b.
Quaternion& QuatMultiply(Quaternion& out, const Quaternion& a, const Quaternion& b);

// Mode 0: q becomes the rotation that takes frame a to frame b. Mode 1: b becomes frame a
// turned by q. Returns 1, or -1 for any other mode (nothing changed).
int RotateFrameByQuaternion(const Vector3 a[3], Vector3 b[3], Quaternion& q, int mode);
