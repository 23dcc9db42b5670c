#pragma once
// The cockpit panel's values in a saved frame's state line, so a test can set what the panel
// shows beside what the aircraft held.
#include <string>

class CPlaneObject;

// "rpm R ttb T pfr P pfrmax E boost B target_dist D target_elev H target_speed S gear G flaps F
// autopilot A": the RPM fraction, the minutes home and of fuel and their maximum, the boost
// seconds, the target record's distance (miles), elevation (ft) and airspeed (knots), -1 for
// each without a record, and 1 or 0 for the gear down, the flaps lowered and the autopilot on,
// as the indicator page lights them.
std::string PanelStateLine(const CPlaneObject& plane);
