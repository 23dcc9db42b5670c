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

constexpr uint32_t kStoresModel = 107;
constexpr float kConvergenceRange = 1585.0f;  // ft ahead of the hardpoint
constexpr int32_t kMaxWingStoreType = 6;
constexpr int32_t kMaxCenterStoreType = kStoreTypes - 1;

bool RecordTypesRule(uint32_t gameMode) {
    return gameMode == kModeTestMission || gameMode == kModeTwoPlayer || gameMode == kModeNetwork ||
           gameMode == kModeOnline;
}

// The store types index the per-type geometry: a type from a mission, a pilot file or a peer that has no
// geometry is taken as none, with a report.
int32_t CheckedStoreType(int32_t type, int32_t highest, const char* hardpoint, int32_t aircraft) {
    if (type >= 0 && type <= highest) return type;
    MessageReport(
        "CPlaneObject:  %s store type %d of aircraft %d is not 0 to "
        "%d; taken as none",
        hardpoint, type, aircraft, highest);
    return 0;
}

}  // namespace

Vector3 CPlaneObject::StationConvergenceVector(float, float y, float z) {
    const float length = std::sqrt(kConvergenceRange * kConvergenceRange + y * y + z * z);
    return {kConvergenceRange / length, -y / length, -z / length};
}

CTransformNode* CPlaneObject::HangStore(int32_t type, Vector3 mount, float scale) {
    CTransformNode* node = scene ? scene->AddInstance(kStoresModel, kListWorldObjects) : nullptr;
    if (!node) return nullptr;
    if (instance) NodeAttachChild(instance, node);
    if (scale > 1.0f) VecScaleRight(mount, mount, scale);
    NodeSetPosition(node, mount);
    if (auto* motion = dynamic_cast<CMotionInstance*>(node)) motion->SelectVariant(type);
    NodeSetOrientation(node, {1, 0, 0}, {0, 1, 0});
    return node;
}

void CPlaneObject::DropStoreInstance(CTransformNode*& node) {
    if (node && node->parent) NodeDetachChild(node->parent, node);
    RemoveOwnInstance(node);
}

void CPlaneObject::InitStores(CMissionData* mission, int32_t index) {
    CGameWorld& world = *World();
    const CInitExtStoreData table(world);
    const CMissionFlight* record =
        mission && index >= 0 && index < kMissionVehicles ? &mission->flights[index] : nullptr;
    int32_t wing = 0;
    int32_t center = 0;
    const CPlayerData* pilot = world.currentPilot;
    if (human && (world.trainingMission || !RecordTypesRule(world.gameMode))) {
        if (pilot) {
            const CPlayerData::WeaponSet& set = world.trainingMission ? pilot->secondWeaponSet : pilot->firstWeaponSet;
            wing = set.wingStoreType;
            center = set.centerStoreType;
        }
    } else if (record) {
        wing = record->WingStoreType < 0 ? 0 : record->WingStoreType;
        center = record->CenterStoreType < 0 ? 0 : record->CenterStoreType;
    }
    wingStoreType = CheckedStoreType(wing, kMaxWingStoreType, "wing", objectId);
    centerStoreType = CheckedStoreType(center, kMaxCenterStoreType, "centre", objectId);
    if (!human && world.gameMode == kModeTwoPlayer) wingStoreType = centerStoreType = 0;
    hungWingStoreType = wingStoreType;
    hungCenterStoreType = centerStoreType;

    leftStoreInstance = HangStore(wingStoreType, leftMount[wingStoreType], distantPartScale);
    VecNormalize(leftLaunchUnit, leftLaunchDirection[wingStoreType]);
    leftLaunchSpeed = table.GetFloatE(wingStoreType);
    rightStoreInstance = HangStore(wingStoreType, rightMount[wingStoreType], distantPartScale);
    VecNormalize(rightLaunchUnit, rightLaunchDirection[wingStoreType]);
    rightLaunchSpeed = table.GetFloatE(wingStoreType);
    centerStoreInstance = HangStore(centerStoreType, centerMount[centerStoreType], distantPartScale);
    VecNormalize(centerLaunchUnit, centerLaunchDirection[centerStoreType]);
    centerLaunchSpeed = table.GetFloatE(centerStoreType);

    leftStoreCount = rightStoreCount = table.GetIntB(wingStoreType);
    centerStoreCount = table.GetIntB(centerStoreType);
    leftReleaseStep = rightReleaseStep = table.GetIntC(wingStoreType);
    centerReleaseStep = table.GetIntC(centerStoreType);
    wingReleaseInterval = table.GetFloatD(wingStoreType);
    centerReleaseInterval = table.GetFloatD(centerStoreType);
    externalFuel = table.GetFloatA(wingStoreType);
    leftStoreWeight = rightStoreWeight = table.GetFloatF(wingStoreType);
    centerStoreWeight = table.GetFloatF(centerStoreType);

    const int stations = gunStationCount < kGunStations ? gunStationCount : kGunStations;
    for (int i = 0; i < stations; ++i) gunArmed[i] = 1;
}

void CPlaneObject::UpdateStores() {
    wingStoreType = CheckedStoreType(wingStoreType, kMaxWingStoreType, "wing", objectId);
    centerStoreType = CheckedStoreType(centerStoreType, kMaxCenterStoreType, "centre", objectId);
    const bool wingChanged = wingStoreType != hungWingStoreType;
    const bool centerChanged = centerStoreType != hungCenterStoreType;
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
    if (wingChanged) {
        hungWingStoreType = wingStoreType;
        if (wingStoreType > 0) {
            const CInitExtStoreData table(*World());
            const int32_t type = wingStoreType;
            if ((leftStoreInstance = HangStore(type, leftMount[type], 1.0f)))
                platform::DebugPrintf("GotNewLeftWingInstance #%d\n", objectId);
            const Vector3& leftOffset = leftLaunchOffset[type];
            leftLaunchUnit = StationConvergenceVector(leftOffset.x, leftOffset.y, leftOffset.z);
            leftLaunchSpeed = table.GetFloatE(type);
            if ((rightStoreInstance = HangStore(type, rightMount[type], 1.0f)))
                platform::DebugPrintf("GotNewRightWingInstance #%d\n", objectId);
            const Vector3& rightOffset = rightLaunchOffset[type];
            rightLaunchUnit = StationConvergenceVector(rightOffset.x, rightOffset.y, rightOffset.z);
            rightLaunchSpeed = table.GetFloatE(type);
            leftStoreCount = rightStoreCount = table.GetIntB(type);
            leftReleaseStep = rightReleaseStep = table.GetIntC(type);
            wingReleaseInterval = table.GetFloatD(type);
            leftStoreWeight = rightStoreWeight = table.GetFloatF(type);
        }
    }
    if (centerChanged) {
        hungCenterStoreType = centerStoreType;
        if (centerStoreType > 0) {
            const CInitExtStoreData table(*World());
            const int32_t type = centerStoreType;
            if ((centerStoreInstance = HangStore(type, centerMount[type], 1.0f)))
                platform::DebugPrintf("GotNewCenterInstance #%d\n", objectId);
            const Vector3& offset = centerLaunchOffset[type];
            centerLaunchUnit = StationConvergenceVector(offset.x, offset.y, offset.z);
            centerLaunchSpeed = table.GetFloatE(type);
            centerStoreCount = table.GetIntB(type);
            centerReleaseStep = table.GetIntC(type);
            centerReleaseInterval = table.GetFloatD(type);
            centerStoreWeight = table.GetFloatF(type);
            externalFuel = table.GetFloatA(wingStoreType);
        }
    }
}
