#pragma once
// The one set of screen geometry types: rectangles, points, sizes and views of pixel memory,
// shared by the display layer, the 3-D device and everything above them.
#include <algorithm>
#include <cstdint>

#include "platform/base/pixel_format.h"

namespace platform {

// A rectangle with exclusive right and bottom edges.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool Empty() const { return left >= right || top >= bottom; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int32_t x = 0, y = 0;
};

struct Size {
    int32_t cx = 0, cy = 0;
};

// The common part of two rectangles; an empty one when they do not meet.
inline Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.Empty() ? Rect{} : r;
}

// The bounds of two rectangles; an empty one adds nothing.
inline Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Whether `inner` is a non-empty rectangle wholly inside `outer`.
inline bool Contains(const Rect& outer, const Rect& inner) {
    return !inner.Empty() && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Locked pixel memory: what the 3-D device draws into and the converters read.
struct PixelView {
    uint8_t* pixels = nullptr;  // first pixel of the locked area
    int32_t pitch = 0;          // bytes from one row to the next
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format = PixelFormat::Rgb565;
};

}  // namespace platform
