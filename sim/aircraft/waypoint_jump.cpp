// Waypoint progress of the player's aircraft and the waypoint jump of every aircraft.
#include <algorithm>
#include <cmath>

#include "app/kernel/address_book.h"
#include "sim/aircraft/plane_object.h"
#include "sim/control/control.h"

namespace {

constexpr float kKnotsToFeet = 1.6867049f;  // ft/s per knot
constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kPassingReach = 105600.0f;  // ft, 20 miles
constexpr float kGearUpHeight = -500.0f;    // down, ft
constexpr int kNoFuelMessage = 17;
constexpr int kDamageMessage = 18;
constexpr int kGearUpMotion = 2;
constexpr int kFlapsUpMotion = 4;

bool Empty(const CPlaneObject::RouteWaypoint& w) { return std::fabs(w.north) <= 0.1f && std::fabs(w.east) <= 0.1f; }

// North and east seen from the world origin, as a unit vector.
Vector3 Bearing(float north, float east) {
    Vector3 out;
    return VecNormalize(out, Vector3{north, east, 0.0f});
}

Vector3 Between(const Vector3& to, const Vector3& from) {
    Vector3 d, out;
    return VecNormalize(out, VecSub(d, to, from));
}

}  // namespace

void CPlaneObject::UpdateWaypointJump() {
    if (currentWaypoint >= kRouteWaypoints) return;
    if (previousPoint[0] > 28.9f && previousPoint[0] < 29.1f && previousPoint[1] > 36.9f && previousPoint[1] < 37.1f) {
        previousPoint[0] = position.x;
        previousPoint[1] = position.y;
    }
    const int i = std::min(currentWaypoint, kRouteWaypoints - 1);
    const RouteWaypoint& w = routeWaypoints[i];
    Vector3 leg;
    const float d = VecLength(VecSub(leg, Vector3{w.north, w.east, 0.0f}, position));

    // Passed when the waypoint has come to lie behind us as seen along the last leg.
    const Vector3 next = Bearing(w.north, w.east);
    const Vector3 alongLeg = Between(next, Bearing(previousPoint[0], previousPoint[1]));
    const Vector3 ahead = Between(next, Bearing(position.x, position.y));
    if (VecDot(alongLeg, ahead) < 0.0f && d < kPassingReach) {
        previousPoint[0] = w.north;
        previousPoint[1] = w.east;
        ++currentWaypoint;
    }

    if (!jumpRequest) return;
    jumpRequest = 0;
    if (Empty(w)) return;
    // A cruise speed of 0 or below gives no fuel figure for the leg: no jump either.
    if (cruiseSpeed <= 0.0f || externalFuel + internalFuel - d / cruiseSpeed * cruiseFuelFlow < 0.0f) {
        ShowPlaneMessage(overlayMessages[kNoFuelMessage]);
        return;
    }
    if (damage > 0.8f * damageLimit && computerFailures > 1) {
        ShowPlaneMessage(overlayMessages[kDamageMessage]);
        return;
    }
    const MsgWord group = FloatWord(static_cast<float>(flightGroupId));
    SendMessage(kGroupAircraft, kAircraftWaypointJump, static_cast<uint32_t>(i), group, 0);
    SendMessage(kGroupInput, kInputWaypointJump, static_cast<uint32_t>(i), group, 0);
    SendMessage(kGroupMissionDirector, kDirectorWaypointJump, static_cast<uint32_t>(objectId),
                FloatWord(static_cast<float>(objectId)), 0);
}

void CPlaneObject::JumpToWaypoint(int32_t index) {
    // The index comes from a mission message: a negative one names no waypoint.
    if (index < 0) return;
    const RouteWaypoint& w = routeWaypoints[std::min(index, kRouteWaypoints - 1)];
    if (Empty(w)) return;
    // A leg without a fuel figure is refused here too.
    if (cruiseSpeed <= 0.0f) {
        if (human) ShowPlaneMessage(overlayMessages[kNoFuelMessage]);
        return;
    }

    if (w.down < kGearUpHeight) {
        // Command and position follow the started motion, so that the part requests of the
        // step do not lower them again.
        if (gearCommand > 0.0f) {
            gearDown = 0;
            gearMotionRunning = StartPartMotion(kGearUpMotion, 0, 0, 1, 0);
            if (gearMotionRunning) gearCommand = gearPosition = 0.0f;
        }
        if (flapCommand > 0.0f) {
            flapCommand = 0.0f;
            flapMotionRunning = StartPartMotion(kFlapsUpMotion, 0, 0, 1, 0);
            if (flapMotionRunning) flapPosition = 0.0f;
        }
    }
    if (damage >= damageLimit) jumpRequest = 0;

    // The leg's fuel, from the external tanks first.
    const Vector3 leg{w.north - position.x, w.east - position.y, -position.z};
    const float fuel = VecLength(leg) / cruiseSpeed * cruiseFuelFlow;
    if (fuel <= externalFuel) {
        externalFuel -= fuel;
    } else {
        internalFuel -= fuel - externalFuel;
        externalFuel = 0.0f;
    }

    if (damage < damageLimit) {
        roll = pitch = 0.0f;
        heading = w.heading * kDegreesToRadians;
        RotateAxes(forward, right, down, roll, pitch, heading);
        const float cruise = cruiseSpeed * kKnotsToFeet;
        if (!(onGround && w.down >= kGearUpHeight)) {
            Velocity = {cruise * forward.x, cruise * forward.y, cruise * forward.z};
            bodyVelocity = {cruise, 0.0f, 0.0f};
        }
        position = {w.north, w.east, w.down};
        positionDouble[0] = w.north;
        positionDouble[1] = w.east;
        positionDouble[2] = w.down;
        previousPoint[0] = w.north;
        previousPoint[1] = w.east;
        if (control && w.entryIndex >= 0 && w.entryIndex < kWaypointCount) {
            control->WaypointIndex = w.entryIndex;
            control->WaypointAction = control->Waypoints[w.entryIndex].action;
            control->JumpParameter = w.parameter;
            control->LoadActionParams();
        }
    }
    currentWaypoint = currentWaypoint > kRouteWaypoints - 1 ? kRouteWaypoints : currentWaypoint + 1;
    jumpRequest = 0;
}
