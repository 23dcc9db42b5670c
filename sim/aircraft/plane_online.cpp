// The aircraft in an online arena: another player's aircraft shows, moves and fires what the
// arena session writes into it each frame, and the player's own hands its state to the session.
#include <cmath>

#include "app/kernel/address_book.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "platform/base/log.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/stores/ext_store_data.h"

namespace {

constexpr int32_t kShownAsModel11 = 9;
constexpr int32_t kModel11 = 11;
constexpr float kParkedNorth = -980000.0f;
constexpr float kShadowDown = -6000.0f;
constexpr int32_t kRemoteMunitionsLimit = 50;
constexpr int kMarkedStations = 4;
constexpr int32_t kWingRocketKind = 5, kWingMissileKind = 1, kCenterKind = 8;

// The limit is strict: with 49 live explosions another round may start, with 50 none may. The
// loops and conditions that fire ask again before each round, so the limit can stop a volley
// partway through.
bool MayFireRemote(const CGameWorld& world) { return world.liveExplosions < kRemoteMunitionsLimit; }

}  // namespace

// Runs one step of another player's aircraft from the state already written into its fields. The
// order matters: a new model and its stores come first, so that part motions, launches and the
// final pose work on the new instance. The instance is placed last, from the same position and
// axes the weapons used.
void CPlaneObject::HandleNimbex() {
    CGameWorld& world = *World();
    const float now = ExecuteList()->clock;
    // 1. A new type rebuilds the model, its part motions and its stores, once it is back in the
    // world and its parts stand still.
    const int32_t type = int32_t(modelId);
    // shownVisualType changes only in the branch that rebuilds. A change that has to wait
    // therefore stays pending, and this test tries it again on the next call.
    if (type != shownVisualType) {
        const uint32_t model = type == kShownAsModel11 ? kModel11 : uint32_t(type);
        if (aircraftSetupHooks.useArenaGunAndDamage) aircraftSetupHooks.useArenaGunAndDamage(this);
        if (CopyMayChangeModel()) {
            if (!RebuildCopyModel(model))
                platform::DebugPrintf("Nega-Visual Instance in HandleNimbex on VisType %d\n", int(model));
            // The type is kept here, not the model. Type 9 is shown with model 11; storing 11
            // would make the comparison with modelId differ on every call and rebuild the aircraft
            // each time. The type is also recorded after a failed rebuild, so a failure is logged
            // once and not retried until the type changes.
            shownVisualType = type;
            hungWingStoreType = wingStoreType;
            hungCenterStoreType = centerStoreType;
            const CInitExtStoreData table(world);
            auto hang = [&](CTransformNode*& node, int32_t storeType, const Vector3& mount, const Vector3& offset,
                            Vector3& unit, float& launchSpeed) {
                // Hanging has to follow RebuildCopyModel, which dropped the old stores. The launch
                // direction and speed are worked out once here and reused by
                // ApplyRemoteWeaponState for each release from this hardpoint.
                node = HangStore(storeType, mount, distantPartScale);
                unit = StationConvergenceVector(offset.x, offset.y, offset.z);
                launchSpeed = table.GetFloatE(storeType);
            };
            const int32_t wing = wingStoreType, center = centerStoreType;
            hang(leftStoreInstance, wing, leftMount[wing], leftLaunchOffset[wing], leftLaunchUnit, leftLaunchSpeed);
            hang(rightStoreInstance, wing, rightMount[wing], rightLaunchOffset[wing], rightLaunchUnit,
                 rightLaunchSpeed);
            hang(centerStoreInstance, center, centerMount[center], centerLaunchOffset[center], centerLaunchUnit,
                 centerLaunchSpeed);
        }
    }
    // 2. - 3.
    if (gearCommand != gearPosition || flapCommand != flapPosition || brakeCommand != brakePosition)
        RequestPartMotions();
    UpdateStores();
    // 4. An unmarked station keeps its last shot current, so a new mark fires at once.
    bool marked = false;
    // Since an unmarked station takes the present clock as its last shot, its firing interval
    // counts from the last call without a mark. If that call came at 10.0 and the interval were
    // 0.5, the first round would leave once the clock had passed 10.5.
    for (int i = 0; i < kMarkedStations; ++i) {
        if (gunFiredMark[i])
            marked = true;
        else
            gunLastShot[i] = now;
    }
    if (marked) FireRemoteWeapons();
    // 5. - 9.
    if (leftArmed == 1 || rightArmed == 1 || centerArmed == 1) ApplyRemoteWeaponState();
    if (!ReadMessages()) platform::DebugOutput("\n\nQuit out of PlaneObject because of ReadMessages\n\n");
    SpawnFireObject();
    // The test is on z alone: a shadow is placed at -5000 but not at -7000 or at exactly -6000.
    if (position.z > kShadowDown) PlaceShadow();
    StepPartMotions();
    // 10.
    if (instance) {
        NodeSetPosition(instance, position);
        NodeSetOrientation(instance, forward, right);
    }
    // The three angles are derived from the axes, so they are refreshed after everything that may
    // have changed the axes in this step.
    AxesToEuler(forward, right, roll, pitch, heading);
}

// Fires at most one round per marked station and call, and none once damage has reached its limit.
// The marks are not cleared here, so a station goes on firing at its interval for as long as its
// mark stands.
void CPlaneObject::FireRemoteWeapons() {
    CGameWorld& world = *World();
    if (damage >= damageLimit) return;
    const float now = ExecuteList()->clock;
    const int stations = GunStations();
    for (int i = 0; i < stations && MayFireRemote(world); ++i) {
        const int32_t kind = gunKind[i];
        // The interval must be exceeded, and the next one starts at the actual shot. With an
        // interval of 0.10 and calls every 0.04, a round leaves 0.12 after the last one, and the
        // extra 0.02 is not carried over.
        if (!gunFiredMark[i] || !(now - gunLastShot[i] > kindInterval[KindRow(kind)])) continue;
        Vector3 start;
        // Gun position and direction are stored in the aircraft's own axes; both are turned into
        // the world, but only the position is added to the aircraft's.
        VecAdd(start, position, BodyToWorld(gunPosition[i]));
        LaunchRound(kind, start, BodyToWorld(gunDirection[i]), gunMuzzleSpeed[i], objectId);
        gunLastShot[i] = now;
    }
}

// Releases from the three hardpoints, each with its own armed flag and last release time. The
// armed flag, not the remaining count, decides whether a round leaves.
void CPlaneObject::ApplyRemoteWeaponState() {
    CGameWorld& world = *World();
    const float now = ExecuteList()->clock;
    // One hardpoint's release; a round that cannot be made still counts.
    auto release = [&](int32_t kind, const Vector3& offset, const Vector3& unit, float launchSpeed, int32_t& count,
                       int32_t step, float& last) {
        Vector3 start;
        VecAdd(start, position, BodyToWorld(offset));
        LaunchRound(kind, start, BodyToWorld(unit), launchSpeed, objectId);
        count -= step;
        last = now;
    };
    const int32_t wing = wingStoreType, center = centerStoreType;
    // Wing store types 2 and 6 launch kind 1; any other wing type launches kind 5.
    const int32_t wingKind = wing == 2 || wing == 6 ? kWingMissileKind : kWingRocketKind;
    // Both wings share one interval but time it separately, so left and right can release in the
    // same call.
    if (leftArmed == 1 && wing != 0 && MayFireRemote(world) && now - leftLastRelease > wingReleaseInterval)
        release(wingKind, leftLaunchOffset[wing], leftLaunchUnit, leftLaunchSpeed, leftStoreCount, leftReleaseStep,
                leftLastRelease);
    if (rightArmed == 1 && MayFireRemote(world) && now - rightLastRelease > wingReleaseInterval)
        release(wingKind, rightLaunchOffset[wing], rightLaunchUnit, rightLaunchSpeed, rightStoreCount, rightReleaseStep,
                rightLastRelease);
    // The center station launches kind 8 whatever its store type; the type only selects the launch
    // offset.
    if (centerArmed == 1 && MayFireRemote(world) && now - centerLastRelease > centerReleaseInterval)
        release(kCenterKind, centerLaunchOffset[center], centerLaunchUnit, centerLaunchSpeed, centerStoreCount,
                centerReleaseStep, centerLastRelease);
}

// A running motion belongs to the instance that a rebuild would remove, so all three parts must
// have finished first. The position must lie strictly beyond the parking limit: x = -980000 is
// refused, -979999 is accepted.
bool CPlaneObject::CopyMayChangeModel() const {
    return position.x > kParkedNorth && !gearMotionRunning && !flapMotionRunning && !brakeMotionRunning;
}

// Replaces the instance and returns true only if the new one can play part motions. An instance of
// another class stays in place and is shown, but the result is still false.
bool CPlaneObject::RebuildCopyModel(uint32_t model) {
    // The stores hang under the old instance: they go with it.
    DropStoreInstance(leftStoreInstance);
    DropStoreInstance(rightStoreInstance);
    DropStoreInstance(centerStoreInstance);
    RemoveOwnInstance(instance);
    // This is a second pointer to the object just removed, so it must be cleared along with it.
    motionInstance = nullptr;
    instance = scene ? scene->AddInstance(model, kListWorldObjects) : nullptr;
    motionInstance = dynamic_cast<CMotionInstance*>(instance);
    if (motionInstance) {
        motionInstance->SelectVariant(0);
        motionInstance->visible = 1;
    }
    // The new model's parts are brought to the commanded settings with the instant flag set and no
    // sound. Any command other than zero counts as out or down, so flaps at 0.5 start the lowering
    // motion. A started motion keeps its running flag until OnPartMotionDone clears it, which also
    // holds back another rebuild.
    brakeMotionRunning = StartPartMotion(brakeCommand != 0.0f ? kMotionBrakeOut : kMotionBrakeIn, 0, 0, 1, 0);
    gearMotionRunning = StartPartMotion(gearCommand != 0.0f ? kMotionGearDown : kMotionGearUp, 0, 0, 1, 0);
    flapMotionRunning = StartPartMotion(flapCommand != 0.0f ? kMotionFlapsDown : kMotionFlapsUp, 0, 0, 1, 0);
    return motionInstance != nullptr;
}

void CPlaneObject::PositionChangedTest(float dt) {
    CGameWorld& world = *World();
    // Online no multiplayer process keeps the network clock: the execute list's stands in.
    const float clock = world.FindObjectByType(kTypeMultiplayer) ? world.netClock : ExecuteList()->clock;
    const bool partsChanged = PartCommandsChanged();
    // A changed part command is sent at once; otherwise the reference waits until it is due. Both
    // use the time at the end of this step: with clock 20.0, dt 0.05 and a last send at 19.8, the
    // elapsed time tested is 0.25.
    if (partsChanged || ReferenceDue(clock + dt - lastSendTime)) {
        TakeReferenceState(clock + dt);
        // The hook runs after TakeReferenceState so that it finds the new reference.
        if (aircraftSetupHooks.copyArenaOwnState) aircraftSetupHooks.copyArenaOwnState(this);
    }
    // This must follow the comparison above, or a change would never be noticed. It can run on
    // every call because any change has already forced a send.
    KeepSentPartCommands();
}
