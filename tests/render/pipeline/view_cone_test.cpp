#include "render/pipeline/view_cone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An object at `distance` feet from an eye at (100, 200, -300), `degrees` off the forward axis
// (north), turned towards east.
Vector3 At(float distance, float degrees) {
    const float a = degrees * 0.01745329f;
    return {100.0f + distance * std::cos(a), 200.0f + distance * std::sin(a), -300.0f};
}

TEST(ViewCone, ASphereIsSeenWithinTheConeAndTheFarLimit) {
    const Vector3 eye{100, 200, -300}, forward{1, 0, 0}, right{0, 1, 0};
    struct Case {
        float radius, distance, degrees;
        int seen;
    } cases[] = {
        {0, 131999, 0, 1},
        {0, 132000, 0, 0},
        {5000, 132000, 0, 0},  // the far limit takes the centre, whatever the radius
        {0, 1000, 35, 1},
        {0, 1000, 40, 0},
        // A radius reaches across the cone's edge: at 40 degrees a sphere of 100 ft is in.
        {100, 1000, 40, 1},
        {10, 1000, 40, 0},
        // The eye inside the sphere sees it even behind itself.
        {50, 40, 180, 1},
        {50, 60, 180, 0},
        // Behind the eye but wide: the backward cone test does not drop it, the cone does.
        {0, 1000, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInViewCone(c.radius, At(c.distance, c.degrees), eye, forward, right), c.seen)
            << c.radius << " ft at " << c.distance << " ft, " << c.degrees << " degrees";
    }
}

}  // namespace
