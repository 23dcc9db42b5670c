/*
 * Draws a fixed-point arrow as a two-triangle screen polygon. The first update builds shape and
 * material once and sets ownFlag; later updates copy the heading into the angle and mark the
 * polygon dirty only when it changed.
 */
#include "cockpit/devices/tsd_ownship.h"

#include "sim/aircraft/plane_object.h"

namespace {

// The fifth point repeats the first; the two triangles index only points 0 to 3.
constexpr int32_t kPoints[5][2] = {{0, 3}, {-4, 6}, {0, -5}, {4, 6}, {0, 3}};

}  // namespace

void CTSDOwnship::SetPlacement(const platform::Rect& rect, platform::Point point) {
    placement = rect;
    at_ = point;
}

bool CTSDOwnship::UpdateDevice(platform::Surface*) {
    if (!ownFlag) {
        shape_.SetVertexCount(5);
        for (int32_t i = 0; i < 5; ++i) shape_.SetVertex(i, kPoints[i][0], kPoints[i][1]);
        shape_.SetTriangleCount(2);
        shape_.SetTriangle(0, 0, 1, 2);
        shape_.SetTriangle(1, 2, 3, 0);
        shape_.overlay = 1;
        shape_.aspect = 0.8333f;
        shape_.dirty = 1;
        for (uint8_t& c : material_.diffuseColor) c = 255;
        shape_.batch.material = &material_;
        ownFlag = 1;
    }
    if (errorFlag) return false;
    // Without an aircraft the arrow stands at angle 0.
    const float angle = plane_ ? plane_->heading : 0.0f;
    if (angle != shape_.angle) {
        shape_.angle = angle;
        shape_.dirty = 1;
    }
    shape_.SetPosition(at_.x, at_.y);
    shape_.Draw();
    return true;
}
