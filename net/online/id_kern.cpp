/*
 * Converts call signs to packed ids and back, and registers a call sign with the game server.
 * Registration sends the request and then waits, while the message handler stores the server's
 * answer in the module state for the waiting code to pick up. Only one registration can be pending
 * at a time, because that state holds a single awaited connection.
 */
#include "net/online/id_kern.h"

#include <cstring>

#include "net/kernel/net_log.h"
#include "net/online/msg_fields.h"
#include "net/online/online_wait.h"

namespace {

constexpr int kAnswerRounds = 20;
constexpr const char* kSpecials = "-+=<>*";
constexpr uint32_t kFirstSpecial = 26;

struct PlayerIdState {
    // -1 while no request is pending; answers are then ignored.
    int awaited = -1;
    bool answered = false;
    bool accepted = false;
    std::string text;
    PlayerId own = 0;
};

PlayerIdState state;

// Lengths are hexadecimal: two texts of 0x14 bytes make 40, and one number of 4 bytes with a text
// of 0x80 makes 132.
MsgDef table[kIdMessages] = {
    {idSET_PLAYER_ID, "s14s14", "idSET_PLAYER_ID", 40, nullptr},
    {idSET_PLAYER_ID_RESPONSE, "bs80", "idSET_PLAYER_ID_RESPONSE", 132, idOnSetPlayerIdResponse},
};

}  // namespace

int idRegisterTable() { return RegisterMsgGroup(kIdGroup, table, kIdMessages); }

int idInit() {
    idRegisterTable();
    SetMsgHandler(kIdGroup, idSET_PLAYER_ID_RESPONSE, idOnSetPlayerIdResponse);
    return 0;
}

int idOnSetPlayerIdResponse(int connection, NetMsg* message) {
    if (state.awaited < 0 || connection != state.awaited) return 0;
    state.answered = true;
    state.accepted = message->slot[0] != 0;
    state.text = TextOf(*message, 1, 0x80);
    return 0;
}

// Shifts in five bits for each of six positions. Past the end of a short text the last code
// repeats: "ab" gives the codes 0, 1, 1, 1, 1, 1, or 1082401, and decodes as "abbbbb". Null gives
// 0.
PlayerId idEncodeName(const char* text) {
    uint32_t value = 0, set = 0, code = 0;
    const size_t length = text ? std::strlen(text) : 0;
    for (size_t position = 0; position < size_t(kCallsignLength); ++position) {
        const char c = position < length ? text[position] : 0;
        // strchr would find the terminator for a 0 character, so that case is kept out.
        const char* special = c ? std::strchr(kSpecials, c) : nullptr;
        if (c >= 'a' && c <= 'z') {
            code = uint32_t(c - 'a');
        } else if (c >= 'A' && c <= 'Z') {
            code = uint32_t(c - 'A');
            // One upper-case letter marks the whole name: "Ab" decodes as "ABBBBB".
            set = 1;
        } else if (special) {
            code = kFirstSpecial + uint32_t(special - kSpecials);
        }
        value = value * 32 + code;
    }
    // Six codes fill bits 0 to 29, so the set does not overlap them.
    return set << 30 | value;
}

void idDecodeName(PlayerId id, char* out) {
    // Read before the loop shifts id away.
    uint32_t set = id >> 30;
    if (set > 1) {
        ID_LOG(NET_ERROR, "Char Set > 1");
        set = 0;
    }
    // The lowest five bits are the last character, so the name is filled from its end. Code 28 is
    // kSpecials[2], '='.
    for (int position = kCallsignLength - 1; position >= 0; --position) {
        const uint32_t code = id & 31;
        id >>= 5;
        out[position] = code < kFirstSpecial ? char((set ? 'A' : 'a') + code) : kSpecials[code - kFirstSpecial];
    }
    out[kCallsignLength] = 0;
}

int idSendSetPlayerId(int connection, const char* loginName, const char* callsign) {
    NetMsg message;
    message.group = kIdGroup;
    message.id = idSET_PLAYER_ID;
    PutText(message, 0, 0x14, loginName);
    PutText(message, 5, 0x14, callsign);
    return SendMsg(connection, &message);
}

int idSetPlayerId(int connection, const char* loginName, const char* callsign, std::string* outText) {
    // Both fields are set before sending; otherwise the handler could drop the answer or an old
    // one could count.
    state.answered = false;
    state.awaited = connection;
    idSendSetPlayerId(connection, loginName, callsign);
    const bool came =
        OnlineWait(kAnswerRounds, [connection] { return state.answered || !OnlineSocketOpen(connection); }) &&
        state.answered;
    // From here on a late answer is ignored.
    state.awaited = -1;
    if (!came) {
        SetOut(outText, "No response from server");
        return -1;
    }
    // When accepted, outText is left untouched.
    if (state.accepted) return 0;
    SetOut(outText, state.text);
    return 1;
}

PlayerId GetOwnPlayerId() { return state.own; }

void SetOwnPlayerId(PlayerId id) { state.own = id; }

const MsgDef* PlayerIdTable() { return table; }

void idAwaitForTests(int connection) {
    state.awaited = connection;
    state.answered = false;
}

void idResetForTests() { state = PlayerIdState(); }
