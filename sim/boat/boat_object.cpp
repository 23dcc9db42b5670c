/*
 * Builds a boat from its boat file and mission record, then turns accumulated damage into fire,
 * sinking and messages. The constructor sets default zones; InitFromMission replaces them and adds
 * the control and force objects. CheckHit adds damage and leaves HitPoint, while the visible
 * effects wait for the next Run, which compares Damage with DamageLimit. SmokeStarted and Sunk
 * make each effect happen once.
 */
#include "sim/boat/boat_object.h"

#include <cmath>
#include <memory>
#include <string>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/kernel/blast_report.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/motion/motion_model.h"
#include "render/scene/scene_object.h"
#include "sim/boat/boat_control.h"
#include "sim/boat/boat_physics.h"
#include "sim/boat/boat_placement.h"
#include "sim/explosion/explosion_object.h"
#include "sim/explosion/smoke_effect_object.h"
#include "sim/typedata/positional_reader.h"

namespace {

constexpr float kEnvironmentViewDistance = 90.0f;  // ft, until the boat model reads its own
constexpr int32_t kBoatEventKind = 15;
constexpr int32_t kBoatBlastStrength = 100;
constexpr int32_t kWreckVariant = 1;
constexpr int32_t kBoatExplosionKind = 999;
constexpr int32_t kSmokeColumn = 4;
constexpr float kSmokeDelay = 3.0f;  // s
constexpr uint32_t kSoundBoatBurning = 33;

const char* const kBoatMembers[] = {
    "SkyrendData\\BoatsData\\US_Attack.txt",      "SkyrendData\\BoatsData\\US_Freighter.txt",
    "SkyrendData\\BoatsData\\US_Patrol.txt",      "SkyrendData\\BoatsData\\DaduzAttack.txt",
    "SkyrendData\\BoatsData\\DaduzFreighter.txt", "SkyrendData\\BoatsData\\DaduzPatrol.txt",
    "SkyrendData\\BoatsData\\DaduzTank.txt",
};
constexpr uint32_t kFirstBoatType = 26;
constexpr const char* kBoatTemplate = "SkyrendData\\BoatsData\\BoatTemplate.txt";

// An index at or past VariantCount counts as absent, and so does a null instance; Sink relies on
// that for its null check.
bool HasVariant(const CMotionInstance* instance, int32_t id) {
    return instance && instance->MotionFindIndex(id) < instance->VariantCount();
}

}  // namespace

CBoatObject::CBoatObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* inScene,
                         uint32_t visualType)
    : CMovingObject(world, executeList, postOffice, inScene, kCategoryBoat, visualType, kListWorldObjects, 0) {
    hitBoxHalfExtent[0] = hitBoxHalfExtent[1] = hitBoxHalfExtent[2] = 50.0f;
    RotateAxes(forward, right, down, roll, pitch, heading);
    WorldObjectSetTwo(kEnvironmentViewDistance);
    // The moving object has shown variant 0 already when the model has one.
    if (motionInstance && !HasVariant(motionInstance, 0)) MessageReport("visual state doesnt exist");
    ComputeZones();
    PlaceInstance();
}

// Zones touch end to end from the bow, and a remainder shorter than one zone is left uncovered at
// the stern. With Length 1000 and a half length of 50 there are 1000 / 100 = 10, at offsets 450,
// 350 and so on to -450. The count stops at the size of ZoneOffsets.
void CBoatObject::ComputeZones() {
    const float halfLength = hitBoxHalfExtent[0];
    // In double, no length over a half length of the file's floats overflows.
    ZoneCount = halfLength > 0.0f ? platform::TruncateClamped<int32_t>(double(Length) / (2.0 * double(halfLength)), 0,
                                                                       kBoatZoneCapacity, 0)
                                  : 0;
    for (int32_t i = 0; i < ZoneCount; ++i)
        ZoneOffsets[i] = (Length * 0.5f - halfLength) - 2.0f * halfLength * float(i);
}

bool CBoatObject::ReadBoatFile(HarrikFile& archive, const char* member) {
    CHarrikIFStream stream;
    if (!stream.Open(member, &archive)) return false;
    PositionalReader in(stream, member);
    in.SkipLabels(1);
    // The pointer order is the file's order: values are found by position, one label before each,
    // so moving an entry would put numbers into the wrong fields.
    for (float* v : {&Mass, &Inertia[0], &Inertia[1], &Inertia[2], &Length, &DamageLimit, &hitBoxHalfExtent[0],
                     &hitBoxHalfExtent[1], &hitBoxHalfExtent[2]}) {
        in.SkipLabels(1);
        in.ReadFloat(*v);
    }
    in.SkipLabels(1);
    in.ReadInt(scoreValue);
    stream.Close();
    return true;
}

void CBoatObject::InitFromMission(CMissionData* mission, int32_t index) {
    HarrikFile archive;
    if (!archive.Open((std::string(World()->dataRoot) + kBoatsArchive).c_str(), 1)) {
        MessageReport("CBoatObject:  Cannot find file BoatsData.hrk");
        return;
    }
    const char* member = kBoatTemplate;
    // Types 26 to 32 pick entries 0 to 6, so 28 reads US_Patrol.txt; any other type is reported
    // and reads the template.
    if (modelId >= kFirstBoatType && modelId - kFirstBoatType < std::size(kBoatMembers))
        member = kBoatMembers[modelId - kFirstBoatType];
    else
        MessageReport("CBoatObject:  Invalid visual type!  Value = %d", int32_t(modelId));
    if (!ReadBoatFile(archive, member)) return;
    archive.Close();
    // Zones as long as 0 or less would divide the hull by nothing.
    if (!(hitBoxHalfExtent[0] > 0.0f))
        MessageReport("CBoatObject:  %s gives a ZoneHalfLength of 0 or below; the boat has no zones of its own",
                      member);
    ComputeZones();

    BoatPlacement placement;
    if (!BoatPlacementFromMission(mission, index, placement)) {
        MessageReport("CBoatObject:  vehicle index %d is not one of the mission's vehicles", index);
        return;
    }
    objectId = index;
    Side = placement.side;
    for (int axis = 0; axis < 3; ++axis) positionDouble[axis] = placement.position[axis];
    position = {float(placement.position[0]), float(placement.position[1]), float(placement.position[2])};

    control = new CBoatControl(this);
    // The force constructor reads the aero member into the boat's Mass and Inertia, over the boat
    // file's values. ForceMass is copied after it and so takes the aero mass when that read
    // succeeds.
    force = new CBoatPhysics(this);
    ForceMass = Mass;

    roll = placement.roll;
    pitch = placement.pitch;
    heading = placement.heading;
    RotateAxes(forward, right, down, roll, pitch, heading);
    VecScaleRight(Velocity, forward, placement.speed);
    BodyVelocity = {placement.speed, 0.01f, 0.01f};
}

int CBoatObject::Run() {
    if (!World()->view3DOn || Sunk) return 1;
    // A boat whose data could not be read has neither: it only keeps its place.
    if (control) control->Update();
    if (force) force->ApplyForces();
    PlaceInstance();
    // One heavy hit can bring both effects in the same step: with a limit of 100, damage of 120
    // passes both 50 and 100.
    if (Damage > 0.5f * DamageLimit && !SmokeStarted) Burn();
    if (Damage > DamageLimit) Sink();
    AxesToEuler(forward, right, roll, pitch, heading);
    return 1;
}

void CBoatObject::PlaceInstance() {
    if (!instance) return;
    NodeSetPosition(instance, position);
    NodeSetOrientation(instance, forward, right);
}

// z grows downwards: the offsets put the effects above their point.
void CBoatObject::MakeEffects(const Vector3& at, float explosionRise, float smokeRise, float smokeSize) {
    // Without an explosion object the smoke is still made.
    if (CExplosionObject* explosion =
            CreateMunition(World(), ExecuteList(), PostOffice(), scene, kModelOrdnance, kBoatExplosionKind))
        explosion->position = {at.x, at.y, at.z - explosionRise};
    auto* smoke = new CSmokeEffectObject(World(), ExecuteList(), PostOffice(), scene, kSmokeColumn);
    smoke->position = {at.x, at.y, at.z - smokeRise};
    smoke->delay = kSmokeDelay;
    smoke->scale = smokeSize;
}

void CBoatObject::Burn() {
    // The flag keeps Run from starting a new column every frame. HitPoint is where the latest hit
    // left it, and the effects stand 40 ft south of it whatever the heading.
    SmokeStarted = 1;
    MakeEffects({HitPoint.x - 40.0f, HitPoint.y, HitPoint.z}, 50.0f, 20.0f, 0.5f);
    SendMessage(kGroupSound, kSoundBoatBurning, 0, 0, 0);
}

void CBoatObject::Sink() {
    if (HasVariant(motionInstance, kWreckVariant)) motionInstance->SelectVariant(kWreckVariant);
    // Damage stays over the limit, so without this flag Run would sink the boat again every frame.
    Sunk = 1;
    MakeEffects(position, 40.0f, 20.0f, 1.0f);
}

// CheckHit calls this only after finding zones on the model, so motionInstance is not null. The
// munition's radius plays no part here.
bool CBoatObject::HitsModelZones(const Vector3& start, const Vector3& end) {
    Vector3 point;
    if (motionInstance->IntersectSegment(start, end, point) == -1) return false;
    HitPoint = point;
    return true;
}

// Tests the zones from the bow and stops at the first one hit; HitPoint gets that zone's centre,
// not the point of impact.
bool CBoatObject::HitsOwnZones(const Vector3& start, const Vector3& end, float radius) {
    Vector3 along;
    VecNormalize(along, VecSub(along, end, start));
    for (int32_t i = 0; i < ZoneCount; ++i) {
        Vector3 centre, d, fromStart;
        VecAdd(centre, position, VecScaleRight(centre, forward, ZoneOffsets[i]));
        VecSub(d, centre, end);
        // A coarse test in world axes on the step's end, before the costlier ones; its limits do
        // not turn with the hull.
        if (!(d.x > -500.0f && d.x < 500.0f && d.y > -300.0f && d.y < 300.0f && d.z > -300.0f && d.z < 300.0f))
            continue;
        // The centre must lie behind the end and ahead of the start, so a zone counts in the step
        // that passes it, not during the approach.
        if (!(VecDot(d, along) < 0.0f && VecDot(VecSub(fromStart, centre, start), along) > 0.0f)) continue;
        Vector3 nearest, r;
        // Steps back from the end by the full distance to the centre. For an end 30 ft past and 40
        // ft aside that is 50 ft, so r is 20 ft along the path and 40 ft aside; its parts along
        // the boat's axes are then compared with the half sizes plus the radius.
        VecSub(nearest, end, VecScaleRight(nearest, along, VecLength(d)));
        VecSub(r, centre, nearest);
        if (std::fabs(VecDot(r, down)) < hitBoxHalfExtent[2] + radius &&
            std::fabs(VecDot(r, right)) < hitBoxHalfExtent[1] + radius &&
            std::fabs(VecDot(r, forward)) < hitBoxHalfExtent[0] + radius) {
            HitPoint = centre;
            return true;
        }
    }
    return false;
}

int CBoatObject::CheckHit(const float* endPoint, float radius, int32_t shooterId, const float* startPoint,
                          int32_t damage, float* hitPoint) {
    if (shooterId == objectId) return 0;
    const Vector3 end{endPoint[0], endPoint[1], endPoint[2]};
    const Vector3 start{startPoint[0], startPoint[1], startPoint[2]};
    const bool modelZones =
        motionInstance && motionInstance->HitTestLod() && !motionInstance->HitTestLod()->zones.empty();
    // The model's zones decide alone when present: a miss there does not fall back to the boat's
    // own boxes.
    if (!(modelZones ? HitsModelZones(start, end) : HitsOwnZones(start, end, radius))) return 0;
    if (hitPoint) {
        hitPoint[0] = HitPoint.x;
        hitPoint[1] = HitPoint.y;
        hitPoint[2] = HitPoint.z;
    }
    const float before = Damage;
    Damage += float(damage);
    // Only the hit that crosses the limit reports: with a limit of 100, going from 90 to 110 does,
    // and a later hit starting at 110 does not.
    if (Damage >= DamageLimit && before < DamageLimit) ReportDestruction(shooterId);
    return 1;
}

void CBoatObject::ReportDestruction(int32_t shooterId) {
    auto event = std::make_unique<MissionEvent>();
    event->vehicleKind = kBoatEventKind;
    event->side = Side;
    event->value = scoreValue;
    event->shooter = shooterId;
    PostMissionEvent(*PostOffice(), shooterId, float(objectId), std::move(event));
    DeliverRecord(
        *PostOffice(), kGroupGuns, kBlastArea, 0, 0,
        std::make_unique<BlastReport>(BlastReport{kBoatBlastStrength, 0, position.x, position.y, position.z}));
}
