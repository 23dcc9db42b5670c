/*
 * Fills triangles by testing pixel centres against the three edges, leaving the clipping to Set.
 */
#include "tools/kit/hmd/hmd_canvas.h"

namespace hmd_art {

void Canvas::Triangle(double x0, double y0, double x1, double y1, double x2, double y2, uint32_t c) {
    const auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    // Twice the signed area: (0,0), (4,0), (0,4) gives 16, the reverse order -16. Dividing by it
    // below cancels the sign, so either corner order fills; a flat triangle would divide by zero.
    const double area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0.0) return;
    const int32_t left = int32_t(std::floor(std::min({x0, x1, x2}))), right = int32_t(std::ceil(std::max({x0, x1, x2})));
    const int32_t top = int32_t(std::floor(std::min({y0, y1, y2}))), bottom = int32_t(std::ceil(std::max({y0, y1, y2})));
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double a = edge(x1, y1, x2, y2, px, py) / area, b = edge(x2, y2, x0, y0, px, py) / area,
                         g = edge(x0, y0, x1, y1, px, py) / area;
            if (a >= 0 && b >= 0 && g >= 0) Set(x, y, c);
        }
}

}  // namespace hmd_art
