#pragma once
// The booking of a flown campaign mission into the current pilot: money, spent and lost
// equipment, kills, medals, promotion, campaign ribbons, mail, retirement and the step to the
// next mission. It runs once a mission, when the player saves it on a debriefing page or a
// developer key forces it; the caller then writes the pilot file.
#include <cstdint>

class CGameWorld;

// The credits a pilot may hold after a booking; there is no lower bound, so a pilot fined
// more than he earned ends below zero (the debriefing refuses to save such a mission).
inline constexpr int32_t kCreditCap = 988000;

// The repair cost of each damage flag: 0 the aircraft lost, 1 to 6 a damaged system. The
// debriefing shows the same figures.
inline constexpr int32_t kRepairCost[7] = {10000, 2500, 2000, 1500, 1000, 3500, 0};

// Books the world's results block into its current pilot and returns 1. The flag has no
// effect (every caller passes 1). Nothing is reported; without a pilot nothing is booked.
int32_t ApplyMissionResults(CGameWorld* world, int32_t flag);
