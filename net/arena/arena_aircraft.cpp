// Where the session and the aircraft of the mission meet: the gun and damage geometry of each
// aircraft class, the player's state into slot 0 and the remote players' slots into their
// aircraft.
#include <algorithm>

#include "app/kernel/game_world.h"
#include "net/arena/arena_session.h"
#include "platform/base/log.h"
#include "sim/aircraft/plane_object.h"
#include "sim/setup/mission_models.h"

namespace {

// Higher types are treated as this one.
constexpr int kLastClassedType = 13;
constexpr int kSharedClass = 6;  // types 7 to 10 share the class of type 6
constexpr int kFirstSharedType = 7;
constexpr int kFirstLateType = 11;  // types 11 to 13 are classes 7 to 9
constexpr int kHighestStoreType = 7;
// Lies 10000 short of kParkedAt, so the test for a parked aircraft needs no exact float
// comparison.
constexpr float kParkedBeyond = -990000.0f;
constexpr float kParkedAt = -1000000.0f;
constexpr float kParkedDown = -20000.0f;

// Null for a null aircraft, one without a world, or a world without a session; the free functions
// at the end of the file then do nothing.
CArenaSession* SessionOf(const CPlaneObject* aircraft) {
    CGameWorld* world = aircraft ? aircraft->World() : nullptr;
    return world ? world->arenaSession : nullptr;
}

// A body vector of the reference rows in world axes.
Vector3 ReferenceToWorld(const CPlaneObject& a, const Vector3& v) {
    // The third axis comes from the other two: forward (1, 0, 0) and right (0, 1, 0) give down (0,
    // 0, 1), and a body vector then passes unchanged.
    const Vector3 down = VecCrossed(a.refForward, a.refRight);
    return {v.x * a.refForward.x + v.y * a.refRight.x + v.z * down.x,
            v.x * a.refForward.y + v.y * a.refRight.y + v.z * down.y,
            v.x * a.refForward.z + v.y * a.refRight.z + v.z * down.z};
}

void Store(const Vector3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Cut to a whole number: damage 50 of a limit of 200 gives 25. There is no upper bound, so 300 of
// 200 gives 150; a limit of 0 gives 0 instead of a division by zero.
int DamagePercentOf(const CPlaneObject& a) { return a.damageLimit > 0.0f ? int(a.damage * 100.0f / a.damageLimit) : 0; }

}  // namespace

// Yields 0 to 9, the index into gunDamage_. Type 5 stays 5, type 8 becomes 6, type 11 becomes 11 -
// 11 + 6 + 1 = 7, and 20 is first clamped to 13 and becomes 9.
int AircraftClassOf(int planeType) {
    const int t = std::clamp(planeType, 0, kLastClassedType);
    if (t < kFirstSharedType) return t;
    if (t < kFirstLateType) return kSharedClass;
    return t - kFirstLateType + kSharedClass + 1;
}

// There is one record per class, so a later aircraft of the same class replaces the earlier one's
// data.
void CArenaSession::LoadGunAndDamageData(const CPlaneObject& aircraft) {
    const int aircraftClass = AircraftClassOf(int32_t(aircraft.modelId));
    gunDamage_[aircraftClass] = aircraft.GunDamageGeometryOf(GunTables::Working);
    platform::DebugPrintf("Load G&D %d\n", aircraftClass);
}

// Works by class, not by type: an aircraft of type 8 can receive what was loaded from one of type
// 6.
void CArenaSession::UseGunAndDamageData(CPlaneObject& aircraft) {
    const int aircraftClass = AircraftClassOf(int32_t(aircraft.modelId));
    platform::DebugPrintf("Use G&D %d\n", aircraftClass);
    const GunDamageRecord& r = gunDamage_[aircraftClass];
    // No aircraft of the class was loaded: a damage limit of 0 would break the percentages, so
    // the aircraft keeps its own geometry, and its stores hang again all the same.
    const bool loaded = !GunDamageGeometryFault(r);
    aircraft.TakeGunDamageGeometry(loaded ? r : aircraft.GunDamageGeometryOf(GunTables::Working), GunTables::Working);
}

// Fills slot 0 from the reference state; SendOwnState reads it from there.
void CArenaSession::CopyOwnPlaneState(CPlaneObject& aircraft) {
    ArenaSlot& own = state_.slots[0];
    own.present = 1;
    own.planeType = int32_t(aircraft.modelId);
    // Commands shrink to flags here, each with its own threshold. A flap command of 0.3 counts as
    // down, and PlaceRemotePlane turns such a flag into a full 1.0.
    own.gearDown = aircraft.gearCommand > 0.5f;
    own.flapsDown = aircraft.flapCommand > 0.25f;
    own.thirdPart = aircraft.brakeCommand > 0.0f;
    own.stores[0] = aircraft.wingStoreType;
    own.stores[1] = aircraft.centerStoreType;
    for (int i = 0; i < 3; ++i) own.position[i] = float(aircraft.refPosition[i]);
    Store(ReferenceToWorld(aircraft, aircraft.refBodyVelocity), own.velocity);
    Store(ReferenceToWorld(aircraft, aircraft.refBodyAccel), own.acceleration);
    // The order is roll, pitch, heading, as PlaceRemotePlane reads it back.
    AxesToEuler(aircraft.refForward, aircraft.refRight, own.attitude[0], own.attitude[1], own.attitude[2]);
    // Unlike velocity and acceleration, the rates stay in body axes.
    Store(aircraft.refBodyRates, own.rates);
    own.damagePercent = DamagePercentOf(aircraft);
    own.side = aircraft.side;
    if (aircraft.damage >= aircraft.damageLimit) aircraft.ApplyDamageEffects();
    // The station count may differ from the slot's fixed number of guns. Marks beyond the
    // aircraft's own guns are 0, and so are all marks while the trigger is not held.
    const int guns = std::clamp(aircraft.gunStationCount, 0, kArenaGuns);
    for (int i = 0; i < kArenaGuns; ++i)
        own.gunFiring[i] = aircraft.triggerHeld && i < guns ? aircraft.gunFiredMark[i] : 0;
}

void CArenaSession::PlaceRemotePlane(int slotIndex) {
    ArenaSlot& slot = state_.slots[slotIndex];
    CPlaneObject* a = slot.aircraft;
    if (!a) return;
    // A type this machine has no model for cannot be shown: such a player is parked.
    if (slot.planeType < 0 || !ModelPathForVisualType(slot.planeType)) {
        ResetRemotePlane(slotIndex);
        return;
    }
    // Store numbers outside 0 to 7 become 0.
    auto storeType = [](int number) { return number >= 0 && number <= kHighestStoreType ? number : 0; };
    // Undoes the removal by ResetRemotePlane, so a parked player can come back.
    a->removed = 0;
    a->modelId = uint32_t(slot.planeType);
    a->gearCommand = slot.gearDown ? 1.0f : 0.0f;
    a->flapCommand = slot.flapsDown ? 1.0f : 0.0f;
    a->brakeCommand = slot.thirdPart ? 1.0f : 0.0f;
    a->wingStoreType = storeType(slot.stores[0]);
    a->centerStoreType = storeType(slot.stores[1]);
    for (int i = 0; i < 3; ++i) a->positionDouble[i] = slot.position[i];
    a->position = {slot.position[0], slot.position[1], slot.position[2]};
    a->Velocity = {slot.velocity[0], slot.velocity[1], slot.velocity[2]};
    a->speed = VecLength(a->Velocity);
    // Must run before the damage is overwritten below. Damage above the reported figure was done
    // on this machine: 40 seen against 25 reported leaves a delta of 15 for SendHitReports. If the
    // report is ahead, the negative difference is clamped to 0.
    const int seen = DamagePercentOf(*a);
    if (seen != slot.damagePercent) slot.hitDelta = seen - slot.damagePercent;
    slot.hitDelta = std::clamp(slot.hitDelta, 0, 100);
    // The reported percentage is scaled by this machine's own damage limit for the aircraft.
    a->damage = float(slot.damagePercent) * a->damageLimit * 0.01f;
    a->roll = slot.attitude[0];
    a->pitch = slot.attitude[1];
    a->heading = slot.attitude[2];
    for (int i = 0; i < kArenaGuns; ++i) a->gunFiredMark[i] = slot.gunFiring[i];
    a->leftArmed = a->rightArmed = a->centerArmed = 0;
    a->side = slot.side;
    // Comes last because the axes are built from the three angles set above.
    RotateAxes(a->forward, a->right, a->down, a->roll, a->pitch, a->heading);
}

// Removal takes two calls. The first moves the aircraft out to -1000000; the next finds it beyond
// -990000 and marks it removed. The test therefore has to look at the position before it is set
// again.
void CArenaSession::ResetRemotePlane(int slotIndex) {
    CPlaneObject* a = state_.slots[slotIndex].aircraft;
    if (!a) return;
    if (a->position.x < kParkedBeyond && a->position.y < kParkedBeyond) a->removed = 1;
    // World z points down, so the negative value is a height.
    a->position = {kParkedAt, kParkedAt, kParkedDown};
    a->positionDouble[0] = a->positionDouble[1] = kParkedAt;
    a->positionDouble[2] = kParkedDown;
    a->Velocity = {};
    a->speed = 0.0f;
    a->roll = a->pitch = a->heading = 0.0f;
    a->damage = 0.0f;
    RotateAxes(a->forward, a->right, a->down, 0.0f, 0.0f, 0.0f);
}

// Load has to be called for an aircraft of a class before Use can hand that class's data on.
void LoadArenaGunAndDamage(CPlaneObject* aircraft) {
    if (CArenaSession* session = SessionOf(aircraft)) session->LoadGunAndDamageData(*aircraft);
}

void UseArenaGunAndDamage(CPlaneObject* aircraft) {
    if (CArenaSession* session = SessionOf(aircraft)) session->UseGunAndDamageData(*aircraft);
}

void CopyArenaOwnPlaneState(CPlaneObject* aircraft) {
    if (CArenaSession* session = SessionOf(aircraft)) session->CopyOwnPlaneState(*aircraft);
}
