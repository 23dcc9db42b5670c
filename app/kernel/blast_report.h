#pragma once
// The record of a blast that the gun emplacements hear on group 0x100000: id 0 destroys the
// first emplacement within 300 ft of the point when the kind is above 49, id 1 every one within
// 3000 ft when it is above 99. The receiver frees it; a sender whose group has no subscriber
// frees it itself (DeliverRecord).
#include <cstdint>

struct BlastReport {
    int32_t kind = 0;                    // strength; 100 for a destroyed target or boat
    int32_t groupType = 0;               // the destroyed target group's type, 0 for a boat
    float x = 0.0f, y = 0.0f, z = 0.0f;  // world feet
};
static_assert(sizeof(BlastReport) == 20);
