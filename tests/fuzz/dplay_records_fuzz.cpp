// Peer-session records through the inbox into the multiplayer process: each input is a run of
// records {sender pick, kind pick, size, bytes}, put into the inbox thirty at a time on a host
// or a joiner with a fake session. The clock stays finite with its rate in range, the own slot
// and the name-slot base stay slots, and nothing is read past a record.
#include <cmath>

#include "net/dplay/multiplayer_obj.h"
#include "net/dplay/multiplayer_records.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint32_t kPlayers[] = {0, 0x1111, 0x2222, 0x3333};

class NullSender : public PeerSender {
public:
    bool SendGuaranteed(uint32_t, uint32_t, const uint8_t*, size_t) override { return true; }
};

void Check(const CGameWorld& w) {
    fuzz::Require(std::isfinite(w.netClock) && std::isfinite(w.netClockPrevious));
    fuzz::Require(std::isfinite(w.netTiming.interval));
    fuzz::Require(w.netTiming.rate >= 0.95f && w.netTiming.rate <= 1.05f);
    fuzz::Require(w.netOwnSlot >= 0 && w.netOwnSlot < kNetPlayerSlots);
    fuzz::Require(w.netNameSlotBase >= 0 && w.netNameSlotBase < kNetPlayerSlots);
    for (const auto& name : w.playerNames) fuzz::Require(std::memchr(name, 0, sizeof name) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    Kernel k;
    NullSender sender;
    static uint32_t host = kPlayers[1];
    MultiplayerSessionHooks hooks;
    hooks.sessionHost = [](CGameWorld*) { return host; };
    const uint8_t role = in.Byte();
    host = kPlayers[1 + role % 3];
    auto* mp = new CMultiplayerObj(&k.world, &k.executeList, &k.postOffice, hooks);
    k.world.dplayInfo->directPlay = &sender;
    k.world.dplayInfo->playerId = kPlayers[1 + (role >> 2) % 3];
    k.world.dplayInfo->connected = k.world.dplayInfo->playerId == host;
    k.world.missionMode = (role >> 4) & 1;
    if (role & 0x20) mp->RequestClock(host);
    uint32_t arrival = 0;
    for (int frame = 1; !in.Empty() && frame < 200; ++frame) {
        for (DPlayInboxSlot& slot : k.world.dplayInbox) {
            if (in.Empty()) break;
            const uint32_t from = kPlayers[in.Byte() % 4];
            const uint8_t kindPick = in.Byte();
            const size_t bytes = size_t(in.Byte()) * 8 % 1200;
            platform::MemoryBlock block(bytes);
            in.Take(block.data(), bytes);
            // Most records name a kind of the table, their true sender and every player, so
            // the checks past those are reached.
            if (kindPick < 200) {
                block.SetWord(0, kindPick / 4u % 26u);
                if (kindPick & 1) block.SetWord(8, from);
                if (kindPick & 2) block.SetWord(4, 0);
            }
            slot.free.store(0);
            slot.data = std::move(block);
            slot.from = from;
            slot.to = 0;
            slot.arrival = arrival++;
            slot.taken.store(1, std::memory_order_release);
        }
        k.executeList.clock = float(frame) * 0.05f;
        fuzz::Require(mp->Run() == 1);
        Check(k.world);
    }
    return 0;
}
