/*
 * Converts between attitude angles, rotation matrices and direction vectors for the dead reckoning
 * of remote aircraft. Matrices are built from three single-axis turns, and the way back peels
 * those turns off in the opposite order. Outputs are written after their inputs have been read,
 * which lets callers reuse one object for both.
 */
#include "net/arena/rotations.h"

#include <cmath>

#include "net/arena/wire_int.h"

namespace {

// The protocol's own roundings of 2 pi and pi / 2: peers compute with these, so we do too.
constexpr double kFullTurn = 6.28318;
constexpr double kQuarterTurn = 1.570795;

// A positive angle turns +y towards +z, so positive pitch raises the nose. AboutY turns +x towards
// +z and AboutZ turns +y towards -x.
Matrix3 AboutX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
Matrix3 AboutY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}
Matrix3 AboutZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

Vec3d Turned(const Vec3d& v, const Matrix3& m) {
    Vec3d out;
    TransformVector(v, out, m);
    return out;
}

}  // namespace

void ComposeRotation(Matrix3& out, const Vec3d& angles) {
    Matrix3 m = AboutY(angles.x);
    MultiplyMatrix(AboutX(angles.y), m, m);
    MultiplyMatrix(AboutZ(angles.z), m, m);
    out = m;
}

void TransformVector(const Vec3d& in, Vec3d& out, const Matrix3& m) {
    const Vec3d v = in;
    out.x = m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z;
    out.y = m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z;
    out.z = m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z;
}

void MultiplyMatrix(const Matrix3& a, const Matrix3& b, Matrix3& out) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    // ComposeRotation passes one matrix as both b and out, so the result must not be written
    // before all nine sums are done.
    out = r;
}

void MatrixToAngles(const Vec3d& f, const Vec3d& u, Vec3d& out) {
    double heading = 0.0;
    Vec3d forward = f, up = u;
    // With the body's y axis straight up or down there is no level part to give a heading; it
    // stays 0 and the whole turn shows up as roll.
    if (u.x != 0.0 || u.y != 0.0) {
        heading = std::atan2(u.y, u.x) - kQuarterTurn;
        const Matrix3 back = AboutZ(kFullTurn - heading);
        forward = Turned(forward, back);
        up = Turned(up, back);
    }
    // With the heading undone, y holds the level length and is not negative, apart from rounding,
    // so the pitch lies within a quarter turn of level.
    const double pitch = std::atan2(up.z, up.y);
    forward = Turned(forward, AboutX(kFullTurn - pitch));
    out = {std::atan2(forward.z, forward.x), pitch, heading};
}

void VectorToHeadingPitch(Vec3d& out, const Vec3d& v) {
    // The level part is cut to a whole number, so less than 1 counts as vertical. For (300, 400,
    // 500) it is 500, which gives a climb of 45 degrees.
    const double level = WireInt(std::sqrt(v.x * v.x + v.y * v.y));
    out = {0.0, std::atan2(v.z, level), std::atan2(v.y, v.x) - kQuarterTurn};
}
