// The take-off and departure: roll towards the departure point clear of the flight's other
// members, hold the wheel brakes until released, flaps by speed, gear up once climbing, then
// fly the track through the point. Its own control law turns an acceleration demand into the
// controls, with the gains of AI parameters 100 to 112.
#include <algorithm>
#include <cmath>

#include "sim/ai/manoeuvre_math.h"

using namespace manoeuvre;

namespace {

// The departure's gains and integrators in the AI parameter block.
enum : int {
    kSpeedGain = 100,
    kAccelDamping = 101,
    kSideGain = 102,
    kRollRateGain = 103,
    kRollGain = 104,
    kVerticalGain = 105,
    kPitchTrimRate = 106,
    kPitchRateGain = 107,
    kSideslipGain = 108,
    kYawRateGain = 109,
    kRollTrimRate = 110,
    kThrottleRateGain = 111,
    kPathGain = 112,
    kPitchTrim = 201,
    kRollTrim = 202,
};

Vector3 CutToUnit(const Vector3& v) { return Length(v) > 1.0f ? Unit(v) : v; }

}  // namespace

void CControl::FlyDeparture() {
    CPlaneObject& me = Aircraft(*this);
    const float* g = AIParams;
    const Vector3& P = me.position;
    const Vector3& V = me.Velocity;
    const Vector3& f = me.forward;
    const Vector3& s = me.right;
    const Vector3& dn = me.down;
    const float speed = Length(V);
    const float p = me.bodyRates.x, q = me.bodyRates.y, r = me.bodyRates.z;

    if (ManoeuvreTimer > 0) --ManoeuvreTimer;
    if (ManoeuvreTimer == 0) me.brakeCommand = 0.0f;

    if (me.onGround) {
        if (me.flapCommand < 1.0f && speed < 100.0f) me.flapCommand += 0.001f;
    } else {
        me.flapCommand = std::clamp((200.0f - speed) * 0.01f, 0.0f, 1.0f);
        if (V.z < -10.0f && me.gearCommand > 0.0f) me.gearCommand = 0.0f;
    }

    // The acceleration demand: towards the point while it is ahead, then along the track.
    const Vector3 point{TakeoffParams[0], TakeoffParams[1], TakeoffParams[2]};
    const Vector3 track{TakeoffParams[3], TakeoffParams[4], TakeoffParams[5]};
    const Vector3 delta = point - P;
    const Vector3 w = Unit(track);
    const float speedError = Length(track) - speed;
    Vector3 a;
    if (Dot(f, delta) > 0.0f) {
        const Vector3 e = Unit(delta);
        a = Clamp1(g[kSpeedGain] * speedError) * f + Unit(e - Dot(f, e) * f);
    } else {
        const Vector3 offTrack = delta - Dot(delta, w) * w;
        const Vector3 correction = 0.2f * CutToUnit(0.005f * offTrack);
        a = 0.8f * w + correction + g[kSpeedGain] * speedError * w;
        a = CutToUnit(a - g[kAccelDamping] * me.bodyAccel.x * f);
    }

    // Keep clear of the flight's other members.
    for (CMovingObject* member : FlightSlots) {
        if (!member) continue;
        const Vector3 o = member->position - P;
        const float m = Length(o);
        const Vector3 ou = Unit(o);
        const float closing = Dot(V, ou);
        if (m > 5.0f && m < 70.0f && closing > 0.0f) a = a - 0.2f * closing * ou;
        if (m > 1.0f && m < 40.0f) a = a - 0.05f * (40.0f - m) * ou;
    }

    const float aForward = Dot(f, a);
    const float aSide = Dot(s, a);
    float aDown = Clamp1(g[kVerticalGain] * Dot(dn, a));

    float& pitchTrim = AIParams[kPitchTrim];
    pitchTrim = std::clamp(pitchTrim + g[kPitchTrimRate] * aDown, -0.1f, 0.1f);
    // In the air the pitch follows the error between flight path and track instead.
    if (!me.onGround && g[kPathGain] > 0.0f) aDown = -g[kPathGain] * Dot(s, Cross(Unit(V), w));
    me.elevatorInput = Clamp1(-aDown - Clamp1(g[kPitchRateGain] * q) - pitchTrim);

    me.aileronInput = Clamp1(Clamp1(-g[kRollGain] * me.roll - g[kRollRateGain] * p) + Clamp1(g[kSideGain] * aSide));

    // On a slow ground roll the rudder steers the nose wheel a hundred times harder.
    const float taxi = me.onGround && speed < 80.0f ? 1.0f : 0.0f;
    const float beta = me.sideslipSense;
    const float yaw = Clamp1(g[kSideslipGain] * beta + (1.0f + 5.0f * taxi) * g[kYawRateGain] * r -
                             (1.0f + 100.0f * taxi) * g[kSideGain] * aSide);
    float& rollTrim = AIParams[kRollTrim];
    rollTrim = Clamp1(rollTrim + g[kRollTrimRate] * beta);
    me.rudderInput = Clamp1(-yaw - rollTrim);

    float rate = g[kThrottleRateGain] * aForward;
    if (me.brakeCommand > 0.1f) {
        if (speed > 2.0f)
            rate = -0.01f;
        else
            rate = speed < 1.0f && me.throttle < 0.5f ? 0.001f : 0.0f;
        me.throttle = std::min(me.throttle, 0.25f);
    }
    me.throttle = std::clamp(me.throttle + std::clamp(rate, -0.25f, 0.25f), 0.0f, 1.0f);

    if (ManoeuvreTimer == 0) me.brakeCommand = 0.0f;
    if (aForward < -0.5f && me.onGround) me.brakeCommand = f.z < 0.1f ? 1.0f : 0.0f;
}
