#pragma once
// The aircraft's peer-session records as they travel: little-endian words (and doubles where
// noted) after the 12-byte header {net id, addressee, sender}. Each record has a plain struct,
// a writer that makes the zero-filled block, and a reader that refuses a block too short for it
// or holding a value that would index memory or poison the flight (non-finite numbers, counts
// and kinds outside their tables). Which aircraft a record may speak for is the rows' business.
#include <cstddef>
#include <cstdint>

#include "app/math/vector_math.h"
#include "platform/base/memory_block.h"
#include "sim/aircraft/gun_damage_geometry.h"

namespace plane_record {
inline constexpr size_t kStateSize = 120;
inline constexpr size_t kHitSize = 24;
inline constexpr size_t kKillSize = 16;
inline constexpr size_t kPartStateSize = 28;
inline constexpr size_t kGunDamageRequestSize = 16;
inline constexpr size_t kGunDamageSize = 1116;
inline constexpr size_t kJoinSize = 68;
inline constexpr size_t kSlotNoteSize = 16;
// Entries of the gun-and-damage record's arrays: eight filled, two spare that stay 0.
inline constexpr int kGunDamageEntries = 10;
inline constexpr int kGunDamageFilled = 8;
// Part flags of the state record.
inline constexpr uint32_t kGearFlag = 1, kFlapFlag = 2, kBrakeFlag = 4;
}  // namespace plane_record

// Net id 2: one aircraft's state as its owner last sent it.
struct StateRecord {
    int32_t objectNumber = 0;
    double north = 0.0, east = 0.0;  // ft
    float down = 0.0f;
    Vector3 bodyVelocity{}, bodyAccel{};  // ft/s, ft/s^2
    Vector3 forward{}, right{};           // attitude rows, world axes
    Vector3 bodyRates{};                  // rad/s
    float damage = 0.0f;
    float stateTime = 0.0f;  // network clock, s
    uint32_t partFlags = 0;
    int32_t visualType = 0;
    int32_t wingStoreType = 0, centerStoreType = 0;  // 0 to 7; the reader takes any other as 0
};

// Net id 10: the damage the sending machine holds for the target aircraft.
struct HitRecord {
    float damage = 0.0f;
    int32_t target = 0;   // as its owner numbers it
    int32_t shooter = 0;  // the sending machine's player aircraft
};

// Net id 18: a part command changed between state records. Commands 0 to 1.
struct PartStateRecord {
    float gear = 0.0f, flaps = 0.0f, brake = 0.0f;
    int32_t objectNumber = 0;
};

// Net id 0 as the aircraft reads it: where a joining player's aircraft stands off the world.
struct JoinRecord {
    int32_t objectNumber = 0;
    int32_t centerStoreType = 0, wingStoreType = 0;
};

// Net id 3 as the receiver reads it: one released round or store.
struct WeaponCopy {
    int32_t objectNumber = 0;
    int32_t kind = 0;
    double north = 0.0, east = 0.0;
    float down = 0.0f;
    Vector3 velocity{};  // ft/s, world axes
};

// Net id 24: the sending machine's player aircraft's guns, damage limit and store geometry.
struct PeerGunDamageRecord : GunDamageGeometry {
    static constexpr int kEntries = plane_record::kGunDamageFilled;
    static_assert(kEntries == GunDamageGeometry::kEntries);
    int32_t objectNumber = 0;
};

// Whether `kind` is one of the munition kinds an explosion object knows, or 0 (no round) for a
// gun station.
bool IsMunitionKind(int32_t kind);
bool IsGunKind(int32_t kind);

platform::MemoryBlock WriteStateRecord(const StateRecord& r, uint32_t sender);
platform::MemoryBlock WriteHitRecord(const HitRecord& r, uint32_t sender);
platform::MemoryBlock WritePartStateRecord(const PartStateRecord& r, uint32_t sender);
platform::MemoryBlock WriteGunDamageRequest(int32_t askedSlotBase, uint32_t sender);
platform::MemoryBlock WriteGunDamageRecord(const PeerGunDamageRecord& r, uint32_t addressee, uint32_t sender);

// The readers: false, with the reason in `why`, for a block that may not be read.
bool ReadStateRecord(const platform::MemoryBlock& b, StateRecord& out, const char*& why);
bool ReadHitRecord(const platform::MemoryBlock& b, HitRecord& out, const char*& why);
bool ReadPartStateRecord(const platform::MemoryBlock& b, PartStateRecord& out, const char*& why);
bool ReadJoinRecord(const platform::MemoryBlock& b, JoinRecord& out, const char*& why);
bool ReadWeaponCopy(const platform::MemoryBlock& b, WeaponCopy& out, const char*& why);
bool ReadGunDamageRecord(const platform::MemoryBlock& b, PeerGunDamageRecord& out, const char*& why);
// The one word of the kill record (the killer) and of the request (the slot base asked).
bool ReadPayloadWord(const platform::MemoryBlock& b, size_t size, int32_t& out, const char*& why);
