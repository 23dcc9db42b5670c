#include "program/flight/attack_pilot.h"

#include <algorithm>
#include <cmath>

#include "app/kernel/game_world.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr float kReach = 158400.0f;        // ft: 30 miles; the parked copies lie far beyond
constexpr float kGunRange = 2500.0f;       // ft
constexpr float kFireCone = 0.04f;         // rad off the nose
constexpr float kDefaultMuzzle = 3000.0f;  // ft/s, for guns without a figure
// The wings bank towards the aim's bearing, at most so far that the lift stays above the
// horizon (a slow-rolling aircraft that rolls the aim over its canopy ends up rolling on),
// and the stick pulls the aim onto the nose.
constexpr float kBankPerBearing = 3.0f, kMostBank = 1.3f;  // rad of bank per rad of bearing, at most
constexpr float kRollGain = 1.5f, kRollDamping = 0.3f, kPullGain = 3.0f;
constexpr float kMostPush = -0.8f;
constexpr float kTrailDistance = 1500.0f;  // ft behind the target: the aim while out of reach
constexpr float kThrottleRange = 8000.0f;  // ft: full throttle beyond it
constexpr float kSettleRange = 900.0f;     // ft behind the target
constexpr float kSlowing = 8.0f;           // ft/s^2 an aircraft loses throttled back
constexpr float kCruiseThrottle = 0.6f, kThrottlePerClosing = 0.004f;  // per ft/s
constexpr float kPi = 3.14159265f;

// The stick's position for a command after the aircraft's dead zone and its squared response
// near the centre, as a pilot finds it by feel.
uint32_t Axis(float command, float deadZone) {
    const float c = std::clamp(command, -1.0f, 1.0f);
    const float stick = std::copysign(deadZone + (1.0f - deadZone) * std::sqrt(std::fabs(c)), c);
    return uint32_t(std::lround((std::clamp(stick, -1.0f, 1.0f) + 1.0f) * 32767.5f));
}

}  // namespace

const CPlaneObject* PlayerAircraft(const CGameWorld& world) {
    for (CProcess* process : world.objectList)
        if (const auto* plane = dynamic_cast<const CPlaneObject*>(process); plane && plane->human) return plane;
    return nullptr;
}

const CPlaneObject* AttackTarget(const CGameWorld& world, const CPlaneObject& own) {
    const CPlaneObject* best = nullptr;
    float bestRange = kReach;
    for (CProcess* process : world.objectList) {
        const auto* p = dynamic_cast<const CPlaneObject*>(process);
        if (!p || p == &own || p->removed) continue;
        // A copy's owner decides whether it was killed: a hit here may mark it for a moment.
        if (world.dplayActive ? p->netOwned != 0 : p->side == own.side || p->killed) continue;
        Vector3 d;
        const float range = VecLength(VecSub(d, p->position, own.position));
        if (range < bestRange) {
            best = p;
            bestRange = range;
        }
    }
    return best;
}

AttackInput SteerAt(const CPlaneObject& own, const CPlaneObject& target) {
    Vector3 d, relative;
    VecSub(d, target.position, own.position);
    VecSub(relative, target.Velocity, own.Velocity);
    const float range = VecLength(d);
    const float muzzle = own.gunMuzzleSpeed[0] > 0.0f ? own.gunMuzzleSpeed[0] : kDefaultMuzzle;
    // Beyond the guns' reach the aim is a point some way behind the target, at its height, so
    // that the pursuit comes in on its tail rather than across its path or from above; within
    // it, where the target will be when a round fired now reaches it, against the own motion.
    Vector3 aim;
    if (range > kGunRange) {
        Vector3 back{0, 0, 0};
        if (VecLength(target.Velocity) > 1.0f) VecNormalize(back, target.Velocity);
        aim = {d.x - back.x * kTrailDistance, d.y - back.y * kTrailDistance, d.z - back.z * kTrailDistance};
    } else {
        const float flight = range / muzzle;
        aim = {d.x + relative.x * flight, d.y + relative.y * flight, d.z + relative.z * flight};
    }
    const float ahead = VecDot(aim, own.forward), right = VecDot(aim, own.right), up = -VecDot(aim, own.down);
    const float off = std::atan2(std::hypot(right, up), ahead);
    float bearing = std::atan2(aim.y, aim.x) - own.heading;
    if (bearing > kPi) bearing -= 2.0f * kPi;
    if (bearing < -kPi) bearing += 2.0f * kPi;
    const float bank = std::clamp(kBankPerBearing * bearing, -kMostBank, kMostBank);
    // Behind the wings the aim counts as straight above: the pull brings the nose round. The
    // stick's Y axis grows as it comes back.
    const float pull = ahead > 0.0f ? std::atan2(up, ahead) : kPi / 2.0f;
    const float deadZone = own.World()->deadZone;
    AttackInput in;
    in.stickX = Axis(kRollGain * (bank - own.roll) - kRollDamping * own.bodyRates.x, deadZone);
    in.stickY = Axis(std::max(kPullGain * pull, kMostPush), deadZone);
    // Full throttle while far, then the closing speed the aircraft can still lose, throttled
    // back, before the settling range: the attack settles behind the target instead of
    // overshooting it.
    const float closing = -VecDot(relative, d) / std::max(range, 1.0f);
    const float wanted = std::sqrt(2.0f * kSlowing * std::max(range - kSettleRange, 0.0f));
    in.throttle = range > kThrottleRange
                      ? 1.0f
                      : std::clamp(kCruiseThrottle + kThrottlePerClosing * (wanted - closing), 0.0f, 1.0f);
    in.stickZ = uint32_t(std::lround((1.0f - in.throttle) * 65535.0f));
    in.fire = VecLength(aim) < kGunRange && ahead > 0.0f && off < kFireCone;
    return in;
}
