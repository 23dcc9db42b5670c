/*
 * Connects the messages about other players to the remote-plane code. The handlers unpack the
 * fields and pass them on, keeping nothing themselves; a slot is filled or emptied by the same
 * message, depending on the player id.
 */
#include "net/arena/bg_group.h"

#include "net/arena/arena_message.h"
#include "net/arena/remote_plane.h"
#include "sim/setup/mission_models.h"

namespace {

// Array counts are hexadecimal and take a slot of their own: "a10(wwwb)" is 4 + 16 * 16 = 260
// bytes.
MsgDef table[kBgMessages] = {
    {bgFILL_SLOT, "bllwwl", "bgFILL_SLOT", 24, bgOnFillSlot},
    {bgUPDATE, "llll a1f(wbwwwlll)  a1f(bwww)", "bgUPDATE", 1512, bgOnUpdate},
    {bgPLANE_DAMAGE, "bll", "bgPLANE_DAMAGE", 12, bgOnPlaneDamage},
    {bgRESEND_SLOT_INFO, "b", "bgRESEND_SLOT_INFO", 4, NullMsgHandler},
    {bgALL_PLANES_UPDATE, "wlllllwww", "bgALL_PLANES_UPDATE", 36, NullMsgHandler},
    {bgRADAR_PLANES_UPDATE, "a10(wwwb)", "bgRADAR_PLANES_UPDATE", 260, NullMsgHandler},
    {bgRADAR_PLANES_UPDATE_3D, "a10(wwwwb)", "bgRADAR_PLANES_UPDATE_3D", 324, NullMsgHandler},
    {bgCLEAR_RADAR, "b", "bgCLEAR_RADAR", 4, nullptr},
};

// Type codes start at 1 and model types at 0, so code 1 looks up model 0. Code 0 gives 0 whatever
// the lookup finds.
int KnownTypeCode(int typeCode) { return ModelPathForVisualType(typeCode - 1) ? typeCode : 0; }

}  // namespace

int bgRegisterTable() { return RegisterMsgGroup(kBgGroup, table, kBgMessages); }

int bgInit() {
    bgRegisterTable();
    return InstallArenaHandlers(kBgGroup, table, kBgMessages);
}

int bgOnFillSlot(int, NetMsg* message) {
    const int slotIndex = int(message->slot[0]);
    const uint32_t playerId = message->slot[1];
    if (playerId == 0)
        ArenaPlayerLeft(slotIndex);
    else
        ArenaPlayerJoined(slotIndex, playerId, int32_t(message->slot[2]),
                          KnownTypeCode(int(int16_t(message->slot[4] & 0xFFFF))));
    return 0;
}

int bgOnUpdate(int, NetMsg* message) {
    ArenaPlayerUpdate(*message);
    return 0;
}

int bgOnPlaneDamage(int, NetMsg* message) {
    ArenaSetPlaneDamage(int(message->slot[0]), message->slot[1], message->slot[2]);
    return 0;
}

const MsgDef* bgTable() { return table; }
