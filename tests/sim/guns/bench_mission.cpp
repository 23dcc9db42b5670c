/*
 * Fills one flight record of a temporary mission and has the boat initialise itself from it, at
 * zero height, and also hands out the default gun data name.
 */
#include "tests/sim/guns/bench_mission.h"

#include "sim/boat/boat_object.h"
#include "sim/mission/mission_data.h"

void PlaceBoat(CBoatObject& boat, int32_t index, int32_t side, double north, double east, float heading) {
    CMissionData mission;
    CMissionFlight& record = mission.flights[index];
    record.Side = side;
    record.VisualType = int32_t(boat.modelId);
    record.PositionNorth = north;
    record.PositionEast = east;
    record.PositionDown = 0.0;
    record.Heading = heading;
    boat.InitFromMission(&mission, index);
}

const char* DefaultGunDataName() { return kDefaultGunDataName; }
