// A minute of the test server's 31 bots as the client sees them: bgFILL_SLOT, then bgUPDATE
// five times a second with jittered send, sample and delivery times, through the packet
// kernel's receive path into the records and slots, frame by frame on a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <string>

#include "net/arena/arena_groups.h"
#include "net/arena/arena_state.h"
#include "net/kernel/net_log.h"
#include "net/kernel/pk_kern.h"
#include "tools/nettest/arena_bots.h"

namespace {

constexpr int kConnection = 1;
constexpr int32_t kFrameMs = 20;
constexpr int32_t kFlightMs = 60000;
constexpr int32_t kUpdateMs = 200;
// The position checks use this as their delay after a receive too, for fine and coarse bots alike.
constexpr int32_t kBlendMs = 450;
constexpr int32_t kCoarseBlendMs = 2250;
// The server's clock runs ahead of ours and passes 2^31 half-way through.
constexpr uint32_t kServerAhead = 0x80000000u - 30000u;

// One encoded frame on its way to the client. The due time is on the local clock, in milliseconds.
struct Delivery {
    int32_t due;
    std::vector<uint8_t> frame;
};

double Distance(const Vec3d& a, const nettest::BotVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
double Length(const Vec3d& v) { return std::hypot(v.x, v.y, v.z); }

class BotFlight : public ::testing::Test {
protected:
    void SetUp() override {
        NetLogResetForTests();
        PkResetForTests();
        // Kernel and arena state are process-wide, so whatever an earlier test left is cleared
        // before the kernel is started again.
        ArenaResetForTests();
        ArenaClockResetForTests();
        ASSERT_EQ(PkInit(20), 0);
        InitArenaGroups();
        std::string error;
        ASSERT_TRUE(nettest::LoadBots(VZ_ARENA_BOTS, &bots, &error)) << error;
        ASSERT_EQ(bots.size(), size_t(kRemotePlanes));
        // The loader refuses slots outside 0..30 and slots given twice, so 31 bots sorted by slot
        // put each bot at the index of its own record. The flight loop relies on this when it
        // pairs bots[i] with remote[i].
        std::sort(bots.begin(), bots.end(),
                  [](const nettest::Bot& a, const nettest::Bot& b) { return a.slot < b.slot; });
        SetCurrentArenaSession(session.get());
    }
    void TearDown() override {
        // The current session is a bare pointer to the fixture's object, so it is cleared before
        // that object is destroyed.
        SetCurrentArenaSession(nullptr);
        PkResetForTests();
    }

    // The classic generator, so the jitter is the same on every machine.
    int Jitter(int below) {
        // Unsigned arithmetic wraps, which the generator needs. The result lies in 0..below-1;
        // from seed 1 the first raw value is 41, so Jitter(30) gives 11.
        seed = seed * 214013u + 2531011u;
        return int((seed >> 16) & 0x7FFF) % below;
    }

    // A failed ASSERT leaves this helper but not the test that called it.
    void Deliver(const std::vector<uint8_t>& frame) {
        ASSERT_EQ(PkReceive(kConnection, frame.data(), int(frame.size()), 2), 0);
    }

    // Builds the update the server would send at sendMs. A fine sample is 0 to 49 ms old: its
    // state is computed for that earlier moment and its age travels as a negative time offset.
    // Coarse samples are taken at the send time itself, as their elements carry no time.
    std::vector<uint8_t> UpdateAt(int32_t sendMs) {
        std::vector<nettest::BotSample> samples;
        for (const nettest::Bot& bot : bots) {
            const int age = bot.coarse ? 0 : Jitter(50);
            samples.push_back({bot.slot, bot.coarse, -age, nettest::BotAt(bot, (sendMs - age) * 0.001)});
        }
        return nettest::UpdateFrame(uint32_t(sendMs) + kServerAhead, {0, 0, 10000}, samples);
    }

    std::unique_ptr<ArenaState> session = std::make_unique<ArenaState>();
    std::vector<nettest::Bot> bots;
    // The first frame depends on this start value. The first delay is 5 + 11 = 16 ms, so the first
    // update is in by the frame at 20 ms, where every record must already have data; a delay above
    // 20 ms would fail there.
    uint32_t seed = 1;
};

TEST_F(BotFlight, DrawnPathsStayOnTheBotsPathsAndMoveSmoothly) {
    for (const nettest::Bot& bot : bots)
        Deliver(nettest::FillSlotFrame(bot.slot, bot.playerId, bot.sideCode, bot.typeCode));
    std::deque<Delivery> inFlight;
    int32_t nextSend = 0;
    std::deque<int32_t> checkAt[kRemotePlanes];
    int32_t lastReceive[kRemotePlanes] = {};
    Vec3d lastDrawn[kRemotePlanes];
    bool drawn[kRemotePlanes] = {};
    // Index 0 is for fine bots and 1 for coarse ones, straight from the bool. The excess starts
    // far below zero so that a negative worst value is still reported.
    double worst[2] = {}, worstStepExcess = -1e9;
    int checks[2] = {};
    for (int32_t now = kFrameMs; now <= kFlightMs; now += kFrameMs) {
        while (nextSend <= now) {
            // Braces evaluate left to right, so the delay is drawn before the sample ages.
            // Swapping the two would change the whole jitter sequence.
            inFlight.push_back({nextSend + 5 + Jitter(30), UpdateAt(nextSend)});
            // Sends are 180 to 220 ms apart, 200 on average.
            nextSend += kUpdateMs - 20 + Jitter(41);
        }
        // The clock moves before anything is delivered, because the receive path stamps records
        // and synchronises the server clock from it.
        ArenaAdvanceClock(now);
        // Looking at the front alone is enough: delays span 5 to 34 ms and sends are at least 180
        // ms apart, so frames fall due in the order they were sent.
        while (!inFlight.empty() && inFlight.front().due <= now) {
            Deliver(inFlight.front().frame);
            inFlight.pop_front();
        }
        for (int i = 0; i < kRemotePlanes; ++i) {
            RemotePlane& plane = session->remote[i];
            ASSERT_TRUE(plane.present && plane.hasData) << i << " at " << now;
            StepRemotePlane(plane);
            // Record i is shown in slot i + 1.
            ApplyRemoteState(session->slots[i + 1], plane);
            const nettest::Bot& bot = bots[size_t(i)];
            const int32_t blendMs = bot.coarse ? kCoarseBlendMs : kBlendMs;
            // No step between frames beyond the motion and the share of the blend one frame holds.
            if (drawn[i]) {
                const double dt = kFrameMs * 0.001;
                // At 400 ft/s a plane may move 8 ft in a 20 ms frame. An offset of 45 ft adds 2 ft
                // of blend for a fine record, but 0.4 ft for a coarse one.
                const double allowed = (Length(plane.velocity) + Length(plane.acceleration) * dt) * dt +
                                       Length(plane.positionOffset) * kFrameMs / blendMs;
                worstStepExcess = std::max(worstStepExcess, Length(plane.drawn - lastDrawn[i]) - allowed);
            }
            drawn[i] = true;
            lastDrawn[i] = plane.drawn;
            // A changed receive time marks a new update. The first one is 20, so it differs from
            // the initial zero.
            if (plane.receiveTime != lastReceive[i]) {
                lastReceive[i] = plane.receiveTime;
                checkAt[i].push_back(plane.receiveTime + kBlendMs);
            }
            // Receives fall on multiples of 20 ms, so the 450 ms wait ends between frames: an
            // update received at 1000 is checked at 1460.
            while (!checkAt[i].empty() && now >= checkAt[i].front()) {
                checkAt[i].pop_front();
                // The first 900 ms are left out of the measurement. The entry is already popped,
                // so the loop still moves on.
                if (now <= 2 * kBlendMs) continue;
                // The bot's path is taken at the present local time, not at the sample's, so
                // delivery delay and clock error count towards the distance.
                const double error = Distance(plane.drawn, nettest::BotAt(bot, now * 0.001).position);
                worst[bot.coarse] = std::max(worst[bot.coarse], error);
                ++checks[bot.coarse];
                ASSERT_LT(error, bot.coarse ? 150.0 : 50.0) << "slot " << i << " at " << now;
            }
        }
    }
    EXPECT_LE(worstStepExcess, 1e-6);
    // 25 fine and 6 coarse bots get about 300 updates each in the minute. Asking for 250 leaves
    // room for the start and the end, yet fails if the checks hardly ran.
    EXPECT_GT(checks[0], 25 * 250);
    EXPECT_GT(checks[1], 6 * 250);
    // The slots carry the drawn state in world axes.
    const RemotePlane& last = session->remote[30];
    EXPECT_FLOAT_EQ(session->slots[31].position[0], float(last.drawn.y));
    EXPECT_FLOAT_EQ(session->slots[31].position[1], float(-last.drawn.x));
    EXPECT_FLOAT_EQ(session->slots[31].position[2], float(-last.drawn.z));
    // Type and side codes count from 1 on the wire and from 0 in the slots.
    EXPECT_EQ(session->slots[31].planeType, bots[30].typeCode - 1);
    EXPECT_EQ(session->slots[31].side, bots[30].sideCode - 1);
    std::printf(
        "bot flight: worst fine %.1f ft over %d checks, worst coarse %.1f ft over %d, worst step excess %.3g ft\n",
        worst[0], checks[0], worst[1], checks[1], worstStepExcess);
}

}  // namespace

namespace {

TEST(BotScenario, AWrongLineIsNamed) {
    struct Case {
        const char* text;
        const char* said;
    } cases[] = {
        {"# bots\n31 straight fine 1 0 0 0 0 0 0 0 1 1\n", "slot outside 0..30 on line 2"},
        {"1 loop fine 1 0 0 0 0 0 0 0 1 1\n", "unknown path on line 1"},
        {"1 straight far 1 0 0 0 0 0 0 0 1 1\n", "neither fine nor coarse on line 1"},
        {"1 straight fine 1 0 0\n", "expected 13 fields on line 1"},
        {"1 straight fine 1 0 0 0 0 0 0 0 1 1 9\n", "expected 13 fields on line 1"},
        {"2 weave fine 1 0 0 0 0 0 0 0 1 1\n2 climb fine 1 0 0 0 0 0 0 0 1 1\n", "slot given twice on line 2"},
        {"3 circle fine 100 0 0 0 0 0 0 0 1 1\n", "a circle needs a radius on line 1"},
    };
    const std::string path = ::testing::TempDir() + "arena_bots_case.txt";
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader opens the file.
        std::ofstream(path, std::ios::trunc) << c.text;
        std::vector<nettest::Bot> bots;
        std::string error;
        EXPECT_FALSE(nettest::LoadBots(path, &bots, &error)) << c.text;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    std::string error;
    std::vector<nettest::Bot> bots;
    EXPECT_FALSE(nettest::LoadBots(path + ".missing", &bots, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace

namespace {

// A bot flown beyond its offset fields' reach of the base is left out of the updates: fine
// fields reach 32,767 ft, coarse ones 9 ft steps of that.
TEST(BotUpdate, ABotBeyondTheReachOfItsOffsetFieldsIsLeftOut) {
    const nettest::BotVector base{1000.0, -2000.0, 0.0};
    // Fine offsets are signed 16-bit feet, so 32,767 fits while 32,768 and -32,769 do not. The
    // same 32,768 ft is about 3,641 coarse steps and fits; 9 * 32,768 ft is one step too many.
    struct Case {
        bool coarse;
        nettest::BotVector position;
        bool fits;
    } cases[] = {
        {false, {1000.0 + 32767.0, -2000.0, 0.0}, true},
        {false, {1000.0 + 32768.0, -2000.0, 0.0}, false},
        {false, {1000.0, -2000.0 - 32769.0, 0.0}, false},
        {true, {1000.0 + 32768.0, -2000.0, 0.0}, true},
        {true, {1000.0, -2000.0, 9.0 * 32768.0}, false},
    };
    for (const Case& c : cases) {
        nettest::BotSample s{1, c.coarse, 0, {}};
        s.state.position = c.position;
        EXPECT_EQ(nettest::FitsUpdate(s, base), c.fits)
            << (c.coarse ? "coarse " : "fine ") << c.position.x << " " << c.position.y << " " << c.position.z;
    }
}

}  // namespace
