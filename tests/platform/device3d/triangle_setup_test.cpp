// What a triangle is set up from: its corners snapped to the grid of sixteenths of a pixel, and
// only vertices whose every value is finite.
#include <limits>

#include "platform/device3d/primitive_setup.h"
#include "tests/platform/device3d/device_fixture.h"

namespace vz_test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Corners snap to the nearest sixteenth of a pixel, halves up, on both sides of the origin and
// out to the guard band.
TEST(TriangleCorners, SnapToTheNearestSixteenthOfAPixel) {
    RasterState state;
    RasterJob job;
    job.state = &state;
    job.scissor = Rect{-20000, -20000, 20000, 20000};
    struct Case {
        float x, y;
        int64_t X, Y;
    };
    const Case cases[] = {{-1.3f, 2.47f, -21, 40},
                          {-0.03f, -0.53125f, 0, -8},
                          {-0.5625f, 0.03125f, -9, 1},
                          {-16384, 16384, -262144, 262144},
                          {3.96875f, -7.0f, 64, -112}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const RasterVertex a = ScreenVertex(DeviceRig::TL(c.x, c.y, 0.5f, kWhite), false);
        const RasterVertex b = ScreenVertex(DeviceRig::TL(c.x + 40, c.y + 60, 0.5f, kWhite), false);
        const RasterVertex d = ScreenVertex(DeviceRig::TL(c.x - 40, c.y + 70, 0.5f, kWhite), false);
        raster::TriangleEdges e;
        ASSERT_TRUE(raster::PlaceTriangle(job, a, b, d, &e));
        EXPECT_EQ(e.s[0].X, c.X);  // the topmost, sorted first
        EXPECT_EQ(e.s[0].Y, c.Y);
    }
}

// A vertex with an infinite or undefined value anywhere draws nothing; the largest finite one is
// still drawn.
TEST_F(DeviceTest, ScreenVerticesWithAValueThatIsNotFiniteAreDropped) {
    Make(8, 8);
    ASSERT_EQ(dev_->BeginScene(), Result::Ok);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float largest = std::numeric_limits<float>::max();
    struct Case {
        float TLVertex::*field;
        float value;
        bool drawn;
    };
    const Case cases[] = {{&TLVertex::sz, inf, false}, {&TLVertex::sz, nan, false},    {&TLVertex::tu, -inf, false},
                          {&TLVertex::tv, nan, false}, {&TLVertex::tu, largest, true}, {&TLVertex::tv, -largest, true}};
    for (const Case& c : cases) {
        Fill(0);
        TLVertex v[3] = {TL(0, 0, 0.5f, kWhite), TL(8, 0, 0.5f, kWhite), TL(0, 8, 0.5f, kWhite)};
        for (TLVertex& t : v) t.*c.field = c.value;
        const uint16_t idx[3] = {0, 1, 2};
        ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 3, idx, 3, 0),
                  Result::Ok);
        EXPECT_EQ(At(1, 1), c.drawn ? 0xFFFF : 0) << c.value;
    }
    EXPECT_EQ(dev_->EndScene(), Result::Ok);
}

}  // namespace
}  // namespace vz_test
