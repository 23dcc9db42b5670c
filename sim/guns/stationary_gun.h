#pragma once
// One gun emplacement or surface-to-air missile site of the gun manager: a point with a side, a
// firing arc, ranges, a magazine and a rate of fire, and the aircraft it tracks. It has no model
// of its own: the ground-target database draws the emplacements.
//
// Units: feet, seconds, degrees; world axes x north, y east, z down.
#include <cstdint>
#include <list>

#include "app/math/vector_math.h"
#include "sim/moving/world_object_ref.h"

inline constexpr int32_t kGunKindGun = 0;
inline constexpr int32_t kGunKindMissileSite = 3;
inline constexpr int32_t kGunIdBase = 1000;  // the first gun of the file; the shooter id of its rounds
inline constexpr size_t kGunNameSize = 256;

// An aircraft within the gun's tracking range.
struct GunTrack {
    WorldObjectRef aircraft;
    float enteredTime = 0.0f;  // s, when it came within tracking range
    float distance = 0.0f;     // ft
};

struct CStationaryGun {
    Vector3 position{};
    Vector3 aim{0.707f, 0.0f, -0.707f};  // rewritten at every shot
    char name[kGunNameSize] = {};        // kept; the flight does not use it
    float azimuth = 0.0f;                // of the turret
    float turnRate = 15.0f;              // degrees per second
    int32_t side = 0;                    // 0 USA, 1 the other side
    int32_t kind = kGunKindGun;
    float firingRange = 15840.0f;
    float trackingRange = 26400.0f;
    float lastShotTime = 0.0f;
    int32_t roundsLeft = 200;
    int32_t magazineSize = 200;
    int32_t unlimited = 0;  // 1: the magazine never runs dry
    float reloadTime = 0.0f;
    float damageLimit = 5.0f;
    float damage = 0.0f;                     // the gun works while it is at most its limit
    float arcStart = 1.0f, arcEnd = 360.0f;  // bearings in which it fires, exclusive
    float muzzleSpeed = 15000.0f;            // ft/s
    float intervalAtRange = 2.0f;            // s between shots at the firing range's limit
    float intervalAtZero = 1.0f;             // s between shots at zero range
    float accuracy = 0.6f;
    int32_t id = kGunIdBase;
    std::list<GunTrack> tracks;

    bool Working() const { return damage <= damageLimit; }
    void Destroy() { damage = damageLimit + 1.0f; }
};
