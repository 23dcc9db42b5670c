// The receive thread: it only takes what the session holds and queues it in the world's inbox,
// by the hand-off the inbox slot describes; the multiplayer process empties it on the main thread.
#include <algorithm>

#include "app/kernel/game_world.h"
#include "net/dplay/dplay_object.h"
#include "platform/base/thread.h"

namespace {

// The longest wait between looks at the kill event; the events end it sooner.
constexpr uint32_t kReceiveWaitMs = 1000;

// The number after those of the records still waiting, so that the inbox keeps their order
// across a new thread.
uint32_t NextArrival(const CGameWorld& world) {
    uint32_t next = 0;
    for (const DPlayInboxSlot& slot : world.dplayInbox)
        if (slot.taken.load(std::memory_order_acquire) && int32_t(slot.arrival + 1 - next) > 0) next = slot.arrival + 1;
    return next;
}

}  // namespace

void DPlayReceiveThread(CGameWorld* world, platform::Event* receive, platform::Event* kill) {
    platform::Event* events[] = {receive, kill};
    uint32_t arrival = NextArrival(*world);
    for (;;) {
        const int woke = platform::WaitForEvents(events, 2, kReceiveWaitMs);
        if (woke == platform::kWaitTimedOut) continue;
        if (woke != 0) return;
        DPlayReceiveMessages(world, kill, &arrival);
    }
}

void DPlayReceiveMessages(CGameWorld* world, platform::Event* kill, uint32_t* arrival) {
    DPlayObject* object = DPlayObjectOf(world);
    if (!object) return;
    using platform::PeerResult;
    while (!kill->IsSet()) {
        uint32_t from = 0, to = 0;
        size_t size = 0;
        PeerResult r = object->session.Receive(&from, &to, nullptr, &size);
        if (r != PeerResult::BufferTooSmall) return;
        // Once more with a buffer of the size asked for; a message too short for a record
        // still has to be taken to be dropped.
        platform::MemoryBlock block(std::max(size, kDPlayMinMessage));
        size = block.size();
        r = object->session.Receive(&from, &to, block.data(), &size);
        if (r != PeerResult::Ok) return;
        if (size < kDPlayMinMessage || size > kDPlayMaxMessage) continue;
        DPlayQueueMessage(world, from, to, std::move(block), arrival);
    }
}

bool DPlayQueueMessage(CGameWorld* world, uint32_t from, uint32_t to, platform::MemoryBlock data, uint32_t* arrival) {
    for (DPlayInboxSlot& slot : world->dplayInbox) {
        if (slot.taken.load(std::memory_order_acquire) || !slot.free.load(std::memory_order_acquire)) continue;
        slot.free.store(0, std::memory_order_relaxed);
        slot.data = std::move(data);
        slot.from = from;
        slot.to = to;
        slot.arrival = (*arrival)++;
        slot.taken.store(1, std::memory_order_release);
        return true;
    }
    return false;
}
