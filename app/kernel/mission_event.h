#pragma once
// The record that reports one destroyed vehicle or object to the mission director: posted as
// (0x200, 1, shooter id, the destroyed thing's object id as a float, the record). The director
// takes it over and frees it. It lives in the kernel because its senders sit in every layer:
// ground targets, boats, the aircraft and the developer keys.
#include <cstdint>
#include <memory>

#include "app/kernel/address_book.h"
#include "app/kernel/post_office.h"

struct MissionEvent {
    int32_t vehicleKind = -1;  // the destroyed vehicle's visual type; -1 for an object that is no vehicle
    int32_t objectClass = 0;   // class of a destroyed object (a ground target's group type); 0 for vehicles
    int32_t side = 0;          // 0 friendly, 1 enemy
    int32_t value = 0;         // score value of the kill, credits
    int32_t shooter = -1;      // object id (mission vehicle index) of the vehicle that destroyed it
    int32_t level = 0;         // skill level of a destroyed vehicle, 0 to 3
};
static_assert(sizeof(MissionEvent) == 24);

// Every sender reports through here: while no director subscribes (before it exists, after
// its deletion, in a flight without one) the record is freed instead of being left to no one.
inline int PostMissionEvent(CPostOffice& office, int32_t shooter, float objectId, std::unique_ptr<MissionEvent> event) {
    return DeliverRecord(office, kGroupMissionDirector, kDirectorDestroyed, static_cast<uint32_t>(shooter),
                         FloatWord(objectId), std::move(event));
}
