// The gun-and-damage exchange of peer-session games: a copy that takes a new type asks the
// owner's machine for its player aircraft's guns, damage limit and store geometry, and takes
// them over from the answer.
#include <algorithm>

#include "app/kernel/game_world.h"
#include "sim/aircraft/aircraft_fire_object.h"
#include "sim/aircraft/plane_object.h"

platform::MemoryBlock CPlaneObject::BuildGunDamageRecord(uint32_t addressee) const {
    PeerGunDamageRecord r;
    r.objectNumber = NetShooterId();
    r.damageLimit = damageLimit;
    r.hitBoxHalfExtent = VecFrom(hitBoxHalfExtent);
    r.gunStationCount = gunStationCount;
    for (int i = 0; i < PeerGunDamageRecord::kEntries; ++i) {
        r.gunPosition[i] = gunFilePosition[i];
        r.gunDirection[i] = gunFileDirection[i];
        r.gunTurret[i] = gunFileTurret[i];
        r.gunMuzzleSpeed[i] = gunFileMuzzleSpeed[i];
        r.gunKind[i] = gunKind[i];
        r.leftMount[i] = leftMount[i];
        r.leftLaunchOffset[i] = leftLaunchOffset[i];
        r.rightMount[i] = rightMount[i];
        r.rightLaunchOffset[i] = rightLaunchOffset[i];
        r.centerMount[i] = centerMount[i];
        r.centerLaunchOffset[i] = centerLaunchOffset[i];
    }
    const CGameWorld* world = World();
    return WriteGunDamageRecord(r, addressee, world->dplayInfo ? world->dplayInfo->playerId : 0);
}

void CPlaneObject::ApplyGunDamageRecord(const PeerGunDamageRecord& r) {
    CPlaneObject* copy = NetAircraft(r.objectNumber);
    if (!copy || copy->netOwned) return;
    copy->damageLimit = r.damageLimit;
    copy->hitBoxHalfExtent[0] = r.hitBoxHalfExtent.x;
    copy->hitBoxHalfExtent[1] = r.hitBoxHalfExtent.y;
    copy->hitBoxHalfExtent[2] = r.hitBoxHalfExtent.z;
    copy->gunStationCount = r.gunStationCount;
    // The stores hang again with the new geometry.
    copy->hungWingStoreType = copy->hungCenterStoreType = 0;
    for (int i = 0; i < PeerGunDamageRecord::kEntries; ++i) {
        copy->gunFilePosition[i] = r.gunPosition[i];
        copy->gunFileDirection[i] = r.gunDirection[i];
        copy->gunFileTurret[i] = r.gunTurret[i];
        copy->gunFileMuzzleSpeed[i] = r.gunMuzzleSpeed[i];
        copy->gunKind[i] = r.gunKind[i];
    }
    // Store type 0 is no store and keeps no geometry.
    for (int type = 1; type < PeerGunDamageRecord::kEntries; ++type) {
        copy->leftMount[type] = r.leftMount[type];
        copy->leftLaunchOffset[type] = r.leftLaunchOffset[type];
        copy->rightMount[type] = r.rightMount[type];
        copy->rightLaunchOffset[type] = r.rightLaunchOffset[type];
        copy->centerMount[type] = r.centerMount[type];
        copy->centerLaunchOffset[type] = r.centerLaunchOffset[type];
    }
    if (copy->fireEffect && copy->damage < copy->damageLimit) EndAircraftFire(*copy);
}
