#pragma once
#include <cstdint>

#include "net/kernel/pk_kern.h"

// Group 3, radio messages.
inline constexpr uint32_t kRmGroup = 3;
enum RmMessage : uint32_t { rmRADIO_TALK, rmRADIO_TUNE, rmRADIO_TALK_WITH_ACK, rmRADIO_TALK_RESPONSE, kRmMessages };

// The text of a received radio message is shown with at most this many characters.
inline constexpr int kRadioTextShown = 38;

// The table and its one handler are installed apart, the table first.
int rmRegisterTable();
int rmSetHandlers();
// A radio line for the chat: "sender:text", the sender's call sign from its id.
int rmOnRadioTalk(int connection, NetMsg* message);
int rmSendRadioTune(int connection, uint32_t zero, int channel);
// `channel` is a channel or, for a private message, the addressee's id.
int rmSendRadioTalk(int connection, uint32_t channel, uint32_t senderId, const char* text);
const MsgDef* rmTable();
