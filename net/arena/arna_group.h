#pragma once
#include <cstdint>

#include "net/kernel/pk_kern.h"

// Group 18, the arena and its ground objects.
inline constexpr uint32_t kArnaGroup = 18;
enum ArnaMessage : uint32_t {
    arnaSET_CONFIG,
    arnaSET_TIME,
    arnaSET_TASKGROUP_POSITION,
    arnaSET_TASKGROUP_DESTINATION,
    arnaSINK_BOAT,
    arnaRAISE_BOAT,
    arnaSET_FIELD_OWNER,
    arnaOBJECT_DAMAGE,
    arnaSET_TERRAIN,
    arnaOBJECT_DAMAGE_RESPONSE,
    arnaMAP_VECTOR,
    arnaREFRESH_FIELD_OBJECTS,
    kArnaMessages
};

int arnaRegisterTable();
int arnaInit();
// Keeps fields 1 to 4 as the session's arena configuration.
int arnaOnSetConfig(int connection, NetMsg* message);
// A ground object is destroyed (any flag but bit 2) or whole; flag bit 2 asks for an answer.
int arnaOnObjectDamage(int connection, NetMsg* message);
int arnaSendObjectDamageResponse(int connection, int object);
const MsgDef* arnaTable();
