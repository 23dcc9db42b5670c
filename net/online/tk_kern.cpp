/*
 * Makes blocking requests out of the ticket protocol's separate messages. A request function
 * starts an Await on its connection, sends one message and polls; the handlers in the table store
 * the matching answer in the shared TicketClient and mark that Await. tkInit has to register the
 * table before any of this works. The usual order is LoginToTicketServer, RequestGameList,
 * RequestTicket, then PresentTicket, which opens its own connection to the host named in the
 * ticket. As the state is shared, two requests of the same kind must not overlap.
 */
#include "net/online/tk_kern.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "net/kernel/net_log.h"
#include "net/kernel/sk_kern.h"
#include "net/online/msg_fields.h"
#include "net/online/online_wait.h"
#include "platform/net/socket.h"

namespace {

// Limits are counted in polls, not seconds. With the 1,000 ms time-out, 60 rounds last at most
// about a minute, but a poll that returns sooner still uses up a round.
constexpr int kLoginRounds = 60;
constexpr int kListRounds = 10;
constexpr int kTicketRounds = 20;
constexpr const char* kDefaultText = "Default";

// A connection the server may have closed during the wait.
void CloseIfOpen(int index) {
    if (OnlineSocketOpen(index)) SkClose(index);
}

// An answer awaited on one connection; -1 while nothing is awaited.
struct Await {
    int connection = -1;
    bool answered = false;

    void Start(int on) {
        connection = on;
        answered = false;
    }
    // True for the awaited answer, which it marks as come.
    bool Take(int on) {
        // Outside a wait the connection is -1, so an answer that comes after the time-out, or on
        // another connection, is refused here and its handler drops it.
        if (connection < 0 || on != connection) return false;
        answered = true;
        return true;
    }
    // Waits `rounds` polls, ending early when the connection is gone: whether the answer came.
    bool Wait(int rounds) {
        const int on = connection;
        // The wait also ends when the connection is lost, so the flag is tested again to tell an
        // answer from a hang-up. An answer followed at once by a close still counts, because the
        // flag is already set.
        const bool came = OnlineWait(rounds, [this, on] { return answered || !OnlineSocketOpen(on); }) && answered;
        connection = -1;
        return came;
    }
};

// Each Await guards the result fields that follow it: a handler writes them only after Take has
// accepted the message, apart from the game list, whose records arrive before the one that ends
// the wait.
struct TicketClient {
    Await login;
    bool loginOk = false;
    std::string loginText;

    Await presentation;
    bool presentationOk = false;

    Await ticket;
    // Owned by RequestTicket's caller and set only for the length of that call.
    Ticket* awaitedTicket = nullptr;
    std::string ticketRefusal;

    Await userType;
    std::string userTypeText = kDefaultText;

    Await rate;
    uint32_t rateCents = 0;
    std::string rateText = kDefaultText;

    // A list request is active while its callback is set.
    Await list;
    ArenaRowCallback listCallback = nullptr;
    intptr_t listUser1 = 0, listUser2 = 0;
    std::vector<GameInfo> games;
};

TicketClient client;

NetMsg Message(uint32_t id) {
    NetMsg message;
    message.group = kTkGroup;
    message.id = id;
    return message;
}

int CloseConnection(int, NetMsg*) { return -1; }

// The messages meant for servers: logged, and otherwise ignored.
const char* MisdirectedText(uint32_t id) {
    // A message given LogMisdirected in the table needs a case here, or its log line is empty.
    switch (id) {
        case tkREQUEST_GAMELIST: return "Client should not receive RequestGameList Message";
        case tkREQUEST_USERTYPE: return "Client should not receive RequestUserType Message";
        case tkREQUEST_GAMERATE: return "Client should not receive RequestGameRate Message";
        case tkGAMEBLOB_STORE: return "Client should not receive GameblobStore Message";
        case tkGAMEBLOB_RTV_REQUEST: return "Client should not receive GameblobRtvRequest Message";
        case tkLOCATE_MEMBER: return "Client/GameServer shouild not receive Locatechat message";
        case tkFORWARD_IMCHAT: return "Client should not receive ForwardImchat message";
        default: return "";
    }
}

int LogMisdirected(int, NetMsg* message) {
    TK_LOG(NET_ERROR, "%s", MisdirectedText(message->id));
    return 0;
}

int OnLoginResponse(int connection, NetMsg* message) {
    if (!client.login.Take(connection)) return 0;
    client.loginOk = message->slot[0] != 0;
    // Offsets follow the table's layout strings, whose text sizes are hexadecimal. For "bs80" the
    // flag is slot 0 and the text starts at slot 1: 4 + 128 = 132 bytes, the size the table gives.
    client.loginText = TextOf(*message, 1, 0x80);
    return 0;
}

int OnPresentResponse(int connection, NetMsg* message) {
    if (client.presentation.Take(connection)) client.presentationOk = message->slot[0] != 0;
    return 0;
}

int OnNewIssuedTicket(int connection, NetMsg* message) {
    if (!client.ticket.Take(connection)) return 0;
    Ticket ticket{};
    // Layout "s20llls80u": the id fills slots 0 to 7, the numbers 8 to 10, the text 11 to 42 and
    // the port slot 43, in all 32 + 12 + 128 + 4 = 176 bytes.
    CopyText(ticket.ticketId, sizeof ticket.ticketId, TextOf(*message, 0, 0x20));
    ticket.ticketNumber = message->slot[8];
    ticket.checkNumber = message->slot[9];
    ticket.thirdNumber = message->slot[10];
    const std::string text = TextOf(*message, 11, 0x80);
    ticket.port = uint16_t(message->slot[43]);
    client.ticketRefusal.clear();
    // The text field has two meanings: with ticket number 0 it is the reason for the refusal,
    // otherwise the game server's host.
    if (ticket.ticketNumber == 0)
        client.ticketRefusal = text;
    else
        CopyText(ticket.host, sizeof ticket.host, text);
    // The ticket's id and number admit the player: they stay out of the log.
    TK_LOG(NET_DEBUG, "New * %d * Err:%s", int(ticket.thirdNumber), client.ticketRefusal.c_str());
    // A refusal is written out too; its zero ticket number is what RequestTicket looks at.
    if (client.awaitedTicket) *client.awaitedTicket = ticket;
    return 0;
}

GameInfo GameInfoOf(const NetMsg& message) {
    GameInfo info{};
    // Layout "s20s34luuus10llll": 0x34 is 52 bytes or 13 slots, so the arena name covers slots 8
    // to 20 and the game id follows in 21. The short text covers 25 to 28 and the four numbers end
    // at slot 32.
    CopyText(info.gameKey, sizeof info.gameKey, TextOf(message, 0, 0x20));
    CopyText(info.arenaName, sizeof info.arenaName, TextOf(message, 8, 0x34));
    info.gameId = message.slot[21];
    info.maxPlayers = message.slot[22];
    info.currentPlayers = message.slot[23];
    info.thirdCount = message.slot[24];
    CopyText(info.shortText, sizeof info.shortText, TextOf(message, 25, 0x10));
    for (int i = 0; i < 4; ++i) info.numbers[i] = message.slot[29 + i];
    return info;
}

int OnGameInfo(int connection, NetMsg* message) {
    // Records count only while a list is being fetched on this connection and its end marker has
    // not come.
    if (!client.listCallback || client.list.answered || connection != client.list.connection) return 0;
    // The end of the list is an ordinary record with a reserved value in the game id's slot; it is
    // not stored.
    if (message->slot[21] == kTkListEnd) {
        client.list.Take(connection);
        return 0;
    }
    // Records past the limit are dropped, but the wait still runs on to the end marker.
    if (int(client.games.size()) < kTkMaxGameRecords) client.games.push_back(GameInfoOf(*message));
    return 0;
}

int OnGameListResponse(int, NetMsg* message) {
    TK_LOG(NET_DEBUG, "_ProcessGameListResponse [%s]", TextOf(*message, 1, 0x20).c_str());
    return 0;
}

int OnUserTypeResponse(int connection, NetMsg* message) {
    if (client.userType.Take(connection)) client.userTypeText = TextOf(*message, 1, 0x08);
    return 0;
}

int OnGameRateResponse(int connection, NetMsg* message) {
    if (!client.rate.Take(connection)) return 0;
    client.rateCents = message->slot[1];
    client.rateText = TextOf(*message, 2, 0x08);
    return 0;
}

int OnKill(int, NetMsg*) {
    TK_LOG(NET_DEBUG, "Client Requested to Die");
    return -1;
}

// The frames that carry credentials (login, ticket) are marked to stay out of the byte dumps.
MsgDef table[kTkMessages] = {
    {tkLOGIN, "s14s14", "tkLOGIN", 40, NullMsgHandler, true},
    {tkLOGIN_RESPONSE, "bs80", "tkLOGIN_RESPONSE", 132, OnLoginResponse},
    {tkREQUEST_TICKET, "s20lls34s20", "tkREQUEST_TICKET", 124, NullMsgHandler},
    {tkPRES_TICK_RESP, "bs20s80", "tkPRES_TICK_RESP", 164, OnPresentResponse},
    {tkPRESENT_TICKET, "s20ll", "tkPRESENT_TICKET", 40, CloseConnection, true},
    {tkNEW_ISSUED_TICKET, "s20llls80u", "tkNEW_ISSUED_TICKET", 176, OnNewIssuedTicket, true},
    {tkBILL_ISSUED_TICKET, "s14s20s34s08lllllll", "tkBILL_ISSUED_TICKET", 140, CloseConnection},
    {tkGAMEINFO, "s20s34luuus10llll", "tkGAMEINFO", 132, OnGameInfo},
    {tkGAME_STOPJOIN, "l", "tkGAME_STOPJOIN", 4, NullMsgHandler},
    {tkREQUEST_GAMEINFO, "cs34", "tkREQUEST_GAMEINFO", 56, NullMsgHandler},
    {tkCLOSE_GAME, "l", "tkCLOSE_GAME", 4, NullMsgHandler},
    {tkREQUEST_PLAYERINFO, "lls20", "tkREQUEST_PLAYERINFO", 40, NullMsgHandler},
    {tkPLAYERINFO, "llllls20s20", "tkPLAYERINFO", 84, NullMsgHandler},
    {tkNEWSESSION, "s34s34ls20s34luuus10llll", "tkNEWSESSION", 240, NullMsgHandler},
    {tkREMOTELAUNCH, "s34s34s10lls20s20us20uus34s20lll", "tkREMOTELAUNCH", 332, NullMsgHandler},
    {tkREQUEST_GAMELIST, "us34", "tkREQUEST_GAMELIST", 56, LogMisdirected},
    {tkGAMELIST_RESPONSE, "us20s34ls08s50s80", "tkGAMELIST_RESPONSE", 308, OnGameListResponse},
    {tkREQUEST_USERTYPE, "ul", "tkREQUEST_USERTYPE", 8, LogMisdirected},
    {tkUSERTYPE_RESPONSE, "us08", "tkUSERTYPE_RESPONSE", 12, OnUserTypeResponse},
    {tkREQUEST_GAMERATE, "uls34s20s08", "tkREQUEST_GAMERATE", 100, LogMisdirected},
    {tkGAMERATE_RESPONSE, "uus08", "tkGAMERATE_RESPONSE", 16, OnGameRateResponse},
    {tkGAMEBLOB_STORE, "uls34m300", "tkGAMEBLOB_STORE", 832, LogMisdirected},
    {tkGAMEBLOB_STATUS, "ul", "tkGAMEBLOB_STATUS", 8, NullMsgHandler},
    {tkGAMEBLOB_RTV_REQUEST, "uls34", "tkGAMEBLOB_RTV_REQUEST", 60, LogMisdirected},
    {tkGAMEBLOB_RETRIEVE_REPLY, "ulm300", "tkGAMEBLOB_RETRIEVE_REPLY", 780, NullMsgHandler},
    {tkLOCATE_MEMBER, "lus20", "tkLOCATE_MEMBER", 40, LogMisdirected},
    {tkFORWARD_IMCHAT, "ululls20um100", "tkFORWARD_IMCHAT", 316, LogMisdirected},
    {tkKILL, "bls80", "tkKILL", 136, OnKill},
};

const char* SocketErrorText(int code) {
    switch (code) {
        case -4: return "SOCKET ERROR";
        case -3: return "INVALID SOCKET";
        case -2: return "HOST NOT FOUND";
        // The socket kernel here never gives -1; the text stays for the code's sake.
        case -1: return "COULD NOT FIND WINSOCK.DLL";
        default: return "UNKNOWN ERROR OPENING SOCKET";
    }
}

// Logs the text, hands it to the caller and gives -1, so a failing path can end in a single
// return.
int Fail(const char* text, std::string* outText) {
    TK_LOG(NET_ERROR, "%s", text);
    SetOut(outText, text);
    return -1;
}

}  // namespace

int tkInit(int, int) {
    // Until the group is registered, the handlers above cannot be reached and every wait would run
    // out.
    RegisterMsgGroup(kTkGroup, table, kTkMessages);
    return 0;
}

void StrLower(char* text) {
    // Changes the caller's buffer in place and accepts null. The cast is needed because tolower is
    // undefined for negative values other than EOF.
    for (; text && *text; ++text) *text = char(std::tolower(static_cast<unsigned char>(*text)));
}

int _SendLogin(int connection, const char* loginName, const char* password) {
    NetMsg message = Message(tkLOGIN);
    // Each 0x14 field is 20 bytes or 5 slots, which is why the password starts at slot 5. Both
    // texts are cut at 19 characters, as much as LoginState's buffers hold.
    PutText(message, 0, 0x14, loginName);
    PutText(message, 5, 0x14, password);
    return SendMsg(connection, &message);
}

// Number and game id stand in the opposite order to RequestTicket's parameters. Both are uint32_t,
// so the compiler would not notice a swap.
int _SendRequestTicket(int connection, const char* loginName, uint32_t number, uint32_t gameId) {
    NetMsg message = Message(tkREQUEST_TICKET);
    PutText(message, 0, 0x20, loginName);
    message.slot[8] = number;
    message.slot[9] = gameId;
    return SendMsg(connection, &message);
}

int _SendPresentTicket(int connection, const Ticket& ticket) {
    NetMsg message = Message(tkPRESENT_TICKET);
    PutText(message, 0, 0x20, ticket.ticketId);
    message.slot[8] = ticket.ticketNumber;
    message.slot[9] = ticket.checkNumber;
    return SendMsg(connection, &message);
}

int _SendRequestUserType(int connection, uint32_t number) {
    TK_LOG(NET_DEBUG, "_SendRequestUserType %d %08x", connection, number);
    NetMsg message = Message(tkREQUEST_USERTYPE);
    message.slot[1] = number;
    return SendMsg(connection, &message);
}

int _SendRequestGameRate(int connection, uint32_t number, const char* gameIdentifier, const char* gameKey,
                         const char* userType) {
    TK_LOG(NET_DEBUG, "_SendRequestGameRate %d %d [%s] [%s] [%s]", connection, int(number), gameIdentifier, gameKey,
           userType);
    NetMsg message = Message(tkREQUEST_GAMERATE);
    message.slot[1] = number;
    // Each text starts where the one before it ends: 2 + 0x34 / 4 = 15, then 15 + 0x20 / 4 = 23.
    // The whole message is 8 + 52 + 32 + 8 = 100 bytes.
    PutText(message, 2, 0x34, gameIdentifier);
    PutText(message, 15, 0x20, gameKey);
    PutText(message, 23, 0x08, userType);
    return SendMsg(connection, &message);
}

// On success the connection comes back open and the caller has to close it; on failure it is
// already closed and -1 is returned with a text.
int LoginToTicketServer(const char* host, uint16_t port, char* loginName, const char* password, std::string* outText) {
    const int connection = SkConnect(host, port, platform::kInternetFamily, PkResetRxBuffer, PkReceive, nullptr);
    if (connection < 0) return Fail(SocketErrorText(connection), outText);
    // Started before the login is sent, so the answer cannot arrive while nothing is awaited.
    client.login.Start(connection);
    // Lowers the name in the caller's own buffer, so the caller sees the change as well.
    StrLower(loginName);
    _SendLogin(connection, loginName, password);
    // A server that hangs up without answering ends the wait early and is reported as a time-out
    // too.
    if (!client.login.Wait(kLoginRounds)) {
        CloseIfOpen(connection);
        return Fail("LOGIN TIMEOUT ERROR", outText);
    }
    if (client.loginOk) {
        SetOut(outText, "Login OK");
        return connection;
    }
    CloseIfOpen(connection);
    // The refusal is passed on in the server's own bytes; ConnectTicketServer converts it for the
    // screen.
    return Fail(client.loginText.c_str(), outText);
}

void RequestUserType(int connection, uint32_t number, std::string* outText) {
    // The result of the wait is not needed: if no answer comes, the default text set here is what
    // the caller gets.
    client.userTypeText = kDefaultText;
    client.userType.Start(connection);
    _SendRequestUserType(connection, number);
    client.userType.Wait(kListRounds);
    SetOut(outText, client.userTypeText);
}

int RequestGameRate(int connection, uint32_t number, const char* gameIdentifier, const char* gameKey,
                    const char* userType, uint32_t* outRate, std::string* outRateText) {
    // As with the user type, silence leaves these defaults, "Default" and a rate of 0, and the
    // call still returns 0.
    client.rateText = kDefaultText;
    client.rateCents = 0;
    client.rate.Start(connection);
    _SendRequestGameRate(connection, number, gameIdentifier, gameKey, userType);
    client.rate.Wait(kListRounds);
    if (outRate) *outRate = client.rateCents;
    SetOut(outRateText, client.rateText);
    // The rate travels in 16 bits, so it never reads as all bits set, the one failure.
    return 0;
}

int RequestGameList(int connection, const char* gameIdentifier, uint32_t userTypeNumber, uint32_t rateNumber,
                    ArenaRowCallback callback, intptr_t user1, intptr_t user2) {
    // A callback already set means a list is being fetched; a second request would clear the
    // records collected so far.
    if (client.listCallback || !callback) return -1;
    client.listUser1 = user1;
    client.listUser2 = user2;
    client.games.clear();
    // Has to be set before the request goes out, since OnGameInfo ignores records while it is
    // null.
    client.listCallback = callback;
    client.list.Start(connection);
    NetMsg message = Message(tkREQUEST_GAMEINFO);
    message.slot[0] = 1;
    PutText(message, 1, 0x34, gameIdentifier);
    SendMsg(connection, &message);
    const int result = client.list.Wait(kListRounds) ? 0 : -1;
    // The request is closed and its records moved to a local before any callback runs, so a
    // callback that asks for another list is neither refused nor able to clear the games walked
    // here.
    client.listCallback = nullptr;
    std::vector<GameInfo> games;
    games.swap(client.games);
    // A time-out does not discard what has arrived: those games are still delivered below, and -1
    // is returned afterwards.
    if (games.empty()) return result;

    std::string userType;
    // Asked once, as the same user type serves every row, while the rate is asked for each game.
    // If the server stops answering after a list of 3 games, that is up to 10 + 3 * 10 = 40 more
    // polls.
    RequestUserType(connection, userTypeNumber, &userType);
    // Walks backwards, so the game received last is delivered first.
    for (auto game = games.rbegin(); game != games.rend(); ++game) {
        ArenaRow row{};
        std::string rateText;
        RequestGameRate(connection, rateNumber, gameIdentifier, game->gameKey, userType.c_str(), &row.rate, &rateText);
        CopyText(row.userType, sizeof row.userType, userType);
        CopyText(row.rateText, sizeof row.rateText, rateText);
        row.info = *game;
        // The row lives only for this turn of the loop; the callback must copy what it wants to
        // keep.
        callback(&row, user1, user2);
    }
    return result;
}

int RequestTicket(int connection, uint32_t gameId, uint32_t number, const char* loginName, Ticket* out,
                  std::string* outText) {
    // Clears any earlier text first, so a call refused on the next line for a zero game id or a
    // null ticket returns -1 with an empty text.
    SetOut(outText, "");
    if (gameId == 0 || !out) return -1;
    client.ticket.Start(connection);
    // Set before sending, because OnNewIssuedTicket writes the answer straight into the caller's
    // ticket.
    client.awaitedTicket = out;
    _SendRequestTicket(connection, loginName, number, gameId);
    if (!client.ticket.Wait(kTicketRounds)) {
        TK_LOG(NET_ERROR, "Ticket Not Received TimeOut!!! [*]");
        client.ticketRefusal = "Timout requesting ticket";
        // Nothing was written on this path, so a number left from an earlier ticket would
        // otherwise pass for success below.
        out->ticketNumber = 0;
    }
    // The caller's ticket may not outlive this call, so the handler must not keep a pointer to it.
    client.awaitedTicket = nullptr;
    if (out->ticketNumber != 0) return 0;
    SetOut(outText, client.ticketRefusal);
    return -1;
}

// Returns the open connection, which then belongs to the caller, or a code for the step that
// failed: -2 without a usable ticket, -1 when connecting failed, -3 when no answer came, -4 when
// the ticket was refused or the connection is already gone.
int PresentTicket(Ticket* ticket) {
    if (!ticket || ticket->ticketNumber == 0) return -2;
    const int connection =
        SkConnect(ticket->host, ticket->port, platform::kInternetFamily, PkResetRxBuffer, PkReceive, nullptr);
    if (connection < 0) return -1;
    client.presentation.Start(connection);
    client.presentationOk = false;
    // Lowers the id inside the caller's ticket, not in a copy.
    StrLower(ticket->ticketId);
    _SendPresentTicket(connection, *ticket);
    if (!client.presentation.Wait(kTicketRounds)) {
        TK_LOG(NET_DEBUG, "PresentTicket TimeOut");
        CloseIfOpen(connection);
        return -3;
    }
    // A server that accepted and hung up at once leaves nothing to play on.
    if (client.presentationOk && OnlineSocketOpen(connection)) return connection;
    TK_LOG(NET_DEBUG, "PresentTicket Invalid");
    CloseIfOpen(connection);
    return -4;
}

// Gives a connection only while PresentTicket is waiting; Await::Wait sets it back to -1 at the
// end.
int TicketPresentationConnection() { return client.presentation.connection; }

const MsgDef* TicketTable() { return table; }

// Puts every Await into its waiting state without sending anything, so that the handlers accept
// messages on this connection. The reset comes first because it would clear the callback and
// ticket set at the end.
void tkAwaitAllForTests(int connection, ArenaRowCallback callback, Ticket* ticket) {
    tkResetForTests();
    for (Await* await :
         {&client.login, &client.presentation, &client.ticket, &client.userType, &client.rate, &client.list})
        await->Start(connection);
    client.listCallback = callback;
    client.awaitedTicket = ticket;
}

// Also ends a list request left active, by clearing its callback. Connections are not closed.
void tkResetForTests() { client = TicketClient(); }
