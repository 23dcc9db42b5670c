// The aircraft's frame: messages, the frame step cut into sub-steps of at most 1/60 s, and in
// each the pilot, the mixing, the force model, gravity and the rigid-body integration; around
// them the per-frame services of the other aircraft behaviours in their fixed order.
#include <algorithm>
#include <cmath>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "platform/base/float_convert.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"
#include "sim/control/control.h"
#include "sim/moving/force.h"

namespace {

constexpr float kGravity = 32.17405f;
constexpr float kLargestFrameStep = 0.2f;  // s
constexpr float kRateLimit = 8.0f;         // rad/s
constexpr float kPoundsToSlugs = 0.03108f;
constexpr int kFirstPlacedElement = 96;
// Speed of sound (ft/s) every 5000 ft from sea level.
constexpr float kSpeedOfSound[10] = {1116.4f, 1097.1f, 1077.4f, 1057.4f, 1036.9f,
                                     1016.1f, 994.85f, 973.14f, 968.08f, 968.081f};
// Where a network copy is kept: ft and ft/s.
constexpr float kCopyHorizontalLimit = 1000000.0f;
constexpr float kCopyCeiling = -100000.0f, kCopyFloor = 100.0f;
constexpr float kCopySpeedLimit = 10000.0f;

// Body to world: transpose(attitude) x v.
Vector3 ToWorld(const CWorldObject& o, const Vector3& v) {
    return {o.forward.x * v.x + o.right.x * v.y + o.down.x * v.z, o.forward.y * v.x + o.right.y * v.y + o.down.y * v.z,
            o.forward.z * v.x + o.right.z * v.y + o.down.z * v.z};
}

Vector3 ToBody(const CWorldObject& o, const Vector3& v) {
    return {VecDot(o.forward, v), VecDot(o.right, v), VecDot(o.down, v)};
}

}  // namespace

float CPlaneObject::MachFromSpeed(float h, float V) {
    if (h > 36000.0f) return V * 0.0010329725f;
    const int i = platform::TruncateClamped<int>(h * 0.0002, 0, 8, 0);
    const int j = std::clamp(i + 1, 1, 9);
    const float a = kSpeedOfSound[i], b = kSpeedOfSound[j];
    const float c = a + (h - 5000.0f * static_cast<float>(i)) * (b - a) * 0.0002f;
    return V / c;
}

void CPlaneObject::UpdateAtmosphere() {
    const float V = VecLength(Velocity);
    const float h = -position.z;
    airDensity = AirDensityAt(h);
    dynamicPressure = 0.5f * airDensity * V * V;
    mach = MachFromSpeed(h, V);
    std::copy(baseInertia, baseInertia + 3, inertia);
    forceSum = {};
    momentSum = {};
    mass = emptyMass +
           (centerStoreWeight + externalFuel + internalFuel + leftStoreWeight + rightStoreWeight) * kPoundsToSlugs;
    const float hung = static_cast<float>((centerStoreType != 0) + (wingStoreType != 0));
    if (hung > 0.0f) {
        Vector3 unit;
        VecNormalize(unit, bodyVelocity);
        const float drag = hung * 0.5f * dynamicPressure;
        forceSum = {-unit.x * drag, -unit.y * drag, -unit.z * drag};
    }
}

void CPlaneObject::IntegrateFlight(float h) {
    bodyVelocity.x += forceSum.x * h / mass;
    bodyVelocity.y += forceSum.y * h / mass;
    bodyVelocity.z += forceSum.z * h / mass;
    Velocity = ToWorld(*this, bodyVelocity);
    bodyRates.x += momentSum.x * h / inertia[0];
    bodyRates.y += momentSum.y * h / inertia[1];
    bodyRates.z += momentSum.z * h / inertia[2];
    const float rate = VecLength(bodyRates);
    if (rate > kRateLimit) VecScaleRight(bodyRates, bodyRates, kRateLimit / std::max(rate, kNormalizeFloor));
    bodyAccel = {forceSum.x / mass, forceSum.y / mass, forceSum.z / mass};
    worldRates = ToWorld(*this, bodyRates);
    const Vector3 a = ToWorld(*this, bodyAccel);
    IntegrateAxes(bodyRates, forward, right, down, h);
    bodyVelocity = ToBody(*this, Velocity);

    const float d = bodyVelocity.x > -0.01f ? -0.01f : 0.01f;
    sideslipSense = std::clamp(-bodyVelocity.y / d, -1.0f, 1.0f);

    positionDouble[2] += (double(Velocity.z) + 0.5 * double(a.z) * h) * h;
    // A computer-flown aircraft standing braked on the ground does not creep.
    const bool parked = brakeCommand >= 1.0f && speed <= 5.0f && VecLength(bodyRates) <= 0.5f && onGround && !human;
    if (!stopped && !parked) {
        positionDouble[0] += (double(Velocity.x) + 0.5 * double(a.x) * h) * h;
        positionDouble[1] += (double(Velocity.y) + 0.5 * double(a.y) * h) * h;
    }
    position = {float(positionDouble[0]), float(positionDouble[1]), float(positionDouble[2])};
}

int CPlaneObject::Run() {
    // 1.
    triggerWord = 0;
    if (ErrorFlag()) return 0;
    CGameWorld* world = World();
    if (!world->view3DOn) return 1;
    const float now = ExecuteList()->clock;
    const bool player = human != 0;

    // 2. Parked or destroyed: only the parts move.
    if (removed) {
        StepPartMotions();
        DrainPartMotionMessages();
        if (world->dplayActive) hungWingStoreType = hungCenterStoreType = 0;
        return 1;
    }
    // 3. An online game's other players' aircraft.
    if (world->onlineActive && !player) {
        HandleNimbex();
        return 1;
    }
    // 4. ScalePartsByDistance; the player's FireGunnerTurrets and FlashHitTint;
    // CheckWorldLimits in a peer game.
    ScalePartsByDistance();
    if (player) FireGunnerTurrets();
    if (player && hitFlash) FlashHitTint();
    if (world->dplayActive) CheckWorldLimits();

    // 5. A copy another machine simulates is only kept in bounds.
    const bool session = world->dplayInfo && world->dplayInfo->directPlay;
    const bool local = !(session && !netOwned);
    if (!local) {
        position.x = std::clamp(position.x, -kCopyHorizontalLimit, kCopyHorizontalLimit);
        position.y = std::clamp(position.y, -kCopyHorizontalLimit, kCopyHorizontalLimit);
        position.z = std::clamp(position.z, kCopyCeiling, kCopyFloor);
        Velocity.x = std::clamp(Velocity.x, -kCopySpeedLimit, kCopySpeedLimit);
        Velocity.y = std::clamp(Velocity.y, -kCopySpeedLimit, kCopySpeedLimit);
        Velocity.z = std::clamp(Velocity.z, -kCopySpeedLimit, kCopySpeedLimit);
    }

    // 6. ComputeGroundProximity, then the airborne flag, then CheckGroundContact.
    ComputeGroundProximity();
    if (!onGround && Velocity.z < -5.0f) airborne = 1;
    CheckGroundContact();

    // 7. UpdateFadPoint; the player's UpdateWaypointJump; then the trims.
    if (local) {
        UpdateFadPoint();
        if (player) UpdateWaypointJump();
        TrimCreep();
        if (player) CaptureStickOffset();
    }

    // 8. The frame's step from the shared clock.
    const float dt = std::clamp(fixedStep ? kLargestFrameStep : now - LastRunTime(), 0.0f, kLargestFrameStep);
    // The multiplayer process advances the network clock every frame; without it the frame's
    // own step stands in, so that a boost still runs out.
    netClockStep = world->FindObjectByType(kTypeMultiplayer) ? world->netClock - world->netClockPrevious : dt;

    // 9. A peer game's copy catches up with its owner's last record.
    if (!local) ApplyRemoteNetState();

    // 10. What the messages start (rounds, stores) starts where the aircraft ends the frame.
    savedPosition = position;
    position = {position.x + Velocity.x * dt, position.y + Velocity.y * dt, position.z + Velocity.z * dt};
    // 11.
    if (player) RelaxInputs();
    // 12.
    if (!ReadMessages()) return 0;
    // 13.
    position = savedPosition;
    altitude = -position.z;
    speed = VecLength(Velocity);
    frameInputs[0] = aileronInput;
    frameInputs[1] = elevatorInput;
    frameInputs[2] = rudderInput;
    frameInputs[3] = throttle;

    // 14. The sub-steps.
    for (float remaining = dt; remaining > 0.0f;) {
        const float h = remaining <= subStepLimit ? remaining : subStepLimit;
        remaining -= h;
        subStepLimit = subStepConfig;
        if (local) {
            aileronInput = frameInputs[0];
            elevatorInput = frameInputs[1];
            rudderInput = frameInputs[2];
            throttle = frameInputs[3];
            UpdateAtmosphere();
            groundProximity -= h;
            // The player's FadGuidanceStep (h) while the FAD is engaged off the ground.
            if (!player && control) control->Update();
            if (player && fadLevel > 0.0f && !onGround) FadGuidanceStep(h);
            MixControls();
            if (force) force->ApplyForces();
            const float weight = mass * kGravity;
            forceSum.x += VecDot(forward, gravityDirection) * weight;
            forceSum.y += VecDot(right, gravityDirection) * weight;
            forceSum.z += VecDot(down, gravityDirection) * weight;
            IntegrateFlight(h);
        }
        if (session) DeadReckonNetState(h);
        if (player) UpdateEngineSpool();
    }

    // 15. The player's UpdateApproachAndTsdScale after its loss of control; every aircraft's
    // UpdateDestroyedFlight after its fuel.
    if (local) {
        if (player) UpdateLossOfControl();
        if (player) UpdateApproachAndTsdScale();
        UpdateFuelAndBoost(dt);
        UpdateDestroyedFlight();
    }
    // 16.
    SpawnFireObject();
    // 17. A peer game's own aircraft tells the others when their picture of it drifted.
    // 18. The player's PositionChangedTest online, then CheckCollisions. 19. PlaceShadow.
    if (session && netOwned && !IsCarrier()) SendPositionUpdate();
    if (player && world->onlineActive) PositionChangedTest(dt);
    if (player) CheckCollisions();
    if (position.z > -6000.0f || removed) PlaceShadow();

    // 20. The placed elements (engine parts); then SpinEngineParts, and the player's
    // FireSelectedWeapon and UpdateVisualLock before its view, ScanRearThreats after it.
    if (local) {
        if (motionInstance) {
            const int count = std::clamp(elementCount, 0, kPlacedElements);
            for (int i = 0; i < count; ++i) {
                if (!motionInstance->MotionHasElement(kFirstPlacedElement + i))
                    motionInstance->MotionAddElement(kFirstPlacedElement + i);
                motionInstance->MotionSetElementPosition(kFirstPlacedElement + i, elementPosition[i]);
            }
        }
        SpinEngineParts();
        if (player) FireSelectedWeapon(triggerWord);
        if (player) UpdateVisualLock();
        if (player) UpdateView();
        if (player) ScanRearThreats();
    }
    // 21.
    StepPartMotions();

    // 22. The model: around the origin in the second camera while its cockpit is on screen.
    CViewCamera* camera = scene ? scene->camera1.get() : nullptr;
    const bool followed = camera && camera->owner == this;
    if (instance) {
        if (followed && viewKind == 1) {
            NodeSetPosition(instance, Vector3{});
            NodeSetOrientation(instance, forward, right);
            NodeSetCameraSelect(instance, 1);
            if (scene->camera2) scene->camera2->Update(Vector3{});
        } else if (!followed || viewKind == 0) {
            NodeSetPosition(instance, position);
            NodeSetOrientation(instance, forward, right);
            NodeSetCameraSelect(instance, 0);
        }
    }

    // 23.
    if (player) {
        ShowExternalViewReadout();
        UpdatePlaneMessages();
        if (stickEffect) stickEffect->Update();
    }
    // 24.
    AxesToEuler(forward, right, roll, pitch, heading);
    SetLastRunTime(now);
    return 1;
}
