#pragma once
// The mission's vehicles as a controller's table holds them, looked up safely: waypoints and
// mission messages carry vehicle indices that nothing has checked, and a slot may be empty or
// hold a boat.
#include <cstdint>

class CControl;
class CMovingObject;
class CPlaneObject;

// The vehicle of `index`, or null for an index outside 0 to 31 or an empty slot.
CMovingObject* MissionVehicle(const CControl& control, int64_t index);
// The same, only when that vehicle is an aircraft.
CPlaneObject* MissionAircraft(const CControl& control, int64_t index);
// A waypoint parameter taken as a vehicle index: truncated toward zero; -1 when it is not a
// number or does not fit.
int32_t VehicleIndexParam(double value);
// Writes a fault of the mission's or the AI's data that the pilot flies on past with a safe
// value to the log, "CControl: aircraft N: " first. No box: it must never stop a flight.
void LogPilotDataFault(const CControl& control, const char* format, ...) __attribute__((format(printf, 2, 3)));
