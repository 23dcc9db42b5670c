#pragma once
// One waypoint of a computer-flown vehicle's mission flight: the same 136-byte record, field
// for field, in the mission file and in the controller.
#include <cstdint>

struct AIWaypoint {
    int32_t action = -1;               // AI state to fly here; 999 or negative: none
    int32_t kind = -1;                 // 0 a position, 1 a vehicle
    int32_t vehicle = 0;               // vehicle index for kind 1
    float radius = 0.01f;              // arrival radius, feet
    double x = 0.0, y = 0.0, z = 0.0;  // position for kind 0, world feet
    double params[8] = {};             // the action's parameters
    // The two messages posted on arrival (a group below 0: none), in the record's order:
    // A.p2, B.p2, A.p1, B.p1, A.id, B.id, A.group, B.group.
    int32_t arrivalP2[2] = {};
    int32_t arrivalP1[2] = {};
    int32_t arrivalId[2] = {};
    int32_t arrivalGroup[2] = {};
};
static_assert(sizeof(AIWaypoint) == 136);
