/*
 * Turns incoming radio talk into chat lines and sends the player's own talk and channel tuning.
 * Received text goes from the message slots through a length cut to the arena session's chat, with
 * the sender's name decoded from an id. The table has to be registered before the handler is set.
 */
#include "net/arena/rm_group.h"

#include <string>

#include "net/arena/arena_message.h"
#include "net/arena/arena_state.h"
#include "net/online/id_kern.h"
#include "net/online/msg_fields.h"

namespace {

// The text follows the channel and the sender id: 8 bytes, then 64 of text, make the table's 72.
constexpr int kTextSlot = 2;
constexpr int kTextBytes = 0x40;

MsgDef table[kRmMessages] = {
    {rmRADIO_TALK, "lls40", "rmRADIO_TALK", 72, rmOnRadioTalk},
    {rmRADIO_TUNE, "ww", "rmRADIO_TUNE", 8, nullptr},
    {rmRADIO_TALK_WITH_ACK, "llls40", "rmRADIO_TALK_WITH_ACK", 76, nullptr},
    {rmRADIO_TALK_RESPONSE, "l", "rmRADIO_TALK_RESPONSE", 4, nullptr},
};

}  // namespace

int rmRegisterTable() { return RegisterMsgGroup(kRmGroup, table, kRmMessages); }

int rmSetHandlers() { return SetMsgHandler(kRmGroup, rmRADIO_TALK, rmOnRadioTalk) < 0 ? -1 : 0; }

int rmOnRadioTalk(int, NetMsg* message) {
    // Without a session there is no chat to add to, so the message is dropped and still reported
    // as handled.
    if (!CurrentArenaSession()) return 0;
    char sender[kCallsignLength + 1];
    idDecodeName(message->slot[1], sender);
    const std::string text = TextOf(*message, kTextSlot, kTextBytes).substr(0, kRadioTextShown);
    ArenaAddChatLine(int32_t(message->slot[0]), sender, text.c_str());
    return 0;
}

int rmSendRadioTune(int connection, uint32_t zero, int channel) {
    return SendArenaMessage(connection, kRmGroup, rmRADIO_TUNE, {zero, uint32_t(channel)});
}

int rmSendRadioTalk(int connection, uint32_t channel, uint32_t senderId, const char* text) {
    NetMsg message;
    message.group = kRmGroup;
    message.id = rmRADIO_TALK;
    message.slot[0] = channel;
    message.slot[1] = senderId;
    PutText(message, kTextSlot, kTextBytes, text);
    return SendMsg(connection, &message);
}

const MsgDef* rmTable() { return table; }
