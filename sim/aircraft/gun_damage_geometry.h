#pragma once
// The gun and damage geometry one aircraft hands to another of its type, so that a copy of a
// remote player's aircraft shoots, takes hits and hangs its stores as the owner's does: the
// online arena keeps one per aircraft class, a peer-session game sends one in its net id 24.
#include <cstdint>

#include "app/math/vector_math.h"

struct GunDamageGeometry {
    static constexpr int kEntries = 8;  // gun stations 0 to 7; store types 0 to 7

    float damageLimit = 0.0f;
    Vector3 hitBoxHalfExtent{};   // feet along forward, right, down
    int32_t gunStationCount = 0;  // 0 to 8
    Vector3 gunPosition[kEntries] = {}, gunDirection[kEntries] = {};
    int32_t gunTurret[kEntries] = {};
    float gunMuzzleSpeed[kEntries] = {};  // ft/s
    int32_t gunKind[kEntries] = {};
    // Per store type; type 0 is no store and has none.
    Vector3 leftMount[kEntries] = {}, leftLaunchOffset[kEntries] = {};
    Vector3 rightMount[kEntries] = {}, rightLaunchOffset[kEntries] = {};
    Vector3 centerMount[kEntries] = {}, centerLaunchOffset[kEntries] = {};
};

// Which of an aircraft's gun tables a geometry reads and writes: the working tables the guns
// fire from, or the station values of the aero data, from which the working tables are built
// once at set-up.
enum class GunTables { Working, AeroData };

// Null when an aircraft may take `g`, else why not: more stations than the tables hold, a damage
// limit not above 0 (the damage percentages divide by it), or a gun kind no round is made of.
const char* GunDamageGeometryFault(const GunDamageGeometry& g);
