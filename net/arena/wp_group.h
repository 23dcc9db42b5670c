#pragma once
#include <cstdint>

#include "net/kernel/pk_kern.h"

// Group 16, weapons.
inline constexpr uint32_t kWpGroup = 16;
enum WpMessage : uint32_t {
    wpWEAPON_FIRED,
    wpGUIDED_WEAPON_FIRED,
    wpHIT_SCORED_ON_BADGUY,
    wpHIT_SCORED_ON_OBJECT,
    wpWEAPON_HIT_BADGUY,
    wpWEAPON_HIT_OBJECT,
    wpWEAPON_DESTROYED,
    wpHIT_RECEIVED,
    wpSHOOTING_BULLETS,
    kWpMessages
};

inline constexpr int kHitPairsMax = 16;

// A pair of a hit report: the damage percent added, then 0.
struct HitPair {
    uint8_t damage;
    uint8_t other;
};

int wpRegisterTable();
int wpInit();
// At most 16 pairs travel; more are not sent.
int wpSendHitScoredOnBadguy(int connection, uint32_t playerId, int pairCount, const HitPair* pairs);
// The percentage travels in a byte: above 255 it is held at 255.
int wpSendWeaponHitObject(int connection, int percentage, int object, uint32_t c, uint32_t d);
const MsgDef* wpTable();
