/*
 * Follows messages from sender to subscriber. A process subscribes through the group mask given to
 * its constructor; a delivery goes by the lowest set bit of its group into the queue of each
 * subscriber, which GetMessage empties in order. The tests also cover heap records handed over
 * through p3, leaving on destruction, deliveries from a second thread, and blocks sent to other
 * players through a fake session.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kernel_fixture.h"

namespace {

TEST(PostOffice, DeliversOnlyToLowestBitKeepingWholeMask) {
    Kernel k;
    RecordingProcess two(k, 20, "two", nullptr, 0x2);
    RecordingProcess four(k, 20, "four", nullptr, 0x4);
    // The lowest bit of 0x6 is 0x2, so "two" gets the message and "four" does not, though its bit
    // is set as well. The receiver still sees the whole mask, 0x6.
    ASSERT_EQ(k.postOffice.Deliver(0x4 | 0x2, 9, 1, 2, 3), 1);
    auto got = two.Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].group, 0x6u);
    EXPECT_EQ(got[0].id, 9u);
    EXPECT_EQ(got[0].p3, 3u);
    EXPECT_TRUE(four.Drain().empty());
    // No bit set, or a bit nobody subscribed to, is not a failure: the call still returns 1.
    EXPECT_EQ(k.postOffice.Deliver(0, 1, 0, 0, 0), 1);
    EXPECT_EQ(k.postOffice.Deliver(0x80000000u, 1, 0, 0, 0), 1);
}

TEST(PostOffice, SubscribersReceiveInCreationOrderAndMessagesInDeliveryOrder) {
    Kernel k;
    std::vector<std::string> order;
    RecordingProcess a(k, 20, "a", nullptr, 0x2);
    RecordingProcess b(k, 20, "b", nullptr, 0x2);
    k.postOffice.Deliver(0x2, 1, 0, 0, 0);
    // Subscribes after message 1 went out, so it receives message 2 alone; earlier deliveries are
    // not replayed.
    RecordingProcess late(k, 20, "late", nullptr, 0x2);
    k.postOffice.Deliver(0x2, 2, 0, 0, 0);
    for (auto* p : {&a, &b}) {
        auto got = p->Drain();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].id, 1u);
        EXPECT_EQ(got[1].id, 2u);
    }
    auto lateGot = late.Drain();
    ASSERT_EQ(lateGot.size(), 1u);
    EXPECT_EQ(lateGot[0].id, 2u);
}

TEST(PostOffice, DetachRemovesFromEveryList) {
    Kernel k;
    // 0x244002 sets bits 1, 14, 18 and 21, so the process stands in four lists and one detach has
    // to clear them all. The second detach finds nothing and returns 0.
    RecordingProcess menu(k, 20, "menu", nullptr, 0x244002);
    for (int bit : {1, 14, 18, 21}) EXPECT_TRUE(k.postOffice.Subscribed(bit, &menu)) << bit;
    EXPECT_FALSE(k.postOffice.Subscribed(0, &menu));
    EXPECT_EQ(k.postOffice.DetachProcess(&menu), 1);
    for (int bit : {1, 14, 18, 21}) EXPECT_FALSE(k.postOffice.Subscribed(bit, &menu));
    EXPECT_EQ(k.postOffice.DetachProcess(&menu), 0);
}

TEST(PostOffice, ARecordReachesItsSubscribersOrIsFreedByTheSender) {
    // Counts its destructions in an outside counter, which shows who freed it and when.
    struct Record {
        int* freed;
        ~Record() { ++*freed; }
    };
    Kernel k;
    int freed = 0;
    EXPECT_FALSE(k.postOffice.HasSubscriber(0x200));
    // Nobody listens yet, so the record is freed within the call, which still returns 1.
    EXPECT_EQ(DeliverRecord(k.postOffice, 0x200, 1, 5, 6, std::make_unique<Record>(&freed)), 1);
    EXPECT_EQ(freed, 1);

    // Only the lowest bit of the group decides, as it does for the delivery.
    RecordingProcess director(k, 16, "director", nullptr, 0x200);
    EXPECT_TRUE(k.postOffice.HasSubscriber(0x200 | 0x100000));
    // The lowest bit here is 0x400, which nobody holds; the higher bit does not matter.
    EXPECT_FALSE(k.postOffice.HasSubscriber(0x100000 | 0x400));
    EXPECT_FALSE(k.postOffice.HasSubscriber(0));
    EXPECT_EQ(DeliverRecord(k.postOffice, 0x200, 1, 5, 6, std::make_unique<Record>(&freed)), 1);
    EXPECT_EQ(freed, 1);
    auto got = director.Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].p1, 5u);
    // Ownership travels as a plain word in p3, and the receiver must wrap it again to free it.
    // Until then the counter stays at 1.
    std::unique_ptr<Record> taken(WordPtr<Record>(got[0].p3));
    ASSERT_NE(taken, nullptr);
    taken.reset();
    EXPECT_EQ(freed, 2);
}

TEST(Process, EmptyQueueYieldsGroupZero) {
    Kernel k;
    RecordingProcess p(k, 20, "p", nullptr, 0x2);
    // Filled with sevens so that a GetMessage that left the fields untouched on an empty queue
    // would show.
    PostedMessage m{7, 7, 7, 7, 7};
    p.GetMessage(m);
    EXPECT_EQ(m.group, 0u);
    EXPECT_EQ(m.p3, 0u);
    EXPECT_EQ(p.QueuedMessages(), 0u);
}

TEST(Process, BaseRunDrainsQueue) {
    Kernel k;
    // Does not override Run, so the call below reaches CProcess::Run.
    struct Plain : CProcess {
        explicit Plain(Kernel& k) : CProcess(&k.world, &k.executeList, &k.postOffice, 20, 0, 0x8) {}
    } plain(k);
    k.postOffice.Deliver(0x8, 1, 0, 0, 0);
    k.postOffice.Deliver(0x8, 2, 0, 0, 0);
    EXPECT_EQ(plain.QueuedMessages(), 2u);
    EXPECT_EQ(plain.Run(), 1);
    EXPECT_EQ(plain.QueuedMessages(), 0u);
    plain.SetErrorFlag();
    EXPECT_EQ(plain.Run(), 0);
}

TEST(Process, DestructorLeavesWorldPostOfficeAndExecuteList) {
    Kernel k;
    auto* p = new RecordingProcess(k, 20, "p", nullptr, 0x2);
    EXPECT_EQ(k.world.FindObjectByType(20), p);
    // Leaves an unread message in the process's own queue, so it is deleted with mail pending.
    p->PostMessage(0x2, 1, 0, 0, 0);
    delete p;
    EXPECT_EQ(k.world.FindObjectByType(20), nullptr);
    EXPECT_EQ(k.postOffice.Deliver(0x2, 1, 0, 0, 0), 1);
    EXPECT_EQ(k.executeList.RunFrame(), 1);
}

TEST(Process, DeliveriesFromAnotherThreadAreSerialised) {
    Kernel k;
    RecordingProcess p(k, 20, "p", nullptr, 0x40000);
    constexpr int kCount = 20000;
    std::thread sender([&] {
        for (int i = 0; i < kCount; ++i) k.postOffice.Deliver(0x40000, static_cast<uint32_t>(i), 0, 0, 0);
    });
    std::vector<uint32_t> ids;
    // Polls while the sender is still delivering. An empty queue gives group 0 and the loop tries
    // again; a lost message would keep it from ending.
    while (ids.size() < static_cast<size_t>(kCount)) {
        PostedMessage m;
        p.GetMessage(m);
        if (m.group) ids.push_back(m.id);
    }
    // Joined before the ASSERT loop, whose early return would otherwise destroy a joinable thread
    // and terminate the program.
    sender.join();
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(ids[i], static_cast<uint32_t>(i));
}

// A peer session that records what it was asked to send.
struct FakeSender : PeerSender {
    struct Sent {
        uint32_t from, to;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;
    bool SendGuaranteed(uint32_t from, uint32_t to, const uint8_t* data, size_t size) override {
        // The bytes are copied, since the data pointer belongs to the caller's block.
        sent.push_back({from, to, std::vector<uint8_t>(data, data + size)});
        return true;
    }
};

platform::MemoryBlock Block(uint32_t addressee, size_t size = 28) {
    platform::MemoryBlock b(size);
    b.SetWord(NetMessageBlock::kAddressee, addressee);
    b.SetWord(NetMessageBlock::kSender, 0x55);
    return b;
}

TEST(NetSendMessage, DestinationRules) {
    CGameWorld world;
    FakeSender sender;
    world.dplayInfo->directPlay = &sender;
    world.dplayInfo->playerId = 0x55;

    // 0x1000001 is 2^24 + 1, the smallest positive integer that a 32-bit float cannot hold, so a
    // trip through one would change the id.
    struct Case {
        uint32_t id, destination, addressee, expectTo;
    } cases[] = {
        {3, 0, 0x99, 0},                                         // 0 goes to every player
        {3, 1, 0x99, 1},                                         // a player id goes to that player
        {8, 1, 0x99, 0x99},                                      // the join handshake goes to the block's addressee
        {7, 0x12345, 0x77, 0x77}, {3, 0x1000001, 0, 0x1000001},  // ids above 2^24 keep every bit
    };
    for (const Case& c : cases) {
        sender.sent.clear();
        EXPECT_EQ(NetSendMessage(kGroupNetwork, c.id, 28, c.destination, Block(c.addressee), &world), 1);
        ASSERT_EQ(sender.sent.size(), 1u);
        EXPECT_EQ(sender.sent[0].to, c.expectTo) << c.id;
        EXPECT_EQ(sender.sent[0].from, 0x55u);
        // The message id is expected in the first byte of the block, where Block() does not put
        // it, so the send has to write it there.
        EXPECT_EQ(sender.sent[0].bytes[0], c.id);
    }
}

TEST(NetSendMessage, RefusesOtherGroupsAndMissingSessions) {
    CGameWorld world;
    // No session is attached to the new world yet, so nothing can be sent and the result is 0.
    EXPECT_EQ(NetSendMessage(kGroupNetwork, 3, 28, 0, Block(0), &world), 0);
    FakeSender sender;
    world.dplayInfo->directPlay = &sender;
    // The session is now present, so this 0 comes from the group alone.
    EXPECT_EQ(NetSendMessage(0x4, 3, 28, 0, Block(0), &world), 0);
    EXPECT_TRUE(sender.sent.empty());
    // A size larger than the block never reads past it.
    EXPECT_EQ(NetSendMessage(kGroupNetwork, 3, 4096, 0, Block(0, 16), &world), 1);
    EXPECT_EQ(sender.sent.at(0).bytes.size(), 16u);
}

}  // namespace
