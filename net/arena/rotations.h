#pragma once

// The remote players' attitude maths, in double precision and the online axes (x, y level,
// z up). An attitude is (roll, pitch, heading) in radians, turned into a matrix as
// Rz(heading) · Rx(pitch) · Ry(roll); the body's y axis points forward. Matrices are
// row-major and act on column vectors: v' = M · v.

struct Vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Matrix3 {
    double m[3][3] = {};
};

inline Vec3d operator+(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3d operator*(const Vec3d& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

// angles = (roll, pitch, heading).
void ComposeRotation(Matrix3& out, const Vec3d& angles);
void TransformVector(const Vec3d& in, Vec3d& out, const Matrix3& m);
// out = a · b; out may be a or b.
void MultiplyMatrix(const Matrix3& a, const Matrix3& b, Matrix3& out);
// The angles whose rotation takes (1000, 0, 0) to `f` and (0, 1000, 0) to `u`.
void MatrixToAngles(const Vec3d& f, const Vec3d& u, Vec3d& out);
// (0, climb angle, heading) of a direction; the heading 0 points along +y.
void VectorToHeadingPitch(Vec3d& out, const Vec3d& v);
