#pragma once
#include <cstdint>
#include <string>

#include "net/kernel/pk_kern.h"

// The player-id kernel: a call sign of six characters packed into one PlayerId and back, and
// the registration of a new call sign for a login at the game server (message group 10).
// A PlayerId holds six 5-bit codes, the first character in bits 29-25 down to the sixth in
// bits 4-0, and the character set in bits 31-30: 0 all letters lower case, 1 any upper case.
// Codes 0-25 are the letters, 26-31 the characters of "-+=<>*".

using PlayerId = uint32_t;

inline constexpr uint32_t kIdGroup = 10;
enum IdMessage : uint32_t { idSET_PLAYER_ID, idSET_PLAYER_ID_RESPONSE, kIdMessages };
inline constexpr int kCallsignLength = 6;

// Registers group 10 and its answer's handler. 0.
int idInit();
int idRegisterTable();
int idOnSetPlayerIdResponse(int connection, NetMsg* message);
// A character outside the table repeats the previous position's code (0 at the first).
PlayerId idEncodeName(const char* text);
// Six characters and a terminator into `out` (at least 7 bytes).
void idDecodeName(PlayerId id, char* out);
// 0 accepted; 1 refused, with the server's text in `outText`; -1 no answer, with "No response
// from server". Texts travel cut to 19 characters.
int idSetPlayerId(int connection, const char* loginName, const char* callsign, std::string* outText);
int idSendSetPlayerId(int connection, const char* loginName, const char* callsign);

// This player's own id, which the login sets and the arena sends as its sender.
PlayerId GetOwnPlayerId();
void SetOwnPlayerId(PlayerId id);

// Tests: the rows as registered; an answer awaited on `connection` without waiting.
const MsgDef* PlayerIdTable();
void idAwaitForTests(int connection);
void idResetForTests();
