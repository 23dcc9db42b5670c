#pragma once
// The record that reports one destroyed vehicle or object to the mission director: posted as
// (0x200, 1, shooter id, the destroyed thing's identifier as a float, the record). The director
// takes it over and frees it; a sender whose group has no subscriber frees it itself
// (DeliverRecord).
#include <cstdint>

struct MissionEvent {
    int32_t id = -1;     // the destroyed vehicle's visual type; -1 for an object that is no vehicle
    int32_t kind = 0;    // class of a destroyed object (a ground target's group type); 0 for vehicles
    int32_t a = 0;       // side: 0 friendly, 1 enemy
    int32_t object = 0;  // score value of the kill
    int32_t who = -1;    // vehicle index of the shooter
    int32_t value = 0;   // skill level of a destroyed vehicle
};
static_assert(sizeof(MissionEvent) == 24);

inline constexpr uint32_t kGroupMissionDirector = 0x200;
inline constexpr uint32_t kMissionEventDestroyed = 1;
