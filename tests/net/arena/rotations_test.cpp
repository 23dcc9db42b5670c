#include <gtest/gtest.h>

#include <cmath>

#include "net/arena/rotations.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double AngleGap(double a, double b) { return std::fabs(std::remainder(a - b, 2 * kPi)); }

Vec3d Image(const Vec3d& angles, const Vec3d& v) {
    Matrix3 m;
    ComposeRotation(m, angles);
    Vec3d out;
    TransformVector(v, out, m);
    return out;
}

TEST(Rotations, ComposedInRollPitchHeadingOrder) {
    // Heading turns the forward axis (+y) towards -x; pitch lifts it; roll turns +x down.
    const Vec3d heading = Image({0, 0, kPi / 2}, {0, 1, 0});
    EXPECT_NEAR(heading.x, -1, 1e-12);
    EXPECT_NEAR(heading.y, 0, 1e-12);
    const Vec3d pitch = Image({0, kPi / 2, 0}, {0, 1, 0});
    EXPECT_NEAR(pitch.z, 1, 1e-12);
    const Vec3d roll = Image({kPi / 2, 0, 0}, {1, 0, 0});
    EXPECT_NEAR(roll.z, 1, 1e-12);
    // Roll first, then pitch, then heading.
    const Vec3d all = Image({kPi / 2, kPi / 2, kPi / 2}, {1, 0, 0});
    EXPECT_NEAR(all.x, 1, 1e-12);
    EXPECT_NEAR(all.y, 0, 1e-12);
    EXPECT_NEAR(all.z, 0, 1e-12);
}

TEST(Rotations, MatrixToAnglesInvertsComposeAwayFromThePoles) {
    for (double r = -3.0; r <= 3.0; r += 0.5)
        for (double p = -1.4; p <= 1.4; p += 0.35)
            for (double h = -3.0; h <= 3.0; h += 0.5) {
                const Vec3d f = Image({r, p, h}, {1000, 0, 0}), u = Image({r, p, h}, {0, 1000, 0});
                Vec3d back;
                MatrixToAngles(f, u, back);
                ASSERT_LT(AngleGap(back.x, r), 1e-4) << r << " " << p << " " << h;
                ASSERT_LT(AngleGap(back.y, p), 1e-4) << r << " " << p << " " << h;
                ASSERT_LT(AngleGap(back.z, h), 1e-4) << r << " " << p << " " << h;
            }
}

TEST(Rotations, TheRoundedConstantsShowInTheResult) {
    Vec3d back;
    MatrixToAngles({1000, 0, 0}, {0, 1000, 0}, back);
    // atan2(1000, 0) - 1.570795 is not quite 0.
    EXPECT_DOUBLE_EQ(back.z, kPi / 2 - 1.570795);
    EXPECT_NE(back.z, 0.0);
}

TEST(Rotations, HeadingAndPitchOfADirection) {
    Vec3d a;
    VectorToHeadingPitch(a, {-100, 0, 100});
    EXPECT_DOUBLE_EQ(a.x, 0.0);
    EXPECT_NEAR(a.y, kPi / 4, 1e-12);
    EXPECT_NEAR(a.z, kPi / 2, 1e-5);
    // The level length is truncated: 0.9 ft counts as 0, so the direction is straight up.
    VectorToHeadingPitch(a, {0.6, 0.6, 5});
    EXPECT_NEAR(a.y, kPi / 2, 1e-12);
    // A level length past the integer range is held at its end instead of overflowing.
    VectorToHeadingPitch(a, {3e9, 3e9, 1e9});
    EXPECT_NEAR(a.y, std::atan2(1e9, 2147483647.0), 1e-12);
}

}  // namespace
