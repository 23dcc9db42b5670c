#pragma once
// A triangle or line set up for drawing, and drawn row range by row range: all of it at once on
// the calling thread, or band by band on the workers. The set-up depends only on the primitive,
// and a row is drawn the same however the rows are split, so every pixel sees the same writes.
#include <cstdint>

#include "platform/device3d/span.h"

namespace platform::device3d::raster {

// Vertices are snapped to this fraction of a pixel.
constexpr int kSubpixel = 16;

struct SnappedPoint {
    int64_t X = 0, Y = 0;  // 1/16 pixel
};

// A triangle placed on the screen: what is needed to know which rows it covers. The workers get
// this and work the rest out for their rows, so the calling thread does little per triangle.
struct TriangleEdges {
    SnappedPoint s[3];  // sorted by Y
    A v[3];             // the vertices in the same order
    bool longLeft = false;
    int32_t yTop = 0, yEnd = 0;  // the rows it covers, cut to the scissor
};

// What the triangles of one draw share: its pixel state and texture sampling, worked out once
// for the draw, and the run and row code of each feature set its triangles come to (a triangle
// without specular light or fog leaves those features out), found at the first triangle that
// needs it. Each thread that draws keeps its own.
class DrawSetup {
public:
    DrawSetup() = default;
    explicit DrawSetup(const RasterJob& job);
    const Pixel& PixelState() const { return pixel_; }
    // The span set-up of every triangle before its own colours are set.
    const SpanSetup& Sampling() const { return sampling_; }
    struct Code {
        RunFn run = nullptr;  // null when the sampling is chosen run by run
        RowsFn rows = nullptr;
    };
    // The code of a triangle drawn with `p`, the draw's pixel with fewer features or none less.
    const Code& CodeOf(const RasterJob& job, const Pixel& p);

private:
    static constexpr uint32_t kDroppable = kRunFog | kRunSpecular;
    static_assert(kDroppable == 3, "the code is kept by the droppable features as an index");

    Pixel pixel_{};
    SpanSetup sampling_;
    Code code_[kDroppable + 1];
};

struct TriangleSetup {
    const TriangleEdges* e = nullptr;
    double x0 = 0, y0 = 0;  // the first vertex, where a0 holds
    double a0[A::kCount];
    float dx[A::kCount], dy[A::kCount];
    Pixel p;
    SpanSetup setup;
    RowsFn rows = nullptr;
};

struct LineSetup {
    RasterVertex a, b;
    double ax = 0, ay = 0, bx = 0, by = 0;
    int steps = 0;
    int32_t yTop = 0, yEnd = 0;
    float zero[A::kCount] = {};
    Pixel p;
    SpanSetup setup;
    SpanFn span = nullptr;
};

// False when the triangle covers no row of the scissor (or no area).
bool PlaceTriangle(const RasterJob& job, const A& a, const A& b, const A& c, TriangleEdges* e);
// The attribute planes and span code of a placed triangle of the draw `shared` is of; `e` must
// outlive `t`.
void SetUpTriangle(const RasterJob& job, DrawSetup& shared, const TriangleEdges& e, TriangleSetup* t);
inline void DrawTriangleRows(RasterJob& job, const TriangleSetup& t, int32_t rowBegin, int32_t rowEnd) {
    t.rows(job, t, rowBegin, rowEnd);
}
// The parts of a span set-up: the texture sampling, the same over a draw, and the colour
// steps, lists and start values of one primitive's planes (a0 null: worked out at each pixel).
SpanSetup SpanSampling(const RasterJob& job);
void SetSpanColors(const Pixel& p, const double* a0, const float* dx, const float* dy, SpanSetup* t);

// False when the line draws no pixel.
bool SetUpLine(const RasterJob& job, const A& a, const A& b, LineSetup* l);
void DrawLineRows(RasterJob& job, const LineSetup& l, int32_t rowBegin, int32_t rowEnd);

}  // namespace platform::device3d::raster
