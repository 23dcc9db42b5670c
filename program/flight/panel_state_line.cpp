/*
 * Formats one aircraft's panel values as a single line of text, taking the target's values from
 * its record when it has one and from a default record otherwise.
 */
#include "program/flight/panel_state_line.h"

#include <cstdio>

#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/ttw_record.h"

std::string PanelStateLine(const CPlaneObject& plane) {
    const TTWRecord record = plane.ttwRecord ? *plane.ttwRecord : TTWRecord{};
    char line[400];
    std::snprintf(line, sizeof line, "rpm %.4f ttb %.3f pfr %.3f pfrmax %.3f boost %.3f target_dist %.4f target_elev %.2f target_speed %.2f gear %d flaps %d autopilot %d",
                  double(plane.engineSpool), double(plane.minutesToHome), double(plane.enduranceMinutes),
                  double(plane.fullEndurance), double(plane.boostEnergy), double(record.distance),
                  double(record.elevation), double(record.airspeed), plane.gearCommand == 1.0f ? 1 : 0,
                  plane.flapCommand > 0.0f ? 1 : 0, plane.autopilotOn == 1 ? 1 : 0);
    return line;
}
