/*
 * Joins a game server and decides whether this client may play there. ConnectToGame presents the
 * ticket unless a connection is already open, waits for the server's version data and then
 * compares banner and versions. The data arrives through a message handler that runs during the
 * wait and leaves it in the module state, where a flag tells the waiting code that it came. cnInit
 * has to run first, or no handler is registered for that message.
 */
#include "net/online/game_connection.h"

#include "net/online/ftkern.h"
#include "net/online/msg_fields.h"
#include "net/online/online_wait.h"
#include "net/online/tk_kern.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/video/message_box.h"

namespace {

constexpr int kVersionRounds = 20;
constexpr size_t kFailureChars = 63;

// The one game connection and what its server last sent.
struct GameConnectionState {
    int connection = -1;
    // Set by cnOnVersionData and used up by WaitVersionData, so each arrival satisfies one wait.
    bool versionData = false;
    std::string banner;
    uint32_t newest = 0;
    uint32_t oldest = 0;
    std::string callsign;
    std::string message;
    std::string failure;
    SkCallback lost = nullptr;
};

GameConnectionState state;

// The text lengths are hexadecimal bytes and a number takes one slot of 4 bytes. For version data,
// 0x40 bytes fill slots 0 to 15, the numbers are 16 and 17, and the two texts of 0xF0 bytes start
// at 18 and 78: 138 slots, or 552 bytes. The handlers' slot numbers must follow this layout.
MsgDef table[kCnMessages] = {
    {cnVERSION_DATA, "s40llsF0sF0", "cnVERSION_DATA", 552, cnOnVersionData},
    {cnCLIENT_IS_READY, "s40lllsF0", "cnCLIENT_IS_READY", 316, nullptr},
};

bool BannerMatches(const std::string& banner) {
    const std::string& own = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
    // The length is tested as well, so a shortened setting does not match even a server that sends
    // the same short text.
    return own.size() == kBannerLength && banner == own;
}

void Fail(const char* text) { state.failure = std::string(text).substr(0, kFailureChars); }

}  // namespace

int cnRegisterTable() { return RegisterMsgGroup(kCnGroup, table, kCnMessages); }

int cnInit() {
    cnRegisterTable();
    state.versionData = false;
    SetMsgHandler(kCnGroup, cnVERSION_DATA, cnOnVersionData);
    // The warning is logged once per process, however often cnInit runs.
    static bool reported = false;
    const size_t length = platform::Settings::Get().Value(platform::kSettingOnlineBanner).size();
    if (length != kBannerLength && !reported) {
        reported = true;
        platform::LogLine(
            "The setting online_banner holds %zu characters, not the operator's %zu: no game server "
            "will be accepted.",
            length, kBannerLength);
    }
    return 0;
}

// Keeps the thousands and the last digit: 100234 counts as 100000 + 4 = 100004.
uint32_t CountedVersion(uint32_t version) { return version / 1000 * 1000 + version % 10; }

// Version data may come in while PresentTicket is still running and state.connection is not yet
// set, which is why the ticket's own connection is accepted too.
int cnOnVersionData(int connection, NetMsg* message) {
    // Only the game server being joined speaks for the game.
    if (connection < 0 || (connection != state.connection && connection != TicketPresentationConnection())) return 0;
    state.banner = TextOf(*message, 0, 0x40);
    state.newest = message->slot[16];
    state.oldest = message->slot[17];
    state.callsign = TextOf(*message, 18, 0xF0);
    state.message = TextOf(*message, 78, 0xF0);
    state.versionData = true;
    return 0;
}

void SetVersionDataFlag(bool set) { state.versionData = set; }

int OnGameData(int index, const uint8_t* bytes, int length, int reason) {
    return PkReceive(index, bytes, length, reason);
}

int OnGameClosed(int index, const uint8_t* bytes, int length, int reason) {
    // Transfers on the connection cannot go on; their slots are freed for the next one.
    ftConnectionClosed(index);
    // The callback still sees the old index in GameConnection(). It must not open a new game
    // connection, since the next line would forget it.
    if (state.lost) state.lost(index, bytes, length, reason);
    state.connection = -1;
    return 0;
}

int PresentTicketToGame(Ticket* ticket) {
    const int r = PresentTicket(ticket);
    // A failure code is stored as well, so "no connection" has to be tested as below 0, not as -1.
    state.connection = r;
    if (r >= 0) {
        SkSetCallbacks(r, PkResetRxBuffer, OnGameData, OnGameClosed);
        return 0;
    }
    // The caller gets -1 for each of these; only the failure text tells them apart.
    switch (r) {
        case -4: Fail("Ticket presented is invalid."); break;
        case -3: Fail("Presenting ticket timed out."); break;
        case -2: Fail("No ticket to present."); break;
        default: Fail("Unable to connect to game. Please try again."); break;
    }
    return -1;
}

int WaitVersionData() {
    // Copied because OnGameClosed sets state.connection to -1 when the socket closes during the
    // wait.
    const int on = state.connection;
    // The wait also ends when the socket closes, so the flag is tested again afterwards.
    if (OnlineWait(kVersionRounds, [on] { return state.versionData || !OnlineSocketOpen(on); }) && state.versionData) {
        state.versionData = false;
        return 0;
    }
    Fail("Unable to begin session. Please try again.");
    return -2;
}

// The banner is judged first, then the oldest version allowed, then the newest. Against the own
// version 100000, an oldest of 100020 counts as 100000 and passes, 100001 gives -4, and a newest
// of 101000 gives -5.
int CheckVersionData() {
    if (!BannerMatches(state.banner)) return -3;
    if (CountedVersion(state.oldest) > kOwnVersion) return -4;
    if (CountedVersion(state.newest) > kOwnVersion) return -5;
    return 0;
}

int ConnectToGame(Ticket* ticket, std::string* outCallsign, std::string* outMessage, std::string* outFailure) {
    SetOut(outCallsign, "");
    SetOut(outMessage, "");
    SetOut(outFailure, "");
    // With version data already waiting, the texts belong to it and are kept; otherwise those of
    // an earlier attempt are cleared.
    if (!state.versionData) {
        state.callsign.clear();
        state.message.clear();
        state.failure.clear();
    }
    int result = 0;
    if (state.connection < 0) {
        // Cleared before the ticket is presented, not after, because the new server's data may
        // arrive during that call.
        state.versionData = false;
        if (PresentTicketToGame(ticket) != 0) result = -1;
    }
    if (result == 0) result = WaitVersionData();
    if (result == 0) {
        // CheckVersionData adds no failure text, so for -3 to -5 the caller has to go by the
        // result.
        result = CheckVersionData();
        if (result == -3 || result == -4) CloseGameConnection();
    }
    SetOut(outCallsign, state.callsign);
    SetOut(outMessage, state.message);
    SetOut(outFailure, state.failure);
    // Replaces the callback set before, so a caller that wants its own must set it after this
    // returns.
    if (result == 0) SetConnectionLostCallback(ShowHostConnectionLost);
    return result;
}

int cnSendClientIsReady(int connection, const char* banner, uint32_t number1, uint32_t number2, uint32_t version,
                        const char* text) {
    NetMsg message;
    message.group = kCnGroup;
    message.id = cnCLIENT_IS_READY;
    PutText(message, 0, 0x40, banner);
    message.slot[16] = number1;
    message.slot[17] = number2;
    message.slot[18] = version;
    PutText(message, 19, 0xF0, text);
    return SendMsg(connection, &message);
}

void CloseGameConnection() {
    // Cleared before SkClose, so that a close handler run by it finds no callback and reports no
    // lost host.
    state.lost = nullptr;
    if (OnlineSocketOpen(state.connection)) SkClose(state.connection);
    state.connection = -1;
}

void SetConnectionLostCallback(SkCallback callback) { state.lost = callback; }

int ShowHostConnectionLost(int, const uint8_t*, int, int) {
    platform::ShowMessageBox(nullptr, "Host connection lost.", "Error", platform::MessageBoxButtons::Ok);
    return 0;
}

int GameConnection() { return state.connection; }

const MsgDef* GameConnectionTable() { return table; }

void cnResetForTests() { state = GameConnectionState(); }
