#pragma once
#include <cstdint>

#include "net/kernel/rx_buf.h"

// The packet kernel: the message layer of the online protocol over the socket kernel's
// connections. Each module describes its messages as rows of a group table, registers the
// table, installs handlers and sends with SendMsg; the kernel frames, checksums and codes
// them big-endian, cuts each connection's byte stream into frames and calls the handlers.
// A frame: 0x02, L (u16 big-endian: 2 + field bytes), group, id, fields, the byte sum of the
// L body bytes. Runs on the thread that polls the sockets; no allocation per message.

// The connection number that stands for this process itself.
inline constexpr int PK_LOOPBACK_FD = 2147483647;
inline constexpr int kPkGroups = 36;
inline constexpr uint32_t kRxBufBytes = 30000;
inline constexpr int kPkFrameBytes = 1024;
// Room for the largest message a format may describe; a table with a larger one is refused.
inline constexpr int kNetMsgSlots = 1024;

// A message in memory: group, id, then the fields' 32-bit slots in format order.
struct NetMsg {
    uint32_t group = 0;
    uint32_t id = 0;
    uint32_t slot[kNetMsgSlots] = {};
};

// 0 goes on; anything else makes PkReceive return -1, and the connection is closed.
using MsgHandler = int (*)(int connection, NetMsg* message);

// One row of a group table; `id` is the row's index, `fieldSize` the slots times 4.
// Rows marked `noDump` (credentials) never appear in the byte dumps of the COM traces.
struct MsgDef {
    uint32_t id;
    const char* format;
    const char* name;
    uint32_t fieldSize;
    MsgHandler handler;
    bool noDump = false;
};

struct MsgGroup {
    int32_t count = 0;
    MsgDef* rows = nullptr;
};

// Hands frame bytes to a connection; `dump` false keeps them out of the COM traces.
using PkWriter = int (*)(int connection, const uint8_t* bytes, int length, bool dump);

// The connection table of n + 1 slots, slot n the loop-back one. A second call keeps what
// there is. 0, or -1 for n below 1.
int PkInit(int n);
// Installs a group's rows (a later call replaces them): 0, or -1 for a group outside 0..35,
// a row without a format, a malformed format or one larger than a NetMsg holds.
int RegisterMsgGroup(uint32_t group, MsgDef* rows, int count);
int SetMsgHandler(uint32_t group, uint32_t id, MsgHandler handler);
// Sends one message: to PK_LOOPBACK_FD it goes straight to the local handlers (1); else the
// frame's length, or 0 when nothing was sent.
int SendMsg(int connection, NetMsg* message);
int PkSendFrame(int connection, NetMsg* message, PkWriter writer);
// The socket kernel's open and data callbacks of a packet-kernel connection.
int PkResetRxBuffer(int connection, const uint8_t* data, int length, int reason);
int PkReceive(int connection, const uint8_t* data, int length, int reason);
int PkDispatch(int connection, NetMsg* message);
// The body (group, id, fields) of a message: its length, or -1 when the group has no table,
// the id no row, or the body does not fit / cannot be read.
int PkEncodeMsg(const NetMsg* message, uint8_t* body, int capacity);
int PkDecodeMsg(const uint8_t* body, int length, NetMsg* message);

// The shared handler of messages that are received and ignored.
int NullMsgHandler(int connection, NetMsg* message);

// Tests: forget every table and buffer.
void PkResetForTests();
