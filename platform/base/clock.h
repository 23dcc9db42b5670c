#pragma once
#include <cstdint>

namespace platform {

// The program's millisecond clock: unsigned 32 bits that wrap about every 49.7 days,
// so every user takes differences in unsigned arithmetic.
uint32_t ClockMs();

// Seconds on the same clock, for code that wants a float-free monotonic reading.
double ClockSeconds();

// Tests drive the clock by hand: while a manual clock is set, ClockMs returns its value.
void SetManualClock(uint32_t ms);
void AdvanceManualClock(uint32_t ms);
void UseRealClock();

// Wall seconds from an arbitrary start, never the manual clock: for measuring how long work takes.
double WallSeconds();

// Blocks the calling thread for about the given time.
void SleepMs(uint32_t ms);

}  // namespace platform
