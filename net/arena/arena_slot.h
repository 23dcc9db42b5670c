#pragma once
#include <cstdint>

class CPlaneObject;

// One aircraft of the arena as the session exchanges it with the remote-player code and the
// aircraft objects. Slot 0 is the player's own aircraft, slots 1 to 31 the remote players.
// World axes (x north, y east, z down), feet and seconds; angles in radians in the order of
// the aircraft's angle fields (roll, pitch, heading).
struct ArenaSlot {
    int present = 0;
    CPlaneObject* aircraft = nullptr;
    int planeType = -1;  // 0-based aircraft type, -1 no aircraft
    int side = 0;        // 0-based side (country)
    int gearDown = 0;
    int flapsDown = 0;
    int thirdPart = 0;   // the aircraft's third moving part is out
    int stores[2] = {};  // external-store numbers 0..255, first and second
    float position[3] = {};
    float velocity[3] = {};
    float acceleration[3] = {};
    float attitude[3] = {};
    float rates[3] = {};
    int gunFiring[8] = {};
    int damagePercent = 0;  // 0..100
    int hitDelta = 0;       // damage this client added since the server's last value, 0..100
};

inline constexpr int kArenaSlots = 32;
inline constexpr int kArenaGuns = 8;
