#pragma once
// The developer's explosion statistics: how often each explosion look and sound was chosen.
// The counters live in the game world (`explosionStats`), numbered 1 to 35 as below; the
// report prints the first 30.
#include <cstdint>

class CGameWorld;

enum ExplosionCounter : int {
    kStatAircraftStrikeHeavySound = 1,  // sound 105 of a heavy strike: never counted
    kStatAircraftStrikeSound2,          // 114
    kStatAircraftStrikeSound3,          // 115
    kStatAircraftStrikeLight,           // frames 50 to 53
    kStatAircraftStrikeMedium,          // frame 54
    kStatAircraftStrikeHeavy,           // frames 30 to 32
    kStatFinalSound1,                   // 111, kinds 52 and 55
    kStatFinalSound2,                   // 112
    kStatFinalSound3,                   // 113
    kStatFinalLook1,                    // kind 52: frames 30 to 32
    kStatFinalLook2,                    // 35 to 37
    kStatFinalLook3,                    // 40 to 41
    kStatGroundStrikeSound1,            // 69
    kStatGroundStrikeSound2,            // 114
    kStatGroundStrikeSound3,            // 115
    kStatGroundStrikeLook1,             // frames 60 to 62
    kStatGroundStrikeLook2,             // 63 to 65
    kStatSecondarySound1,               // 105
    kStatSecondarySound2,               // 106
    kStatSecondarySound3,               // 107
    kStatSecondaryLook1,                // frames 70 to 74
    kStatSecondaryLook2,                // 80 to 90
    kStatSecondaryLook3,                // 100 to 109
    kStatTargetSound1,                  // 111, kinds 53 and 999 near the camera
    kStatTargetSound2,                  // 112
    kStatTargetSound3,                  // 113
    kStatTargetLook1,                   // kind 53: frames 120 to 135
    kStatTargetLook2,                   // 140 to 155
    kStatTargetLook3,                   // 160 to 175
    kStatFarSound,                      // 108 to 110
    kStatCrashSound1,                   // 111, kinds 50, 51 and 54 near the camera
    kStatCrashSound2,                   // 112
    kStatCrashSound3,                   // 113
    kStatCrashLook1,                    // frames 180 to 195
    kStatCrashLook2,                    // 200 to 215
};
inline constexpr int kExplosionCounters = 35;

// Adds one to the counter.
void CountExplosion(CGameWorld& world, ExplosionCounter counter);
// Shows counters 1 to 30 in five reporter boxes.
void ReportExplosionStatistics(const int32_t (&counters)[kExplosionCounters]);
