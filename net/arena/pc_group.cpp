/*
 * Describes the messages of the player's own connection and acts on two of them: one names the
 * player's id, the other ends the flight. The id is stored outside the session, so it can be taken
 * before one exists, whereas the end of a flight is passed to the current session.
 */
#include "net/arena/pc_group.h"

#include "net/arena/arena_message.h"
#include "net/arena/arena_state.h"
#include "net/online/id_kern.h"

namespace {

// pcNEW_USER: the two texts (s10, s40) take 4 + 16 slots, then the player's id.
constexpr int kNewUserPlayerId = 20;

// The size must match the format, with hexadecimal counts and 4 bytes a field: "b aFF(l)" is one
// field, one count and 255 ids, 257 * 4 = 1028. The entries with a null handler are requests,
// while NullMsgHandler marks messages that are accepted without effect.
MsgDef table[kPcMessages] = {
    {pcNEW_USER, "s10s40llllllllllllll", "pcNEW_USER", 136, pcOnNewUser},
    {pcSTART_FLIGHT, "lww wwwwwww bbllllllllww la40(blblw)", "pcSTART_FLIGHT", 1376, NullMsgHandler},
    {pcEXIT_FLIGHT, "wwww", "pcEXIT_FLIGHT", 16, pcOnExitFlight},
    {pcMOVE_TO, "ll", "pcMOVE_TO", 8, NullMsgHandler},
    {pcCONFIG_USER, "llllllll", "pcCONFIG_USER", 32, NullMsgHandler},
    {pcSETSQDNINFO, "w s40", "pcSETSQDNINFO", 68, NullMsgHandler},
    {pcREQUEST_ONLINE_PLAYERS, "b", "pcREQUEST_ONLINE_PLAYERS", 4, nullptr},
    {pcSEND_ONLINE_PLAYERS, "b aFF(l)", "pcSEND_ONLINE_PLAYERS", 1028, NullMsgHandler},
    {pcREQUEST_SQUAD_INFO, "w", "pcREQUEST_SQUAD_INFO", 4, nullptr},
    {pcSEND_SQUAD_INFO, "w a24(ll) s44s44", "pcSEND_SQUAD_INFO", 432, NullMsgHandler},
    {pcSEND_SQUAD_INVITE, "l", "pcSEND_SQUAD_INVITE", 4, NullMsgHandler},
    {pcSEND_SQUAD_INVITATION_ACCEPTED, "l", "pcSEND_SQUAD_INVITATION_ACCEPTED", 4, NullMsgHandler},
    {pcREQUEST_SPECIFIC_SQUAD_INFO, "wl", "pcREQUEST_SPECIFIC_SQUAD_INFO", 8, nullptr},
    {pcREQUEST_PILOT_MEDALS, "l", "pcREQUEST_PILOT_MEDALS", 4, nullptr},
    {pcSEND_PILOT_MEDALS, "a18(wwlws30) s20", "pcSEND_PILOT_MEDALS", 1572, NullMsgHandler},
    {pcSEND_NEW_MEDALS_AWARDED, "a04(wwlws30) s20", "pcSEND_NEW_MEDALS_AWARDED", 292, NullMsgHandler},
};

}  // namespace

int pcRegisterTable() { return RegisterMsgGroup(kPcGroup, table, kPcMessages); }

int pcInit() {
    pcRegisterTable();
    return InstallArenaHandlers(kPcGroup, table, kPcMessages);
}

int pcOnNewUser(int, NetMsg* message) {
    SetOwnPlayerId(message->slot[kNewUserPlayerId]);
    return 0;
}

int pcOnExitFlight(int, NetMsg* message) {
    // Only the first field is used, read as a signed 16-bit code; the other three are ignored.
    ArenaOnExitFlight(int(int16_t(message->slot[0] & 0xFFFF)));
    return 0;
}

int pcSendExitFlight(int connection, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return SendArenaMessage(connection, kPcGroup, pcEXIT_FLIGHT, {a, b, c, d});
}

const MsgDef* pcTable() { return table; }
