// Route following: the mission's route points in turn, back to the first after the last, each
// posting its message on arrival, with the aircraft cleaned up (flaps and gear up) on the way.
#include <cmath>

#include "sim/ai/manoeuvre_math.h"

using namespace manoeuvre;

namespace {

constexpr float kArrivalRange = 2000.0f;  // ft
constexpr float kMaxSlope = 0.5f;         // climb or dive towards a point
constexpr float kMinNoseCosine = 0.75f;
constexpr float kAimLength = 100.0f;  // ft
constexpr float kFlapStep = 0.001f;   // per sub-step: full to up in 1000 sub-steps

// A 32-bit message word as the receivers read it back.
MsgWord Word(int32_t v) { return static_cast<MsgWord>(static_cast<uint32_t>(v)); }

}  // namespace

void CControl::FlyRoute() {
    CPlaneObject& plane = Aircraft(*this);
    const Vector3& P = plane.position;
    if (plane.flapCommand > 0.0f) plane.flapCommand = std::fmax(plane.flapCommand - kFlapStep, 0.0f);
    if (plane.gearCommand > 0.0f) {
        plane.gearDown = 0;
        plane.gearCommand = 0.0f;
    }

    // The mission gives at most the route's capacity; a count beyond it flies what there is.
    const int32_t count = RouteCount < kRouteCapacity ? RouteCount : kRouteCapacity;
    if (RouteIndex < 0 || RouteIndex >= count) RouteIndex = 0;
    auto point = [this](int32_t i) { return Vector3{RoutePos[i][0], RoutePos[i][1], RoutePos[i][2]}; };
    // Without a route there are no points to reach and no messages: the first point is flown.
    if (count > 0 && Distance(point(RouteIndex), P) < kArrivalRange) {
        const int32_t i = RouteIndex;
        if (RouteMsgGroup[i] >= 0)
            plane.SendMessage(static_cast<uint32_t>(RouteMsgGroup[i]), static_cast<uint32_t>(RouteMsgId[i]),
                              Word(RouteMsgP1[i]), Word(RouteMsgP2[i]), 0);
        if (++RouteIndex >= count) RouteIndex = 0;
    }

    Vector3 u = Unit(point(RouteIndex) - P);
    if (std::fabs(u.z) > kMaxSlope) {
        // A point (nearly) straight above or below is climbed to along the present heading.
        Vector3 across = Unit(Horizontal(u));
        if (Length(across) < 0.5f) across = Unit(Horizontal(plane.forward));
        u = Unit(Vector3{across.x, across.y, u.z > 0.0f ? kMaxSlope : -kMaxSlope});
    }
    RouteDir = u;

    const Vector3& s = plane.right;
    const float c = std::fmax(Dot(plane.forward, u), kMinNoseCosine);
    const float side = Dot(s, u) > 0.0f ? 1.0f : -1.0f;
    SteerDir = Unit(plane.Velocity);
    const Vector3 aimAcross = SteerDir + side * (1.0f - c) * s;
    SteerAux = Vector3{kAimLength * aimAcross.x, kAimLength * aimAcross.y, kAimLength * u.z};
    const Vector3 forward = Unit(SteerAux);
    const Vector3 r0 = Unit(Cross(forward, WorldUp));
    SteerTarget = P + SteerAux;
    SteerFwd = forward;
    SteerVel = (RouteSpeed[RouteIndex] * kMphToFps) * forward;
    // The wing on the side of the turn goes down the more, the farther the point is off the nose.
    SteerRight = Unit(r0 + (1.0f - c) * side * Cross(forward, r0));

    SteerToTarget(SteerOut, SteerTarget, SteerVel, SteerFwd, SteerRight);
    plane.aileronInput = SteerOut.x - plane.roll - 3.0f * plane.bodyRates.x;
    plane.elevatorInput = SteerOut.y - 2.0f * plane.bodyRates.y;
    plane.throttle = SteerOut.z;
}
