/*
 * Packs slots into the 32-bit damage state word and back, and turns damage masks into percentages,
 * against fixed expected values.
 */
#include <gtest/gtest.h>

#include "net/arena/arena_slot.h"
#include "net/arena/damage_state.h"

namespace {

TEST(DamageState, WordLayout) {
    ArenaSlot slot;
    slot.gearDown = 1;
    for (int& gun : slot.gunFiring) gun = 1;
    EXPECT_EQ(PackDamageState(slot), 0xFF000001u);

    // Flaps and the third part give 6, the stores fill the two middle bytes in reverse order, and
    // gun 2 is bit 26.
    ArenaSlot other;
    other.flapsDown = other.thirdPart = 1;
    other.stores[0] = 0xAB;
    other.stores[1] = 0x12;
    other.gunFiring[2] = 1;
    EXPECT_EQ(PackDamageState(other), 0x04AB1206u);

    ArenaSlot back;
    // Guns start firing so that unpacking must clear them too.
    for (int& gun : back.gunFiring) gun = 1;
    UnpackDamageState(0x04AB1206u, back);
    EXPECT_EQ(PackDamageState(back), 0x04AB1206u);
    EXPECT_EQ(back.gearDown, 0);
    EXPECT_EQ(back.stores[0], 0xAB);
    EXPECT_EQ(back.gunFiring[0], 0);
    EXPECT_EQ(back.gunFiring[2], 1);
}

TEST(DamageState, MaskPercent) {
    struct Case {
        uint32_t mask;
        int percent;
    } cases[] = {{0, 0}, {1, 3}, {0xFFFF, 48}, {0x1FFFF, 55}, {0xFFFFFFFF, 100}};
    for (const Case& c : cases) EXPECT_EQ(DamagePercentOfMask(c.mask), c.percent) << std::hex << c.mask;
}

}  // namespace
