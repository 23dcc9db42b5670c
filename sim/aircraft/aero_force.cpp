/*
 * Turns an aircraft's motion and control commands into one body-axis force and moment per step and
 * adds them to its sums. The constructor rejects data the model cannot divide by, and its
 * errorFlag then stops each later step before it touches the aircraft. A step derives the
 * commanded load, lift and angle of attack first, since pitch, drag and thrust build on them, then
 * roll and yaw. Ground contact comes last because it clears or adds to what the flight laws
 * produced. Results also flow back into the aircraft as onGround, stopped and alphaShown, while
 * the stored lift coefficient and limit feed the stick shaker.
 */
#include "sim/aircraft/aero_force.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/control/control.h"

namespace {

constexpr float kGravity = 32.17405f;
constexpr float kLiftGravity = 32.17f;  // the commanded lift's own rounding of g
// About 0.1 per degree (5.731 / 57.3). The factor 0.1745 in ComputeForces is its inverse, so the
// two must change together.
constexpr float kLiftSlope = 5.731f;    // per radian
constexpr float kInducedDragGain = 0.0531f;
constexpr float kMinLiftPressure = 1e-6f;  // lb: a command near rest takes its limit, not 0/0
constexpr float kBoostThrust = 1500.0f, kArcadeBoostThrust = 15000.0f;  // lb
constexpr float kContactProbe = 10.0f;  // ft below the aircraft where the runway is sought

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

Vector3 Scaled(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
Vector3 Sum(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

CAeroForce::CAeroForce(CPlaneObject* plane, const char* member) : CForce(plane) {
    if (!ReadAeroData(member) || !CheckDivisors(member)) {
        errorFlag = 1;
        return;
    }
    World = plane->World();
    if (plane->modelId == 19) {
        plane->elementPosition[0] = {-8.5f, 0.0f, 0.0f};
    } else if (plane->modelId == 20) {
        plane->elementCount = 2;
        plane->elementPosition[0] = {-8.0f, -3.6f, 0.0f};
        plane->elementPosition[1] = {-8.0f, 3.6f, 0.0f};
    }
    plane->FillGunWorkingTables();
    // An aircraft may have no pilot here, in which case no top speed is handed on.
    if (plane->control) plane->control->TopSpeed = lastCoefficients[1];
}

bool CAeroForce::CheckDivisors(const char* member) {
    struct Divisor {
        const char* name;
        float value;
        bool usable;
    };
    // The roll pressures must satisfy 0 < low < high: the roll limit divides by the low one
    // beneath the first break and by their difference between the two. Only the first unusable
    // value is reported.
    const Divisor divisors[] = {
        {"inducedDragDivisor", inducedDragDivisor, inducedDragDivisor != 0.0f},
        {"wingArea", wingArea, wingArea > 0.0f},
        {"rollPressureLow", rollPressureLow, rollPressureLow > 0.0f},
        {"rollPressureHigh", rollPressureHigh, rollPressureHigh > rollPressureLow},
    };
    for (const Divisor& d : divisors) {
        if (d.usable) continue;
        // The reporter formats no floats.
        char value[32];
        std::snprintf(value, sizeof value, "%g", double(d.value));
        MessageReport("CAeroForce:  %s gives %s as %s, which the force model cannot divide by", member, d.name, value);
        return false;
    }
    return true;
}

CPlaneObject* CAeroForce::Plane() const { return static_cast<CPlaneObject*>(owner); }

void CAeroForce::ApplyForces() {
    if (errorFlag) return;
    ApplyComputedForces(*this, *Plane());
}

// The locals start at zero, so a model that returns early adds nothing. Status and scale are
// required by the call but dropped here.
void ApplyComputedForces(CForce& model, CPlaneObject& plane) {
    Vector3 force{}, moment{}, scale{};
    float status = 0.0f;
    model.ComputeForces(&force, &moment, &status, &scale);
    VecAdd(plane.forceSum, plane.forceSum, force);
    VecAdd(plane.momentSum, plane.momentSum, moment);
}

void CAeroForce::ComputeForces(Vector3* outForce, Vector3* outMoment, float* status, Vector3* scale) {
    // The outputs stay as the caller set them, so a caller must initialise them.
    if (errorFlag) return;
    CPlaneObject& a = *Plane();
    *status = 0.0f;
    *scale = {1.0f, 1.0f, 1.0f};
    // The moments below are angular accelerations from here on.
    a.baseInertia[0] = a.baseInertia[1] = a.baseInertia[2] = 1.0f;

    // Rebuilt from the base value each step, so flap does not accumulate; a flapCommand of 1
    // raises the limit by 0.5.
    maxLift = baseMaxLift + 0.5f * a.flapCommand;
    gearDrag = 10.0f * a.gearCommand;

    // Wind axes: lift perpendicular to the relative wind in the symmetry plane.
    const Vector3& bv = a.bodyVelocity;
    const float V = VecLength(bv);
    Vector3 w{-bv.x, -bv.y, -bv.z};
    if (VecLength(w) < 1.0f) w = {-1.0f, 0.0f, 0.0f};
    Vector3 L, W, S;
    // In straight flight w is (-1, 0, 0), which makes L (0, 0, -1), upward because z points down,
    // and S the right-hand side.
    VecNormalize(L, Vector3{-w.z, 0.0f, w.x});
    VecNormalize(W, w);
    VecCross(S, L, W);

    const float q = a.dynamicPressure;
    const float qS = q * wingArea;
    const float pitchCommand = a.elevatorCommand;
    // The load is counted on top of 1 g: a centred stick asks for the lift that carries the
    // weight, and a commandedLoad of 3 asks for 4 g.
    commandedLoad = pitchCommand * (pitchCommand > 0.0f ? pullLoadGain : pushLoadGain);
    commandedLift =
        Clamp((commandedLoad + 1.0f) * a.mass * kLiftGravity / std::max(qS, kMinLiftPressure), -maxLift, maxLift);
    float& commandedAlpha = workingBlock[kCommandedAlpha];
    // Inverts the lift line: 1.0 of lift above liftAtZeroAlpha needs 0.1745 rad, or 10 degrees.
    // The bound of 0.35 rad is about 20 degrees.
    commandedAlpha = Clamp((commandedLift - liftAtZeroAlpha) * 0.1745f, -0.35f, 0.35f);

    Vector3 v, vxf;
    VecNormalize(v, a.Velocity);
    // This is the sine of the angle, positive with the nose above the flight path.
    const float alpha = VecDot(a.right, VecCross(vxf, v, a.forward));
    angleOfAttack = alpha;
    float& liftCoef = workingBlock[kLiftCoef];
    liftCoef = Clamp(liftAtZeroAlpha + kLiftSlope * alpha, -maxLift, maxLift);

    // Pitch: the angle-of-attack and pitch-rate errors, faded in with speed.
    const Vector3& rates = a.bodyRates;
    // Full strength from 200 ft/s, half at 100, and cut to nothing below 80, where the factor
    // falls under 0.4.
    float e = std::min(V * 0.005f, 1.0f);
    if (e < 0.4f) e = 0.0f;
    float& commandedPitchRate = workingBlock[kCommandedPitchRate];
    // Extra load turns the flight path at load * g / V: 2 g at 643 ft/s gives 0.1 rad/s. The floor
    // of 10 keeps the division finite at rest.
    commandedPitchRate = commandedLoad * kGravity / std::max(V, 10.0f);
    Vector3 moment{};
    moment.y = ((commandedAlpha - alpha) * 10.0f - (rates.y - commandedPitchRate) * 3.0f) * e;
    if (V > 50.0f) moment.y -= (50.0f / V) * rates.y;

    const Vector3 lift = Scaled(L, liftCoef * qS);
    float& dragCoef = workingBlock[kDragCoef];
    dragCoef = zeroLiftDrag + kInducedDragGain * liftCoef * liftCoef / inducedDragDivisor;
    // Each term in the bracket acts as an area multiplied by q. The dive term added afterwards
    // cancels, at closed throttle, three quarters of the weight's pull along the nose, and fades
    // to nothing at full throttle.
    float dragSize =
        (wingArea * dragCoef + extraDragFactor * extraDragArea + brakeDragFactor * a.brakeCommand * 0.4f + gearDrag) *
        q;
    // A dive at part throttle is held back.
    if (a.forward.z > 0.0f) dragSize += (1.0f - a.throttle) * a.mass * kGravity * a.forward.z * 0.75f;
    Vector3 drag = Scaled(W, dragSize);
    Vector3 side = Scaled(S, -(sideForceGain * bv.y));

    float thrustSize = 0.0f;
    if (a.engineRunning) {
        const float power =
            a.altitude <= ratedAltitude ? seaLevelPower : seaLevelPower - (a.altitude - ratedAltitude) * powerLapse;
        // Power is in horsepower, 550 ft lb/s each: 1000 hp at full throttle gives 2000 lb at 275
        // ft/s. Below 50 ft/s it stays at 11000 lb instead of growing without bound.
        thrustSize = power * a.throttle * 550.0f / std::max(V, 50.0f);
    }
    // Boost depends on neither the throttle nor a running engine.
    if (a.boostOn) thrustSize += World && World->arcadeMode ? kArcadeBoostThrust : kBoostThrust;
    a.alphaShown = alpha;
    const float cosAlpha = 1.0f - alpha * alpha;
    workingBlock[kCosAlphaApprox] = cosAlpha;
    workingBlock[kAlphaCopy] = alpha;
    Vector3 thrust = V > 10.0f ? Vector3{thrustSize * cosAlpha, 0.0f, -thrustSize * alpha} : Vector3{thrustSize, 0, 0};

    // Roll: a rate command whose limit grows with dynamic pressure up to the second break.
    float& rollLimit = workingBlock[kRollRateLimit];
    // The pieces meet at both breaks, so the limit never jumps. With breaks at 50 and 150 and
    // rates 1 and 3, q = 25 gives 0.5 and q = 100 gives 2.
    if (q > rollPressureHigh)
        rollLimit = rollRateHigh;
    else if (q >= rollPressureLow)
        rollLimit =
            rollRateLow + (q - rollPressureLow) * (rollRateHigh - rollRateLow) / (rollPressureHigh - rollPressureLow);
    else
        rollLimit = q / rollPressureLow * rollRateLow;
    // The two reductions multiply: external fuel together with a store leaves 0.28 of the limit.
    if (a.externalFuel > 0.0f) rollLimit *= 0.4f;
    if (a.wingStoreType != 0 || a.centerStoreType != 0) rollLimit *= 0.7f;
    const float i2 = a.inertia[1], i3 = a.inertia[2];
    moment.x = (a.aileronCommand * rollLimit - rates.x) * rollGain * i2 - sideslipRollGain * bv.y * i2;

    // Yaw: the player's rudder, or the AI's yaw damping, with weathercock stability at speed.
    const float ey = std::min(V * 0.002f, 1.0f);
    float u = a.human ? a.rudderCommand : -rates.z;
    if (std::fabs(u) < 0.1f) u = 0.0f;
    moment.z = (1.0f - ey) * (u - 3.0f * rates.z) + (0.1f * bv.y * i3 * ey - rates.z) * ey;

    // Ground contact. The stop flag holds only while the wheels stand: without it being
    // cleared here an aircraft that once stopped could never roll again.
    a.onGround = 0;
    a.stopped = 0;
    Vector3 ground{};
    if (a.gearCommand != 0.0f && a.scene) {
        int32_t baseId = 0, carrier = 0;
        float h = 999.0f;
        Vector3 taxiPoint;
        const Vector3 probe{a.position.x, a.position.y, a.position.z + kContactProbe};
        a.scene->FindAirbaseAt(probe, baseId, carrier, h, taxiPoint);
        // An unanswered search leaves baseId 0 and h at 999, and either one fails this test.
        if (baseId != 0 && h > -20.0f && h < 0.0f) {
            a.onGround = 1;
            const float m = a.emptyMass;
            // Standing, the velocity's direction is only the wheels' own settling: taken as
            // the angle of attack it would turn the wheels' push sideways (at a sink of any
            // size alone, 1 rad) and the aircraft would drop through the runway.
            const float wheelAlpha = V < 10.0f ? 0.0f : alpha;
            const float wheelCos = 1.0f - wheelAlpha * wheelAlpha;
            const float c = std::max(wheelCos, 0.7071f);
            // Spring and damper in one: with no sink, h = -5 gives 0.2 * -5 = -1, one empty weight
            // upward, and sinking adds to the push.
            const float normal = (0.2f / c) * (h - a.Velocity.z) * kGravity * m;
            ground = {normal * wheelAlpha, 0.0f, normal * wheelCos};
            const float mu = 0.05f + 0.1f * a.brakeCommand;
            const float k = Clamp(V * 0.1f, 0.0f, 1.0f);
            ground = Sum(ground, Scaled(W, mu * m * kGravity * k));
            if ((carrier == a.homeRunwayWord && V >= 10.0f) || !a.human) {
                a.alphaShown = 0.0f;
                ground.x -= k * kGravity * m * 0.8f;
            }
            // Lift and thrust are kept, so the throttle can start the aircraft rolling again. The
            // nose-wheel and levelling moments must be added after this reset or they would be
            // lost.
            if (V < 10.0f) {
                moment = {};
                drag = {};
                side = {};
                ground.x = 0.0f;
                a.alphaShown = 0.0f;
                a.stopped = 1;
            }
            const float noseWheel = V < 150.0f ? (150.0f - V) * (a.forward.z - 0.01f * a.brakeCommand) * 0.1f : 0.0f;
            moment.y += Clamp(noseWheel - rates.y, -5000.0f, 5000.0f);
            moment.x -= rates.x + 20.0f * a.right.z;
        }
    }
    // Wheel friction fades to zero at a standstill and could not hold the aircraft against its
    // engine, so any brake on the ground removes all thrust, boost included.
    if (a.brakeCommand != 0.0f && a.onGround) thrust = {};

    *outForce = Sum(Sum(Sum(lift, drag), Sum(side, thrust)), ground);
    *outMoment = moment;
}

void CPlaneObject::FillGunWorkingTables() {
    // The file's tables may be shorter than the station count, so stations beyond them are left
    // untouched.
    const int count = std::min(gunStationCount, aero::kGunStationsInFile);
    for (int i = 0; i < count; ++i) {
        gunPosition[i] = gunFilePosition[i];
        VecNormalize(gunDirection[i], gunFileDirection[i]);
        gunMuzzleSpeed[i] = gunFileMuzzleSpeed[i];
        gunTurret[i] = gunFileTurret[i];
        gunConeCos[i] = gunFileConeCos[i];
        gunLastShot[i] = 0.0f;
    }
}

bool CPlaneObject::StickShaker() const {
    const auto* aero = dynamic_cast<const CAeroForce*>(force);
    // The lift coefficient is clamped to maxLift, so equality means the limit was reached, in a
    // pull or a push; a plain > would miss it.
    return airborne && aero && !aero->errorFlag && std::fabs(aero->LiftCoef()) >= aero->maxLift;
}
