#include <string>

#include "app/report/message_report.h"
#include "tests/net/dplay/multiplayer_fixture.h"

using namespace mp_test;

namespace {
// A chat record (net id 19) from the joiner, numbered in its last word.
platform::MemoryBlock Numbered(uint32_t n) { return Record(19, 112, kJoiner, 0, {{27, n}}); }
}  // namespace

using MultiplayerInbox = MultiplayerFixture;

TEST_F(MultiplayerInbox, EveryRecordOfAFrameIsDeliveredInArrivalOrderAndLivesOneFrame) {
    Join(kHost, true);
    // The receive thread takes the first free slot, so once the inbox has been drained part-way
    // later records sit in earlier slots: number them against the slot order.
    for (uint32_t n = 0; n < 25; ++n) Arrive(Numbered(n));
    for (int i = 0; i < 10; ++i) {
        DPlayInboxSlot& slot = k.world.dplayInbox[i];
        slot.arrival += 1000;  // the first ten slots came last
    }
    RunAt(1.0f);
    const std::vector<PostedMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 25u);
    std::vector<uint32_t> order;
    for (const PostedMessage& m : posted) {
        EXPECT_EQ(m.id, 19u);
        EXPECT_EQ(m.p2, kJoiner);
        order.push_back(WordPtr<const platform::MemoryBlock>(m.p3)->Word(mp_record::Word(27)));
    }
    std::vector<uint32_t> expected;
    for (uint32_t n = 10; n < 25; ++n) expected.push_back(n);
    for (uint32_t n = 0; n < 10; ++n) expected.push_back(n);
    EXPECT_EQ(order, expected);
    for (const DPlayInboxSlot& slot : k.world.dplayInbox) {
        EXPECT_EQ(slot.taken.load(), 0u);
        EXPECT_EQ(slot.free.load(), 1u);
    }
    const auto* first = WordPtr<const platform::MemoryBlock>(posted[0].p3);
    EXPECT_EQ(first->size(), 112u);
    RunAt(1.1f);
    EXPECT_TRUE(first->empty());  // freed by the next run
}

TEST_F(MultiplayerInbox, SystemMessagesGoToTheSessionModuleOnly) {
    Join(kHost, true);
    platform::MemoryBlock system(8);
    system.SetWord(0, 2);
    system.SetWord(4, kJoiner);
    Arrive(std::move(system), 0);
    RunAt(1.0f);
    ASSERT_EQ(hooks.systemMessages.size(), 1u);
    EXPECT_EQ(hooks.systemMessages[0].size(), 8u);
    EXPECT_EQ(hooks.systemMessages[0][4], 0x22);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(mp->DroppedRecords(), 0u);
}

TEST_F(MultiplayerInbox, WithoutASessionTheInboxWaitsAndTheGameFlagsDrop) {
    k.world.onlineActive = 1;
    Arrive(Numbered(1), kJoiner);
    RunAt(1.0f);
    EXPECT_EQ(k.world.dplayInbox[0].taken.load(), 1u);
    EXPECT_EQ(k.world.dplayActive, 0u);
    EXPECT_EQ(k.world.netGame, 1u);  // the online game
    EXPECT_EQ(k.world.netSlotBase, 0);
    EXPECT_EQ(k.world.netSlotsPerMachine, 4);
}

TEST_F(MultiplayerInbox, AMachineNumbersItsAircraftByItsSlotInTheMenusOnly) {
    Join(kJoiner, false);
    k.world.netOwnSlot = 3;
    RunAt(1.0f);
    EXPECT_EQ(k.world.dplayActive, 1u);
    EXPECT_EQ(k.world.netGame, 1u);
    EXPECT_EQ(k.world.netSlotBase, 3);
    EXPECT_EQ(k.world.netSlotsPerMachine, 1);
    k.world.missionMode = 1;
    k.world.netOwnSlot = 5;
    RunAt(1.1f);
    EXPECT_EQ(k.world.netSlotBase, 3);
}

TEST_F(MultiplayerInbox, TheSessionModulesPostsAreActedOnAndTheirBlocksTakenOver) {
    Join(kHost, true);
    k.world.developerMode = 1;
    const uint64_t reports = MessageReportCount();
    auto* text = new platform::MemoryBlock(32);
    std::memcpy(text->data(), "Could not join session", 22);
    k.postOffice.Deliver(kGroupNetwork, kNetSessionError, 0x88770005u, 0, PtrWord(text));
    auto* left = new platform::MemoryBlock(Record(0, 68, kJoiner, 0, {{4, uint32_t(-99)}}));
    k.postOffice.Deliver(kGroupNetwork, kNetPlayerInfo, 0, 0, PtrWord(left));
    k.postOffice.Deliver(kGroupNetwork, kNetSessionOver, 0, 0, 0);
    RecordingProcess director(k, kTypeMissionDirector, "director", nullptr, kGroupMissionDirector);
    RunAt(1.0f);
    EXPECT_EQ(FirstReportSince(reports), "Could not join session");
    EXPECT_EQ(hooks.reportedErrors, std::vector<uint32_t>{0x88770005u});
    EXPECT_EQ(k.world.netSessionEnded, 1u);
    const std::vector<PostedMessage> toDirector = director.Drain();
    ASSERT_EQ(toDirector.size(), 1u);
    EXPECT_EQ(toDirector[0].id, kDirectorEndNow);
    // A reader that runs after the process in the same frame still finds the departed
    // player's block; the next run frees it (the sanitizer run finds a leak otherwise).
    EXPECT_EQ(left->Word(8), kJoiner);
    RunAt(1.1f);
}

TEST_F(MultiplayerInbox, ThePostsStillQueuedWhenTheProcessEndsAreFreedWithIt) {
    Join(kHost, true);
    k.postOffice.Deliver(kGroupNetwork, kNetSessionError, 1, 0, PtrWord(new platform::MemoryBlock(8)));
    k.postOffice.Deliver(kGroupNetwork, kNetPlayerInfo, 0, 0,
                         PtrWord(new platform::MemoryBlock(Record(0, 68, kJoiner, 0, {{4, uint32_t(-99)}}))));
    ASSERT_EQ(Posted().size(), 2u);
    // The flight ended in the frame that posted them: the sanitizer run finds a leak unless
    // the process frees them as it goes.
    delete mp;
    mp = nullptr;
}
