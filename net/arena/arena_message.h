#pragma once
#include <cstdint>
#include <initializer_list>

#include "net/kernel/pk_kern.h"

// The senders of the arena's groups: a message of plain number fields, in table order.
inline int SendArenaMessage(int connection, uint32_t group, uint32_t id, std::initializer_list<uint32_t> fields) {
    NetMsg message;
    message.group = group;
    message.id = id;
    uint32_t* slot = message.slot;
    for (uint32_t field : fields) *slot++ = field;
    return SendMsg(connection, &message);
}

// An Init of the arena's groups: the table, then every handler of its handler column again, so
// that an Init also restores handlers replaced since.
inline int InstallArenaHandlers(uint32_t group, const MsgDef* rows, int count) {
    for (int i = 0; i < count; ++i)
        if (rows[i].handler) SetMsgHandler(group, rows[i].id, rows[i].handler);
    return 0;
}
