#pragma once
// The description of the one designated target that the target windows show, filled each frame
// by the helmet display and handed to the aircraft by address. "None" is -1 for integers and
// -1.0 for floats; the default record is the empty one.
#include <cstdint>

struct TTWRecord {
    int32_t pictureIndex = -1;
    float distance = -1.0f;   // statute miles
    float elevation = -1.0f;  // ft, the target's altitude
    float airspeed = -1.0f;   // knots
    int32_t tsdX = -1, tsdY = -1;  // screen pixels on the situation display; ground targets only
    float damage = -1.0f;          // percent of the target's damage limit
    int32_t approachState = 0;     // the landing approach's state in master mode 2
    int32_t pilotSkill = -1;
    int32_t side = -1;
    int32_t pointValue = -1;  // none for a target of the aircraft's own side
    int32_t newTarget = 0;    // the ground-target designation was replaced in this frame
    float position[3] = {};   // ft; north, east, down
};
