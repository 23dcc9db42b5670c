// The air combat manoeuvres: the attack (far and close modes), the dive away from the target
// and the extension away from it.
#include <algorithm>
#include <cmath>

#include "sim/ai/manoeuvre_math.h"
#include "sim/moving/force.h"

using namespace manoeuvre;

namespace {

constexpr float kMinTurnAccel = 1.5f;   // ft/s^2
constexpr float kMinTurnRadius = 1.0f;  // ft
// Heights are negative z, so std::min with this value raises a lower aim point: -3000 becomes
// -5000, while -8000 stays.
constexpr float kFloorZ = -5000.0f;     // 5000 ft altitude

float SpeedOf(const CMovingObject* vehicle) {
    if (const auto* plane = dynamic_cast<const CPlaneObject*>(vehicle)) return plane->speed;
    return Length(vehicle->Velocity);
}

}  // namespace

// Steers at the target in one of two ways: far away it flies towards a led aim point within what
// the hardest turn allows, and close in it hands over to PursuitSteer. Both leave aileron,
// elevator and throttle in SteerOut as x, y and z. The target must not be null.
void CControl::AttackTarget(CMovingObject* target) {
    CPlaneObject& me = Aircraft(*this);
    const Vector3& P = me.position;
    const Vector3& T = target->position;
    const Vector3& W = target->Velocity;
    const Vector3& f = me.forward;
    const Vector3& s = me.right;
    const Vector3& dn = me.down;
    const float v = me.speed;
    const float vt = SpeedOf(target);
    const float k = me.skillLevel;
    const float p = me.bodyRates.x, q = me.bodyRates.y, r = me.bodyRates.z;

    // Lead the target by up to five seconds of its motion times the crossing sine.
    SteerDir = Cross(Unit(W), Unit(me.Velocity));
    const float crossing = Length(SteerDir);
    const float rangeFactor = std::min(Distance(T, P), 1000.0f) / 1000.0f;
    // A target crossing at right angles 1000 ft or more away at 300 ft/s is led by 1500 ft, and at
    // 500 ft range by half that. On a parallel or head-on course the lead is zero. The last term
    // aims 50 ft below the target.
    const Vector3 aim = T + 5.0f * crossing * rangeFactor * W + Vector3{0.0f, 0.0f, 50.0f};
    const Vector3 D = aim - P;
    const Vector3 e = Unit(D);
    const float cf = Dot(f, e), cs = Dot(s, e), cd = Dot(dn, e);

    const float nMax = me.force ? me.force->pullLoadGain : 0.0f;
    // Skill 3 uses the full load limit, skill 0 only 70 percent of it.
    float accel = (0.7f + 0.1f * k) * nMax * kGravity;
    Vector3& out = SteerOut;
    // Each ft/s short of TopSpeed brings the switch 10 ft closer: 200 ft/s short gives 13,000 ft.
    // A skill below -1.5 stays in this mode at any range.
    if (Length(D) > 15000.0f - 10.0f * (TopSpeed - v) || k < -1.5f) {
        if (v < TopSpeed) accel += 0.132f * k * (v - TopSpeed);
        // A load limit of 0 or a skill far below 0 would leave no turn at all.
        accel = std::max(accel, kMinTurnAccel);
        // The raised value stays in the controller, and the full-throttle test at the end uses it
        // too.
        if (TopSpeed < vt) TopSpeed = vt;
        // One second of the hardest turn: its chord along and across the flight path.
        const float radius = std::max(v * v / accel, kMinTurnRadius);
        // Half the angle turned in one second, which is also the angle between the flight path and
        // the chord. At 600 ft/s and 200 ft/s^2 the radius is 1800 ft and beta 0.167, giving a
        // chord of about 597 ft that reaches 589 ft ahead and 99 ft up.
        const float beta = 0.5f * v / radius;
        const float chord = 2.0f * radius * std::sin(beta);
        const float cx = chord * std::cos(beta), cz = chord * std::sin(beta);
        // Up is negative along the down axis, so this holds until the aim point lies higher than
        // the chord of the hardest pull-up.
        if (cd >= -std::sin(beta)) {
            // The steering point is nearer when the aim point is within 30 degrees of the nose.
            const float lead = cf > 0.866f ? 300.0f : 1300.0f;
            SteerTarget = P + lead * e;
            SteerFwd = e;
            // Skill scales the wanted speed: 1.0 times TopSpeed at skill 0, 1.75 times at skill 3.
            SteerVel = ((k + 1.0f) * 0.25f + 0.75f) * TopSpeed * e;
            SteerRight = Unit(Cross(f, e) + Cross(WorldDown, e));
        } else {
            // The aim point lies above the hardest pull-up: aim at where that pull-up leads.
            SteerTarget = P + cx * f - cz * dn + cs * v * s;
            SteerFwd = Unit(SteerTarget - P);
            SteerVel = TopSpeed * SteerFwd;
            SteerRight = Unit(Cross(f, e));
        }
        SteerToTarget(out, SteerTarget, SteerVel, SteerFwd, SteerRight);
        SteerDir = out;
        float& aileron = me.aileronInput;
        float& elevator = me.elevatorInput;
        float& throttle = me.throttle;
        aileron = out.x;
        elevator = out.y;
        throttle = out.z;
        // With the aim point behind, more power and pull bring the nose round; with it ahead, the
        // pitch and roll rates are damped, more strongly the better the nose is aligned.
        if (cf < 0.0f) {
            throttle = std::min(throttle + 0.5f, 1.0f);
            elevator = std::min(elevator + 0.25f, 1.0f);
        } else {
            elevator = Clamp1(elevator - 2.0f * q * cf);
            aileron = Clamp1(aileron - cf * (p + 2.0f * s.z));
        }
        // Caps the throttle at half for skill 0 and about full for skill 3. The cap matters only
        // at TopSpeed or above, because the last step sets full throttle below it.
        throttle = std::min(throttle, 0.5f + 0.1667f * k);
        me.rudderInput = Clamp1(me.rudderInput - r);
        // A less skilled pilot levels wings and nose more.
        aileron = Clamp1(aileron - 0.33f * (3.0f - k) * s.z);
        // Positive f.z means the nose is low, so this pulls it up; at skill 3 the term vanishes.
        elevator = Clamp1(elevator + 0.33f * (3.0f - k) * f.z);
    } else {
        SteerTarget = T;
        SteerFwd = Unit(T - P);
        // The wanted speed falls towards the target's own as the range closes, before the skill
        // factor is applied.
        SteerVel = ((k + 1.0f) * 0.25f + 0.75f) * (AIParams[35] * Distance(T, P) + vt) * SteerFwd;
        PursuitSteer(out, SteerTarget, SteerVel, SteerFwd, SteerRight);
        me.aileronInput = out.x;
        me.elevatorInput = std::min(out.y, 1.0f);
        me.throttle = ((k + 1.0f) * 0.0625f + 0.75f) * out.z;
    }
    if (v < TopSpeed) {
        me.throttle = 1.0f;
        me.brakeCommand = 0.0f;
    }
}

// Target must be set; FlyState flies level instead when it is null.
void CControl::DiveAway() {
    CPlaneObject& me = Aircraft(*this);
    const Vector3& P = me.position;
    const Vector3 u = Unit(Target->position - P);
    // A target ahead and above, u = (0.8, 0, -0.6), gives (-0.8, 0, 0.6): back the other way and
    // down.
    const Vector3 away{-u.x, -u.y, std::fabs(u.z)};  // never climbing
    const float speed = ((me.skillLevel + 1.0f) * 0.0625f + 0.75f) * me.aiReferenceSpeed;
    SteerTarget = P + 100.0f * u;
    SteerTarget.z = std::min(SteerTarget.z, kFloorZ);
    SteerVel = speed * away;
    SteerFwd = away;
    SteerRight = Unit(Unit(Cross(away, WorldUp)) + Cross(me.forward, away));
    Vector3& out = SteerOut;
    SteerToTarget(out, SteerTarget, SteerVel, SteerFwd, SteerRight);
    // Keeps the division below away from zero. Damage then eases the throttle: 25 out of 100
    // leaves three quarters of it.
    if (me.damageLimit < 1.0f) me.damageLimit = 1.0f;
    me.aileronInput = out.x;
    me.elevatorInput = out.y;
    me.throttle = (1.0f - me.damage / me.damageLimit) * out.z;
}

void CControl::ExtendAway() {
    CPlaneObject& me = Aircraft(*this);
    const Vector3& P = me.position;
    const Vector3& V = me.Velocity;
    Vector3 u = Unit(Target->position - P);
    // Flattens a sight line that points steeply down before it is used to choose the way out.
    if (u.z > 0.5f) u = Unit({u.x, u.y, 0.5f});
    // Flying north with the target due east gives (2, -1, 0), or (0.89, -0.45, 0) as a unit
    // vector: the path bends away without reversing.
    const Vector3 away = Unit(2.0f * Unit(V) - u);  // the own velocity mirrored off the sight line
    const float speed = std::max(me.speed, 300.0f);
    SteerTarget = P - 100.0f * u;
    // Positive V.z is a descent, so sinking at 50 ft/s raises the aim point by 500 ft.
    if (P.z < 7500.0f && V.z > 0.0f) SteerTarget.z -= 10.0f * V.z;
    // Lack of speed lowers the aim point, by 50 ft at 250 ft/s, but the floor below still applies.
    if (me.speed < 300.0f) SteerTarget.z += 300.0f - me.speed;
    SteerTarget.z = std::min(SteerTarget.z, kFloorZ);
    SteerVel = speed * away;
    SteerFwd = away;
    SteerRight = Unit(Cross(away, WorldUp));
    Vector3& out = SteerOut;
    SteerToTarget(out, SteerTarget, SteerVel, SteerFwd, SteerRight);
    me.aileronInput = out.x;
    me.elevatorInput = out.y;
    me.throttle = out.z;
}
