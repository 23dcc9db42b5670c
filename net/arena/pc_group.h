#pragma once
#include <cstdint>

#include "net/kernel/pk_kern.h"

// Group 30, the player's connection to the arena.
inline constexpr uint32_t kPcGroup = 30;
enum PcMessage : uint32_t {
    pcNEW_USER,
    pcSTART_FLIGHT,
    pcEXIT_FLIGHT,
    pcMOVE_TO,
    pcCONFIG_USER,
    pcSETSQDNINFO,
    pcREQUEST_ONLINE_PLAYERS,
    pcSEND_ONLINE_PLAYERS,
    pcREQUEST_SQUAD_INFO,
    pcSEND_SQUAD_INFO,
    pcSEND_SQUAD_INVITE,
    pcSEND_SQUAD_INVITATION_ACCEPTED,
    pcREQUEST_SPECIFIC_SQUAD_INFO,
    pcREQUEST_PILOT_MEDALS,
    pcSEND_PILOT_MEDALS,
    pcSEND_NEW_MEDALS_AWARDED,
    kPcMessages
};

int pcRegisterTable();
int pcInit();
// The server names this player's own id; it may come during the login, before any session.
int pcOnNewUser(int connection, NetMsg* message);
int pcOnExitFlight(int connection, NetMsg* message);
int pcSendExitFlight(int connection, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
const MsgDef* pcTable();
