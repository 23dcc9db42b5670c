#pragma once
#include <cstdint>
#include <string>

#include "net/kernel/pk_kern.h"

// The ticket client: message group 0 with the online service's ticket server. Over one TCP
// connection it logs the player in, fetches this product's arenas with the user type and the
// hourly rate of each, and asks for a ticket to the arena the player picked; PresentTicket then
// opens the game server's connection with it. Every request blocks: one message, then a
// bounded wait (online_wait.h). An answer counts only on the connection its request went out
// on; only one request of each kind is outstanding. Single-threaded, module state.

inline constexpr uint32_t kTkGroup = 0;
enum TkMessage : uint32_t {
    tkLOGIN,
    tkLOGIN_RESPONSE,
    tkREQUEST_TICKET,
    tkPRES_TICK_RESP,
    tkPRESENT_TICKET,
    tkNEW_ISSUED_TICKET,
    tkBILL_ISSUED_TICKET,
    tkGAMEINFO,
    tkGAME_STOPJOIN,
    tkREQUEST_GAMEINFO,
    tkCLOSE_GAME,
    tkREQUEST_PLAYERINFO,
    tkPLAYERINFO,
    tkNEWSESSION,
    tkREMOTELAUNCH,
    tkREQUEST_GAMELIST,
    tkGAMELIST_RESPONSE,
    tkREQUEST_USERTYPE,
    tkUSERTYPE_RESPONSE,
    tkREQUEST_GAMERATE,
    tkGAMERATE_RESPONSE,
    tkGAMEBLOB_STORE,
    tkGAMEBLOB_STATUS,
    tkGAMEBLOB_RTV_REQUEST,
    tkGAMEBLOB_RETRIEVE_REPLY,
    tkLOCATE_MEMBER,
    tkFORWARD_IMCHAT,
    tkKILL,
    kTkMessages
};

// This product's game identifier at the service.
inline constexpr const char* kTkGameIdentifier = "55965D61-B98D-11d1-B775-444553540000";
// The longest game list kept; further arenas are dropped.
inline constexpr int kTkMaxGameRecords = 50;
// The game id that ends a game list.
inline constexpr uint32_t kTkListEnd = 0xFFFFFFFF;

// A ticket to one arena's game server, all zeros until filled by tkNEW_ISSUED_TICKET.
struct Ticket {
    char ticketId[20];      // up to 19 characters
    uint32_t ticketNumber;  // 0: no ticket
    uint32_t thirdNumber;
    char host[32];  // the game server, up to 31 characters
    uint16_t port;
    uint32_t checkNumber;
};

// One tkGAMEINFO: 33 words.
struct GameInfo {
    char gameKey[32];
    char arenaName[52];
    uint32_t gameId;
    uint32_t maxPlayers;
    uint32_t currentPlayers;
    uint32_t thirdCount;
    char shortText[16];
    uint32_t numbers[4];
};
static_assert(sizeof(GameInfo) == 33 * 4);

// One arena as the row callback gets it: 156 bytes.
struct ArenaRow {
    uint32_t rate;  // cents per hour
    char userType[8];
    char rateText[8];
    uint32_t unfilled;
    GameInfo info;
};
static_assert(sizeof(ArenaRow) == 156);

using ArenaRowCallback = void (*)(const ArenaRow* row, intptr_t user1, intptr_t user2);

// Registers the group 0 table; its two numbers are not used. 0.
int tkInit(int, int);
// The ticket server's connection index, or -1 with the reason in `outText` ("Login OK" on
// success). The login name is lower-cased in place; name and password travel cut to 19
// characters.
int LoginToTicketServer(const char* host, uint16_t port, char* loginName, const char* password, std::string* outText);
// Calls `callback` once per arena, from the last received to the first: 0, or -1 when a list
// request is already active or the list did not end in time (the arenas that came are shown).
int RequestGameList(int connection, const char* gameIdentifier, uint32_t userTypeNumber, uint32_t rateNumber,
                    ArenaRowCallback callback, intptr_t user1, intptr_t user2);
// The user type text, "Default" when no answer came.
void RequestUserType(int connection, uint32_t number, std::string* outText);
// Rate 0 and "Default" when no answer came. 0.
int RequestGameRate(int connection, uint32_t number, const char* gameIdentifier, const char* gameKey,
                    const char* userType, uint32_t* outRate, std::string* outRateText);
// 0 with `out` filled, or -1 with the reason in `outText` (a game id of 0 sends nothing).
int RequestTicket(int connection, uint32_t gameId, uint32_t number, const char* loginName, Ticket* out,
                  std::string* outText);
// The new game-server connection's index; -1 when it cannot be opened, -2 for a ticket number
// of 0, -3 when no answer came, -4 when the server refused. Lower-cases the ticket id in place.
int PresentTicket(Ticket* ticket);
// The connection whose presentation is awaited, -1 when none: the game server may send its
// first message with the answer.
int TicketPresentationConnection();

void StrLower(char* text);

// The senders: each fills a message of group 0 and sends it; SendMsg's result.
int _SendLogin(int connection, const char* loginName, const char* password);
int _SendRequestTicket(int connection, const char* loginName, uint32_t number, uint32_t gameId);
int _SendPresentTicket(int connection, const Ticket& ticket);
int _SendRequestUserType(int connection, uint32_t number);
int _SendRequestGameRate(int connection, uint32_t number, const char* gameIdentifier, const char* gameKey,
                         const char* userType);

// Tests: the rows as registered; every answer awaited on `connection` at once (a list request
// with `callback`, the ticket into `ticket`) without waiting; forgetting every request.
const MsgDef* TicketTable();
void tkAwaitAllForTests(int connection, ArenaRowCallback callback, Ticket* ticket);
void tkResetForTests();
