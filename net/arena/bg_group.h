#pragma once
#include <cstdint>

#include "net/kernel/pk_kern.h"

// Group 15, the other players of the arena.
inline constexpr uint32_t kBgGroup = 15;
enum BgMessage : uint32_t {
    bgFILL_SLOT,
    bgUPDATE,
    bgPLANE_DAMAGE,
    bgRESEND_SLOT_INFO,
    bgALL_PLANES_UPDATE,
    bgRADAR_PLANES_UPDATE,
    bgRADAR_PLANES_UPDATE_3D,
    bgCLEAR_RADAR,
    kBgMessages
};

// Where bgUPDATE ("llll a1f(wbwwwlll) a1f(bwww)") keeps its fields in a NetMsg.
namespace bgUpdateLayout {
inline constexpr int kElements = 31;
inline constexpr int kServerTime = 0;
inline constexpr int kBase = 1;
inline constexpr int kFineCount = 4;
inline constexpr int kFineFirst = 5;
inline constexpr int kFineSlots = 8;
inline constexpr int kFineTimeOffset = 0;
inline constexpr int kFineSlotByte = 1;
inline constexpr int kFineOffsets = 2;
inline constexpr int kFineWords = 5;
inline constexpr int kCoarseCount = kFineFirst + kElements * kFineSlots;
inline constexpr int kCoarseFirst = kCoarseCount + 1;
inline constexpr int kCoarseSlots = 4;
inline constexpr int kCoarseSlotByte = 0;
inline constexpr int kCoarseOffsets = 1;
}  // namespace bgUpdateLayout

int bgRegisterTable();
int bgInit();
// A player takes a slot, or leaves it with player id 0. A type code without a model becomes
// 0 (no aircraft): the player still shows on the map, but nothing is flown for it.
int bgOnFillSlot(int connection, NetMsg* message);
int bgOnUpdate(int connection, NetMsg* message);
int bgOnPlaneDamage(int connection, NetMsg* message);
const MsgDef* bgTable();
