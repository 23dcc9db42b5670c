#pragma once
#include <cstdint>

struct ArenaSlot;

// The damage-state word of an aircraft: bit 0 gear down, 1 flaps down, 2 third part out,
// bits 8-15 the second store number, 16-23 the first, 24-31 gun k firing at bit 24 + k.
uint32_t PackDamageState(const ArenaSlot& slot);
// Sets gear, flaps, third part, both store numbers and all eight gun flags from the word.
void UnpackDamageState(uint32_t word, ArenaSlot& slot);

// A damage mask has one bit per damaged part: 3 % a part, 4 more from 50 % on.
int DamagePercentOfMask(uint32_t mask);
