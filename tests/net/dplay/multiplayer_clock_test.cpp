/*
 * These tests check how the multiplayer process keeps the network clock: it advances with the
 * execute list, is corrected by times in arriving records and is sent out to other machines. A
 * typical test runs once to set the clock, presets the lag in `netTiming.interval`, queues a
 * record with Arrive and runs again. The second run uses the same time, so a change in `netClock`
 * comes from the record and not from elapsed time. Results are read from the world and from what
 * the fake sender recorded.
 */
#include <cmath>
#include <limits>

#include "tests/net/dplay/multiplayer_fixture.h"

using namespace mp_test;

using MultiplayerClock = MultiplayerFixture;

namespace {
platform::MemoryBlock Update(uint32_t sender, int32_t slot, float time) {
    platform::MemoryBlock b = Record(2, 120, sender, 0, {{3, uint32_t(slot)}});
    mp_record::PutFloat(b, mp_record::kUpdateTime, time);
    return b;
}
}  // namespace

TEST_F(MultiplayerClock, AdvancesByTheFramesTimeAtItsRate) {
    RunAt(2.0f);
    EXPECT_FLOAT_EQ(k.world.netClock, 2.0f);
    k.world.netTiming.rate = 1.05f;
    // Only the elapsed time is scaled by the rate, not the whole clock: 2.0 + (4.0 - 2.0) * 1.05 =
    // 4.1.
    RunAt(4.0f);
    EXPECT_FLOAT_EQ(k.world.netClockPrevious, 2.0f);
    EXPECT_FLOAT_EQ(k.world.netClock, 4.1f);
}

TEST_F(MultiplayerClock, AnUpdateThreeSecondsAheadMakesTheHostBroadcastItsClock) {
    Join(kHost, true);
    RunAt(10.0f);
    k.world.netTiming.interval = 0.2f;
    Arrive(Update(kJoiner, 1, 13.0f));
    RunAt(10.0f);
    // The lag is smoothed as 0.95 of the old value plus 0.05 of (own clock - update time): 0.19 +
    // 0.05 * (10 - 13) = 0.04.
    EXPECT_NEAR(k.world.netTiming.interval, 0.95f * 0.2f - 0.15f, 1e-6);
    const auto clocks = sender.OfKind(kNetHostClock);
    ASSERT_EQ(clocks.size(), 1u);
    EXPECT_EQ(clocks[0]->to, 0u);
    EXPECT_FLOAT_EQ(clocks[0]->Float(3), 10.0f);
    // The broadcast carries the lag from before the smoothing, 0.2 and not 0.04, so it depends on
    // the order of the two steps.
    EXPECT_FLOAT_EQ(clocks[0]->Float(4), 0.2f);
    // Still handed on to the aircraft.
    EXPECT_EQ(Posted().size(), 1u);
}

TEST_F(MultiplayerClock, TheHostAnswersAClosePlayerOnlyWhileItHasNoSlot) {
    Join(kHost, true);
    RunAt(10.0f);
    Arrive(Update(kJoiner, 1, 10.5f));
    RunAt(10.0f);
    EXPECT_TRUE(sender.OfKind(kNetHostClock).empty());
    // The time is again only 0.5 s ahead, so slot 0, which means no slot yet, is what draws the
    // answer.
    Arrive(Update(kJoiner, 0, 10.5f));
    RunAt(10.0f);
    EXPECT_EQ(sender.OfKind(kNetHostClock).size(), 1u);
}

TEST_F(MultiplayerClock, TheRateStaysWithinItsLimitsWhateverTheLag) {
    Join(kJoiner, false);
    for (float ahead : {1000.0f, -1000.0f}) {
        for (int i = 0; i < 200; ++i) {
            Arrive(Update(kHost, 0, k.world.netClock + ahead));
            RunAt(float(i) * 0.05f);
            EXPECT_GE(k.world.netTiming.rate, 0.95f);
            EXPECT_LE(k.world.netTiming.rate, 1.05f);
        }
    }
    // A huge lag from the host's own clock record is no way round the limits.
    Arrive(Record(6, 20, kHost, 0, {{3, Bits(1.0f)}, {4, Bits(3e38f)}}));
    // This update makes the process work out a rate while its lag may still hold the huge value
    // from the clock record.
    Arrive(Update(kHost, 0, 0.0f));
    RunAt(20.0f);
    EXPECT_TRUE(std::isfinite(k.world.netClock));
    EXPECT_GE(k.world.netTiming.rate, 0.95f);
    EXPECT_LE(k.world.netTiming.rate, 1.05f);
}

TEST_F(MultiplayerClock, AClockRequestIsAnsweredToTheRequester) {
    Join(kHost, true);
    RunAt(7.0f);
    Arrive(Record(4, 16, kJoiner, 0, {{3, Bits(6.5f)}}));
    RunAt(7.0f);
    const auto answers = sender.OfKind(kNetClockAnswer);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->to, kJoiner);
    // `block.Word` takes a byte offset, so this is the addressee; `Float(4)` below takes a word
    // index and reads byte 16.
    EXPECT_EQ(answers[0]->block.Word(4), kJoiner);
    EXPECT_FLOAT_EQ(answers[0]->Float(3), 6.5f);
    EXPECT_FLOAT_EQ(answers[0]->Float(4), 7.0f);
    EXPECT_TRUE(Posted().empty());  // answered here, not handed on
}

TEST_F(MultiplayerClock, AClockAnswerToOwnRequestSetsTheClockAndTheMaster) {
    Join(kJoiner, false);
    RunAt(3.0f);
    mp->RequestClock(kHost);
    ASSERT_EQ(sender.OfKind(kNetClockRequest).size(), 1u);
    k.world.netTiming.interval = 0.1f;
    Arrive(Record(5, 24, kHost, kJoiner, {{3, Bits(2.0f)}, {4, Bits(50.0f)}}));
    RunAt(3.0f);
    // Half the round trip is h = 0.5, and a tenth of it goes into the lag: 0.09 + 0.05 = 0.14. The
    // clock then becomes 50.14.
    const float h = (3.0f - 2.0f) / 2.0f, lag = 0.9f * 0.1f + 0.1f * h;
    EXPECT_NEAR(k.world.netTiming.interval, lag, 1e-6);
    EXPECT_NEAR(k.world.netClock, 50.0f + lag, 1e-5);
    EXPECT_EQ(k.world.netTiming.masterId, kHost);
    // A second answer without a request is not believed.
    Arrive(Record(5, 24, kHost, kJoiner, {{3, Bits(2.0f)}, {4, Bits(90.0f)}}));
    RunAt(3.0f);
    EXPECT_LT(k.world.netClock, 60.0f);
    EXPECT_EQ(mp->DroppedRecords(), 1u);
}

TEST_F(MultiplayerClock, TheHostsClockIsAnsweredThenTaken) {
    Join(kJoiner, false);
    k.world.netOwnSlot = 2;
    RunAt(1.0f);
    k.world.netTiming.interval = 0.3f;
    Arrive(Record(6, 20, kHost, 0, {{3, Bits(40.0f)}, {4, Bits(0.05f)}}));
    RunAt(1.0f);
    const auto answers = sender.OfKind(kNetJoinResponse);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->block.Word(4), kHost);
    // The answer holds the joiner's clock and lag from before the host's values are taken (1.0 and
    // 0.3), so it must be built first. Word 4 echoes the host's time, from which the host can
    // measure the round trip.
    EXPECT_FLOAT_EQ(answers[0]->Float(3), 1.0f);
    EXPECT_FLOAT_EQ(answers[0]->Float(4), 40.0f);
    EXPECT_EQ(answers[0]->Int(5), 2);
    EXPECT_FLOAT_EQ(answers[0]->Float(6), 0.3f);
    EXPECT_FLOAT_EQ(k.world.netTiming.interval, 0.05f);
    EXPECT_FLOAT_EQ(k.world.netClock, 40.05f);
    EXPECT_EQ(k.world.netTiming.masterId, kHost);
}

TEST_F(MultiplayerClock, ClockValuesThatWouldOverflowNeverReachTheClock) {
    Join(kJoiner, false);
    RunAt(1.0f);
    // Finite on the wire, infinite once the lag is added.
    Arrive(Record(6, 20, kHost, 0, {{3, Bits(3e38f)}, {4, Bits(3e38f)}}));
    RunAt(1.0f);
    // The sum 6e38 is beyond the largest float, about 3.4e38, so checking each field alone for a
    // finite value would not be enough.
    EXPECT_TRUE(std::isfinite(k.world.netClock));
    EXPECT_TRUE(std::isfinite(k.world.netTiming.interval));
    EXPECT_TRUE(std::isfinite(k.world.netTiming.rate));
}
