/*
 * Keeps one packed snapshot of the player's own aircraft for sending and takes in the damage mask
 * that arrives for that aircraft. Packing and sending are separate steps: piPackUserUpdate fills a
 * shared array and piSendUserUpdate copies it behind a time stamp, so a state has to be packed
 * before the first send, or zeros go out. At start-up the message table is registered before its
 * handlers are installed.
 */
#include "net/arena/pi_group.h"

#include "net/arena/arena_message.h"
#include "net/arena/arena_state.h"
#include "net/arena/wire_int.h"

namespace {

constexpr double kTenthsOfDegree = 572.9582790879778;  // 1800 / pi
constexpr int kUserUpdateFields = 16;                  // after the time

MsgDef table[kPiMessages] = {
    {piUSER_UPDATE, "ll lll www www www www", "piUSER_UPDATE", 68, NullMsgHandler},
    {piSET_PLAYER_PLANE_DAMAGE, "ll", "piSET_PLAYER_PLANE_DAMAGE", 8, piOnPlaneDamage},
    {piPLANE_DAMAGE, "ll", "piPLANE_DAMAGE", 8, piOnPlaneDamage},
    {piHIT_RECEIVED, "b", "piHIT_RECEIVED", 4, NullMsgHandler},
    {piGUNNER_UPDATE, "ll", "piGUNNER_UPDATE", 8, nullptr},
    {piCHUTE_UPDATE, "l lll lll", "piCHUTE_UPDATE", 28, nullptr},
    {piMAN_UPDATE, "l lll www www www www", "piMAN_UPDATE", 64, nullptr},
};

// The packed fields of piUSER_UPDATE after its time: plane, position, velocity,
// acceleration, attitude, rates.
uint32_t packed[kUserUpdateFields] = {};

// Fractions are cut toward zero and a negative result keeps its bit pattern in the unsigned slot:
// -1.7 becomes -1 and is stored as 0xFFFFFFFF.
void PackVector(uint32_t* out, const Vec3d& v, double scale) {
    out[0] = uint32_t(WireInt(v.x * scale));
    out[1] = uint32_t(WireInt(v.y * scale));
    out[2] = uint32_t(WireInt(v.z * scale));
}

// (roll, pitch, heading) travels as (pitch, roll, heading).
void PackAngles(uint32_t* out, const Vec3d& angles) {
    PackVector(out, {angles.y, angles.x, angles.z}, kTenthsOfDegree);
}

}  // namespace

int piRegisterTable() { return RegisterMsgGroup(kPiGroup, table, kPiMessages); }

int piInit() {
    piRegisterTable();
    return InstallArenaHandlers(kPiGroup, table, kPiMessages);
}

// Serves both damage messages of the table; the mask is slot 0 and the second slot is not read.
int piOnPlaneDamage(int, NetMsg* message) {
    ArenaSetOwnDamage(message->slot[0]);
    return 0;
}

void piPackUserUpdate(int plane, const Vec3d& position, const Vec3d& velocity, const Vec3d& acceleration,
                      const Vec3d& attitude, const Vec3d& rates) {
    packed[0] = uint32_t(plane);
    PackVector(&packed[1], position, 1.0);
    PackVector(&packed[4], velocity, 1.0);
    PackVector(&packed[7], acceleration, 1.0);
    PackAngles(&packed[10], attitude);
    PackAngles(&packed[13], rates);
}

int piSendUserUpdate(int connection, int32_t time) {
    NetMsg message;
    message.group = kPiGroup;
    message.id = piUSER_UPDATE;
    message.slot[0] = uint32_t(time);
    // Slot 0 holds the time, so the plane goes to slot 1 and the last rate to slot 16: 17 slots of
    // 4 bytes, the 68 in the table.
    for (int i = 0; i < kUserUpdateFields; ++i) message.slot[1 + i] = packed[i];
    return SendMsg(connection, &message);
}

int piSendPlayerPlaneDamage(int connection, uint32_t mask, uint32_t word) {
    return SendArenaMessage(connection, kPiGroup, piSET_PLAYER_PLANE_DAMAGE, {mask, word});
}

const MsgDef* piTable() { return table; }
