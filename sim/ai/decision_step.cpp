// The AI pilot's decision step: the best hostile, the waypoint walk with its arrival messages,
// the target, and the AI state chosen by the weighted vote of the sixteen decision inputs.
#include <algorithm>
#include <cmath>

#include "sim/ai/manoeuvre_math.h"
#include "sim/aircraft/waypoint_actions.h"
#include "sim/boat/boat_object.h"

using namespace manoeuvre;

namespace {

constexpr float kNoDistance = 999999.9f;
constexpr float kEnergyGravity = 32.17405f;  // ft/s^2, of the specific energy
constexpr float kVeto = -9999.9f;
constexpr float kOffOrder = 9999.0f;
constexpr int kHomeWaypoint = 9;
constexpr int kLevelFlight = 11;

// The damage and damage limit of an aircraft or a boat, each in its own fields.
bool DamageOf(const CMovingObject* vehicle, float& damage, float& limit) {
    if (const auto* plane = dynamic_cast<const CPlaneObject*>(vehicle)) {
        damage = plane->damage;
        limit = plane->damageLimit;
        return true;
    }
    if (const auto* boat = dynamic_cast<const CBoatObject*>(vehicle)) {
        damage = boat->Damage;
        limit = boat->DamageLimit;
        return true;
    }
    return false;
}

bool DamagedBeyondLimit(const CMovingObject* vehicle) {
    float damage = 0.0f, limit = 0.0f;
    return DamageOf(vehicle, damage, limit) && damage > limit;
}

bool DamageBelowLimit(const CMovingObject* vehicle) {
    float damage = 0.0f, limit = 0.0f;
    return !DamageOf(vehicle, damage, limit) || damage < limit;
}

float DistanceTo(const CPlaneObject& me, const CMovingObject* other) {
    return other ? Distance(other->position, me.position) : kNoDistance;
}

bool WaypointState(int32_t action) { return action >= 0 && action <= 13; }

// Posts a waypoint's arrival messages that have a group.
void PostArrival(CPlaneObject& me, const AIWaypoint& w) {
    for (int m = 0; m < 2; ++m) {
        if (w.arrivalGroup[m] < 0) continue;
        me.SendMessage(static_cast<uint32_t>(w.arrivalGroup[m]), static_cast<uint32_t>(w.arrivalId[m]),
                       static_cast<uint32_t>(w.arrivalP1[m]), static_cast<uint32_t>(w.arrivalP2[m]), 0);
    }
}

}  // namespace

void CControl::DecisionStep() {
    CPlaneObject& me = Aircraft(*this);
    const Vector3& P = me.position;

    LockTimer = std::clamp(LockTimer - 1, 0, 30);

    // The best hostile: the nearest airborne enemy aircraft in front of the blind cone behind,
    // closing rather than opening, with a bonus for the one chosen last time.
    CMovingObject* best = nullptr;
    float bestScore = 9999999.0f;
    if (Target) {
        const float d = DistanceTo(me, Target);
        if (d < 10000.0f && DamageBelowLimit(Target)) {
            best = Target;
            bestScore = d;
        }
    }
    const Vector3 viewAxis = Unit(me.forward - 0.5f * me.down);
    const bool wideView = me.modelId == 6 || me.modelId == 13 || me.modelId == 14 || me.modelId == 15;
    const float coneBase = wideView ? -1.0f : -0.866f;
    for (int i = 0; i < kMissionVehicles; ++i) {
        CPlaneObject* c = MissionAircraft(*this, i);
        if (!c || c->objectId != i || c->side == me.side) continue;
        if (!(c->altitude > 50.0f || c->speed > 75.0f) || c->damage > c->damageLimit) continue;
        float s = Distance(c->position, P);
        const Vector3 u = Unit(c->position - P);
        const float threshold = std::max(coneBase - 0.0577f * static_cast<float>(LockTimer), -0.98f);
        if (Dot(viewAxis, u) < threshold) s += 10000000.0f;
        s += 10.0f * Dot(u, (c->Velocity - me.Velocity));
        if (c == BestHostile) s *= 0.9f;
        if (s < bestScore) {
            best = c;
            bestScore = s;
            LockTimer = 30;
        }
    }
    BestHostile = bestScore <= 100000.0f ? best : nullptr;

    // The waypoint and its arrival.
    WaypointIndex = std::clamp(WaypointIndex, 0, kWaypointCount - 1);
    const int32_t previousAction = WaypointAction;
    const AIWaypoint& w = Waypoints[WaypointIndex];
    WaypointAction = w.action;
    if (w.action < 0 || w.action == 999) WaypointAction = AIState = kLevelFlight;
    bool arrived = false;
    if (w.kind == 0) {
        const Vector3 point{static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z)};
        if (std::fabs(w.x) >= 0.1 || std::fabs(w.y) >= 0.1) {
            SteerDir = point - P;
            arrived = Length(SteerDir) < w.radius;
        } else {
            // An altitude gate: reached at its height, or anywhere above a gate above sea level.
            arrived = std::fabs(point.z - P.z) < w.radius || (P.z < point.z && point.z < 0.0f);
        }
    } else if (w.kind == 1) {
        if (const CMovingObject* v = MissionVehicle(*this, w.vehicle)) {
            SteerDir = P - v->position;
            arrived = Length(SteerDir) < w.radius;
        }
    }
    if (arrived) {
        ManoeuvreTimer = -1;
        PostArrival(me, w);
        WaypointIndex = std::min(WaypointIndex + 1, kWaypointCount - 1);
        WaypointAction = Waypoints[WaypointIndex].action;
        if (!WaypointState(WaypointAction)) WaypointAction = AIState = kLevelFlight;
    }
    if (arrived || WaypointAction != previousAction) LoadActionParams();

    // The target: the best hostile when it is much nearer than the mission's target.
    if (DamagedBeyondLimit(AssignedTarget)) AssignedTarget = nullptr;
    const float dAssigned = DistanceTo(me, AssignedTarget);
    Target = BestHostile && DistanceTo(me, BestHostile) <= 0.5f * dAssigned ? BestHostile : AssignedTarget;

    // The decision inputs; x7, x11 and x13 depend on the state and are formed in the vote.
    const CPlaneObject* targetPlane = dynamic_cast<const CPlaneObject*>(Target);
    const float d = DistanceTo(me, Target);
    const float engageRange = AIParams[17];
    const float engageScale = AIParams[18];
    float x[kDecisionInputs] = {};
    x[0] = 1.0f;
    x[1] = DecisionBias1 < 0.0f ? 10.0f * DecisionBias1 : DecisionBias1;
    if (Target) {
        const Vector3 u = Unit(Target->position - P);
        if (targetPlane && d < 50000.0f) {
            const float own = me.speed * me.speed + kEnergyGravity * me.altitude;
            const float theirs = targetPlane->speed * targetPlane->speed + kEnergyGravity * targetPlane->altitude;
            x[3] = Clamp1((own - theirs) * 3.125e-6f);
        }
        if (EngageAnyRange)
            x[9] = 1.0f;
        else if (d < engageRange)
            x[9] = Clamp1((engageRange - d) * engageScale);
        if (d < engageRange) x[10] = Clamp1(Dot(me.forward, u) + Dot(Target->forward, u));
        if (FormationLeader && d < 50000.0f)
            x[12] = Clamp1((50000.0f - Distance(FormationLeader->position, Target->position)) * 2e-5f);
    }
    const bool lowFuel = me.internalFuel + me.externalFuel < FuelReserve;
    if (lowFuel) {
        x[4] = 1.0f;
        WaypointIndex = kHomeWaypoint;
    }
    x[5] = WaypointAction == 12 && AIState != 13 && AttackPoint.z + me.altitude > AIParams[58] ? -1.0f : 1.0f;
    if (me.damageLimit < 1.0f) me.damageLimit = 1.0f;
    x[6] = Clamp1(me.damage / me.damageLimit);
    x[8] = Clamp1((me.skillLevel + 1.0f) * 0.25f);
    // Terrain near in time; at or past it (no time left) counts as nearest.
    if (me.groundProximity <= 20.0f) x[14] = me.groundProximity > 0.0f ? Clamp1(5.0f / me.groundProximity) : 1.0f;
    if (Length(AttackPoint) > 1.0f) x[15] = Clamp1((10000.0f - Distance(AttackPoint, P)) * 0.0001f);

    // The vote.
    const bool combatVetoed = !Target || (d > engageRange && !EngageAnyRange);
    int state = 0;
    float bestVote = 0.0f;
    for (int s = 0; s < kAIStates; ++s) {
        float vote = 0.0f;
        if ((s >= 1 && s <= 4 && combatVetoed) || (s == 6 && !FormationLeader) || (s == 7 && !me.leader)) vote = kVeto;
        const bool ordered = WaypointAction == s || (s == 13 && WaypointAction == 12);
        x[7] = ordered ? 1.0f : 0.0f;
        x[11] = CommandedState == s ? 1.0f : 0.0f;
        x[13] = AIState == s ? 1.0f : 0.0f;
        const bool waypointOnly = s == 0 || (s >= 5 && s <= 9);
        if ((waypointOnly && WaypointAction != s) || (s >= 12 && WaypointAction < 12)) vote -= kOffOrder;
        for (int i = 0; i < kDecisionInputs; ++i) vote += StateWeights[i][s] * x[i];
        if (s == 0 || vote > bestVote) {
            state = s;
            bestVote = vote;
        }
    }
    if (lowFuel) state = Waypoints[kHomeWaypoint].action;
    if (WaypointAction == kLevelFlight) state = kLevelFlight;
    AIState = state;
}
