#include "render/pipeline/view_cone.h"

#include <algorithm>

namespace {

constexpr float kFarLimit = 132000.0f;     // feet
constexpr float kTanHalfAngle = 0.7673f;   // tan 37.5 degrees
constexpr float kCosHalfAngle = 0.79335f;  // cos 37.5 degrees
constexpr float kLeastAcross = 0.0001f;    // keeps the ratio below finite on the axis

}  // namespace

int IsInViewCone(float radius, const Vector3& position, const Vector3& eye, const Vector3& forward,
                 const Vector3& /*right*/) {
    Vector3 d;
    VecSub(d, position, eye);
    const float length = VecLength(d);
    if (length < radius) return 1;
    if (length >= kFarLimit) return 0;
    const float along = VecDot(d, forward);
    Vector3 alongAxis, off;
    VecSub(off, d, VecScaleRight(alongAxis, forward, along));
    const float across = std::max(VecLength(off), kLeastAcross);
    // Behind the eye, less than 52.5 degrees off the backward axis.
    if (-along / across > kTanHalfAngle) return 0;
    return across <= radius / kCosHalfAngle + along * kTanHalfAngle ? 1 : 0;
}
