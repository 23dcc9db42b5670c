// The gun-and-damage exchange of peer-session games: a copy that takes a new type asks the
// owner's machine for its player aircraft's guns, damage limit and store geometry, and takes
// them over from the answer.
#include "app/kernel/game_world.h"
#include "sim/aircraft/plane_object.h"

platform::MemoryBlock CPlaneObject::BuildGunDamageRecord(uint32_t addressee) const {
    const PeerGunDamageRecord r{GunDamageGeometryOf(GunTables::AeroData), NetShooterId()};
    const CGameWorld* world = World();
    return WriteGunDamageRecord(r, addressee, world->dplayInfo ? world->dplayInfo->playerId : 0);
}

void CPlaneObject::ApplyGunDamageRecord(const PeerGunDamageRecord& r) {
    CPlaneObject* copy = NetAircraft(r.objectNumber);
    if (!copy || copy->netOwned) return;
    // The copy's working gun tables are not rebuilt from the stations it takes.
    copy->TakeGunDamageGeometry(r, GunTables::AeroData);
}
