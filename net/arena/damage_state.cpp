/*
 * Converts between an aircraft slot and the single word that carries its moving parts, stores and
 * guns, and turns a damage mask into a percentage. Packing and unpacking share the same shifts, so
 * a change to the layout must serve both.
 */
#include "net/arena/damage_state.h"

#include <bit>

#include "net/arena/arena_slot.h"

namespace {

constexpr uint32_t kGear = 1u << 0;
constexpr uint32_t kFlaps = 1u << 1;
constexpr uint32_t kThirdPart = 1u << 2;
constexpr int kSecondStoreShift = 8;
constexpr int kFirstStoreShift = 16;
constexpr int kGunShift = 24;

}  // namespace

uint32_t PackDamageState(const ArenaSlot& slot) {
    uint32_t word = (slot.gearDown ? kGear : 0) | (slot.flapsDown ? kFlaps : 0) | (slot.thirdPart ? kThirdPart : 0);
    // The mask keeps a store number inside its own byte, away from its neighbours.
    word |= (uint32_t(slot.stores[1]) & 0xFF) << kSecondStoreShift;
    word |= (uint32_t(slot.stores[0]) & 0xFF) << kFirstStoreShift;
    for (int gun = 0; gun < kArenaGuns; ++gun)
        if (slot.gunFiring[gun]) word |= 1u << (kGunShift + gun);
    return word;
}

void UnpackDamageState(uint32_t word, ArenaSlot& slot) {
    slot.gearDown = (word & kGear) != 0;
    slot.flapsDown = (word & kFlaps) != 0;
    slot.thirdPart = (word & kThirdPart) != 0;
    slot.stores[1] = int(word >> kSecondStoreShift & 0xFF);
    slot.stores[0] = int(word >> kFirstStoreShift & 0xFF);
    for (int gun = 0; gun < kArenaGuns; ++gun) slot.gunFiring[gun] = (word >> (kGunShift + gun) & 1) != 0;
}

int DamagePercentOfMask(uint32_t mask) {
    // 16 parts give 48; 17 give 51 and so 55. All 32 bits give 96 + 4, exactly 100.
    const int percent = 3 * std::popcount(mask);
    return percent >= 50 ? percent + 4 : percent;
}
