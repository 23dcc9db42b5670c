#pragma once
// The landing approach's record of the player's aircraft: made when the approach starts, freed
// when it ends or with the aircraft. Everything is zero when it is made, except the airbase and
// the distance.
#include <cstdint>

struct AirbaseRecord;

struct ApproachRecord {
    const AirbaseRecord* airbase = nullptr;  // one of the world's records
    float distance = 0.0f;                   // ft, to the airbase's reference point
    float lateralOffset = 0.0f;              // ft from the extended centre line
    float localizer = 0.0f;
    float glidePathDeviation = 0.0f;  // ft; positive above the glide path
    float glideSlope = 0.0f;
    float glidePathHeight = 0.0f;  // ft
    uint32_t stripCalled = 0;
    uint32_t flapsLowerFailed = 0;
    uint32_t flapsRaiseFailed = 0;
    uint32_t gearRaiseFailed = 0;
};
