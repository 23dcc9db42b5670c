#pragma once
#include <cstdint>
#include <string>

#include "net/kernel/pk_kern.h"
#include "net/kernel/sk_kern.h"

struct Ticket;

// The game connection: presents a ticket to the game server it names, waits for the server's
// version data (message group 29) and rates this client's version against it. The one open
// game connection is the destination of the arena's message groups. Single-threaded, module
// state; it writes no log lines of its own.

inline constexpr uint32_t kCnGroup = 29;
enum CnMessage : uint32_t { cnVERSION_DATA, cnCLIENT_IS_READY, kCnMessages };

inline constexpr uint32_t kOwnVersion = 100000;
// The operator's banner line is this long; a setting of another length never matches.
inline constexpr size_t kBannerLength = 54;

// Registers group 29 and its handler and clears the version-data flag. 0.
int cnInit();
int cnRegisterTable();
// 0 accepted; -1 ticket not presented; -2 no version data in time (connection open); -3 the
// banner differs and -4 the version is too old (connection closed); -5 a newer version exists
// (connection open). The outs (each may be null) get the server's call sign and message and
// the failure text. With the connection already open the ticket is not presented again and the
// server's next version data is awaited.
int ConnectToGame(Ticket* ticket, std::string* outCallsign, std::string* outMessage, std::string* outFailure);
int cnSendClientIsReady(int connection, const char* banner, uint32_t number1, uint32_t number2, uint32_t version,
                        const char* text);
// Closes the game connection without reporting a lost host.
void CloseGameConnection();
// Runs when the game connection closes for any reason but CloseGameConnection.
void SetConnectionLostCallback(SkCallback callback);
// The box "Host connection lost.". 0.
int ShowHostConnectionLost(int index, const uint8_t* bytes, int length, int reason);
// The game connection's socket index, -1 when none.
int GameConnection();

// The steps, open for the tests.
int PresentTicketToGame(Ticket* ticket);
int WaitVersionData();
void SetVersionDataFlag(bool set);
int CheckVersionData();
int OnGameData(int index, const uint8_t* bytes, int length, int reason);
int OnGameClosed(int index, const uint8_t* bytes, int length, int reason);
int cnOnVersionData(int connection, NetMsg* message);
// f(v): the hundreds and tens of a version do not count.
uint32_t CountedVersion(uint32_t version);

const MsgDef* GameConnectionTable();
void cnResetForTests();
