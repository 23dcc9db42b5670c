#pragma once
// The weapon record (net id 3, 64 bytes) that tells the other players of a peer-session game about one
// released round or dropped store, so that their copy of the firing aircraft makes the same projectile.
// Little-endian words after the record header; unnamed words stay 0.
#include <cstddef>
#include <cstdint>

#include "app/math/vector_math.h"
#include "platform/base/memory_block.h"

class CProcess;

namespace weapon_record {
inline constexpr size_t kSize = 64;
inline constexpr size_t kObjectNumber = 12;  // int32: the firing aircraft
inline constexpr size_t kKind = 16;          // int32: munition kind
inline constexpr size_t kNorth = 24;         // float64, ft
inline constexpr size_t kEast = 32;          // float64, ft
inline constexpr size_t kDown = 40;          // float32, ft
inline constexpr size_t kVelocity = 44;      // 3 x float32, ft/s, world axes
inline constexpr size_t kNetClock = 56;      // float32, s
}  // namespace weapon_record

struct WeaponRecord {
    int32_t objectNumber = 0;
    int32_t kind = 0;
    Vector3 position{};  // where the receiver starts its copy
    Vector3 velocity{};
    float netClock = 0.0f;
};

// The record's bytes, addressed to every player, from this machine's player `sender`.
platform::MemoryBlock BuildWeaponRecord(const WeaponRecord& record, uint32_t sender);
// Builds the record and sends it to every player through the process; the sender frees it.
int SendWeaponRecord(CProcess& process, const WeaponRecord& record);
