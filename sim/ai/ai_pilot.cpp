/*
 * Flies a computer-controlled aircraft by splitting each sub-step into deciding, firing and
 * steering. Update runs DecisionStep at intervals, which leaves its choice in AIState and Target;
 * FireAtTarget and FlyState then act on those every sub-step until the next decision. FlyState
 * passes control to the manoeuvre for the state, which writes the aircraft's stick and throttle
 * inputs.
 */
#include "sim/ai/ai_pilot.h"

#include "app/report/message_report.h"
#include "sim/ai/manoeuvre_math.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/waypoint_actions.h"

using namespace manoeuvre;

namespace {

constexpr float kGuidanceReach = 2000.0f;  // ft
// FlyState has no case with this number, so it reaches the default, FlyLevel.
constexpr int32_t kLevelFlight = 11;

}  // namespace

CAIPilot::CAIPilot(CPlaneObject* aircraft, const char* member) : CControl(aircraft, aircraft->AutopilotGainFields()) {
    if (!ReadAIData(member)) MessageReport("ReadAIData: Error Reading AI data");
}

void UseAIPilotsInMissions() {
    aircraftSetupHooks.makePilot = [](CPlaneObject* aircraft, const char* member) -> CControl* {
        return new CAIPilot(aircraft, member);
    };
}

void CAIPilot::Update() {
    CPlaneObject& me = Aircraft(*this);
    if (me.killed) return;

    // The counter runs from 0 to DecisionPeriod, so a period of 3 gives three waiting sub-steps
    // and a decision on the fourth.
    if (DecisionCounter < DecisionPeriod) {
        ++DecisionCounter;
    } else {
        DecisionStep();
        DecisionCounter = 0;
    }

    // A lost leader hands its mission over; its own leader leads from now on.
    if (CPlaneObject* lost = me.leader; lost && lost->damage > lost->damageLimit) {
        // The waypoints must be copied before the leader link is replaced. If the lost leader was
        // itself following this aircraft, the link becomes null so that the aircraft never follows
        // itself.
        if (lost->control) CopyWaypoints(this, lost->control);
        me.leader = lost->leader != &me ? lost->leader : nullptr;
    }

    FireAtTarget();

    // Above this input level the aircraft still decides and fires, but its controls are left
    // alone.
    if (me.pilotInputLevel > 1.0f) return;
    me.fadLevel = 0.0f;
    FlyState();
    if (FlightPosition == 1 && !me.onGround) me.throttle = std::clamp(me.throttle, 0.05f, 0.95f);
    me.RequestPartMotions();
}

void CAIPilot::FireAtTarget() {
    CPlaneObject& me = Aircraft(*this);
    if (!Target) return;
    const Vector3 toTarget = Target->position - me.position;
    const float d = Length(toTarget);
    const Vector3 u = Unit(toTarget);
    // Tilts the gun line about 2.5 degrees below the nose.
    const Vector3 gunLine = me.forward + 0.0436f * me.down;
    float cone = 0.1745f + 0.13f * (3.0f - me.skillLevel);
    if (me.skillLevel > 2.5f && me.fuelMargin < 100.0f) cone *= 0.5f;
    // Since a cosine is about 1 - a*a/2, the accepted angle is some 1.4 times cone: about 14
    // degrees at skill 3 and 47 at skill 0. The cannon below needs only range, not aim.
    if (Dot(gunLine, u) > 1.0f - cone * cone && d > 50.0f && d < 2000.0f) me.FireAiGuns();
    if (d > 20.0f && d < 3500.0f) me.FireAiCannon(Target);
}

void CAIPilot::FlyState() {
    CPlaneObject& me = Aircraft(*this);
    // A combat state whose target went between two decisions flies level until the next one.
    const bool targetless = AIState >= 1 && AIState <= 4 && !Target;
    switch (targetless ? kLevelFlight : AIState) {
        case 0: FlyPatrol(); break;
        case 1:
        case 2: AttackTarget(Target); break;
        case 3: DiveAway(); break;
        case 4: ExtendAway(); break;
        case 5: FlyRoute(); break;
        case 6:
            me.aileronInput = me.elevatorInput = me.rudderInput = 0.0f;
            me.fadLevel = 1.0f;
            // When the formation slot holds no aircraft, the previous leader stays.
            if (CPlaneObject* lead = MissionAircraft(*this, FormationIndex)) me.leader = lead;
            FlyFormation();
            break;
        case 7: FlyGuidancePoint(); break;
        case 8: FlyDeparture(); break;
        case 9: FlyHome(); break;
        case 10: ClimbAway(); break;
        case 12: AttackGround(AttackPoint, AttackDir, AttackPasses); break;
        case 13: ClimbOut(); break;
        default: FlyLevel(); break;
    }
}

void CAIPilot::FlyGuidancePoint() {
    CPlaneObject& me = Aircraft(*this);
    const Vector3 toPoint = me.fadPoint - me.position;
    // A point 5000 ft away is replaced by one 2000 ft along the same line.
    const Vector3 aim = Length(toPoint) <= kGuidanceReach ? me.fadPoint : me.position + kGuidanceReach * Unit(toPoint);
    me.aileronInput = me.elevatorInput = me.rudderInput = 0.0f;
    me.fadLevel = 1.0f;
    Vector3& out = SteerOut;
    SteerToTarget(out, aim, me.fadPointVelocity, me.fadPointForward, me.fadPointRight);
    // Subtracting the roll levels the wings, but only while the point is ahead.
    me.aileronInput = out.x - (Dot(toPoint, me.forward) > 0.0f ? me.roll : 0.0f);
    me.elevatorInput = out.y;
    me.throttle = out.z;
}
