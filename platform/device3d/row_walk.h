#pragma once
// The rows of a placed triangle: its edges walked row by row in exact fixed point, and each
// row's pixel range and attribute values at its first pixel handed to the row's drawer. Inlined
// into each span loop, so the walk and the rows' drawing are compiled together.
#include <algorithm>
#include <cstdint>

#include "platform/device3d/primitive_setup.h"

namespace platform::device3d::raster {

inline int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
inline int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// The first pixel centre at or right of an edge, row by row: ceil((X0 * dY + (ys - Y0) * dX) /
// (16 dY)) with the quotient and remainder carried from row to row instead of divided anew.
struct Edge {
    int64_t x = 0, rest = 0;                   // numerator = x * den - rest, 0 <= rest < den
    int64_t den = 1, stepX = 0, stepRest = 0;  // one row adds stepX * den + stepRest
    void Start(const SnappedPoint& e0, const SnappedPoint& e1, int64_t ys) {
        int64_t dY = e1.Y - e0.Y, dX = e1.X - e0.X;
        den = kSubpixel * dY;
        int64_t n = e0.X * dY + (ys - e0.Y) * dX;
        x = CeilDiv(n, den);
        rest = x * den - n;
        int64_t step = kSubpixel * dX;
        stepX = FloorDiv(step, den);
        stepRest = step - stepX * den;
    }
    void Step() {
        x += stepX;
        rest -= stepRest;
        if (rest < 0) {
            rest += den;
            ++x;
        }
    }
};

// Calls row(base, y, x0, x1) for each row of [rowBegin, rowEnd) the triangle covers inside the
// scissor, base holding every attribute at pixel x0; the bounds of the rows go into job.drawn.
template <typename RowFn>
[[gnu::always_inline]] inline void WalkRows(RasterJob& job, const TriangleSetup& t, int32_t rowBegin, int32_t rowEnd,
                                            RowFn&& row) {
    const TriangleEdges& e = *t.e;
    const int64_t yBegin = std::max(rowBegin, e.yTop), yEnd = std::min(rowEnd, e.yEnd);
    if (yBegin >= yEnd) return;
    const SnappedPoint* s = e.s;
    const Rect& sc = job.scissor;
    double base[A::kCount], a0[A::kCount], dx[A::kCount], dy[A::kCount];
    // The planes in double once, so that each row's values are a few vector operations.
    for (int k = 0; k < A::kCount; ++k) {
        a0[k] = t.a0[k];
        dx[k] = t.dx[k];
        dy[k] = t.dy[k];
    }
    int64_t drawnLeft = INT64_MAX, drawnRight = INT64_MIN, drawnTop = INT64_MAX, drawnBottom = INT64_MIN;
    Edge longEdge, shortEdge;
    longEdge.Start(s[0], s[2], yBegin * kSubpixel);
    bool upper = yBegin * kSubpixel < s[1].Y;
    if (upper) {
        shortEdge.Start(s[0], s[1], yBegin * kSubpixel);
    } else {
        shortEdge.Start(s[1], s[2], yBegin * kSubpixel);
    }
    for (int64_t y = yBegin; y < yEnd; ++y, longEdge.Step(), shortEdge.Step()) {
        int64_t ys = y * kSubpixel;
        if (upper && ys >= s[1].Y) {
            upper = false;
            shortEdge.Start(s[1], s[2], ys);
        }
        int64_t xLong = longEdge.x, xShort = shortEdge.x;
        int64_t xl = e.longLeft ? xLong : xShort, xr = e.longLeft ? xShort : xLong;
        xl = std::max<int64_t>(xl, sc.left);
        xr = std::min<int64_t>(xr, sc.right);
        if (xl >= xr) continue;
        double ox = static_cast<double>(xl) - t.x0, oy = static_cast<double>(y) - t.y0;
        // Every attribute, in vector registers: those without planes have steps of 0 and are
        // not read anyway.
        for (int k = 0; k < A::kCount; ++k) base[k] = a0[k] + dx[k] * ox + dy[k] * oy;
        row(static_cast<const double*>(base), static_cast<int>(y), static_cast<int>(xl), static_cast<int>(xr));
        if (drawnLeft > xl) drawnLeft = xl;
        if (drawnRight < xr) drawnRight = xr;
        if (drawnTop > y) drawnTop = y;
        drawnBottom = y + 1;
    }
    if (drawnTop < drawnBottom) {
        job.drawn = Union(job.drawn, Rect{static_cast<int32_t>(drawnLeft), static_cast<int32_t>(drawnTop),
                                          static_cast<int32_t>(drawnRight), static_cast<int32_t>(drawnBottom)});
    }
}

}  // namespace platform::device3d::raster
