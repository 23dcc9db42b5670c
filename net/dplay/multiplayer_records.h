#pragma once
// The peer-session records as they travel: little-endian words after the 12-byte header
// {net id, addressee, sender}, word n at byte 4n.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/base/memory_block.h"

namespace mp_record {

inline constexpr size_t kHeaderSize = 12;
inline constexpr size_t Word(int n) { return size_t(n) * 4; }

// The player record (net id 0).
inline constexpr size_t kPlayerInfoSize = 68;
inline constexpr size_t kInfoAircraft = Word(3);
inline constexpr size_t kInfoSlot = Word(4);  // -99: the player has left
inline constexpr size_t kInfoScore = Word(5);
inline constexpr size_t kInfoLaunched = Word(6);
inline constexpr size_t kInfoPosition = Word(7);  // three floats, feet
inline constexpr size_t kInfoName = 40;
inline constexpr size_t kInfoNameField = 20;
inline constexpr size_t kInfoCentreWeapon = Word(15);
inline constexpr size_t kInfoWingWeapon = Word(16);
inline constexpr int32_t kSlotLeft = -99;

// The flying player's update (net id 2): its slot and its network time.
inline constexpr size_t kUpdateSlot = Word(3);
inline constexpr size_t kUpdateTime = 100;

// The smallest record of a net id that may come from another machine; 0 for an id that never
// does. The aircraft reads all of an update, so its size is the aircraft's.
size_t MinimumSize(uint32_t netId);

inline float Float(const platform::MemoryBlock& b, size_t offset) {
    const uint32_t bits = b.Word(offset);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline void PutFloat(platform::MemoryBlock& b, size_t offset, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    b.SetWord(offset, bits);
}
inline int32_t Int(const platform::MemoryBlock& b, size_t offset) { return int32_t(b.Word(offset)); }

// A value that may become a float of the clock: finite, and finite as a float.
inline bool FiniteFloat(double v) { return std::isfinite(v) && std::fabs(v) <= 3.4028234663852886e38; }

// Copies a name field of `field` bytes at `offset` into `out` of `outSize` bytes, cut to fit
// whether or not the sender terminated it.
void CopyName(const platform::MemoryBlock& b, size_t offset, size_t field, char* out, size_t outSize);

}  // namespace mp_record
