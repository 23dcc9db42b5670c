// The two steering laws that turn a manoeuvre's steering target into stick, rudder and
// throttle, and the limits every AI output passes through.
#include <cmath>

#include "sim/ai/manoeuvre_math.h"
#include "sim/ai/pursuit_params.h"

using namespace manoeuvre;

namespace {

// The aircraft's steering constants: its first 26 FAD coefficients, in the aero data's order.
enum SteerConstant {
    kLeadTime = 0,     // s of relative velocity added to the target point
    kNearRange = 1,    // ft; inside it the attitude-matching terms fade in
    kLateralGain = 2,  // per ft
    kFarBlend = 3,     // weight of the position terms far away, 0 to 1
    kRollLevelGain = 4,
    kBankMatchGain = 5,
    kRollDamping = 6,
    kVerticalGain = 7,  // per ft
    kPitchLevelGain = 8,
    kPitchMatchGain = 9,
    kPitchDamping = 10,
    kYawMatchGain = 11,
    kRudderSpeedGain = 12,  // per ft/s of forward speed
    kYawDamping = 13,
    kThrottleRangeGain = 14,  // per ft
    kClosureGain = 15,        // per ft/s
    kThrottleAccelGain = 16,  // per ft/s^2
    kThrottleTrim = 17,       // the throttle integrator, within +-0.1
    kThrottleTrimRate = 18,
    kPitchBoost = 20,  // then its low and high dynamic pressures, lb/ft^2
    kRollBoost = 23,
};

constexpr float kTrimLimit = 0.1f;
constexpr int kCombatStateFirst = 1, kCombatStateLast = 4;

// Extra rate damping that fades out between the low and the high dynamic pressure. A band of
// zero width would divide by zero: it gives no boost, and a boost so set is reported once.
float RateBoost(CControl& pilot, const float* constants, float dynamicPressure, DataFault fault, const char* name) {
    const float boost = constants[0], lowQ = constants[1], highQ = constants[2];
    if (boost == 0.0f) return 0.0f;
    if (highQ == lowQ) {
        ReportDataFaultOnce(pilot, fault, name);
        return 0.0f;
    }
    const float g = boost * (highQ - dynamicPressure) / (highQ - lowQ);
    return std::fmax(0.0f, std::fmin(g, boost));
}

// The relative velocity of the target; a small one counts as a unit vector.
Vector3 RelativeVelocity(const Vector3& targetVelocity, const Vector3& ownVelocity) {
    const Vector3 w = targetVelocity - ownVelocity;
    return Length(w) < 1.0f ? Unit(w) : w;
}

// Integrates the shared throttle trim over `sum` (t1 + t2 + trim) and returns the sum.
float TrimmedThrottle(CPlaneObject& plane, float t1, float t2) {
    float& trim = plane.fadCoefficients[kThrottleTrim];
    const float sum = t1 + t2 + trim;
    trim = CControl::ClampSymmetric(trim + plane.fadCoefficients[kThrottleTrimRate] * sum, kTrimLimit);
    return sum;
}

// A negative throttle demand is met with the speed brake.
float ApplySpeedBrake(CPlaneObject& plane, float throttle) {
    if (throttle < 0.0f) {
        plane.brakeCommand = 1.0f;
        return 0.0f;
    }
    plane.brakeCommand = 0.0f;
    return throttle;
}

// The computer pilot's limits: damage weakens every control, and outside its skill a pilot in
// combat does not use the full stick. The player's aircraft is never limited.
void LimitOutputs(const CControl& pilot, CPlaneObject& plane, Vector3& out) {
    if (plane.pilotInputLevel >= 1.0f) return;
    if (plane.damageLimit < 1.0f) plane.damageLimit = 1.0f;
    const float health = (plane.damageLimit - plane.damage) / plane.damageLimit;
    const float control = 0.1f + 0.9f * health * health;
    const bool combat = pilot.AIState >= kCombatStateFirst && pilot.AIState <= kCombatStateLast;
    const float stick = combat ? 0.25f + plane.skillLevel * 0.1667f * 1.5f : 1.0f;
    for (float* axis : {&out.x, &out.y})
        *axis = CControl::ClampSymmetric(CControl::ClampSymmetric(*axis, control), stick);
    if (out.z > control) out.z = control;
}

}  // namespace

float CControl::ClampSymmetric(float x, float limit) {
    if (x > limit) return limit;
    if (x < -limit) return -limit;
    return x;
}

Vector3& CControl::SteerToTarget(Vector3& out, const Vector3& target, const Vector3& velocity,
                                 const Vector3& referenceForward, const Vector3& referenceRight) {
    CPlaneObject& plane = Aircraft(*this);
    const float* c = plane.fadCoefficients;
    const Vector3& P = plane.position;
    const Vector3& f = plane.forward;
    const Vector3& s = plane.right;
    const Vector3& d = plane.down;
    const float p = plane.bodyRates.x, q = plane.bodyRates.y, r = plane.bodyRates.z;
    const Vector3 F = referenceForward, R = referenceRight;

    const Vector3 w = RelativeVelocity(velocity, plane.Velocity);
    const float dist = Distance(target, P);
    const Vector3 L = target + c[kLeadTime] * w - P;
    const float k = dist < c[kNearRange] ? (c[kNearRange] - dist) / c[kNearRange] : 0.0f;
    const float b = c[kFarBlend] + (1.0f - c[kFarBlend]) * k;

    const float lat = Clamp1(c[kLateralGain] * Dot(s, L));
    const float closure = Clamp1(c[kClosureGain] * Dot(s, w) * k);
    const float bank = Clamp1(c[kBankMatchGain] * Dot(R, d));
    const float rollBoost = RateBoost(*this, c + kRollBoost, plane.dynamicPressure, kFaultRollBoostBand,
                                      "its roll-damping boost has equal low and high pressures; no boost");
    const float aileron = Clamp1(bank * k + lat * b + closure - c[kRollLevelGain] * plane.roll * (1.0f - k) -
                                 c[kRollDamping] * p - rollBoost * p);

    const Vector3 m = Unit(Cross(Unit(plane.Velocity), s));
    const float vert = Clamp1(-c[kVerticalGain] * Dot(m, L));
    const float level = Clamp1(-c[kPitchLevelGain] * plane.pitch * (1.0f - k));
    const float match = Clamp1(-c[kPitchMatchGain] * Dot(F, d));
    const float pitchBoost = RateBoost(*this, c + kPitchBoost, plane.dynamicPressure, kFaultPitchBoostBand,
                                       "its pitch-damping boost has equal low and high pressures; no boost");
    const float elevator = Clamp1(match * k + vert * b + level - c[kPitchDamping] * q - pitchBoost * q);

    const float yaw = c[kYawMatchGain] * Dot(F, s) * k;
    plane.rudderInput = Clamp1(yaw + lat * b + c[kRudderSpeedGain] * plane.bodyVelocity.x - c[kYawDamping] * r);

    const float t1 = Clamp1(c[kThrottleRangeGain] * Dot(f, L));
    const float t2 = Clamp1(-c[kThrottleAccelGain] * plane.bodyAccel.x);
    const float throttle = ApplySpeedBrake(plane, Clamp1(TrimmedThrottle(plane, t1, t2)));

    out = {aileron, elevator, throttle};
    LimitOutputs(*this, plane, out);
    return out;
}

Vector3& CControl::PursuitSteer(Vector3& out, const Vector3& target, const Vector3& velocity, const Vector3&,
                                const Vector3&) {
    CPlaneObject& plane = Aircraft(*this);
    const float* a = AIParams;
    const Vector3& f = plane.forward;
    const Vector3& s = plane.right;
    const Vector3& d = plane.down;
    const float q = plane.bodyRates.y, r = plane.bodyRates.z;

    const Vector3 w = RelativeVelocity(velocity, plane.Velocity);
    SteerTarget = target + a[kPursuitLeadTime] * w;
    const Vector3 L = SteerTarget - plane.position;
    const float Lf = Dot(f, L), Ls = Dot(s, L), Ld = Dot(d, L);
    // The lead point on the aircraft itself leaves no line of sight: no rate terms.
    const float dist = std::fmax(Length(L), kNormalizeFloor);
    const float c = Lf / dist;

    // Direction to the lead point with the part behind the aircraft dropped.
    const Vector3 ahead{std::fmax(Lf, 0.0f), Ls, Ld};
    const Vector3 h = Unit(ahead);
    const float e = std::fmax(Length(ahead), 20.0f);

    const float wf = Dot(f, w), ws = Dot(s, w), wd = Dot(d, w);
    const float Y = (c * ws - (Ls / dist) * wf) / e - r;
    const float Z = Clamp1(a[kPursuitPitchGain] * (((Ld / dist) * wf - c * wd) / e - q));
    const float noseOn = h.x * h.x;

    const float j = noseOn > 0.98f ? 0.5f : 1.0f - std::fabs(h.y);
    const float aileron = Clamp1(j * a[kPursuitTurnGain] * Y + Clamp1(a[kPursuitBankGain] * h.y) +
                                 Clamp1(-a[kPursuitWingLevelGain] * s.z));
    const float elevator = Clamp1((1.0f - std::fabs(h.z)) * Z + Clamp1(-a[kPursuitVerticalGain] * h.z));
    plane.rudderInput = Clamp1(Clamp1(a[kPursuitRudderGain] * h.y) + noseOn * Clamp1(a[kPursuitYawGain] * (Y - r)));

    const float t1 = Clamp1(a[kPursuitThrottleGain] * wf);
    const float t2 = Clamp1(-a[kPursuitThrottleAccelGain] * plane.bodyAccel.x);
    float throttle = std::fmin(TrimmedThrottle(plane, t1, t2), 1.0f);
    // Lead point well off the nose or behind: full power to come round.
    if (noseOn < 0.01f && e > 100.0f) throttle = 1.0f;
    throttle = ApplySpeedBrake(plane, throttle);

    out = {aileron, elevator, throttle};
    LimitOutputs(*this, plane, out);
    return out;
}
