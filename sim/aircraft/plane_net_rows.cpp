// The peer-session records that reach the aircraft on group 0x40000 (table D): the player's
// aircraft reads the other machines' states, rounds, hits, kills, part commands and gun data
// and writes them into their copies; the session's ends reach every aircraft. The multiplayer
// process has checked each record's size and sender word; here each record is read whole,
// checked against the aircraft it names and who may name it, and refused whole when it fails.
#include <cmath>

#include "app/kernel/address_book.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/report/message_report.h"
#include "platform/base/log.h"
#include "platform/base/runtime.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/control/control.h"
#include "sim/explosion/explosion_object.h"

namespace {

constexpr uint32_t kRoundModel = 102;
constexpr float kHitProtection = 20.0f;   // s after the aircraft's creation
constexpr float kHitReportDelay = 30.0f;  // s after the player's creation
constexpr float kClockSlip = 1.0f;        // s: a state time further off is logged
constexpr int32_t kFirstSecondSideType = 9;
constexpr int kRestartMessage = 11;

uint32_t OwnPlayer(const CGameWorld& world) { return world.dplayInfo ? world.dplayInfo->playerId : 0; }

uint32_t SenderOf(const platform::MemoryBlock& b) { return b.Word(NetMessageBlock::kSender); }

// Whether the scene can show an aircraft model of `type`.
bool KnownAircraftModel(const CSceneObject* scene, int32_t type) {
    if (!scene || type <= 0 || uint32_t(type) >= kModelFirstTarget) return false;
    for (const CModel* m : scene->models)
        if (m->id == uint32_t(type)) return true;
    return false;
}

}  // namespace

CPlaneObject* CPlaneObject::NetAircraft(int32_t objectNumber) const {
    const CGameWorld& world = *World();
    int64_t index = objectNumber;
    if (objectNumber < world.netSlotsPerMachine) index += world.netSlotBase;
    if (index < 0 || index >= kMissionVehicles || !control) return nullptr;
    return dynamic_cast<CPlaneObject*>(control->Vehicles[index]);
}

bool CPlaneObject::SenderSpeaksFor(uint32_t sender, int32_t objectNumber) {
    CGameWorld* world = World();
    if (sender == 0 || sender == OwnPlayer(*world) || objectNumber == NetShooterId()) return false;
    if (objectNumber < 0 || objectNumber >= kMissionVehicles) return false;
    const int32_t known = aircraftSetupHooks.peerSlot ? aircraftSetupHooks.peerSlot(world, sender) : -1;
    if (known >= 0) return objectNumber == known;
    // Not yet in the multiplayer process's table: its first number is its own from now on.
    for (int n = 0; n < kMissionVehicles; ++n)
        if (boundSenders[n] == sender) return n == objectNumber;
    if (boundSenders[objectNumber] != 0) return false;
    boundSenders[objectNumber] = sender;
    return true;
}

CPlaneObject* CPlaneObject::CopyNamedBy(uint32_t netId, uint32_t sender, int32_t objectNumber) {
    if (!SenderSpeaksFor(sender, objectNumber)) {
        RefuseRecord(netId, "not the sender's aircraft");
        return nullptr;
    }
    CPlaneObject* target = NetAircraft(objectNumber);
    if (!target || target->netOwned) {
        RefuseRecord(netId, "no copy of that number");
        return nullptr;
    }
    return target;
}

void CPlaneObject::RefuseRecord(uint32_t netId, const char* why) {
    ++refusedRecords;
    platform::DebugPrintf("Refused record %u: %s (%llu refused)\n", netId, why, (unsigned long long)refusedRecords);
}

void CPlaneObject::ReadNetworkRecord(const PostedMessage& m) {
    CGameWorld* world = World();
    const auto* block = WordPtr<const platform::MemoryBlock>(m.p3);
    const bool player = human != 0;
    auto endFlight = [this] {
        SendMessage(kGroupMissionDirector, kDirectorEndNow, uint32_t(objectId), FloatWord(float(objectId)), 0);
    };
    switch (m.id) {
        case kNetOpponentLeft:
            if (player) MessageReport("303 - Opponent has left battle");
            endFlight();
            return;
        case kNetNewHost:
            world->netSessionEnded = 1;
            endFlight();
            return;
        case kNetRestart:
            if (!player) return;
            ResetFlight();
            ShowPlaneMessage(overlayMessages[kRestartMessage]);
            return;
        default: break;
    }
    if (!block) return;
    const char* why = nullptr;
    if (m.id == kNetPlayerInfo) {
        // Every aircraft: a joining player's aircraft is lifted out of the sea. The departed
        // player's record (slot -99) names no aircraft.
        JoinRecord r;
        if (!ReadJoinRecord(*block, r, why)) return RefuseRecord(m.id, why);
        CPlaneObject* target = NetAircraft(r.objectNumber);
        if (!target || !(target->position.z > 0.0f)) return;
        target->damage = 0.0f;
        target->position.z = -20000.0f;
        target->positionDouble[2] = -20000.0;
        target->wingStoreType = r.wingStoreType;
        target->centerStoreType = r.centerStoreType;
        return;
    }
    if (!player) return;
    switch (m.id) {
        case kNetPosition: {
            StateRecord r;
            if (!ReadStateRecord(*block, r, why)) return RefuseRecord(m.id, why);
            if (CPlaneObject* target = CopyNamedBy(m.id, SenderOf(*block), r.objectNumber))
                ReadStateRecordInto(*target, r);
            return;
        }
        case kNetWeapon: {
            WeaponCopy r;
            if (!ReadWeaponCopy(*block, r, why)) return RefuseRecord(m.id, why);
            if (!SenderSpeaksFor(SenderOf(*block), r.objectNumber)) return RefuseRecord(m.id, "not the sender's aircraft");
            MakeWeaponCopy(r);
            return;
        }
        case kNetHit: {
            HitRecord r;
            if (!ReadHitRecord(*block, r, why)) return RefuseRecord(m.id, why);
            if (!(ExecuteList()->clock - creationTime > kHitProtection) || r.target != NetShooterId()) return;
            if (!SenderSpeaksFor(SenderOf(*block), r.shooter)) return RefuseRecord(m.id, "not the sender's aircraft");
            TakeHitRecord(r);
            return;
        }
        case kNetKill: {
            int32_t killer = 0;
            if (!ReadPayloadWord(*block, plane_record::kKillSize, killer, why)) return RefuseRecord(m.id, why);
            if (killer != NetShooterId()) return;
            ++world->killedRemoteCount;
            ++world->netScore;
            return;
        }
        case kNetPartState: {
            PartStateRecord r;
            if (!ReadPartStateRecord(*block, r, why)) return RefuseRecord(m.id, why);
            CPlaneObject* target = CopyNamedBy(m.id, SenderOf(*block), r.objectNumber);
            if (!target) return;
            target->sentPartCommand[0] = target->gearCommand = r.gear;
            target->sentPartCommand[1] = target->flapCommand = r.flaps;
            target->sentPartCommand[2] = target->brakeCommand = r.brake;
            return;
        }
        case kNetGunDamage: {
            PeerGunDamageRecord r;
            if (!ReadGunDamageRecord(*block, r, why)) return RefuseRecord(m.id, why);
            if (!SenderSpeaksFor(SenderOf(*block), r.objectNumber)) return RefuseRecord(m.id, "not the sender's aircraft");
            ApplyGunDamageRecord(r);
            return;
        }
        case kNetGunDamageRequest: {
            int32_t asked = 0;
            if (!ReadPayloadWord(*block, plane_record::kGunDamageRequestSize, asked, why))
                return RefuseRecord(m.id, why);
            if (asked != world->netSlotBase) return;
            NetSend(kGroupNetwork, kNetGunDamage, plane_record::kGunDamageSize, 0,
                    BuildGunDamageRecord(SenderOf(*block)));
            return;
        }
        default: return;
    }
}

void CPlaneObject::ReadStateRecordInto(CPlaneObject& copy, const StateRecord& r) {
    CGameWorld* world = World();
    copy.receivedPosition[0] = r.north;
    copy.receivedPosition[1] = r.east;
    copy.receivedPosition[2] = r.down;
    copy.refBodyVelocity = r.bodyVelocity;
    copy.refBodyAccel = r.bodyAccel;
    copy.refForward = r.forward;
    copy.refRight = r.right;
    copy.refBodyRates = r.bodyRates;
    const auto flag = [&r](uint32_t bit) { return r.partFlags & bit ? 1.0f : 0.0f; };
    copy.sentPartCommand[0] = copy.gearCommand = flag(plane_record::kGearFlag);
    copy.sentPartCommand[1] = copy.flapCommand = flag(plane_record::kFlapFlag);
    copy.sentPartCommand[2] = copy.brakeCommand = flag(plane_record::kBrakeFlag);
    copy.wingStoreType = r.wingStoreType;
    copy.centerStoreType = r.centerStoreType;
    // The owner shows less damage than this machine's hits gave it: tell the owner.
    if (copy.damage > r.damage && ExecuteList()->clock - creationTime > kHitReportDelay) {
        const HitRecord hit{copy.damage, r.objectNumber, NetShooterId()};
        NetSend(kGroupNetwork, kNetHit, plane_record::kHitSize, 0, WriteHitRecord(hit, OwnPlayer(*world)));
    }
    copy.damage = r.damage;
    copy.stateTime = copy.lastSendTime = r.stateTime;
    // A type the scene cannot show leaves the copy as it is shown.
    if (KnownAircraftModel(scene, r.visualType)) {
        copy.modelId = uint32_t(r.visualType);
        copy.side = r.visualType >= kFirstSecondSideType ? 1 : 0;
    } else {
        RefuseRecord(kNetPosition, "unknown visual type kept out");
    }
    if (copy.removed) {
        // Back from off the world: shown where its owner is, not swept across the map towards
        // it (and not parked again for standing off the world in its next frame).
        for (int i = 0; i < 3; ++i) copy.refPosition[i] = copy.positionDouble[i] = copy.receivedPosition[i];
        copy.position = {float(r.north), float(r.east), r.down};
    }
    copy.removed = 0;
    const float slip = r.stateTime - world->netClock;
    if (std::fabs(slip) > kClockSlip)
        platform::DebugPrintf("I%d D%f A%f S%f\n", copy.objectId, double(slip), double(world->netTiming.interval),
                              double(world->netTiming.rate));
}

void CPlaneObject::MakeWeaponCopy(const WeaponCopy& r) {
    CExplosionObject* round = CreateMunition(World(), ExecuteList(), PostOffice(), scene, kRoundModel, r.kind);
    if (!round) return;
    round->position = {float(r.north), float(r.east), r.down};
    const Vector3& d = r.velocity;
    round->forward = VecUnit(d);
    round->right = VecUnit(Vector3{-round->forward.y, round->forward.x, 0.0f});
    round->down = VecCrossed(round->forward, round->right);
    round->Velocity = d;
    round->shooterId = r.objectNumber;
    round->noHitTest = 1;
}

void CPlaneObject::TakeHitRecord(const HitRecord& r) {
    const float oldDamage = damage;
    damage = r.damage;
    PlayHitSound();
    const int draw = platform::Rand() % 100 + 1;
    ApplyDamageEffects();
    if (draw % 2 == 0) {
        hitFlash = 1;
        hitFlashStart = ExecuteList()->clock;
    }
    if (damage >= damageLimit && oldDamage < damageLimit) SendNetRecord(kNetKill, r.shooter);
}
