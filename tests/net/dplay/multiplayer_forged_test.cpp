// Records that lie about themselves are dropped before anything reads them.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/net/dplay/multiplayer_fixture.h"

using namespace mp_test;

using MultiplayerForged = MultiplayerFixture;

TEST_F(MultiplayerForged, RecordsThatFailACheckAreDroppedAndCounted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        platform::MemoryBlock record;
        uint32_t from;  // the player the layer says sent it
    };
    // The fake hook names kHost as the session's host, so the cases sent by kHost get past the
    // sender check and have to fail on size, value, slot, addressee or kind. Sizes sit just under
    // the limit where it matters: 67 bytes for a player record of 68.
    Case cases[] = {
        {"a sender word not the sender's", Record(19, 112, kHost), kThird},
        {"a slot from a joiner", Record(8, 24, kThird, kJoiner, {{3, Bits(99.0f)}, {4, 1}, {5, 1}}), kThird},
        {"the host's clock from a joiner", Record(6, 20, kThird, 0, {{3, Bits(99.0f)}, {4, Bits(0.1f)}}), kThird},
        {"a new host the layer does not know", Record(15, 12, kThird), kThird},
        {"a short gun-and-damage record", Record(24, 1000, kHost), kHost},
        {"a short player record", Record(0, 67, kHost), kHost},
        {"a NaN time of an update", Record(2, 120, kHost, 0, {{25, Bits(nan)}}), kHost},
        {"an infinite time of the host's clock", Record(6, 20, kHost, 0, {{3, Bits(INFINITY)}}), kHost},
        {"a NaN position", Record(0, 68, kHost, 0, {{8, Bits(nan)}}), kHost},
        {"a slot out of range", Record(8, 24, kHost, kJoiner, {{3, Bits(99.0f)}, {4, 32}, {5, 1}}), kHost},
        {"slot 0", Record(8, 24, kHost, kJoiner, {{3, Bits(99.0f)}, {4, 0}, {5, 1}}), kHost},
        {"a name-slot base out of range", Record(8, 24, kHost, kJoiner, {{3, Bits(99.0f)}, {4, 2}, {5, uint32_t(-1)}}), kHost},
        {"addressed to another player", Record(8, 24, kHost, kThird, {{3, Bits(99.0f)}, {4, 2}, {5, 1}}), kHost},
        {"an unknown kind", Record(16, 64, kHost), kHost},
        {"a clock answer nobody asked for", Record(5, 24, kHost, kJoiner, {{3, Bits(1.0f)}, {4, Bits(99.0f)}}), kHost},
    };
    // Own slot 3 and clock 1.0 are markers: the forged slots and times differ from them, so a
    // record that was wrongly accepted would show in the checks below.
    Join(kJoiner, false);
    k.world.netOwnSlot = 3;
    RunAt(1.0f);
    const uint64_t before = mp->DroppedRecords();
    // The count is raised by exactly one for each case, so a record counted twice fails as surely
    // as one let through.
    uint64_t expected = before;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, something sent by an earlier run would be blamed on the current case.
        sender.sent.clear();
        Arrive(std::move(c.record), c.from, kJoiner);
        RunAt(1.0f);
        EXPECT_EQ(mp->DroppedRecords(), ++expected);
        EXPECT_TRUE(Posted().empty());
        EXPECT_TRUE(sender.sent.empty());
        EXPECT_FLOAT_EQ(k.world.netClock, 1.0f);
        EXPECT_EQ(k.world.netOwnSlot, 3);
        EXPECT_EQ(k.world.netTiming.masterId, 0u);
        EXPECT_FALSE(mp->SlotReceived());
    }
}

TEST_F(MultiplayerForged, TheHostsRecordsAreBelievedFromTheHostTheLayerNames) {
    Join(kJoiner, false);
    RunAt(1.0f);
    // The host is looked up through the hook when records are handled, not remembered from the
    // join, so this change takes effect in the next run.
    hooks.sessionHost = kThird;  // the host has left and the layer made the third player host
    Arrive(Record(15, 12, kThird));
    Arrive(Record(6, 20, kHost, 0, {{3, Bits(50.0f)}}));
    Arrive(Record(6, 20, kThird, 0, {{3, Bits(60.0f)}, {4, Bits(0.0f)}}));
    RunAt(1.0f);
    // The one dropped record is the old host's clock. The new host's clock is taken with a lag of
    // 0, which gives exactly 60, and it is used here without being posted on; only the new-host
    // record reaches the listener.
    EXPECT_EQ(mp->DroppedRecords(), 1u);
    EXPECT_EQ(k.world.netTiming.masterId, kThird);
    EXPECT_FLOAT_EQ(k.world.netClock, 60.0f);
    const std::vector<PostedMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, kNetNewHost);
}

TEST_F(MultiplayerForged, AnUnterminatedNameIsCutAtItsField) {
    Join(kJoiner, false);
    RunAt(1.0f);
    platform::MemoryBlock info = Record(0, 68, kHost, 0, {{4, 2}});
    std::memset(info.data() + 40, 'x', 28);  // over the weapon words to the end of the record
    Arrive(std::move(info));
    RunAt(1.0f);
    // The 28 bytes cover the name field at bytes 40 to 59 and the two words after it. The copy
    // stops at 19 characters to leave room for the terminator, and word 4 picks entry 2.
    EXPECT_EQ(std::string(k.world.playerNames[2]), std::string(19, 'x'));
    EXPECT_EQ(Posted().size(), 1u);
}

TEST_F(MultiplayerForged, ARecordSpeaksForTheSlotItsSenderHolds) {
    Join(kHost, true);
    RunAt(1.0f);
    EXPECT_EQ(mp->SlotOfPlayer(kHost), 0);
    EXPECT_EQ(mp->SlotOfPlayer(kJoiner), -1);
    Arrive(Record(0, 68, kJoiner, 0, {{4, 6}}));
    RunAt(1.0f);
    EXPECT_EQ(mp->SlotOfPlayer(kJoiner), 6);
    // The session module's news of the player's departure.
    auto* left = new platform::MemoryBlock(Record(0, 68, kJoiner, 0, {{4, uint32_t(-99)}}));
    // The departure comes through the post office and not the inbox. The process takes over the
    // block, so it is allocated with new and not deleted here.
    k.postOffice.Deliver(kGroupNetwork, kNetPlayerInfo, 0, 0, PtrWord(left));
    RunAt(1.0f);
    EXPECT_EQ(mp->SlotOfPlayer(kJoiner), -1);
    // The block stays alive for the rest of the frame in which it was handled; this further run
    // frees it.
    RunAt(1.0f);
}
