#pragma once
// The rows of a placed triangle: its edges walked row by row in exact fixed point, and each
// row's pixel range and attribute values at its first pixel. Inlined into each span loop, so
// the walk and the rows' drawing are compiled together.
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

// One row of a triangle: pixels [x0, x1) at y, with every attribute at pixel x0.
struct RowSpan {
    int y = 0, x0 = 0, x1 = 0;
    double base[A::kCount];
};

// The rows of [rowBegin, rowEnd) a triangle covers inside the scissor, one after another.
class RowWalk {
public:
    [[gnu::always_inline]] RowWalk(const RasterJob& job, const TriangleSetup& t, int32_t rowBegin, int32_t rowEnd)
        : t_(t), s_(t.e->s), scissor_(job.scissor) {
        const TriangleEdges& e = *t.e;
        y_ = std::max(rowBegin, e.yTop);
        yEnd_ = std::min(rowEnd, e.yEnd);
        if (y_ >= yEnd_) return;
        // The planes in double once, so that each row's values are a few vector operations.
        for (int k = 0; k < A::kCount; ++k) {
            a0_[k] = t.a0[k];
            dx_[k] = t.dx[k];
            dy_[k] = t.dy[k];
        }
        longEdge_.Start(s_[0], s_[2], y_ * kSubpixel);
        upper_ = y_ * kSubpixel < s_[1].Y;
        if (upper_) {
            shortEdge_.Start(s_[0], s_[1], y_ * kSubpixel);
        } else {
            shortEdge_.Start(s_[1], s_[2], y_ * kSubpixel);
        }
    }

    // The next row that has pixels; false after the last.
    [[gnu::always_inline]] bool Next(RowSpan& row) {
        for (; y_ < yEnd_; ++y_, longEdge_.Step(), shortEdge_.Step()) {
            const int64_t ys = y_ * kSubpixel;
            if (upper_ && ys >= s_[1].Y) {
                upper_ = false;
                shortEdge_.Start(s_[1], s_[2], ys);
            }
            const int64_t xLong = longEdge_.x, xShort = shortEdge_.x;
            const bool longLeft = t_.e->longLeft;
            const int64_t xl = std::max<int64_t>(longLeft ? xLong : xShort, scissor_.left);
            const int64_t xr = std::min<int64_t>(longLeft ? xShort : xLong, scissor_.right);
            if (xl >= xr) continue;
            const double ox = static_cast<double>(xl) - t_.x0, oy = static_cast<double>(y_) - t_.y0;
            // Every attribute, in vector registers: those without planes have steps of 0 and are
            // not read anyway.
            for (int k = 0; k < A::kCount; ++k) row.base[k] = a0_[k] + dx_[k] * ox + dy_[k] * oy;
            row.y = static_cast<int>(y_);
            row.x0 = static_cast<int>(xl);
            row.x1 = static_cast<int>(xr);
            if (drawnLeft_ > xl) drawnLeft_ = xl;
            if (drawnRight_ < xr) drawnRight_ = xr;
            if (drawnTop_ > y_) drawnTop_ = y_;
            drawnBottom_ = y_ + 1;
            ++y_;
            longEdge_.Step();
            shortEdge_.Step();
            return true;
        }
        return false;
    }

    // The bounds of the rows walked into job.drawn.
    void AddDrawn(RasterJob& job) const {
        if (drawnTop_ >= drawnBottom_) return;
        job.drawn = Union(job.drawn, Rect{static_cast<int32_t>(drawnLeft_), static_cast<int32_t>(drawnTop_),
                                          static_cast<int32_t>(drawnRight_), static_cast<int32_t>(drawnBottom_)});
    }

private:
    const TriangleSetup& t_;
    const SnappedPoint* s_;
    const Rect& scissor_;
    int64_t y_ = 0, yEnd_ = 0;
    double a0_[A::kCount], dx_[A::kCount], dy_[A::kCount];
    Edge longEdge_, shortEdge_;
    bool upper_ = false;
    int64_t drawnLeft_ = INT64_MAX, drawnRight_ = INT64_MIN, drawnTop_ = INT64_MAX, drawnBottom_ = INT64_MIN;
};

}  // namespace platform::device3d::raster
