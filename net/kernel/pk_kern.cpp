/*
 * Frames outgoing messages and cuts incoming byte streams back into messages for the registered
 * handlers. One global kernel holds the group tables and a lazily made receive buffer for each
 * connection. Sending looks up the message's row, encodes the body, adds start byte, length and
 * checksum, and passes the frame to a writer; receiving appends bytes to the buffer, checks and
 * decodes each complete frame, and dispatches it. PkInit must run before bytes can be received,
 * and a group must be registered before its handlers are set or its messages coded.
 */
#include "net/kernel/pk_kern.h"

#include <vector>

#include "net/kernel/net_log.h"
#include "net/kernel/pk_format.h"
#include "net/kernel/sk_kern.h"

namespace {

constexpr uint8_t kStartByte = 0x02;
constexpr int kHeadBytes = 3;

struct PacketKernel {
    MsgGroup groups[kPkGroups];
    std::vector<std::unique_ptr<RxBuf>> connections;
    int loopbackSlot = 0;
};

PacketKernel kernel;

const MsgGroup* GroupOf(uint32_t group) {
    // A group registered with null rows counts as having no table.
    return group < uint32_t(kPkGroups) && kernel.groups[group].rows ? &kernel.groups[group] : nullptr;
}

const MsgDef* RowOf(uint32_t group, uint32_t id) {
    const MsgGroup* g = GroupOf(group);
    return g && id < uint32_t(g->count) ? &g->rows[id] : nullptr;
}

int SlotOf(int connection) { return connection == PK_LOOPBACK_FD ? kernel.loopbackSlot : connection; }

bool IsLoopback(int connection) {
    // Before PkInit the loop-back slot is still 0, so without the test for an empty table
    // connection 0 would pass for the loop-back one.
    return connection == PK_LOOPBACK_FD || (!kernel.connections.empty() && connection == kernel.loopbackSlot);
}

// The connection's buffer, made on first use; null for a number outside the table.
RxBuf* BufferOf(int connection) {
    int slot = SlotOf(connection);
    if (slot < 0 || size_t(slot) >= kernel.connections.size()) {
        PK_LOG(NET_ERROR, "Invalid connection %d", connection);
        return nullptr;
    }
    auto& buffer = kernel.connections[size_t(slot)];
    if (!buffer) buffer = RxBufCreate(kRxBufBytes);
    return buffer.get();
}

int SkWriter(int connection, const uint8_t* bytes, int length, bool dump) {
    return SkWrite(connection, bytes, length, dump);
}

// Takes every complete frame off the front of the buffer and dispatches it: 0 once more
// bytes are needed, -1 when a handler asked for the connection to be closed.
int ProcessFrames(int connection, RxBuf& buffer) {
    for (;;) {
        uint32_t unread = RxBufUnread(buffer);
        while (unread > 0 && RxBufData(buffer)[0] != kStartByte) {
            PK_LOG(NET_ERROR, "Bad Frame %02x", RxBufData(buffer)[0]);
            unread = RxBufConsume(buffer, 1);
        }
        // The start byte and length take three bytes and the smallest valid frame has six, so with
        // fewer than four there is nothing to decide yet.
        if (unread < 4) return 0;
        const uint8_t* frame = RxBufData(buffer);
        // Read as signed, so a length of 0x8000 or more turns negative and fails the test for at
        // least 2. A length beyond the capacity must fail as well, or the loop would wait for
        // bytes that can never fit.
        const int length = int16_t(uint16_t(frame[1] << 8 | frame[2]));
        // A length that cannot describe a frame this buffer holds loses only its start byte.
        if (length < 2 || uint32_t(length) + 4 > buffer.capacity) {
            PK_LOG(NET_ERROR, "Bad Frame Length %d", length);
            RxBufConsume(buffer, 1);
            continue;
        }
        const uint32_t frameBytes = uint32_t(length) + 4;
        if (unread < frameBytes) return 0;
        // The sum covers the body only. In 02 00 02 05 01 06 the length is 2, the body is 05 01,
        // and the last byte matches 5 + 1 = 6.
        if (PkChecksum(frame + kHeadBytes, length) != frame[kHeadBytes + length]) {
            PK_LOG(NET_ERROR, "Bad Check Sum\n");
            // Drops one byte instead of the frame, because the length may itself be wrong and a
            // good frame may start inside these bytes.
            RxBufConsume(buffer, 1);
            continue;
        }
        const MsgDef* row = RowOf(frame[3], frame[4]);
        // A frame whose group or id has no row is dumped as well; only a row marked noDump holds
        // it back.
        if (NetLogOn(NET_COM) && !(row && row->noDump)) NetLogDump(frame, int(frameBytes));
        NetMsg message;
        const bool decoded = PkDecodeMsg(frame + kHeadBytes, length, &message) == 0;
        if (!decoded) PK_LOG(NET_ERROR, "Bad Decode g=%d,id=%d", frame[3], frame[4]);
        // `frame` points into the buffer, so the dump, the decoding and the log come before this.
        // The handler runs afterwards on the decoded copy, and a message that fails to decode is
        // dropped whole while the stream goes on.
        RxBufConsume(buffer, frameBytes);
        if (decoded && PkDispatch(SlotOf(connection), &message) != 0) return -1;
    }
}

}  // namespace

int PkInit(int n) {
    if (n < 1) return -1;
    if (!kernel.connections.empty()) return 0;
    // PkInit(4) makes slots 0 to 4, with 4 as the loop-back slot. The buffers stay null until
    // BufferOf first needs them.
    kernel.connections.resize(size_t(n) + 1);
    kernel.loopbackSlot = n;
    return 0;
}

int RegisterMsgGroup(uint32_t group, MsgDef* rows, int count) {
    if (group >= uint32_t(kPkGroups) || count < 0 || (count > 0 && !rows)) {
        PK_LOG(NET_ERROR, "Invalid MsgGroup registered %d", int(group));
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (!rows[i].format) {
            PK_LOG(NET_ERROR, "Missing msg format for group %d", int(group));
            return -1;
        }
        const int slots = PkCountSlots(rows[i].format);
        if (slots < 0 || slots > kNetMsgSlots) {
            PK_LOG(NET_ERROR, "Unusable msg format for %s", rows[i].name ? rows[i].name : "");
            return -1;
        }
        // A fieldSize that differs from the format is only logged, and the group is still
        // registered. For "lw" the expected value is 2 * 4 = 8.
        if (uint32_t(slots) * 4 != rows[i].fieldSize)
            PK_LOG(NET_ERROR, "msg format incorect for %s", rows[i].name ? rows[i].name : "");
    }
    // Reached only after every row has passed, so a refused table leaves the group's earlier one
    // in place. The rows are not copied: the caller's array must stay alive while the group is in
    // use.
    kernel.groups[group] = MsgGroup{count, rows};
    return 0;
}

int SetMsgHandler(uint32_t group, uint32_t id, MsgHandler handler) {
    const MsgGroup* g = GroupOf(group);
    if (!g || id >= uint32_t(g->count)) return -1;
    // Writes into the array given to RegisterMsgGroup, so registering another array later brings
    // that array's handlers with it.
    g->rows[id].handler = handler;
    return 0;
}

int SendMsg(int connection, NetMsg* message) {
    if (connection == PK_LOOPBACK_FD) {
        // The handler runs before SendMsg returns, on the caller's own message and without coding
        // it; its result is not passed on.
        PkDispatch(PK_LOOPBACK_FD, message);
        return 1;
    }
    return PkSendFrame(connection, message, SkWriter);
}

int PkSendFrame(int connection, NetMsg* message, PkWriter writer) {
    connection = SlotOf(connection);
    if (!GroupOf(message->group)) {
        PK_LOG(NET_ERROR, "Invalid MsgGroup Sent %d", int(message->group));
        return 0;
    }
    const MsgDef* row = RowOf(message->group, message->id);
    if (!row) {
        PK_LOG(NET_ERROR, "Invalid MsgId Sent %d", int(message->id));
        return 0;
    }
    PK_LOG(NET_MSG, "Msg Sent %d %s", connection, row->name);
    uint8_t frame[kPkFrameBytes];
    // The head and the checksum take 4 of the 1024 bytes, which leaves 1020 for the body and 1018
    // for the fields. A NetMsg can hold more than that, and such a message is logged and not sent.
    const int length = PkEncodeMsg(message, frame + kHeadBytes, kPkFrameBytes - kHeadBytes - 1);
    if (length < 0) {
        PK_LOG(NET_ERROR, "Invalid send msg Fd=%d =%d M=%d", connection, int(message->group), int(message->id));
        return 0;
    }
    frame[0] = kStartByte;
    frame[1] = uint8_t(length >> 8);
    frame[2] = uint8_t(length);
    frame[kHeadBytes + length] = PkChecksum(frame + kHeadBytes, length);
    writer(connection, frame, length + 4, !row->noDump);
    return length + 4;
}

int PkResetRxBuffer(int connection, const uint8_t*, int, int) {
    RxBuf* buffer = BufferOf(connection);
    if (!buffer) return -1;
    RxBufReset(*buffer);
    return 0;
}

// Bytes that do not fit at once go in as frames make room; a buffer that fills up without
// yielding a frame ends the connection.
int PkReceive(int connection, const uint8_t* data, int length, int) {
    RxBuf* buffer = BufferOf(connection);
    if (!buffer) return -1;
    uint32_t taken = 0;
    const uint32_t total = data && length > 0 ? uint32_t(length) : 0;
    for (;;) {
        const uint32_t before = RxBufUnread(*buffer);
        // The append result is the new unread total, so subtracting the earlier total gives the
        // bytes accepted this time round.
        taken += RxBufAppend(*buffer, data + taken, total - taken) - before;
        if (ProcessFrames(connection, *buffer) != 0) return -1;
        if (taken == total) return 0;
        if (RxBufUnread(*buffer) == buffer->capacity) {
            PK_LOG(NET_ERROR, "Receive buffer full Fd=%d", connection);
            return -1;
        }
    }
}

int PkDispatch(int connection, NetMsg* message) {
    if (!GroupOf(message->group)) {
        PK_LOG(NET_ERROR, "Invalid MsgGroup Recieved %d", int(message->group));
        return 0;
    }
    const MsgDef* row = RowOf(message->group, message->id);
    if (!row) {
        PK_LOG(NET_ERROR, "Invalid MsgId Recieved %d", int(message->id));
        return 0;
    }
    PK_LOG(NET_MSG, "Msg Recieved %s", row->name);
    if (!row->handler) {
        PK_LOG(NET_ERROR, "No processor for %s", row->name);
        return 0;
    }
    // Handlers see the loop-back slot as PK_LOOPBACK_FD, so a reply sent to that number goes
    // straight to the local handlers.
    return row->handler(IsLoopback(connection) ? PK_LOOPBACK_FD : connection, message);
}

int PkEncodeMsg(const NetMsg* message, uint8_t* body, int capacity) {
    const MsgDef* row = RowOf(message->group, message->id);
    if (!row || capacity < 2) return -1;
    body[0] = uint8_t(message->group);
    body[1] = uint8_t(message->id);
    int ignored = 0;
    const int fields = PkEncodeFields(body + 2, capacity - 2, row->format, message->slot, kNetMsgSlots, &ignored);
    return fields < 0 ? -1 : 2 + fields;
}

int PkDecodeMsg(const uint8_t* body, int length, NetMsg* message) {
    if (length < 2) return -1;
    const MsgDef* row = RowOf(body[0], body[1]);
    if (!row) return -1;
    message->group = body[0];
    message->id = body[1];
    platform::ByteReader fields(body + 2, size_t(length - 2));
    int ignored = 0;
    // Bytes left after the last field are not an error. On failure the group, the id and some
    // slots may already be overwritten.
    return PkDecodeFields(message->slot, kNetMsgSlots, row->format, fields, &ignored) < 0 ? -1 : 0;
}

int NullMsgHandler(int, NetMsg*) { return 0; }

void PkResetForTests() { kernel = PacketKernel(); }
