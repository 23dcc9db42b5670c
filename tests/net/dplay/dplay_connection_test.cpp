// The connection's start and end, the error names, and the inbox's hand-off between the threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/report/message_report.h"
#include "platform/base/user_name.h"
#include "tests/net/dplay/dplay_player.h"
#include "tests/platform/net/peer_node_fixture.h"

using namespace dplay_test;

namespace {

// Starts and ends peer connections for a Player, with an Answering script in place of a user at
// the dialogs, and checks what is left in the world and what was posted. The order is
// DPlayStartConnection, then the session dialog, then DPlayShutdown, which Player's destructor
// calls as well. Further tests turn error codes and layer results into reported names and try the
// length limit of the user name. The inbox tests need no connection: they queue blocks with
// DPlayQueueMessage and take them with TakeInbox, both working on the world's slots.
class DPlayConnection : public ::testing::Test {
protected:
    void SetUp() override { fixtures::UseLoopbackSessions(2000); }
    // The object, the two events and the receive thread all exist after a successful start, so an
    // end has to clear all four.
    static bool NothingLeft(Player& p) {
        return !p.Object() && !p.Info().receiveEvent && !p.World()->dplayKillEvent && !p.World()->dplayReceiveThread;
    }
};

TEST_F(DPlayConnection, CancellingTheProviderLeavesNothingBehindAndShutdownIsSafeTwice) {
    Player p;
    EXPECT_EQ(DPlayShutdown(p.World()), 0) << "without a session";
    {
        // The inner block takes this script away before the next one is installed; both use the
        // one global responder.
        Answering a([&](platform::Dialog& d) {
            EXPECT_EQ(d.TemplateId(), 125);
            EXPECT_EQ(d.ListItemCount(1006), 3) << "local network, serial cable, modem";
            EXPECT_TRUE(p.Object()) << "the dialog's own object while it is open";
            d.Click(platform::kIdCancel);
        });
        EXPECT_EQ(DPlayStartConnection(p.World()), -1);
    }
    EXPECT_TRUE(NothingLeft(p));
    // The flag is set by now and the start below still succeeds, so the same world can connect
    // again after a shutdown.
    EXPECT_TRUE(p.World()->teardown.dplayShutdown);

    Answering a([](platform::Dialog& d) { ChooseProvider(d, 0); });
    ASSERT_EQ(DPlayStartConnection(p.World()), 0);
    EXPECT_TRUE(p.Object() && p.Info().receiveEvent && p.World()->dplayKillEvent && p.World()->dplayReceiveThread);
    EXPECT_EQ(DPlayShutdown(p.World()), 0);
    EXPECT_TRUE(NothingLeft(p));
    // Nothing is left to release and the call still gives 0. Player's destructor then makes one
    // more.
    EXPECT_EQ(DPlayShutdown(p.World()), 0);
}

TEST_F(DPlayConnection, AProviderThatCannotBeSelectedPostsItsText) {
    Player p;
    Answering a([](platform::Dialog& d) {
        // A connection no provider of the layer knows.
        d.AddListDataItem(1006, "broken", {0xEE});
        // Row 3 is the item just added, behind the three standard rows 0 to 2.
        d.PickListItem(1006, 3);
        d.Click(platform::kIdOk);
    });
    // Cancelling gives -1 as well; what marks this failure is the post, which Drain fetches
    // together with its text block.
    EXPECT_EQ(DPlayStartConnection(p.World()), -1);
    EXPECT_TRUE(NothingLeft(p));
    p.Drain();
    ASSERT_EQ(p.posts.size(), 1u);
    EXPECT_EQ(p.posts[0].id, kNetSessionError);
    EXPECT_EQ(p.posts[0].text, "Couldn't select service provider: ");
    EXPECT_EQ(int32_t(p.posts[0].code), DPERR_INVALIDPARAMS);
}

TEST_F(DPlayConnection, CancellingTheSessionNameEndsTheNetworkDialogAsCancelled) {
    Player p;
    // One script serves three dialogs, told apart by template: 125 picks the first provider during
    // the start, then button 1004 in 124 leads to 122, where the cancel ends both.
    Answering a([](platform::Dialog& d) {
        if (d.TemplateId() == 125) ChooseProvider(d, 0);
        if (d.TemplateId() == 124) d.Click(1004);
        if (d.TemplateId() == 122) d.Click(platform::kIdCancel);
    });
    ASSERT_EQ(DPlayStartConnection(p.World()), 0);
    EXPECT_EQ(DPlayLanSessionDialog(p.World()), kDPlayFailure);
    EXPECT_FALSE(p.Object()) << "released, so hosting cannot go on";
    EXPECT_EQ(p.Info().connected, 0u);
    EXPECT_EQ(p.World()->netPlayers.inUse[0], 0u);
}

TEST_F(DPlayConnection, ReportErrorNamesEveryCodeItKnows) {
    // Each name is a report of its own, and their order counts. Two of these codes report two
    // names, kDPlayFailure reports the same as DPERR_GENERIC, and DP_OK, -1 and 12345 report
    // nothing.
    const struct {
        int32_t code;
        std::vector<std::string> names;
    } cases[] = {
        {DPERR_ALREADYINITIALIZED, {"DPERR_ALREADYINITIALIZED"}},
        {DPERR_BUFFERTOOSMALL, {"DPERR_BUFFERTOOSMALL"}},
        {DPERR_GENERIC, {"DPERR_GENERIC"}},
        {kDPlayFailure, {"DPERR_GENERIC"}},
        {DPERR_INVALIDPARAMS, {"DPERR_INVALIDPARAM", "DPERR_INVALIDPARAMS"}},
        {DPERR_OUTOFMEMORY, {"DPERR_NOMEMORY", "DPERR_OUTOFMEMORY"}},
        {DPERR_BUSY, {"DPERR_BUSY"}},
        {DPERR_SESSIONLOST, {"DPERR_SESSIONLOST"}},
        {DPERR_CONNECTING, {"DPERR_CONNECTING"}},
        {DP_OK, {}},
        {-1, {}},
        {12345, {}},
    };
    for (const auto& c : cases) {
        MessageReportCapture capture;
        DPlayReportError(c.code);
        std::vector<std::string> expected;
        for (const std::string& name : c.names) expected.push_back(name + "\n\r\n");
        EXPECT_EQ(capture.Texts(), expected) << c.code;
    }
    // Every code from the first to the last has a name, two of them two.
    size_t names = 0;
    // The loop visits every integer from DPERR_CONNECTING, the lowest, upwards. A fresh capture
    // for each code keeps the counts apart, and the total of 40 shows a name lost from a code that
    // still has another.
    for (int32_t code = DPERR_CONNECTING; code <= DPERR_ALREADYINITIALIZED; ++code) {
        MessageReportCapture capture;
        DPlayReportError(code);
        EXPECT_GE(capture.Texts().size(), 1u) << code;
        names += capture.Texts().size();
    }
    EXPECT_EQ(names, 40u);
    // Every result of the layer has its code.
    for (int r = int(platform::PeerResult::AlreadyInitialized); r <= int(platform::PeerResult::NoNewPlayers); ++r) {
        MessageReportCapture capture;
        DPlayReportError(DPlayErrorFor(platform::PeerResult(r)));
        // A result mapped to an unknown code fails here with 0 names. One mapped to
        // DPERR_OUTOFMEMORY would fail too, since that code has two names and only
        // DPERR_INVALIDPARAMS is allowed two.
        EXPECT_EQ(capture.Texts().size(), DPlayErrorFor(platform::PeerResult(r)) == DPERR_INVALIDPARAMS ? 2u : 1u) << r;
    }
}

TEST(DPlayUserName, TheSystemsNameOrUnknown) {
    const std::string forty(40, 'p');
    // Forty characters still pass; a name of 41 is not cut but replaced as a whole.
    const std::pair<std::string, std::string> cases[] = {{"pilot", "pilot"}, {forty, forty}, {forty + "p", "unknown"}};
    for (const auto& [system, used] : cases) {
        platform::OverrideSystemUserName(system);
        EXPECT_EQ(DPlaySystemUserName(), used);
    }
    // Without this the override of 41 characters would stay in force for later tests in the
    // process.
    platform::OverrideSystemUserName("");
}

TEST(DPlayInbox, AFullInboxDropsUntilItIsDrained) {
    CGameWorld world;
    uint32_t arrival = 0;
    // Each block carries its number in word 0, so the order can be checked after the drain. The
    // arrival counter belongs to the caller, which passes the same one to every call.
    for (uint32_t n = 0; n < kDPlayInboxSlots; ++n) {
        platform::MemoryBlock block(8);
        block.SetWord(0, n);
        EXPECT_TRUE(DPlayQueueMessage(&world, 7, 0, std::move(block), &arrival));
    }
    EXPECT_FALSE(DPlayQueueMessage(&world, 7, 0, platform::MemoryBlock(8), &arrival)) << "dropped and freed";
    auto taken = TakeInbox(world);
    ASSERT_EQ(taken.size(), size_t(kDPlayInboxSlots));
    for (uint32_t n = 0; n < kDPlayInboxSlots; ++n) EXPECT_EQ(taken[n].second.Word(0), n) << "in arrival order";
    // TakeInbox has freed the slots, so the same inbox and counter go on working.
    EXPECT_TRUE(DPlayQueueMessage(&world, 7, 0, platform::MemoryBlock(8), &arrival));
}

// The receive thread's side fills while the main thread drains; nothing is lost while a slot is
// free, and everything comes in the order it was queued.
TEST(DPlayInbox, HandOffBetweenTheThreads) {
    constexpr uint32_t kMessages = 100000;
    CGameWorld world;
    std::thread producer([&] {
        uint32_t arrival = 0;
        for (uint32_t n = 0; n < kMessages; ++n) {
            // A refused block is gone, since it was moved into the call, so each attempt builds a
            // new one with the same number. The yield gives the draining thread time to free a
            // slot.
            for (;;) {
                platform::MemoryBlock block(4);
                block.SetWord(0, n);
                if (DPlayQueueMessage(&world, 9, 0, std::move(block), &arrival)) break;
                std::this_thread::yield();
            }
        }
    });
    uint32_t next = 0;
    // The order is gathered in a flag, not asserted inside the loop: leaving the test early would
    // destroy a thread that is not yet joined, which ends the whole process.
    bool ordered = true;
    while (next < kMessages) {
        for (auto& [from, block] : TakeInbox(world)) {
            ordered = ordered && from == 9 && block.Word(0) == next;
            ++next;
        }
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(next, kMessages);
}

}  // namespace
