#include "sim/boat/boat_placement.h"

#include <cmath>

#include "sim/mission/mission_data.h"

namespace {

constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kMphToFeetPerSecond = 1.4667f;

// An angle outside its range (or not a number) is taken as 0.
float Limited(float degrees, float limit) {
    return std::isfinite(degrees) && degrees <= limit && degrees >= -limit ? degrees : 0.0f;
}

}  // namespace

bool BoatPlacementFromMission(const CMissionData* mission, int32_t index, BoatPlacement& out) {
    if (!mission || index < 0 || index >= kMissionVehicles) return false;
    const CMissionFlight& record = mission->flights[index];
    out.side = record.Side;
    out.position[0] = record.PositionNorth;
    out.position[1] = record.PositionEast;
    out.position[2] = record.PositionDown;
    // Headings above 360 are taken as 0; a negative one gets 360 added once.
    float heading = std::isfinite(record.Heading) && record.Heading <= 360.0f ? record.Heading : 0.0f;
    if (heading < 0.0f) heading += 360.0f;
    out.roll = Limited(record.Roll, 180.0f) * kDegreesToRadians;
    out.pitch = Limited(record.Pitch, 90.0f) * kDegreesToRadians;
    out.heading = heading * kDegreesToRadians;
    out.speed = std::isfinite(record.InitialSpeed) ? record.InitialSpeed * kMphToFeetPerSecond : 0.0f;
    return true;
}
