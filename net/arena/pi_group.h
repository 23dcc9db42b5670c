#pragma once
#include <cstdint>

#include "net/arena/rotations.h"
#include "net/kernel/pk_kern.h"

// Group 14, the player's own aircraft.
inline constexpr uint32_t kPiGroup = 14;
enum PiMessage : uint32_t {
    piUSER_UPDATE,
    piSET_PLAYER_PLANE_DAMAGE,
    piPLANE_DAMAGE,
    piHIT_RECEIVED,
    piGUNNER_UPDATE,
    piCHUTE_UPDATE,
    piMAN_UPDATE,
    kPiMessages
};

int piRegisterTable();
int piInit();
// The server's damage mask of the player's own aircraft.
int piOnPlaneDamage(int connection, NetMsg* message);

// Keeps the own state for the next piUSER_UPDATE, in the online axes: vectors in feet and
// seconds, attitude and rates as (roll, pitch, heading) in radians. They travel as integers,
// the angles in tenths of degrees in the order pitch, roll, heading.
void piPackUserUpdate(int plane, const Vec3d& position, const Vec3d& velocity, const Vec3d& acceleration,
                      const Vec3d& attitude, const Vec3d& rates);
int piSendUserUpdate(int connection, int32_t time);
int piSendPlayerPlaneDamage(int connection, uint32_t mask, uint32_t word);
const MsgDef* piTable();
