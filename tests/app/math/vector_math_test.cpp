/*
 * Checks the vector, Euler angle, axis and quaternion functions and the air density lookup against
 * values worked out by hand. The functions write their result through a reference argument, and
 * many also return it, so calls can be nested or can overwrite an operand. Conversions are checked
 * by going there and back, since small rounding errors are expected on the way.
 */
#include "app/math/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

void ExpectVec(const Vector3& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(VectorMath, BasicOperationsNestAndAlias) {
    Vector3 a{1, 2, 3}, b{4, 5, 6}, out;
    EXPECT_FLOAT_EQ(VecDot(a, b), 32.0f);
    ExpectVec(VecCross(out, a, b), -3, 6, -3);
    // The inner call leaves 2 * b = (8, 10, 12) in out, which is then both operand and destination
    // of the sum. VecAdd must cope with that, as VecSub must below with a.
    ExpectVec(VecAdd(out, a, VecScaleLeft(out, 2.0f, b)), 9, 12, 15);
    ExpectVec(VecSub(a, a, b), -3, -3, -3);
    ExpectVec(VecScaleRight(out, b, 0.5f), 2, 2.5f, 3);
    EXPECT_FLOAT_EQ(VecLength(Vector3{3, 0, 4}), 5.0f);
}

TEST(VectorMath, NormalizeKeepsZeroAtZero) {
    Vector3 out;
    // A zero vector has no direction; dividing by its length would give NaN in all components.
    ExpectVec(VecNormalize(out, Vector3{0, 0, 0}), 0, 0, 0);
    ExpectVec(VecNormalize(out, Vector3{3, 0, 4}), 0.6f, 0, 0.8f);
}

TEST(VectorMath, AirDensityInterpolatesAndHoldsTheEnds) {
    EXPECT_FLOAT_EQ(AirDensityAt(-100.0f), 0.0023769f);
    EXPECT_FLOAT_EQ(AirDensityAt(5000.0f), 0.0020482f);
    // Halfway between two heights the density is the mean of theirs, about 0.0022126, so the
    // lookup is linear between them.
    EXPECT_NEAR(AirDensityAt(2500.0f), (0.0023769f + 0.0020482f) / 2, 1e-9f);
    EXPECT_NEAR(AirDensityAt(100000.0f), 0.0000356f, 1e-7f);
    EXPECT_FLOAT_EQ(AirDensityAt(100000.0f), AirDensityAt(69000.0f));
    // NaN fails every ordered comparison, so it could slip past both range checks; it must give
    // the ground value.
    EXPECT_FLOAT_EQ(AirDensityAt(std::nanf("")), 0.0023769f);
}

TEST(VectorMath, AxesToEulerAndBack) {
    float roll, pitch, heading;
    AxesToEuler(Vector3{0, -1, 0}, Vector3{1, 0, 0}, roll, pitch, heading);
    // Headings are reported from 0 upwards: forward along -y is 3/4 of a turn, not -1/4.
    EXPECT_NEAR(heading, 3 * kPi / 2, 1e-5f);
    AxesToEuler(Vector3{1, 0, 0}, Vector3{0, 0, 1}, roll, pitch, heading);
    EXPECT_NEAR(roll, kPi / 2, 1e-5f);
    EXPECT_NEAR(heading, 0.0f, 1e-6f);

    Vector3 f, r, d;
    RotateAxes(f, r, d, 0, 0, 0);
    ExpectVec(f, 1, 0, 0);
    ExpectVec(r, 0, 1, 0);
    ExpectVec(d, 0, 0, 1);
    // Angles well away from a pitch of 90 degrees, where roll and heading can no longer be told
    // apart.
    RotateAxes(f, r, d, 0.3f, -0.2f, 2.0f);
    AxesToEuler(f, r, roll, pitch, heading);
    EXPECT_NEAR(roll, 0.3f, 1e-5f);
    EXPECT_NEAR(pitch, -0.2f, 1e-5f);
    EXPECT_NEAR(heading, 2.0f, 1e-5f);
}

TEST(VectorMath, IntegrateAxesTurnsAndStaysOrthonormal) {
    Vector3 f{1, 0, 0}, r{0, 1, 0}, d{0, 0, 1};
    // With zero rates there is no axis to turn about, and the frame must come back unchanged
    // rather than as NaN.
    IntegrateAxes(Vector3{0, 0, 0}, f, r, d, 0.1f);
    ExpectVec(f, 1, 0, 0);
    ExpectVec(r, 0, 1, 0);
    ExpectVec(d, 0, 0, 1);
    // A yaw rate of 1 rad/s for 0.5 s turns the nose to the right (east).
    IntegrateAxes(Vector3{0, 0, 1}, f, r, d, 0.5f);
    ExpectVec(f, std::cos(0.5f), std::sin(0.5f), 0);
    // Four seconds in 200 small steps, to let rounding errors build up if the axes were not kept
    // at unit length and right angles.
    for (int i = 0; i < 200; ++i) IntegrateAxes(Vector3{0.7f, -0.3f, 0.2f}, f, r, d, 0.02f);
    EXPECT_NEAR(VecLength(f), 1.0f, 1e-5f);
    EXPECT_NEAR(VecLength(r), 1.0f, 1e-5f);
    EXPECT_NEAR(VecDot(f, r), 0.0f, 1e-5f);
    EXPECT_NEAR(VecDot(f, d), 0.0f, 1e-5f);
}

TEST(VectorMath, QuaternionProducts) {
    Quaternion out;
    // Components are in the order x, y, z, w, so these are the units i and j: i * j = k sets z,
    // and i times the vector (1, 0, 0) is i * i = -1 in w.
    Quaternion i{1, 0, 0, 0}, j{0, 1, 0, 0};
    QuatMultiply(out, i, j);
    EXPECT_FLOAT_EQ(out.z, 1.0f);
    EXPECT_FLOAT_EQ(out.w, 0.0f);
    QuatMulVector(out, i, Vector3{1, 0, 0});
    EXPECT_FLOAT_EQ(out.w, -1.0f);
}

TEST(VectorMath, FrameQuaternionRoundTrip) {
    Vector3 a[3], b[3];
    RotateAxes(a[0], a[1], a[2], 0.1f, 0.2f, 0.3f);
    // Filled with 5 so that the identity result below has to be written by the call.
    Quaternion q{5, 5, 5, 5};
    Vector3 same[3] = {a[0], a[1], a[2]};
    EXPECT_EQ(RotateFrameByQuaternion(a, same, q, 0), 1);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.w, 1.0f);

    // Mode 0 finds the rotation from a to b and mode 1 applies it to a. The frames are compared,
    // not the quaternions, because q and -q mean the same rotation. The tolerance is wider as the
    // errors of both steps add up.
    for (float angle : {0.4f, 1.5f, 2.9f}) {
        RotateAxes(b[0], b[1], b[2], 0.1f + angle, 0.2f - angle / 4, 0.3f + angle / 2);
        ASSERT_EQ(RotateFrameByQuaternion(a, b, q, 0), 1);
        Vector3 back[3];
        ASSERT_EQ(RotateFrameByQuaternion(a, back, q, 1), 1);
        for (int k = 0; k < 3; ++k) ExpectVec(back[k], b[k].x, b[k].y, b[k].z, 2e-4f);
    }
    EXPECT_EQ(RotateFrameByQuaternion(a, b, q, 2), -1);
}

}  // namespace
