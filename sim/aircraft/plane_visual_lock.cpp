// The visual lock: while it is on, the pilot's head follows the selected air target through the
// cockpit views around the seat. The bands beside the diagonal views keep the view shown when
// the view after the last change is a neighbour, so the head does not flick on a band's edge.
#include <algorithm>
#include <cmath>

#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr int32_t kModeAirToAir = 1;
constexpr float kPi = 3.14159265f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kNearestRange = 10.0f;  // ft; nearer targets count as this far
constexpr float kHighAbove = 18.0f;     // degrees of elevation that make a view high
constexpr int32_t kKeep = -1;

// `view`, unless the view after the last change is one of the two neighbours.
int32_t UnlessAfter(int32_t view, int32_t after, int32_t a, int32_t b) {
    return after == a || after == b ? kKeep : view;
}

// The forward bands: up, raised, or level with hysteresis around 14 degrees on their sides.
int32_t ForwardView(float el, int32_t after, bool side, int32_t raisedNeighbour, int32_t levelNeighbour) {
    if (el > 51.0f) return 0x21;
    if (!side) return el > 14.0f ? 0x10 : 0;
    if (el > 14.0f) return UnlessAfter(0x10, after, 0x10, raisedNeighbour);
    if (el < 14.0f) return UnlessAfter(0, after, 0, levelNeighbour);
    return kKeep;
}

// The view for a target at azimuth `az` (degrees, positive right) and elevation `el` (positive
// above the wing plane), or kKeep; `after` is the view after the last change.
int32_t LockView(float az, float el, int32_t after) {
    const bool high = el > kHighAbove;
    const int32_t raised = high ? 0x10 : 0;
    if (az > -20.0f && az <= 20.0f) return ForwardView(el, after, false, 0, 0);
    if (az > 20.0f && az < 29.0f) return ForwardView(el, after, true, 0x11, 1);
    if (az > -29.0f && az < -20.0f) return ForwardView(el, after, true, 0x16, 6);
    if (az > 29.0f && az < 70.0f) return raised + 1;
    if (az > 70.0f && az < 79.0f) return UnlessAfter(raised + 1, after, raised + 1, raised + 2);
    if (az > 79.0f && az < 120.0f) return raised + 2;
    if (az > 120.0f && az < 129.0f) return UnlessAfter(raised + 2, after, raised + 2, raised + 3);
    if (az > 129.0f && az < 180.0f) return raised + 3;
    if (az > -180.0f && az <= -129.0f) return raised + 4;
    if (az > -129.0f && az <= -120.0f) return UnlessAfter(raised + 5, after, raised + 5, raised + 4);
    if (az > -120.0f && az <= -79.0f) return raised + 5;
    if (az > -79.0f && az <= -70.0f) return UnlessAfter(raised + 6, after, raised + 5, raised + 6);
    if (az > -70.0f && az <= -29.0f) return raised + 6;
    return kKeep;
}

}  // namespace

void CPlaneObject::UpdateVisualLock() {
    if (!visualLock && visualLockLastFrame) PostVoice(kVoiceVisualLockOff);
    if (visualLock && !selectedAirTrack) {
        visualLock = 0;
        PostVoice(kVoiceTargetLost);
    }
    if (masterMode == kModeAirToAir && visualLock && selectedAirTrack) {
        const Vector3 d = VecDifference(VecFrom(selectedAirTrack->position), position);
        if (heading > kPi)
            heading -= 2.0f * kPi;
        else if (heading < -kPi)
            heading += 2.0f * kPi;

        const float sr = std::sin(roll), cr = std::cos(roll);
        const float sp = std::sin(pitch), cp = std::cos(pitch);
        const float sh = std::sin(heading), ch = std::cos(heading);
        eulerFrame[0] = {cp * ch, cp * sh, -sp};
        eulerFrame[1] = {sr * sp * ch - cr * sh, cr * ch + sr * sp * sh, sr * cp};
        eulerFrame[2] = {cr * sp * ch + sr * sh, cr * sp * sh - sr * ch, cr * cp};

        const float az = std::atan2(VecDot(d, eulerFrame[1]), VecDot(d, eulerFrame[0])) * kRadiansToDegrees;
        const float range = std::max(VecLength(d), kNearestRange);
        const float s = std::clamp(VecDot(d, eulerFrame[2]) / range, -1.0f, 1.0f);
        const float el = -std::asin(s) * kRadiansToDegrees;
        const int32_t view = LockView(az, el, viewAfterChange);
        if (view != kKeep && view != viewWordC) viewWordB = static_cast<int16_t>(view);
    }
    visualLockLastFrame = visualLock;
}
