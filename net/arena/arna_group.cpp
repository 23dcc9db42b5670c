/*
 * Describes the arena message group to the packet kernel and handles the two messages this client
 * acts on: the configuration and the state of ground objects. Both handlers write to the current
 * session and ignore what arrives without one. An object report may ask for a reply, which goes
 * back on the same connection.
 */
#include "net/arena/arna_group.h"

#include "net/arena/arena_message.h"
#include "net/arena/arena_state.h"

namespace {

constexpr uint32_t kAcknowledge = 4;
constexpr int kDestroyed = 100;

// Each field fills a 4-byte slot, so "wbb" is 12 bytes. Text lengths are hexadecimal: "s20s20" is
// twice 32 bytes, 64 in all. A changed format needs its size changed too.
MsgDef table[kArnaMessages] = {
    {arnaSET_CONFIG, "llllll w lll", "arnaSET_CONFIG", 40, arnaOnSetConfig},
    {arnaSET_TIME, "bbb", "arnaSET_TIME", 12, NullMsgHandler},
    {arnaSET_TASKGROUP_POSITION, "wlll", "arnaSET_TASKGROUP_POSITION", 16, NullMsgHandler},
    {arnaSET_TASKGROUP_DESTINATION, "wll lll lll", "arnaSET_TASKGROUP_DESTINATION", 36, NullMsgHandler},
    {arnaSINK_BOAT, "ww", "arnaSINK_BOAT", 8, NullMsgHandler},
    {arnaRAISE_BOAT, "ww", "arnaRAISE_BOAT", 8, NullMsgHandler},
    {arnaSET_FIELD_OWNER, "wl", "arnaSET_FIELD_OWNER", 8, NullMsgHandler},
    {arnaOBJECT_DAMAGE, "wbb", "arnaOBJECT_DAMAGE", 12, arnaOnObjectDamage},
    {arnaSET_TERRAIN, "s20s20", "arnaSET_TERRAIN", 64, NullMsgHandler},
    {arnaOBJECT_DAMAGE_RESPONSE, "l", "arnaOBJECT_DAMAGE_RESPONSE", 4, nullptr},
    {arnaMAP_VECTOR, "ll", "arnaMAP_VECTOR", 8, NullMsgHandler},
    {arnaREFRESH_FIELD_OBJECTS, "l", "arnaREFRESH_FIELD_OBJECTS", 4, NullMsgHandler},
};

}  // namespace

int arnaRegisterTable() { return RegisterMsgGroup(kArnaGroup, table, kArnaMessages); }

int arnaInit() {
    arnaRegisterTable();
    return InstallArenaHandlers(kArnaGroup, table, kArnaMessages);
}

int arnaOnSetConfig(int, NetMsg* message) {
    if (ArenaState* session = CurrentArenaSession())
        for (int i = 0; i < 4; ++i) session->config[i] = int32_t(message->slot[1 + i]);
    return 0;
}

int arnaOnObjectDamage(int connection, NetMsg* message) {
    // The number is the signed low half of the slot: 0xFFFF becomes -1 and is refused, without a
    // reply even if one was asked for.
    const int object = int(int16_t(message->slot[0] & 0xFFFF));
    if (!CurrentArenaSession() || object < 0 || object >= kFieldObjects) return 0;
    const uint32_t flags = message->slot[1] & 0xFF;
    // The reply bit is masked out first: flags 4 leave the object whole, 5 destroy it.
    ArenaSetObjectDamage(object, (flags & ~kAcknowledge) ? kDestroyed : 0);
    if (flags & kAcknowledge) arnaSendObjectDamageResponse(connection, object);
    return 0;
}

int arnaSendObjectDamageResponse(int connection, int object) {
    return SendArenaMessage(connection, kArnaGroup, arnaOBJECT_DAMAGE_RESPONSE, {uint32_t(object)});
}

const MsgDef* arnaTable() { return table; }
