/*
 * Sets up an aircraft in level attitude and climbing flight, frees the records and scene instances
 * it holds, and ties its members to the numbered entries of an aerodynamic value table. The
 * binding decides which file value lands in which member, so its index arithmetic must agree with
 * the aero constants. Two smaller methods turn the pilot's control on a shooter and load the
 * overlay texts, which the session restart in ReadNetworkRecord later shows by index.
 */
#include "sim/aircraft/plane_object.h"

#include <string>

#include "app/force/stick_feedback_trigger.h"
#include "app/kernel/app_services.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/blit/blt_manager.h"
#include "render/scene/scene_object.h"
#include "render/target/track_records.h"

namespace {

constexpr float kStartSpeed = 300.0f;          // ft/s, north
constexpr float kStartSink = -21.0f;           // ft/s, climbing
constexpr float kDefaultViewDistance = 90.0f;  // ft
constexpr uint16_t kStartView = 0x40;          // the first outside view

// The list holds bare pointers, so the records are deleted before Clear forgets them.
template <typename Record>
void DeleteRecords(PtrList<Record>& list) {
    for (Record* record : list) delete record;
    list.Clear();
}

}  // namespace

CPlaneObject::CPlaneObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* inScene,
                           uint32_t visualType, uint32_t mask)
    : CMovingObject(world, executeList, postOffice, inScene, kCategoryAircraft, visualType, kListWorldObjects,
                    mask | kGroupPartMotion | kGroupMovingObjects) {
    WorldObjectSetTwo(kDefaultViewDistance);
    SetViewWordA(kStartView);
    viewWordB = kStartView;
    viewWordC = kStartView;
    shownViewWord = kStartView;
    viewTarget = this;
    shownVisualType = int32_t(visualType);

    // Body axes start equal to the world axes, which is what lets the world velocity be copied
    // unchanged into bodyVelocity below. The third axis points down, so a z of -10000 is above the
    // sea.
    forward = {1, 0, 0};
    right = {0, 1, 0};
    down = {0, 0, 1};
    roll = pitch = heading = 0.0f;
    position = {1.0f, 1.0f, -10000.0f};
    Velocity = {kStartSpeed, 0.0f, kStartSink};
    bodyVelocity = Velocity;
    hitBoxHalfExtent[0] = 30.0f;
    hitBoxHalfExtent[1] = 30.0f;
    hitBoxHalfExtent[2] = 8.0f;

    const float now = executeList->clock;
    SetLastRunTime(now);
    lastCollisionTime = now;
    // The network code measures its grace times from here: a hit record counts only when more than
    // 20 s have passed. Left at 0, an aircraft made at clock 500 would have no such protection.
    creationTime = now;
    proximityTime = now;
    lastDamageReportTime = now;
    blitManager = static_cast<CBltManager*>(world->FindObjectByType(kTypeBltManager));
}

CPlaneObject::~CPlaneObject() {
    if (stickEffect) {
        // The effect's own Reset must run while the object still exists; the next call drops the
        // pointer.
        stickEffect->Reset();
        stickEffect.reset();
    }
    approachRecord.reset();
    DeleteRecords(airTracks);
    DeleteRecords(boatTracks);
    // The selected tracks are deleted on their own after the lists, so they must be separate
    // objects and never entries of airTracks or boatTracks, or they would be deleted twice.
    delete selectedAirTrack;
    selectedAirTrack = nullptr;
    delete selectedBoat;
    selectedBoat = nullptr;
    RemoveOwnInstance(centerStoreInstance);
    RemoveOwnInstance(leftStoreInstance);
    RemoveOwnInstance(rightStoreInstance);
}

// Hands out pointers into this aircraft, valid only while it lives. The order is positional and
// differs from the table's in BindAeroValues, where pitch damping comes third and the integral is
// absent.
AutopilotHoldFields CPlaneObject::AutopilotGainFields() {
    return {&apAltitudeGain, &apClimbGain, &apIntegral, &apHeadingGain, &apBankGain, &apRollDamping, &apPitchDamping};
}

void CPlaneObject::BindAeroValues(aero::ValueTable& table) {
    CMovingObject::BindAeroValues(table);
    table.Bind(aero::kTypeCode, typeCode);
    table.Bind(aero::kWheelHeight, wheelHeight);
    table.Bind(aero::kAiReferenceSpeed, aiReferenceSpeed);
    table.Bind(aero::kCruiseSpeed, cruiseSpeed);
    table.Bind(aero::kCruiseFuelFlow, cruiseFuelFlow);
    table.Bind(aero::kFuelFlowNormal, fuelFlowNormal);
    table.Bind(aero::kFuelFlowHigh, fuelFlowHigh);
    int gainAt = aero::kApAltitudeGain;
    // The gains take consecutive numbers, so their order here is the file's order: pitch damping
    // is the first number plus 2, roll damping plus 5.
    for (float* gain : {&apAltitudeGain, &apClimbGain, &apPitchDamping, &apHeadingGain, &apBankGain, &apRollDamping})
        table.Bind(gainAt++, *gain);
    table.BindFloats(aero::kFadCoefficients, fadCoefficients, 48);
    table.BindFloats(aero::kAiTuningFirst, aiTuning, 2);
    // Element 2 of aiTuning is bound to no entry; this run fills elements 3 to 8.
    table.BindFloats(aero::kAiTuningSecond, aiTuning + 3, 6);
    table.Bind(aero::kGunStationCount, gunStationCount);
    // Every station in the file is bound, whatever gunStationCount says. Each block uses offsets 0
    // to 10, so kGunBlockSize must be at least 11 to keep stations apart.
    for (int i = 0; i < aero::kGunStationsInFile; ++i) {
        const int block = aero::kGunBlocks + aero::kGunBlockSize * i;
        table.BindFloats(block, &gunFilePosition[i].x, 3);
        table.BindFloats(block + 3, &gunFileDirection[i].x, 3);
        table.Bind(block + 6, gunFileTurret[i]);
        table.Bind(block + 7, gunFileConeCos[i]);
        table.Bind(block + 8, gunFileMuzzleSpeed[i]);
        table.Bind(block + 9, gunKind[i]);
        table.Bind(block + 10, gunHmdMark[i]);
    }
    // Store types count from 1 but their blocks from 0, so element 0 of each array stays unbound.
    // Nine vectors take 27 numbers a type: leftLaunchOffset of type 2 starts at kStoreBlocks +
    // kStoreBlockSize + 3.
    for (int type = 1; type <= aero::kStoreTypesInFile; ++type) {
        int at = aero::kStoreBlocks + aero::kStoreBlockSize * (type - 1);
        for (Vector3* geometry :
             {leftMount, leftLaunchOffset, rightMount, rightLaunchOffset, centerMount, centerLaunchOffset,
              leftLaunchDirection, rightLaunchDirection, centerLaunchDirection}) {
            table.BindFloats(at, &geometry[type].x, 3);
            at += 3;
        }
    }
    table.Bind(aero::kEmptyMass, emptyMass);
    table.BindFloats(aero::kBaseInertia, baseInertia, 3);
    table.Bind(aero::kDamageLimit, damageLimit);
}

void CPlaneObject::EngageShooter(CWorldObject* shooter) {
    // Only vehicles shoot at ground targets; anything else cannot be the pilot's target.
    auto* vehicle = dynamic_cast<CMovingObject*>(shooter);
    // A null shooter also ends here, since the cast yields null, and the present target is kept.
    if (!control || !vehicle) return;
    control->AssignedTarget = vehicle;
    control->BestHostile = vehicle;
    control->EngageAnyRange = 1;
}

void CPlaneObject::InitOverlayMsgs() {
    const std::string path = platform::ResolveGamePath(std::string(World()->dataRoot) + kOverlayMapPath);
    if (ReadOverlayMap(path, overlayMessages)) return;
    MessageReport("CPlaneObject::InitOverlayMsgs Error opening overlay map file:%s ", kOverlayMapPath);
    // The run cannot go on without the texts: the program tears down once and exits with 1.
    QuitOnError();
}
