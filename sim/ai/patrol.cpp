// The manoeuvres flown without an enemy in view: the racetrack patrol, level flight, the two
// climbs and the formation slot.
#include <cmath>

#include "sim/ai/manoeuvre_math.h"

using namespace manoeuvre;

namespace {

enum PatrolParam { kCentre = 0, kSpeed = 3, kAxisX = 4, kAxisY = 5, kLoadFactor = 6, kCircuitTime = 7 };

constexpr float kDefaultPatrolSpeed = 300.0f;  // mph, the controller's own
constexpr float kMinLoadFactor = 1.05f;
constexpr float kHomeReach = 50000.0f;   // ft
constexpr float kApproachCap = 2000.0f;  // ft: a farther racetrack point is flown at along a line
constexpr float kLegLookAhead = 100.0f;  // ft
constexpr float kClimbOutSlope = 0.15f;

// Stores the steering target, steers to it and gives the aircraft the outputs with the
// aircraft's own roll and pitch rates taken off.
void SteerAndDamp(CControl& pilot, CPlaneObject& plane) {
    pilot.SteerToTarget(pilot.SteerOut, pilot.SteerTarget, pilot.SteerVel, pilot.SteerFwd, pilot.SteerRight);
    plane.aileronInput = pilot.SteerOut.x - plane.bodyRates.x;
    plane.elevatorInput = pilot.SteerOut.y - plane.bodyRates.y;
    plane.throttle = pilot.SteerOut.z;
}

void SetTarget(CControl& pilot, const Vector3& point, const Vector3& velocity, const Vector3& forward,
               const Vector3& right) {
    pilot.SteerTarget = point;
    pilot.SteerVel = velocity;
    pilot.SteerFwd = forward;
    pilot.SteerRight = right;
}

}  // namespace

void CControl::FlyPatrol() {
    CPlaneObject& plane = Aircraft(*this);
    const Vector3& P = plane.position;
    const Vector3 home{HomeParams[0], HomeParams[1], HomeParams[2]};
    if (Distance(P, home) < kHomeReach && FuelReserve < plane.internalFuel) {
        FlyHome();
        return;
    }

    float* pp = PatrolParams;
    if (pp[kSpeed] < 1.0f) {
        ReportDataFaultOnce(*this, kFaultPatrolSpeed, "its patrol speed is below 1 mph; it patrols at 300 mph");
        pp[kSpeed] = kDefaultPatrolSpeed;
    }
    pp[kLoadFactor] = std::fmax(pp[kLoadFactor], kMinLoadFactor);
    const float speed = pp[kSpeed];
    const float v = speed * kMphToFps;
    const float n = pp[kLoadFactor];
    const float fullTurn = 2.0f * kPi * v / (kGravity * std::sqrt(n * n - 1.0f));
    if (pp[kCircuitTime] < fullTurn) pp[kCircuitTime] = fullTurn;
    const float radius = fullTurn * v / (2.0f * kPi);

    const Vector3 centre{pp[kCentre], pp[kCentre + 1], pp[kCentre + 2]};
    const Vector3 a = Unit(Vector3{pp[kAxisX], pp[kAxisY], 0.0f});
    SteerDir = a;
    // A quarter of the straight flying time at v: half of one leg.
    const float halfLeg = (pp[kCircuitTime] - fullTurn) * speed * 0.366675f;
    const Vector3 leftOfAxis{a.y, -a.x, 0.0f};
    const Vector3 offset = P - centre;
    const float along = Dot(offset, a);
    const float side = Dot(offset, -leftOfAxis);

    Vector3 point, forward, right;
    if (-halfLeg < along && along < halfLeg) {
        // Out on the left leg against the axis, back on the right one along it.
        if (side <= 0.0f) {
            point = centre + radius * leftOfAxis + (along - kLegLookAhead) * a;
            forward = -a;
        } else {
            point = centre - radius * leftOfAxis + (along + kLegLookAhead) * a;
            forward = a;
        }
        right = Unit(Cross(WorldDown, forward));
    } else {
        const Vector3 turnCentre = centre + (along > 0.0f ? halfLeg : -halfLeg) * a;
        const Vector3 e = Unit(P - turnCentre);
        point = turnCentre + radius * e;
        forward = Unit(Cross(e, WorldDown));
        // The tangent of the coordinated bank: the right wing comes up into the left turn.
        const float bank = speed * speed * 2.1512f * 0.031085f / radius;
        right = Unit(Unit(Cross(WorldDown, forward)) - bank * WorldDown);
    }
    Vector3 velocity = v * forward;
    if (Distance(point, P) > kApproachCap) {
        forward = Unit(point - P);
        point = P + kApproachCap * forward;
        velocity = v * forward;
        right = Unit(Cross(WorldDown, forward));
    }
    SetTarget(*this, point, velocity, forward, right);
    SteerAndDamp(*this, plane);
}

void CControl::FlyLevel() {
    CPlaneObject& plane = Aircraft(*this);
    plane.aileronInput = 0.0f;
    plane.elevatorInput = Clamp1(-plane.pitch - plane.bodyRates.y);
    plane.throttle = 0.75f;
}

void CControl::ClimbAway() {
    CPlaneObject& plane = Aircraft(*this);
    const float pull = plane.groundProximity < 10.0f ? 0.1f * (10.0f - plane.groundProximity) : 0.0f;
    plane.aileronInput = Clamp1(-plane.roll - plane.bodyRates.x);
    plane.elevatorInput = Clamp1(pull - 5.0f * (plane.pitch - 0.4f) - plane.bodyRates.y);
    plane.rudderInput = 0.0f;
    float throttle = plane.throttle - 0.0001f * plane.bodyAccel.x;
    if (plane.speed < 520.0f) throttle += 0.05f;
    plane.throttle = Clamp01(throttle);
}

void CControl::ClimbOut() {
    CPlaneObject& plane = Aircraft(*this);
    const Vector3 heading = Unit(Horizontal(plane.forward));
    const Vector3 forward = Unit(Vector3{heading.x, heading.y, -kClimbOutSlope});
    SetTarget(*this, plane.position + 1000.0f * forward, 500.0f * forward, forward, Unit(Cross(WorldDown, forward)));
    SteerToTarget(SteerOut, SteerTarget, SteerVel, SteerFwd, SteerRight);
    float elevator = SteerOut.y;
    if (plane.Velocity.z > 0.0f) elevator = 1.0f;
    plane.aileronInput = SteerOut.x - plane.bodyRates.x;
    plane.elevatorInput = elevator - plane.bodyRates.y;
    plane.throttle = SteerOut.z;
}

void CControl::FlyFormation() {
    // The formation vehicle comes from the mission: without an aircraft in that slot the
    // aircraft flies level until it has one.
    CPlaneObject* lead = FormationIndex >= 0 && FormationIndex < kMissionVehicles
                             ? dynamic_cast<CPlaneObject*>(Vehicles[FormationIndex])
                             : nullptr;
    if (!lead) {
        FlyLevel();
        return;
    }
    CPlaneObject& plane = Aircraft(*this);
    const Vector3 h = Unit(Horizontal(plane.forward));
    const Vector3 k{-h.y, h.x, 0.0f};
    const Vector3 slot =
        lead->position + FormationOffset.x * h + FormationOffset.y * k + Vector3{0.0f, 0.0f, FormationOffset.z};
    const Vector3 forward = Unit(Horizontal(lead->Velocity));
    SetTarget(*this, slot, Horizontal(lead->Velocity), forward, Unit(Vector3{-forward.y, forward.x, 0.0f}));
    SteerAndDamp(*this, plane);
}
