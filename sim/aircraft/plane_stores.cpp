// The aircraft's external stores: which types it carries, their instances under its own and the hardpoint
// values of the external-store table.
#include <cmath>

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "app/report/message_report.h"
#include "platform/base/log.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/mission/mission_data.h"
#include "sim/stores/ext_store_data.h"

namespace {

// Chooses the external stores an aircraft carries, hangs their models under its own and loads the
// hardpoint values of each type. InitStores takes the types from the pilot's weapon set or the
// mission record; UpdateStores later compares the current types with the hung types and swaps
// whatever differs. Both pass every type through CheckedStoreType before it indexes the mount and
// launch arrays. The hung types must therefore be written whenever models are hung, or the next
// update would drop and rebuild them.
constexpr uint32_t kStoresModel = 107;
constexpr float kConvergenceRange = 1585.0f;  // ft ahead of the hardpoint
// Wings stop at type 6, while the centre hardpoint may use the whole range of the per-type arrays.
constexpr int32_t kMaxWingStoreType = 6;
constexpr int32_t kMaxCenterStoreType = kStoreTypes - 1;

// The modes in which a human's stores come from the mission record; in the others they come from
// the pilot's weapon set.
bool RecordTypesRule(uint32_t gameMode) {
    return gameMode == kModeTestMission || gameMode == kModeTwoPlayer || gameMode == kModeNetwork ||
           gameMode == kModeOnline;
}

// The store types index the per-type geometry: a type from a mission, a pilot file or a peer that has no
// geometry is taken as none, with a report. A copy of another machine's aircraft is told its stores
// by the network, and the network builders give its placeholder wing type 7, which no wing
// carries: taken as none without a report.
int32_t CheckedStoreType(int32_t type, int32_t highest, const char* hardpoint, int32_t aircraft, bool report) {
    // Both ends are included: wing type 6 passes with a limit of 6, while 7 and -1 become 0.
    if (type >= 0 && type <= highest) return type;
    if (report)
        MessageReport(
            "CPlaneObject:  %s store type %d of aircraft %d is not 0 to "
            "%d; taken as none",
            hardpoint, type, aircraft, highest);
    return 0;
}

}  // namespace

// Unit vector from a hardpoint to a point 1585 ft ahead on the aircraft's centre line. The first
// argument is ignored, since the range ahead is fixed. A hardpoint at y = -10, z = 0 gives a y
// part of 10 / 1585.03, about 0.0063, so a store on the left launches slightly to the right; one
// at y = z = 0 gives (1, 0, 0).
Vector3 CPlaneObject::StationConvergenceVector(float, float y, float z) {
    const float length = std::sqrt(kConvergenceRange * kConvergenceRange + y * y + z * z);
    return {kConvergenceRange / length, -y / length, -z / length};
}

// Returns null when there is no scene or no instance could be added, so callers must accept an
// empty node. The mount is taken by value, which lets it be scaled here without changing the
// per-type array it came from.
CTransformNode* CPlaneObject::HangStore(int32_t type, Vector3 mount, float scale) {
    CTransformNode* node = scene ? scene->AddInstance(kStoresModel, kListWorldObjects) : nullptr;
    if (!node) return nullptr;
    if (instance) NodeAttachChild(instance, node);
    // Only enlargement counts: a scale of 1 or less leaves the mount as given.
    if (scale > 1.0f) VecScaleRight(mount, mount, scale);
    NodeSetPosition(node, mount);
    if (auto* motion = dynamic_cast<CMotionInstance*>(node)) motion->SelectVariant(type);
    NodeSetOrientation(node, {1, 0, 0}, {0, 1, 0});
    return node;
}

// The node is taken off its parent before it is removed, so that the aircraft's model keeps no
// link to it. A null node has nothing to detach.
void CPlaneObject::DropStoreInstance(CTransformNode*& node) {
    if (node && node->parent) NodeDetachChild(node->parent, node);
    RemoveOwnInstance(node);
}

void CPlaneObject::InitStores(CMissionData* mission, int32_t index) {
    CGameWorld& world = *World();
    const CInitExtStoreData table(world);
    // An index outside the mission's vehicles, or no mission at all, gives no record, and the
    // choices below then stay 0 unless a pilot supplies them.
    const CMissionFlight* record =
        mission && index >= 0 && index < kMissionVehicles ? &mission->flights[index] : nullptr;
    int32_t wingChoice = 0;
    int32_t centerChoice = 0;
    const CPlayerData* pilot = world.currentPilot;
    // A training mission takes the pilot's second weapon set whatever the game mode is.
    // Computer-flown aircraft skip this branch in every mode and depend on the record.
    if (human && (world.trainingMission || !RecordTypesRule(world.gameMode))) {
        if (pilot) {
            const CPlayerData::WeaponSet& set = world.trainingMission ? pilot->secondWeaponSet : pilot->firstWeaponSet;
            wingChoice = set.wingStoreType;
            centerChoice = set.centerStoreType;
        }
    } else if (record) {
        // Negative types in a record become none here, before the check, and so are not reported.
        wingChoice = record->WingStoreType < 0 ? 0 : record->WingStoreType;
        centerChoice = record->CenterStoreType < 0 ? 0 : record->CenterStoreType;
    }
    // With a record that is not owned here a type out of range is dropped silently; without a
    // record it is reported.
    const bool report = !record || record->OwnedHere;
    wingStoreType = CheckedStoreType(wingChoice, kMaxWingStoreType, "wing", objectId, report);
    centerStoreType = CheckedStoreType(centerChoice, kMaxCenterStoreType, "centre", objectId, report);
    // Computer-flown aircraft carry nothing in the two-player mode. This must come before the hung
    // types are set and the models are hung.
    if (!human && world.gameMode == kModeTwoPlayer) wingStoreType = centerStoreType = 0;
    // Recording the types as hung keeps the first UpdateStores from seeing a change.
    hungWingStoreType = wingStoreType;
    hungCenterStoreType = centerStoreType;

    // Each store at its mount (larger on a distant enemy), launching along its type's direction.
    auto hang = [this, &table](CTransformNode*& node, int32_t type, const Vector3& mount, const Vector3& direction,
                               Vector3& unit, float& launchSpeed) {
        node = HangStore(type, mount, distantPartScale);
        VecNormalize(unit, direction);
        launchSpeed = table.GetFloatE(type);
    };
    // Type 0 goes through the same path as the others, so the first entry of each per-type array
    // is read too.
    const int32_t wing = wingStoreType, center = centerStoreType;
    hang(leftStoreInstance, wing, leftMount[wing], leftLaunchDirection[wing], leftLaunchUnit, leftLaunchSpeed);
    hang(rightStoreInstance, wing, rightMount[wing], rightLaunchDirection[wing], rightLaunchUnit, rightLaunchSpeed);
    hang(centerStoreInstance, center, centerMount[center], centerLaunchDirection[center], centerLaunchUnit,
         centerLaunchSpeed);

    leftStoreCount = rightStoreCount = table.GetIntB(wingStoreType);
    centerStoreCount = table.GetIntB(centerStoreType);
    leftReleaseStep = rightReleaseStep = table.GetIntC(wingStoreType);
    centerReleaseStep = table.GetIntC(centerStoreType);
    wingReleaseInterval = table.GetFloatD(wingStoreType);
    centerReleaseInterval = table.GetFloatD(centerStoreType);
    externalFuel = table.GetFloatA(wingStoreType);
    leftStoreWeight = rightStoreWeight = table.GetFloatF(wingStoreType);
    centerStoreWeight = table.GetFloatF(centerStoreType);

    // One armed flag for each gun station; gunArmed must have room for as many as GunStations
    // returns.
    const int stations = GunStations();
    for (int i = 0; i < stations; ++i) gunArmed[i] = 1;
}

// Swaps the models and values when a type has changed since it was hung. Wing and centre are
// handled apart, so changing one leaves the other's remaining count alone.
void CPlaneObject::UpdateStores() {
    // The checked type is written back, so a bad value is reported once and not at every call. A
    // wing type of 9 over a hung 2 becomes 0, which counts as a change and leaves the wings empty.
    wingStoreType = CheckedStoreType(wingStoreType, kMaxWingStoreType, "wing", objectId, true);
    centerStoreType = CheckedStoreType(centerStoreType, kMaxCenterStoreType, "centre", objectId, true);
    const bool wingChanged = wingStoreType != hungWingStoreType;
    const bool centerChanged = centerStoreType != hungCenterStoreType;
    // Everything old goes first, so a change to type 0 ends here with no models, counts or
    // weights. The weights matter to flight, since UpdateAtmosphere adds them to the aircraft's
    // mass.
    if (wingChanged) {
        platform::DebugPrintf("WingStore change #%d\n", objectId);
        DropStoreInstance(leftStoreInstance);
        leftStoreCount = 0;
        leftStoreWeight = 0.0f;
        DropStoreInstance(rightStoreInstance);
        rightStoreCount = 0;
        rightStoreWeight = 0.0f;
    }
    if (centerChanged) {
        platform::DebugPrintf("CenterStore change #%d\n", objectId);
        DropStoreInstance(centerStoreInstance);
        centerStoreCount = 0;
        centerStoreWeight = 0.0f;
    }
    // A store hung again at its unscaled mount, launching toward the convergence point.
    auto rehang = [this](CTransformNode*& node, int32_t type, const Vector3& mount, const Vector3& offset,
                         Vector3& unit, float& launchSpeed, const CInitExtStoreData& table, const char* line) {
        // A failed hang leaves the node null and skips the debug line, but the launch direction
        // and speed are still set.
        if ((node = HangStore(type, mount, 1.0f))) platform::DebugPrintf(line, objectId);
        unit = StationConvergenceVector(offset.x, offset.y, offset.z);
        launchSpeed = table.GetFloatE(type);
    };
    if (wingChanged) {
        hungWingStoreType = wingStoreType;
        // Type 0 has nothing to hang, and the store table is built only when a new store needs it.
        if (wingStoreType > 0) {
            const CInitExtStoreData table(*World());
            const int32_t type = wingStoreType;
            rehang(leftStoreInstance, type, leftMount[type], leftLaunchOffset[type], leftLaunchUnit, leftLaunchSpeed,
                   table, "GotNewLeftWingInstance #%d\n");
            rehang(rightStoreInstance, type, rightMount[type], rightLaunchOffset[type], rightLaunchUnit,
                   rightLaunchSpeed, table, "GotNewRightWingInstance #%d\n");
            leftStoreCount = rightStoreCount = table.GetIntB(type);
            leftReleaseStep = rightReleaseStep = table.GetIntC(type);
            wingReleaseInterval = table.GetFloatD(type);
            leftStoreWeight = rightStoreWeight = table.GetFloatF(type);
        }
    }
    // Same order as for the wings: the type is marked as hung even when it is 0, so the change is
    // handled once.
    if (centerChanged) {
        hungCenterStoreType = centerStoreType;
        if (centerStoreType > 0) {
            const CInitExtStoreData table(*World());
            const int32_t type = centerStoreType;
            rehang(centerStoreInstance, type, centerMount[type], centerLaunchOffset[type], centerLaunchUnit,
                   centerLaunchSpeed, table, "GotNewCenterInstance #%d\n");
            centerStoreCount = table.GetIntB(type);
            centerReleaseStep = table.GetIntC(type);
            centerReleaseInterval = table.GetFloatD(type);
            centerStoreWeight = table.GetFloatF(type);
            externalFuel = table.GetFloatA(wingStoreType);
        }
    }
}
