// Two worlds in one test, each with its multiplayer process on its own execute list, joined by a
// real peer session over loopback. Until the session module comes, the test stands in for it: a
// sender over the session, a receive thread that fills the inbox as the module's will, and the
// module's answers to the session's system messages.
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/kernel/address_book.h"
#include "net/dplay/multiplayer_menu.h"
#include "net/dplay/multiplayer_obj.h"
#include "net/dplay/multiplayer_records.h"
#include "platform/base/clock.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/platform/net/peer_node_fixture.h"

namespace {

using platform::PeerResult;
using platform::PeerSystemKind;

// Passes records to the peer session and counts those it accepted. The other machine's CaughtUp
// compares its own received count with this one.
class SessionSender : public PeerSender {
public:
    explicit SessionSender(platform::PeerSession& session) : session_(session) {}
    bool SendGuaranteed(uint32_t from, uint32_t to, const uint8_t* data, size_t size) override {
        const bool ok = session_.Send(from, to, data, size) == PeerResult::Ok;
        // A refused send must stay uncounted, or the other side would wait for a record that never
        // comes.
        if (ok) ++sent;
        return ok;
    }
    std::atomic<uint64_t> sent{0};

private:
    platform::PeerSession& session_;
};

// The network screen's part: every player record into the table.
class PlayerTable : public CProcess {
public:
    // Joins kGroupNetwork, the group to which the player records are delivered.
    explicit PlayerTable(Kernel& k) : CProcess(&k.world, &k.executeList, &k.postOffice, kTypeWorldObject, 0, kGroupNetwork) {}
    int Run() override {
        // Empties the queue in one run; a message with group 0 means nothing is left. p3 carries
        // the address of a memory block as a word.
        for (PostedMessage m; GetMessage(m), m.group != 0;)
            if (m.id == kNetPlayerInfo && m.p3) menu.Update(*WordPtr<const platform::MemoryBlock>(m.p3), World());
        return 1;
    }
    CMultiplayerMenu menu;
};

struct Machine;
// Lets the hooks, which get just a world pointer, find the machine around it. The pointers are not
// owned: the constructor adds one and the destructor removes it.
std::vector<Machine*> machines;

// One side of the game: a kernel with its world, a peer node and a receive thread. The receive
// thread fills the world's inbox while the test thread runs the frames. The sender keeps a
// reference to the node's session, so node has to be declared before it.
struct Machine {
    Machine(const char* name, const platform::FaultSettings& faults) : node(faults), sender(node.session) {
        std::strcpy(k.world.playerName, name);
        k.world.postOffice = &k.postOffice;
        machines.push_back(this);
    }
    ~Machine() {
        // The thread uses the node and the inbox, so it must be joined before anything is torn
        // down.
        Stop();
        k.world.DeleteAllObjects();
        std::erase(machines, this);
    }

    // Call it after the node has hosted or joined, since it copies node.id. The host enters itself
    // in slot 0; the joiner begins without a slot and learns it from the traffic. The thread
    // starts last, when mp and table already exist.
    void Start(bool host) {
        DPlayInfo& info = *k.world.dplayInfo;
        info.directPlay = &sender;
        info.playerId = node.id;
        info.connected = host ? 1 : 0;
        if (host) k.world.netPlayers.inUse[0] = 1, k.world.netPlayers.ids[0] = node.id;
        MultiplayerSessionHooks hooks;
        hooks.handleSystemMessage = HandleSystemMessage;
        hooks.sessionHost = [](CGameWorld* world) { return Of(world).node.session.HostId(); };
        mp = new CMultiplayerObj(&k.world, &k.executeList, &k.postOffice, hooks);
        table = new PlayerTable(k);
        receiver = std::thread([this] { ReceiveLoop(); });
    }
    void Stop() {
        // The receive loop wakes at least every 20 ms and sees the flag. A second call does
        // nothing, as the thread is no longer joinable; the test calls this and the destructor
        // calls it again.
        stop = true;
        if (receiver.joinable()) receiver.join();
    }

    // Waits until every record the other machine sent is in this one's inbox.
    bool CaughtUp(const Machine& other) const {
        return fixtures::WaitUntil([&] { return received.load() >= other.sender.sent.load(); }, 5000);
    }

    static Machine& Of(CGameWorld* world) {
        for (Machine* m : machines)
            if (&m->k.world == world) return *m;
        // There is no machine to return a reference to, so a foreign world ends the test program.
        std::abort();
    }

    // What the session module does with the session's news.
    static void HandleSystemMessage(CGameWorld* world, const uint8_t* data, size_t size) {
        // Two words are read below, at bytes 0 and 4; a shorter message is ignored.
        if (size < platform::kPeerSystemMessageSize) return;
        uint32_t kind, player;
        std::memcpy(&kind, data, 4);
        std::memcpy(&player, data + 4, 4);
        DPlayInfo& info = *world->dplayInfo;
        // Start sets connected to 1 on the host alone, so a joiner does not answer with a clock of
        // its own.
        if (kind == uint32_t(PeerSystemKind::PlayerCreated) && info.connected) {
            platform::MemoryBlock clock(20);
            clock.SetWord(8, info.playerId);
            mp_record::PutFloat(clock, 12, world->netClock);
            mp_record::PutFloat(clock, 16, world->netTiming.interval);
            NetSendMessage(kGroupNetwork, kNetHostClock, 20, 0, std::move(clock), world);
            // This clears slot 0 too, which Start had marked for the host; the ids stay in place.
            for (uint32_t& present : world->netPlayers.inUse) present = 0;
        } else if (kind == uint32_t(PeerSystemKind::PlayerDestroyed)) {
            // A departure is told as a player record: the id at byte 8 says who left and the slot
            // value says that they left. The block is not deleted here, because its address
            // travels in p3 to the receiving processes.
            auto* left = new platform::MemoryBlock(mp_record::kPlayerInfoSize);
            left->SetWord(8, player);
            left->SetWord(mp_record::kInfoSlot, uint32_t(mp_record::kSlotLeft));
            world->postOffice->Deliver(kGroupNetwork, kNetPlayerInfo, 0, player, PtrWord(left));
        }
    }

    void ReceiveLoop() {
        std::vector<uint8_t> buffer(4096);
        while (!stop) {
            // The timeout keeps the loop checking stop even when nothing arrives.
            platform::WaitForEvent(node.arrival, 20);
            // One wake-up may stand for several records, so the session is read until it has no
            // more.
            for (;;) {
                uint32_t from = 0, to = 0;
                // Receive takes the buffer's capacity in size and leaves the record's length
                // there, so it is set again for every read.
                size_t size = buffer.size();
                if (node.session.Receive(&from, &to, buffer.data(), &size) != PeerResult::Ok) break;
                platform::MemoryBlock block(size);
                std::memcpy(block.data(), buffer.data(), size);
                if (!Queue(std::move(block), from, to)) return;
                // Counted after Queue has filled the slot, so once CaughtUp is true the records
                // are already in the inbox. System messages come from id 0 and are counted apart;
                // mixed in, they would let CaughtUp succeed too early.
                ++(from != 0 ? received : systems);
            }
        }
    }
    // Into the first free slot, as the receive thread of the session module does.
    bool Queue(platform::MemoryBlock block, uint32_t from, uint32_t to) {
        // With 5 ms between tries, a full inbox is given about five seconds to drain; after that
        // the receive thread ends.
        for (int tries = 0; tries < 1000 && !stop; ++tries) {
            for (DPlayInboxSlot& slot : k.world.dplayInbox) {
                if (slot.taken.load(std::memory_order_acquire) || !slot.free.load(std::memory_order_acquire)) continue;
                slot.free.store(0, std::memory_order_relaxed);
                slot.data = std::move(block);
                slot.from = from;
                slot.to = to;
                // A freed slot may lie before one that holds an older record, so slot order does
                // not give arrival order; this number does.
                slot.arrival = arrivals++;
                // Stored last and with release, so a reader that sees taken set through an acquire
                // load also sees the data and the ids.
                slot.taken.store(1, std::memory_order_release);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    Kernel k;
    fixtures::PeerNode node;
    SessionSender sender;
    CMultiplayerObj* mp = nullptr;
    PlayerTable* table = nullptr;
    std::thread receiver;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> received{0}, systems{0};
    uint32_t arrivals = 0;
};

class MultiplayerTwoWorlds : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        platform::SetManualClock(0);
        fixtures::UseLoopbackSessions(3000);
        platform::FaultSettings faults;
        std::string error;
        ASSERT_TRUE(platform::ParseFaultSettings(GetParam(), &faults, &error)) << error;
        a = std::make_unique<Machine>("Alpha", faults);
        b = std::make_unique<Machine>("Bravo", faults);
    }
    void TearDown() override {
        b.reset();
        a.reset();
        platform::UseRealClock();
    }
    // One 50-ms pass of both machines, each once it has all the other sent.
    void Pass() {
        // Both machines share this clock step. Machine a first waits for what b sent in the pass
        // before, and b then waits for what a has just sent, so lost or delayed packets do not
        // change which frame handles a record.
        platform::AdvanceManualClock(50);
        ASSERT_TRUE(a->CaughtUp(*b));
        ASSERT_EQ(a->k.executeList.RunFrame(), 1);
        ASSERT_TRUE(b->CaughtUp(*a));
        ASSERT_EQ(b->k.executeList.RunFrame(), 1);
    }

    std::unique_ptr<Machine> a, b;
};

TEST_P(MultiplayerTwoWorlds, AJoinerGetsItsSlotTheClockAndThePlayersNames) {
    ASSERT_EQ(a->node.Host(8, platform::kSessionKeepAlive | platform::kSessionMigrateHost, "Alpha"), PeerResult::Ok);
    fixtures::AskHostAt(a->node.session.DiscoveryPort());
    ASSERT_EQ(b->node.Join("Bravo"), PeerResult::Ok);
    a->Start(true);
    b->Start(false);
    // The host hears of the joiner before the first pass, as the session module's thread would.
    ASSERT_TRUE(fixtures::WaitUntil([&] { return a->systems.load() > 0; }, 5000));

    // 200 passes of 50 ms make 10 seconds, hence the clock check at 9.9 below. A failed ASSERT
    // leaves just Pass itself, so the loop has to look for it.
    for (int pass = 0; pass < 200 && !HasFatalFailure(); ++pass) Pass();

    EXPECT_TRUE(b->mp->SlotReceived());
    EXPECT_EQ(b->k.world.netOwnSlot, 1);
    EXPECT_EQ(b->k.world.netNameSlotBase, 1);
    EXPECT_EQ(b->k.world.netSlotBase, 1);
    EXPECT_EQ(b->k.world.netTiming.masterId, a->node.id);
    EXPECT_EQ(a->k.world.netPlayers.ids[1], b->node.id);
    EXPECT_EQ(a->mp->SlotOfPlayer(b->node.id), 1);
    EXPECT_GT(a->k.world.netClock, 9.9f);
    EXPECT_NEAR(a->k.world.netClock, b->k.world.netClock, 0.010f);
    // Each table holds the other player in slot 1: the host's slot 0 shifts by the joiner's own.
    EXPECT_STREQ(a->table->menu.slots[1].name, "Bravo");
    EXPECT_STREQ(b->table->menu.slots[1].name, "Alpha");
    EXPECT_STREQ(a->k.world.playerNames[1], "Bravo");
    EXPECT_STREQ(b->k.world.playerNames[1], "Alpha");
    for (Machine* m : {a.get(), b.get()}) {
        EXPECT_FLOAT_EQ(m->k.world.netPlayers.positions[1][0], -1000000.0f);
        EXPECT_FLOAT_EQ(m->k.world.netPlayers.positions[1][2], -20000.0f);
        EXPECT_EQ(m->mp->DroppedRecords(), 0u);
    }

    // The joiner leaves: the host's session says so and the slot empties.
    const uint64_t heard = a->systems.load();
    b->Stop();
    ASSERT_EQ(b->node.session.DestroyPlayer(b->node.id), PeerResult::Ok);
    ASSERT_TRUE(fixtures::WaitUntil([&] { return a->systems.load() > heard; }, 5000));
    // The host runs alone here: Pass would also run the joiner, whose player is gone and whose
    // receive thread has stopped.
    for (int pass = 0; pass < 2; ++pass) {
        platform::AdvanceManualClock(50);
        ASSERT_EQ(a->k.executeList.RunFrame(), 1);
    }
    EXPECT_STREQ(a->table->menu.slots[1].name, "");
    EXPECT_EQ(a->table->menu.slots[1].player, 0u);
    EXPECT_EQ(a->mp->SlotOfPlayer(b->node.id), -1);
}

// The same test runs over a clean link and a faulty one, and its checks, including zero dropped
// records, must hold on both. The fixed seed belongs to the fault settings.
INSTANTIATE_TEST_SUITE_P(Links, MultiplayerTwoWorlds,
                         ::testing::Values("", "loss=0.1,dup=0.05,reorder=3,corrupt=0.02,delay=5,seed=11"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.index == 0 ? "Clean" : "Faulty");
                         });

}  // namespace
