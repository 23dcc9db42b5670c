#pragma once
// The peer-session games: two players over a serial cable or a modem, up to eight on a local
// network. This module owns the session object in the world's DPlayInfo and everything around
// it: the provider, network, session-name, modem and role dialogs, hosting and joining, the
// receive thread that moves what arrives into the world's inbox, the system messages of the
// session, and the shut-down. Every function runs on the main thread except the receive thread.
//
// The results are 0 or one of the DPERR codes below. Errors never stop the program: they are
// posted on group 0x40000 as id 17 (kNetSessionError) with the code and a text, and the failed
// step returns its failure.
#include <cstdint>

#include "platform/base/memory_block.h"
#include "platform/net/peer_payloads.h"
#include "platform/net/peer_result.h"

class CGameWorld;

// The codes of the session errors; DPlayReportError names them. Two pairs share a code.
enum DPlayError : int32_t {
    DP_OK = 0,
    DPERR_ALREADYINITIALIZED = -1001,
    DPERR_ACCESSDENIED = -1002,
    DPERR_ACTIVEPLAYERS = -1003,
    DPERR_BUFFERTOOSMALL = -1004,
    DPERR_CANTADDPLAYER = -1005,
    DPERR_CANTCREATEGROUP = -1006,
    DPERR_CANTCREATEPLAYER = -1007,
    DPERR_CANTCREATESESSION = -1008,
    DPERR_CAPSNOTAVAILABLEYET = -1009,
    DPERR_EXCEPTION = -1010,
    DPERR_GENERIC = -1011,
    DPERR_INVALIDFLAGS = -1012,
    DPERR_INVALIDOBJECT = -1013,
    DPERR_INVALIDPARAM = -1014,
    DPERR_INVALIDPARAMS = DPERR_INVALIDPARAM,
    DPERR_INVALIDPLAYER = -1015,
    DPERR_INVALIDGROUP = -1016,
    DPERR_NOCAPS = -1017,
    DPERR_NOCONNECTION = -1018,
    DPERR_NOMEMORY = -1019,
    DPERR_OUTOFMEMORY = DPERR_NOMEMORY,
    DPERR_NOMESSAGES = -1020,
    DPERR_NONAMESERVERFOUND = -1021,
    DPERR_NOPLAYERS = -1022,
    DPERR_NOSESSIONS = -1023,
    DPERR_PENDING = -1024,
    DPERR_SENDTOOBIG = -1025,
    DPERR_TIMEOUT = -1026,
    DPERR_UNAVAILABLE = -1027,
    DPERR_UNSUPPORTED = -1028,
    DPERR_BUSY = -1029,
    DPERR_USERCANCEL = -1030,
    DPERR_NOINTERFACE = -1031,
    DPERR_CANNOTCREATESERVER = -1032,
    DPERR_PLAYERLOST = -1033,
    DPERR_SESSIONLOST = -1034,
    DPERR_UNINITIALIZED = -1035,
    DPERR_NONEWPLAYERS = -1036,
    DPERR_INVALIDPASSWORD = -1037,
    DPERR_CONNECTING = -1038,
};
// The generic failure the dialogs return.
inline constexpr int32_t kDPlayFailure = DPERR_GENERIC;

// The application identifier of every session of the game: 55965D61-B98D-11D1-B775-444553540000.
platform::PeerGuid DPlayApplicationGuid();

// Creates the events and the receive thread, and lets the player choose the provider
// (dialog 125): 0 when one was chosen, else -1 with everything undone by DPlayShutdown.
int32_t DPlayStartConnection(CGameWorld* world);
// Dialog 124: hosts (with dialog 122 for the session's name) or joins a local-network session;
// 0 when done, else the failure. Any result but -1 marks the game a local-network one.
int32_t DPlayLanSessionDialog(CGameWorld* world);
// Dialog 123: joins a session over the cable or the modem (the modem dials first); 0 when
// joined, else the failure (the call's own error when the link could not be made).
int32_t DPlayModemSessionDialog(CGameWorld* world);
// Dialog 136: "Звонить" sets the host and caller flags, "Принять" clears both; 0.
int32_t DPlayModemChoiceDialog(CGameWorld* world);
// Hosts the two-player session of the machine that answers, named after the system's user.
int32_t DPlayHostModemSession(CGameWorld* world);
// Open a session of at most 8 or 2 players with the world's session name, and its local player.
int32_t DPlayHostSession(CGameWorld* world);
int32_t DPlayHostTwoPlayerSession(CGameWorld* world);
int32_t DPlayJoinSession(CGameWorld* world, const platform::PeerGuid& session);
// Ends the receive thread, the local player and the session object; safe without them. 0.
int32_t DPlayShutdown(CGameWorld* world);
// Reports the error's names through the message reporter; nothing for a code it does not know.
void DPlayReportError(int32_t code);
// The session's code for a layer's result.
int32_t DPlayErrorFor(platform::PeerResult result);
// A message of sender 0 taken from the inbox by the multiplayer process: {kind, player id} as the
// session layer gives it. It is handled here and freed.
void DPlayHandleSystemMessage(CGameWorld* world, platform::MemoryBlock message);
// The player the session layer takes for the session's host now; 0 without a session.
uint32_t DPlaySessionHost(CGameWorld* world);
// The host flag of DPlayInfo and its copy the flight commands read.
void DPlaySetHostFlag(CGameWorld* world, uint32_t host);
// Registers the dialogs 122 to 125, 136 and the number to call; once at start (again changes nothing).
void DPlayRegisterDialogs();
