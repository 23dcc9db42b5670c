// The aircraft's gun and damage geometry read out of it and taken into it.
#include "sim/aircraft/gun_damage_geometry.h"

#include "sim/aircraft/aircraft_fire_object.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr int kEntries = GunDamageGeometry::kEntries;
static_assert(kEntries == kStoreTypes && kEntries == aero::kGunStationsInFile && kEntries <= kGunStations);

// Each field the geometry shares with the aircraft, as `each(geometry field, aircraft field)`,
// the guns in the tables `tables` names; the caller's `each` copies one way or the other.
template <class Geometry, class Plane, class Each>
void ForEachSharedField(Geometry& g, Plane& a, GunTables tables, Each each) {
    each(g.damageLimit, a.damageLimit);
    each(g.hitBoxHalfExtent.x, a.hitBoxHalfExtent[0]);
    each(g.hitBoxHalfExtent.y, a.hitBoxHalfExtent[1]);
    each(g.hitBoxHalfExtent.z, a.hitBoxHalfExtent[2]);
    each(g.gunStationCount, a.gunStationCount);
    const bool working = tables == GunTables::Working;
    for (int i = 0; i < kEntries; ++i) {
        each(g.gunPosition[i], working ? a.gunPosition[i] : a.gunFilePosition[i]);
        each(g.gunDirection[i], working ? a.gunDirection[i] : a.gunFileDirection[i]);
        each(g.gunTurret[i], working ? a.gunTurret[i] : a.gunFileTurret[i]);
        each(g.gunMuzzleSpeed[i], working ? a.gunMuzzleSpeed[i] : a.gunFileMuzzleSpeed[i]);
        each(g.gunKind[i], a.gunKind[i]);
    }
    // Store type 0 is no store: the aero data gives it no geometry, and none is taken for it.
    for (int type = 1; type < kEntries; ++type) {
        each(g.leftMount[type], a.leftMount[type]);
        each(g.leftLaunchOffset[type], a.leftLaunchOffset[type]);
        each(g.rightMount[type], a.rightMount[type]);
        each(g.rightLaunchOffset[type], a.rightLaunchOffset[type]);
        each(g.centerMount[type], a.centerMount[type]);
        each(g.centerLaunchOffset[type], a.centerLaunchOffset[type]);
    }
}

}  // namespace

const char* GunDamageGeometryFault(const GunDamageGeometry& g) {
    if (g.gunStationCount < 0 || g.gunStationCount > kEntries) return "bad station count";
    if (!(g.damageLimit > 0.0f)) return "damage limit not above 0";
    for (int i = 0; i < g.gunStationCount; ++i)
        if (!IsGunKind(g.gunKind[i])) return "unknown gun kind";
    return nullptr;
}

GunDamageGeometry CPlaneObject::GunDamageGeometryOf(GunTables tables) const {
    GunDamageGeometry g;
    ForEachSharedField(g, *this, tables, [](auto& to, const auto& from) { to = from; });
    return g;
}

void CPlaneObject::TakeGunDamageGeometry(const GunDamageGeometry& g, GunTables tables) {
    ForEachSharedField(g, *this, tables, [](const auto& from, auto& to) { to = from; });
    // The stores hang again with the new geometry.
    hungWingStoreType = hungCenterStoreType = 0;
    if (fireEffect && damage < damageLimit) EndAircraftFire(*this);
}
