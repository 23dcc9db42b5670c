// The ground attack run: a straight dive along a line sloping down to the ground beyond the
// attack point, guns and stores once low enough, and level flight during the pause between
// passes.
#include <cmath>

#include "sim/ai/manoeuvre_math.h"

using namespace manoeuvre;

namespace {

constexpr float kAimReach = 1000.0f;  // ft

}  // namespace

void CControl::AttackGround(const Vector3& point, const Vector3& direction, int32_t) {
    CPlaneObject& me = Aircraft(*this);
    if (ManoeuvreTimer > 0) {
        --ManoeuvreTimer;
        FlyLevel();
        return;
    }
    const Vector3& P = me.position;
    const float slope = AIParams[42];
    const float runLength = AIParams[52] + AIParams[54];
    const float runSpeed = AIParams[53];
    const float fireHeight = AIParams[45] + AIParams[58];

    // Along the given run-in direction, or else straight at the point from wherever we are.
    const Vector3 h = Length(direction) > 0.5f ? Vector3{direction.x, direction.y, 0.0f}
                                               : Vector3{point.x - P.x, point.y - P.y, 0.0f};
    const Vector3 dive = Unit({h.x, h.y, Length(h) * slope});
    SteerDir = Unit(h);

    // The point of the dive line at our own distance from its end, 100 ft nearer the end.
    const Vector3 end = point + runLength * SteerDir;
    const float along = Distance(end, P) - 100.0f;
    Vector3 aim = end - along * dive;
    const Vector3 offset = aim - P;
    if (Length(offset) <= kAimReach) {
        aim.z -= 1.0f;
    } else {
        // 1000 ft out when the point lies on the nose, up to 2000 ft when it lies behind.
        const Vector3 toAim = Unit(offset);
        aim = P + kAimReach * (2.0f - Dot(me.forward, toAim)) * toAim;
    }
    SteerTarget = aim;
    SteerVel = runSpeed * dive;
    SteerFwd = dive;
    SteerRight = Unit(Cross(dive, WorldUp));
    Vector3& out = SteerOut;
    SteerToTarget(out, SteerTarget, SteerVel, SteerFwd, SteerRight);
    me.aileronInput = out.x;
    me.elevatorInput = out.y;
    // Not limited here: the control mixing limits it.
    me.throttle = me.speed > runSpeed ? out.z - 0.01f * (me.speed - runSpeed) : out.z;

    if (me.heightAboveGround < fireHeight && me.fuelMargin > 10.0f) {
        me.FireAiGuns();
        if (me.wingStoreType != 0 || me.centerStoreType != 0) me.FireWeapons(1, 0);
    }
}
