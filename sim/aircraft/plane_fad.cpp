// The FAD: the formation place beside the leader, kept every frame, and the guidance that steers
// the player's aircraft into it in every sub-step. Far from the place a homing law turns the
// aircraft towards it at full throttle; near it the type's coefficient law (when its first FAD
// coefficient is set) or the plain law steer, and a pull force helps once the level passes 0.5.
#include <algorithm>
#include <cmath>

#include "app/report/message_report.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr float kHomingDistance = 20000.0f;  // ft
constexpr float kNearDistance = 19999.0f;
constexpr float kThrottleResetDistance = 21120.0f;  // 4 miles
constexpr float kCloseDistance = 10560.0f;          // 2 miles
constexpr float kPerFoot = 0.0001894f;              // 1/5280
// Kept below the 0.9 at which FadGuidanceStep takes the stick as the pilot's. With a limit above
// that, the guidance could trip its own release in the next sub-step.
constexpr float kInputLimit = 0.89f;
constexpr float kGravity = 32.17405f;
// A first coefficient this close to zero counts as not set.
constexpr float kCoefficientFloor = 1e-5f;
constexpr float kAimLimit = 1000.0f;  // ft
// The controller's pitch integral and its gain, which the plain law shares with the take-off.
constexpr int kPitchIntegral = 201;
constexpr int kPitchIntegralGain = 106;

// The limit must not be negative: std::clamp requires its lower bound not to exceed the upper.
float Clamp(float v, float limit) { return std::clamp(v, -limit, limit); }

// The part of `v` across the unit vector `axis`.
Vector3 Across(const Vector3& v, const Vector3& axis) { return VecDifference(v, VecScaled(axis, VecDot(v, axis))); }

struct Steering {
    float roll = 0.0f, pitch = 0.0f, yaw = 0.0f, throttle = 0.0f;
    Vector3 pull{};  // body axes, lb
};

}  // namespace

// Moves up one link a call. The next leader is accepted without a look at its damage, so a chain
// of lost leaders is climbed over several frames.
bool CPlaneObject::FollowLivingLeader() {
    if (leader && leader->damage >= leader->damageLimit) leader = leader->leader;
    return leader != nullptr;
}

void CPlaneObject::UpdateFadPoint() {
    if (human && !FollowLivingLeader()) {
        DisengageFad();
        return;
    }
    if (fadLevel <= 0.0f || !leader) return;
    int32_t slot = formationMode;
    // Checked before the slot indexes formationOffsets; the flag set below keeps the message from
    // repeating in every frame.
    if (slot < 0 || slot >= kFormationOffsets) {
        // A mission may give any number; the keys and the formation messages never do.
        if (!formationModeReported)
            MessageReport("CPlaneObject: formation mode %d of aircraft %d is not 0 to 7, slot 0 is flown",
                          formationMode, objectId);
        formationModeReported = 1;
        slot = 0;
    }
    fadPoint = leader->position;
    fadPointVelocity = leader->Velocity;
    fadPointForward = leader->forward;
    fadPointRight = leader->right;
    fadPointDown = leader->down;
    // The offset is in the leader's axes, so the place turns and banks with him: {-100, 50, 0}
    // lies 100 ft behind and 50 ft to his right.
    const Vector3& offset = formationOffsets[slot];
    fadPoint = VecSum(fadPoint, VecSum(VecScaled(fadPointForward, offset.x),
                                       VecSum(VecScaled(fadPointRight, offset.y), VecScaled(fadPointDown, offset.z))));
}

// Advances the place, measures the error, lets the pilot break off, then picks a law, whose
// commands are added to the inputs at the end weighted by fadLevel.
void CPlaneObject::FadGuidanceStep(float h) {
    float* c = fadCoefficients;
    const bool coefficientLaw = std::fabs(c[0]) > kCoefficientFloor;
    Steering s;

    // UpdateFadPoint sets the place once a frame; this carries it on between frames. At 600 ft/s
    // and h 0.02 it would otherwise lag by 12 ft after one sub-step.
    fadPoint = VecSum(fadPoint, VecScaled(fadPointVelocity, h));
    const Vector3 d = VecDifference(fadPoint, position);
    const float D = VecLength(d);
    // The floor keeps the division finite when the aircraft sits exactly in its place; u is then a
    // zero vector.
    const Vector3 u = VecScaled(d, 1.0f / std::max(D, kNormalizeFloor));
    const Vector3 r0 = VecDifference(fadPointVelocity, Velocity);
    const float pointSpeed = VecLength(fadPointVelocity);
    const float ownSpeed = VecLength(Velocity);
    // The speed member now holds the place's speed; the laws below use ownSpeed for the
    // aircraft's.
    speed = pointSpeed;
    const float p = bodyRates.x, q = bodyRates.y, r = bodyRates.z;
    const float v = bodyVelocity.y;

    // The pilot pushing hard against the guidance takes over.
    const float bankAgainst = VecDot(forward, VecCrossed(fadPointRight, right));
    if ((aileronInput > 0.9f && bankAgainst > 0.15f) || (aileronInput < -0.9f && bankAgainst < -0.15f)) fadLevel = 0.0f;
    const float pitchAgainst = VecDot(right, VecCrossed(fadPointForward, forward));
    if ((elevatorInput > 0.9f && pitchAgainst > 0.5f) || (elevatorInput < -0.9f && pitchAgainst < -0.5f))
        fadLevel = 0.0f;

    if (D > kHomingDistance) {
        // The cosine of the angle off the nose. Behind the wings the sideways part of u shrinks
        // again, so a full turn to the nearer side is ordered; beyond about 154 degrees it is
        // always to the right, so that the side cannot flip back and forth.
        const float ahead = VecDot(u, forward);
        Vector3 aim;
        if (ahead >= 0.0f)
            aim = Across(u, forward);
        else if (ahead >= -0.9f)
            aim = VecDot(u, right) >= 0.0f ? right : VecScaled(right, -1.0f);
        else
            aim = right;
        // Wings are levelled more as the nose comes round: 0 up to 60 degrees off, 0.5 at a cosine
        // of 0.75, 1 dead ahead.
        const float g = std::max(0.0f, 2.0f * (ahead - 0.5f));
        s.pitch = -1.5f * VecDot(down, aim) - 2.0f * pitch - q;
        s.roll = VecDot(right, aim) - (g + 0.1f) * roll - p;
        s.yaw = 0.01f * v - r;
        s.throttle = 1.0f;
    } else if (D > kNearDistance) {
        // The closing speed allowed, about 400 ft/s here when the place is dead ahead. Any excess
        // bends the aim to the right of the line, which lengthens the path.
        const float k = 0.02f * D * VecDot(forward, u);
        const float closing = -VecDot(u, r0);
        Vector3 bent = d;
        if (k < closing)
            bent = VecSum(bent, VecScaled(VecUnit(VecCrossed(u, {0.0f, 0.0f, -1.0f})), (closing - k) * D * 0.01f));
        const Vector3 unitBent = VecUnit(bent);
        const Vector3 aim = Across(unitBent, forward);
        const float g = std::max(0.0f, 0.25f + 0.5f * VecDot(forward, unitBent));
        s.pitch = -1.5f * VecDot(down, aim) - pitch - q;
        s.roll = VecDot(right, aim) - g * roll + 0.5f * VecDot(right, VecUnit(r0)) - 0.25f * p;
        s.yaw = 0.01f * v - r;
        s.throttle = 0.04f * (pointSpeed + k - ownSpeed);
    }
    s.roll = Clamp(s.roll, 2.0f);
    s.pitch = Clamp(s.pitch, 2.0f);
    s.yaw = Clamp(s.yaw, 2.0f);
    s.throttle = Clamp(s.throttle, 1.0f);

    // A type with coefficients comes here at any distance, and its law overwrites all four
    // commands set above. For other types the far commands stand beyond the near distance.
    if (D <= kNearDistance || coefficientLaw) {
        const Vector3 r1 = VecLength(r0) < 1.0f ? VecUnit(r0) : r0;
        if (coefficientLaw) {
            Vector3 aimPoint = VecSum(fadPoint, VecScaled(r0, c[0]));
            const float closingAhead = VecDot(forward, r1);
            // Closing faster than 300 ft/s moves the aim point aside, more so the nearer the
            // place: at 400 ft/s and 5280 ft the shift is 300 ft times c[0].
            if (closingAhead < -300.0f && D < kCloseDistance) {
                const Vector3 aside = VecUnit({u.y, -u.x, 0.0f});
                aimPoint = VecSum(aimPoint, VecScaled(aside, (closingAhead + 300.0f) * (kCloseDistance - D) * kPerFoot *
                                                                 c[0] * 3.0f));
            }
            aimPoint = VecDifference(aimPoint, VecScaled(Across(r1, u), c[aero::kFadSideClosureEntry]));
            Vector3 S = VecDifference(aimPoint, position);
            const float aimLength = VecLength(S);
            if (aimLength > kAimLimit) S = VecScaled(S, kAimLimit / aimLength);
            // Nearness, 1 in the place and 0 from c[5] outwards: with c[5] at 2000, 500 ft gives
            // 0.75. A c[5] of zero never reaches the division, as D is not negative.
            const float b = D < c[5] ? (c[5] - D) / c[5] : 0.0f;
            const bool far = D > kCloseDistance;

            const float l = Clamp(c[2] * VecDot(right, S), 1.0f);
            const float m = Clamp(c[4] * VecDot(forward, VecCrossed(right, fadPointRight)), 1.0f);
            // Near the place the bank is matched to the leader's; with distance that fades and
            // levelling the wings takes over.
            float x = far ? (0.25f + 0.75f * b) * l - c[3] * roll
                          : m * b + (0.25f + 0.75f * b) * l - (1.0f - b) * c[3] * roll;
            s.roll = Clamp(x - c[6] * p, 1.0f);

            const Vector3 flightPath = VecUnit(Velocity);
            const Vector3 n = VecUnit(VecCrossed(flightPath, right));
            const float up = Clamp(-c[7] * VecDot(n, S), 1.0f);
            const float w = Clamp(-c[8] * (1.0f - b) * pitch, 1.0f);
            const float z = Clamp(c[9] * VecDot(right, VecCrossed(flightPath, VecUnit(fadPointVelocity))), 1.0f);
            x = far ? (b + 1.0f) * up * 0.5f - pitch : z * b + w + (b + 1.0f) * up * 0.5f;
            s.pitch = Clamp(x - c[10] * q, 1.0f);

            s.yaw =
                Clamp((0.1f + 0.9f * b) * Clamp(0.5f * c[2] * VecDot(right, S), 1.0f) + c[11] * v - c[12] * r, 1.0f);

            float t1 = Clamp(c[13] * VecDot(forward, S), 0.95f);
            brakeCommand = 0.0f;
            // Brakes when the place would be overrun within c[19] seconds: with 4 s, closing at 50
            // ft/s from 150 ft gives -50. The other two tests keep the brake from chattering once
            // in place.
            if (D + c[19] * VecDot(forward, r0) < 0.0f && D > 20.0f && VecLength(r0) > 10.0f) {
                brakeCommand = 1.0f;
                t1 = -1.0f;
            }
            const float t2 = Clamp(-c[14] * bodyAccel.x, 0.95f);
            if (brakeCommand != brakePosition) RequestPartMotions();
            // With c[15] at 0.1 the full speed of the place is wanted from straight behind it, 0.9
            // from abreast and 0.8 from ahead.
            const float wanted = ((1.0f - c[15]) + c[15] * VecDot(u, fadPointForward)) * pointSpeed;
            const float t3 = Clamp(c[16] * (wanted - ownSpeed), 1.0f);
            s.throttle = t1 + t2 + t3 + c[17];
            // The throttle trim, kept between sub-steps in the coefficient array itself. It is not
            // scaled by h, so its rate depends on the number of sub-steps. Beyond four miles it is
            // cleared, or it would wind up during the long chase.
            c[17] = Clamp(c[17] + c[18] * (t1 + t2 + t3), 1.0f);
            if (D > kThrottleResetDistance) {
                s.throttle = 1.0f;
                c[17] = 0.0f;
            }

            const float sideways = VecDot(right, r0);
            // These factors are shares of gravity: 4 ft/s of sideways drift pulls with 0.02 g, and
            // a full unit of throttle above the trim with 0.1 g.
            if (std::fabs(sideways) < 5.0f) s.pull.y = mass * sideways * 0.16085f;
            s.pull.x = (s.throttle - c[17]) * mass * 3.217f;
        } else {
            const Vector3 lead = VecScaled(u, 0.0025f);
            const Vector3 k = VecCrossed(VecCrossed(forward, lead), forward);
            // 1000 ft straight behind asks for 20 ft/s more than the place; from ahead the floor
            // of -0.1 limits the slowing to 2 ft/s.
            const float wanted = pointSpeed + 0.02f * D * std::max(VecDot(VecUnit(d), fadPointForward), -0.1f);

            float weight = emptyMass * kGravity * 0.02f;
            if (pilotInputLevel < 0.05f) weight *= 2.0f;
            const Vector3 f = VecScaled(VecSum(d, VecScaled(r1, 10.0f)), weight);
            s.pull = {0.75f * VecDot(f, forward), 0.25f * VecDot(f, right), 0.25f * VecDot(f, down)};
            const float pullLimit = emptyMass * kGravity * 8.0f;
            const float pullLength = VecLength(s.pull);
            if (pullLength > pullLimit) s.pull = VecScaled(s.pull, pullLimit / pullLength);

            s.roll = 0.25f * VecDot(forward, VecCrossed(right, fadPointRight)) - 0.01f * p;
            s.pitch = 0.1f * VecDot(right, VecCrossed(forward, fadPointForward)) - 0.05f * VecDot(down, k) -
                      0.01f * (0.005f * VecDot(r1, down)) - 0.05f * q;
            if (control) {
                float& integral = control->AIParams[kPitchIntegral];
                integral = Clamp(integral + control->AIParams[kPitchIntegralGain] * s.pitch, 1.0f);
                s.pitch += integral;
            }
            s.yaw = 0.01f * v - r;
            s.throttle = D + 0.00001f * s.pull.x + 0.0001f * (wanted - ownSpeed);
        }
        s.roll = Clamp(s.roll, 2.0f);
        s.pitch = Clamp(s.pitch, 2.0f);
        s.throttle = Clamp(s.throttle, 1.0f);
        s.yaw = Clamp(s.yaw, 2.0f);
    }

    // The cube brings the stronger law in gently: half the level gives an eighth of the commands.
    const float weight = coefficientLaw ? fadLevel * fadLevel * fadLevel : fadLevel;
    elevatorInput = Clamp(elevatorInput + weight * s.pitch, kInputLimit);
    aileronInput = Clamp(aileronInput + weight * s.roll, kInputLimit);
    throttle = std::clamp(throttle + weight * s.throttle, 0.0f, 1.0f);
    rudderInput = Clamp(rudderInput + weight * s.yaw, 1.0f);
    // At full level half the computed pull is applied, at 0.8 three tenths.
    forceSum = VecSum(forceSum, VecScaled(s.pull, std::max(0.0f, fadLevel - 0.5f)));
}
