#pragma once
// Where a boat's mission record puts it: its side, its place and its attitude, with the record's
// out-of-range angles taken as 0, and its speed in feet per second.
#include <cstdint>

class CMissionData;

struct BoatPlacement {
    int32_t side = 0;
    double position[3] = {};                          // world ft
    float roll = 0.0f, pitch = 0.0f, heading = 0.0f;  // radians
    float speed = 0.0f;                               // ft/s
};

// The record of vehicle `index`; false when the mission has no such vehicle.
bool BoatPlacementFromMission(const CMissionData* mission, int32_t index, BoatPlacement& out);
