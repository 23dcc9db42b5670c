#pragma once
// The text from which the data kit builds mission files. One statement a line; '#' starts a
// comment; words are separated by blanks and a word in double quotes may hold blanks. Numbers
// are decimal; feet, degrees, seconds and miles per hour unless a statement says otherwise.
//
// A position is written PLACE NORTH EAST DOWN: the offsets (feet) from a named place of the
// theatre (an island by its name, a runway as "runway<base id>") or from "world", the origin.
// Down points down: -5000 is 5000 ft above the place.
//
// Mission statements:
//   eyepoint INDEX                      the vehicle the cameras follow; it must be defined
//   gundata NAME                        the gun data member, without ".txt"
//   area PLACE NORTH EAST RADIUS        a target area (radius in miles), at most 10
//   basepoint PLACE NORTH EAST DOWN RADIUS SIDE
//                                       a base point (whole feet, radius in whole miles), at most 10
//   airbase BASEID                      the records of that base of the airbase file, in order
//   goal KIND SUBJECT ACTOR LIST:FLAG...
//                                       a goal; each LIST:FLAG (list 0 to 9) sets that list's flag
//                                       (2 must be met, 0 must not be met); other lists stay 1
//   message TIME GROUP ID P1 P2         a timed message; P2 is written as a float's bits
//   vehicle INDEX                       starts vehicle INDEX (0 to 31); the statements below
//                                       until the next vehicle describe it
// Vehicle statements:
//   pilot KIND  side SIDE  type VISUALTYPE  skill LEVEL  group ID  target INDEX
//   speed MPH  attitude ROLL PITCH HEADING  at PLACE NORTH EAST DOWN
//   stores WING CENTER  formation SLOT MODE  fad LEVEL  gear  invulnerable
//   word18 VALUE  word21 VALUE  pilotlink INDEX
//   link PAIR VEHICLE SLOT              link pair 0 to 7 (placed through the shared words)
//   waypoint MANEUVER WORD1 WORD2 LIMIT [PARAM...]
//                                       up to 11 parameters; at most 10 waypoints
//   arrival GROUP ID P1 P2              a message of the last waypoint, at most two
//   route PLACE NORTH EAST DOWN [PARAM [GROUP ID P1 P2]]
//                                       a route point, at most 100
//   tail A B C D                        a row of the tail table (D a float), at most 5
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/kit/mission/mission_writer.h"

namespace kit {

struct MissionPlace {
    double north = 0.0, east = 0.0, down = 0.0;
};

// What a source may refer to: the places of the theatre and the airbase records of each base.
struct MissionSourceContext {
    std::map<std::string, MissionPlace> places;
    std::map<int32_t, std::vector<MissionAirbase>> bases;
};

// Fills `out` from a source; false with `error` naming the line that is wrong.
bool ParseMissionSource(const std::string& text, const MissionSourceContext& context, MissionWriter& out,
                        std::string& error);

}  // namespace kit
