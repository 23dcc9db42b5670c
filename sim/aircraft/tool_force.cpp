#include "sim/aircraft/tool_force.h"

#include <algorithm>

#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr float kGravity = 32.17405f;
constexpr float kDeadZone = 0.2f;
constexpr float kTerrainQueryLimit = 8000.0f;  // ft
constexpr float kCeiling = -60000.0f;          // ft, down

// Inside the dead zone nothing; outside it the input less the zone.
float PastDeadZone(float input) {
    if (input > kDeadZone) return input - kDeadZone;
    if (input < -kDeadZone) return input + kDeadZone;
    return 0.0f;
}

// From 0.4 to 0.6 the throttle holds the height; outside the band it climbs or sinks.
float ClimbThrottle(float t) {
    if (t < 0.4f) return t + 0.1f;
    if (t > 0.6f) return t - 0.1f;
    return 0.5f;
}

void MoveAlong(Vector3& position, const Vector3& axis, float distance) {
    position.x += axis.x * distance;
    position.y += axis.y * distance;
    position.z += axis.z * distance;
}

}  // namespace

CToolForce::CToolForce(CPlaneObject* plane, const char* member) : CForce(plane) {
    if (!ReadAeroData(member)) {
        errorFlag = 1;
        return;
    }
    climbGain = 2.0f;
    plane->FillGunWorkingTables();
}

void CToolForce::ApplyForces() {
    if (errorFlag) return;
    auto& t = *static_cast<CPlaneObject*>(owner);
    // Lift of its own weight: the step's gravity leaves the level tool where it is.
    t.forceSum = {0.0f, 0.0f, -t.emptyMass * kGravity};
    t.momentSum = {};
    t.mass = t.emptyMass;
    std::copy(t.baseInertia, t.baseInertia + 3, t.inertia);

    float height = 0.0f;
    Vector3 normal;
    if (t.scene) t.scene->GetTerrainHeight(t.position, height, normal, kTerrainQueryLimit);
    const float H = std::clamp(height, 1.0f, 1000.0f);
    const float step = H * 0.1f;

    MoveAlong(t.position, t.forward, -PastDeadZone(t.elevatorInput) * step);
    MoveAlong(t.position, t.right, PastDeadZone(t.aileronInput) * step);
    const float climb = (ClimbThrottle(t.throttle) - 0.5f) * climbGain;
    MoveAlong(t.position, t.down, -climb * step);
    t.position.z = std::clamp(t.position.z, kCeiling, 0.0f);

    // The yaw rate approaches the rudder input.
    const float yaw = PastDeadZone(t.rudderInput);
    if (yaw == 0.0f) t.bodyRates.z = 0.0f;
    t.momentSum.z += yaw * t.inertia[2] - t.bodyRates.z * t.inertia[2];

    t.Velocity = {};
    t.bodyVelocity = {};
    t.roll = t.pitch = 0.0f;
    RotateAxes(t.forward, t.right, t.down, 0.0f, 0.0f, t.heading);
    t.positionDouble[0] = t.position.x;
    t.positionDouble[1] = t.position.y;
    t.positionDouble[2] = t.position.z;
}
