// The session's system messages, handled on the main thread when the multiplayer process meets
// them in the inbox: players that come and go, the session lost, the host moved here.
#include <cstring>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "net/dplay/dplay_object.h"
#include "net/dplay/dplay_session.h"

namespace {

// The player record's size and the words of it that say a player has left.
constexpr size_t kPlayerRecordSize = 68;
// Byte offset in the player record where PostPlayerLeft puts kSlotLeft.
constexpr size_t kPlayerRecordSlot = 16;
constexpr int32_t kSlotLeft = -99;
constexpr size_t kHostClockSize = 20;
constexpr size_t kNewHostSize = 12;

// A bare notice to this machine's own post office: all its arguments are 0, and without a post
// office it is dropped.
void Post(CGameWorld* world, uint32_t id) {
    if (world->postOffice) world->postOffice->Deliver(kGroupNetwork, id, 0, 0, 0);
}

// Stamps the own player id as sender. It reads dplayInfo unchecked, relying on the test at the top
// of DPlayHandleSystemMessage.
platform::MemoryBlock Record(CGameWorld* world, size_t size) {
    platform::MemoryBlock block(size);
    block.SetWord(NetMessageBlock::kSender, world->dplayInfo->playerId);
    return block;
}

// The host's clock to every player: its network time and lag estimate.
void SendHostClock(CGameWorld* world) {
    platform::MemoryBlock block = Record(world, kHostClockSize);
    uint32_t time = 0, lag = 0;
    // The four bytes are copied as they are, with no numeric conversion, because the receiver's
    // TakeHostClock reads both words back as floats.
    std::memcpy(&time, &world->netClock, 4);
    std::memcpy(&lag, &world->netTiming.interval, 4);
    block.SetWord(NetMessageBlock::kPayload, time);
    block.SetWord(NetMessageBlock::kPayload + 4, lag);
    NetSendMessage(kGroupNetwork, kNetHostClock, kHostClockSize, 0, std::move(block), world);
}

// Builds a player-info record as if the departed player had sent it and delivers it locally;
// nothing goes over the network, as each machine handling the system message posts its own.
void PostPlayerLeft(CGameWorld* world, uint32_t player) {
    platform::MemoryBlock block(kPlayerRecordSize);
    block.SetWord(NetMessageBlock::kSender, player);
    block.SetWord(kPlayerRecordSlot, uint32_t(kSlotLeft));
    if (world->postOffice)
        DeliverRecord(*world->postOffice, kGroupNetwork, kNetPlayerInfo, 0, 0,
                      std::make_unique<platform::MemoryBlock>(std::move(block)));
}

// Clearing the id as well as the flag matters: PlaceJoiner looks for a matching id before it looks
// for a free entry.
void ForgetPlayer(CGameWorld* world, uint32_t player) {
    for (int i = 0; i < kNetPlayerSlots; ++i)
        if (world->netPlayers.ids[i] == player) {
            world->netPlayers.inUse[i] = 0;
            world->netPlayers.ids[i] = 0;
        }
}

void SessionOver(CGameWorld* world) {
    world->netSessionEnded = 1;
    Post(world, kNetSessionOver);
}

void BecameHost(CGameWorld* world) {
    // A cable or modem game does not pass to a new host; it ends here.
    if (!world->dplayLocalNetwork) {
        SessionOver(world);
        return;
    }
    // The flag has to be set before the clock goes out, since TakeJoinAnswer ignores the answers
    // on a machine that is not host.
    DPlaySetHostFlag(world, 1);
    SendHostClock(world);
    // The new host keeps the entry it already had instead of moving to entry 0.
    DPlayMarkPresent(world, world->netOwnSlot, world->netOwnSlot);
    NetSendMessage(kGroupNetwork, kNetNewHost, kNewHostSize, 0, Record(world, kNewHostSize), world);
    Post(world, kNetNewHost);
}

}  // namespace

void DPlayHandleSystemMessage(CGameWorld* world, platform::MemoryBlock message) {
    // Anything but a message of the exact system size is dropped, so the two words read below
    // exist.
    if (!world || !world->dplayInfo || message.size() != platform::kPeerSystemMessageSize) return;
    const uint32_t player = message.Word(4);
    const bool host = world->dplayInfo->connected != 0;
    switch (platform::PeerSystemKind(message.Word(0))) {
        case platform::PeerSystemKind::PlayerCreated:
            if (!host) break;
            SendHostClock(world);
            // The flags are cleared to be set again as the answers to the host clock come in. The
            // ids stay, so a player already known gets the same entry back from PlaceJoiner.
            for (uint32_t& present : world->netPlayers.inUse) present = 0;
            break;
        case platform::PeerSystemKind::PlayerDestroyed:
            PostPlayerLeft(world, player);
            // Every machine posts the departure, but the table is changed by the host alone.
            if (!host) break;
            ForgetPlayer(world, player);
            if (!world->dplayLocalNetwork) Post(world, kNetSessionOver);
            break;
        case platform::PeerSystemKind::SessionLost: SessionOver(world); break;
        case platform::PeerSystemKind::BecameHost: BecameHost(world); break;
        default: break;
    }
}
