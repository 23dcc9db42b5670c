#pragma once
// A palettised drawing surface for the helmet artworks: pixels hold palette indices, 0 black
// (the transparent colour); drawing outside the surface is dropped.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/geometry.h"
#include "tools/kit/hmd/hmd_font.h"

namespace hmd_art {

using platform::Rect;

class Canvas {
public:
    Canvas(int32_t width, int32_t height) : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}

    void Set(int32_t x, int32_t y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[size_t(y) * width_ + x] = c;
    }
    void Fill(const Rect& r, uint32_t c) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) Set(x, y, c);
    }
    void Outline(const Rect& r, uint32_t c) {
        for (int32_t x = r.left; x < r.right; ++x) Set(x, r.top, c), Set(x, r.bottom - 1, c);
        for (int32_t y = r.top; y < r.bottom; ++y) Set(r.left, y, c), Set(r.right - 1, y, c);
    }
    void Line(double x0, double y0, double x1, double y1, uint32_t c) {
        const int steps = int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            Set(int32_t(std::lround(x0 + (x1 - x0) * t)), int32_t(std::lround(y0 + (y1 - y0) * t)), c);
        }
    }
    // A character of a font `width` bits wide at (x, y).
    template <size_t Rows>
    void Char(const uint8_t (&rows)[Rows], int32_t width, int32_t x, int32_t y, uint32_t c) {
        for (size_t r = 0; r < Rows; ++r)
            for (int32_t b = 0; b < width; ++b)
                if (rows[r] >> (width - 1 - b) & 1) Set(x + b, y + int32_t(r), c);
    }
    void Text(const char* text, int32_t x, int32_t y, uint32_t c) {
        for (; *text; ++text, x += 4)
            if (const int32_t i = hmd_font::IndexOf(*text); i >= 0) Char(hmd_font::kSmall[i], 3, x, y, c);
    }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    // A filled triangle (the pixels whose centres lie inside it or on its edges).
    void Triangle(double x0, double y0, double x1, double y1, double x2, double y2, uint32_t c);

private:
    int32_t width_, height_;
    std::vector<uint32_t> pixels_;
};

}  // namespace hmd_art
