#pragma once
#include <cstdint>

// One airbase or carrier deck. World axes: x north, y east, z down; feet; degrees.
struct AirbaseRecord {
    int32_t kind = 0;
    int32_t owner = 0;        // side that may use it; 2 = both
    int32_t baseId = 0;       // reported with a landing
    int32_t hasApproach = 0;  // has approach axes and a glide vector
    float length = 0.0f;
    float width = 0.0f;
    float heading = 0.0f;  // as read; 360 for records built from a mission
    float approachDistance = 0.0f;
    float axisForward[3] = {};
    float axisRight[3] = {};
    float axisUp[3] = {};
    float refPoint[3] = {};  // its z is the deck or field height
    float pointB[3] = {};
    float pointC[3] = {};
    float taxiPoint[3] = {};  // where an AI aircraft taxis after landing
    float xMax = 0.0f, xMin = 0.0f, yMax = 0.0f, yMin = 0.0f;
    float glideVector[3] = {};
    // Set on the records a mission appended, so the next mission load can take them away.
    bool fromMission = false;
};

// One airbase entry of a mission: nineteen 32-bit integers in this order.
struct MissionAirbaseEntry {
    int32_t owner = 0;
    int32_t kind = 0;
    int32_t baseId = 0;
    int32_t hasApproach = 0;
    int32_t width = 0;
    int32_t length = 0;
    int32_t approachDistance = 0;
    int32_t refPoint[3] = {};
    int32_t taxiPoint[3] = {};
    int32_t pointB[3] = {};
    int32_t pointC[3] = {};

    bool operator==(const MissionAirbaseEntry&) const = default;
};

// One base point of a mission: x, y, z in feet, radius in miles, owner.
struct MissionBasePointEntry {
    int32_t x = 0, y = 0, z = 0;
    int32_t radiusMiles = 0;
    int32_t owner = 0;
    int32_t unused = 0;

    bool operator==(const MissionBasePointEntry&) const = default;
};

inline constexpr int kMissionAirbaseCount = 100;
inline constexpr int kMaxBasePoints = 10;

// What the world reads of a mission document; mission loading fills it.
struct MissionBaseData {
    MissionAirbaseEntry airbases[kMissionAirbaseCount];
    MissionBasePointEntry basePoints[kMaxBasePoints];
};
