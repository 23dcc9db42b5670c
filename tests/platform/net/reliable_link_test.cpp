#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/fault_hook.h"
#include "platform/net/peer_link.h"

namespace {

using platform::FaultSettings;
using platform::FrameType;
using platform::PeerFrame;
using platform::PeerLink;
using platform::ReliableChannel;

constexpr uint32_t kLostAfterMs = 10000;

// A record whose contents say who sent it and its number, at a size that varies with it.
std::vector<uint8_t> Record(uint32_t sender, uint32_t n) {
    std::vector<uint8_t> r(12 + (n * 37) % 1105, uint8_t(n));
    for (int i = 0; i < 4; ++i) r[size_t(i)] = uint8_t(sender >> (8 * i)), r[size_t(4 + i)] = uint8_t(n >> (8 * i));
    return r;
}

uint32_t Number(const std::vector<uint8_t>& r) {
    return uint32_t(r[4]) | uint32_t(r[5]) << 8 | uint32_t(r[6]) << 16 | uint32_t(r[7]) << 24;
}

// Two links over a memory pair, each with the faults given, on a clock the test moves.
struct LinkPair {
    LinkPair(const FaultSettings& faults, bool lossy) {
        auto [a, b] = platform::MemoryLink::Pair(lossy);
        cutA = a.get();
        FaultSettings other = faults;
        other.seed = faults.seed + 1;
        ends[0] = std::make_unique<PeerLink>(std::move(a), faults, now, kLostAfterMs);
        ends[1] = std::make_unique<PeerLink>(std::move(b), other, now, kLostAfterMs);
    }
    // One 10-ms step: both ends pump, and each takes what it is given, if it takes at all.
    bool Step(bool take[2]) {
        now += 10;
        bool alive = true;
        for (int side = 0; side < 2; ++side) {
            alive = ends[side]->Pump(now) && alive;
            PeerFrame f;
            while (take[side] && ends[side]->Deliver(&f)) received[side].push_back(f.payload);
        }
        return alive;
    }
    uint32_t now = 1000;
    std::unique_ptr<PeerLink> ends[2];
    platform::MemoryLink* cutA;
    std::vector<std::vector<uint8_t>> received[2];
};

TEST(FaultSettingsText, ParsesAndRefuses) {
    FaultSettings s;
    std::string error;
    ASSERT_TRUE(platform::ParseFaultSettings("loss=0.1,dup=0.05,reorder=4,corrupt=0.01,delay=50,seed=7", &s, &error));
    EXPECT_DOUBLE_EQ(s.loss, 0.1);
    EXPECT_DOUBLE_EQ(s.duplicate, 0.05);
    EXPECT_EQ(s.reorder, 4u);
    EXPECT_DOUBLE_EQ(s.corrupt, 0.01);
    EXPECT_EQ(s.delayMs, 50u);
    EXPECT_EQ(s.seed, 7u);
    for (const char* bad : {"loss=2", "loss=-0.1", "dup=", "reorder=x", "reorder=65", "delay=1e3", "color=1", "seed"}) {
        EXPECT_FALSE(platform::ParseFaultSettings(bad, &s, &error)) << bad;
        EXPECT_NE(error.find("Bad network fault"), std::string::npos) << bad;
    }
}

// Records both ways, through every kind of fault, arrive once each and in order.
TEST(ReliableLink, DeliversOnceAndInOrderThroughFaults) {
    struct Case {
        const char* name;
        const char* faults;
        bool lossy;
    };
    const Case cases[] = {
        {"clean", "", false},
        {"loss", "loss=0.3,seed=3", false},
        {"doubles", "dup=0.3,seed=4", false},
        {"reorder", "reorder=8,seed=5", false},
        {"delay", "delay=120,seed=6", false},
        {"garbled frames on TCP", "corrupt=0.1,seed=7", false},
        {"everything on a serial line", "loss=0.1,dup=0.05,reorder=4,corrupt=0.05,delay=30,seed=8", true},
    };
    constexpr uint32_t kRecords = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultSettings faults;
        std::string error;
        ASSERT_TRUE(platform::ParseFaultSettings(c.faults, &faults, &error)) << error;
        LinkPair pair(faults, c.lossy);
        bool take[2] = {true, true};
        for (uint32_t n = 0; n < kRecords; ++n)
            for (int side = 0; side < 2; ++side) pair.ends[side]->Send(PeerFrame{FrameType::Data, 0, 0, 1, 2, Record(uint32_t(side), n)});
        for (int step = 0; step < 6000 && (pair.received[0].size() < kRecords || pair.received[1].size() < kRecords); ++step)
            ASSERT_TRUE(pair.Step(take));
        for (int side = 0; side < 2; ++side) {
            ASSERT_EQ(pair.received[side].size(), kRecords);
            for (uint32_t n = 0; n < kRecords; ++n) ASSERT_EQ(pair.received[side][n], Record(uint32_t(1 - side), n)) << n;
        }
    }
}

// A side that takes nothing holds only its window; the sender keeps the rest, and nothing is
// lost once the side takes again.
TEST(ReliableLink, SlowReceiverFillsTheWindowWithoutLoss) {
    LinkPair pair(FaultSettings{}, false);
    bool take[2] = {true, false};
    for (uint32_t n = 0; n < 300; ++n) pair.ends[0]->Send(PeerFrame{FrameType::Data, 0, 0, 1, 2, Record(0, n)});
    for (int step = 0; step < 500; ++step) ASSERT_TRUE(pair.Step(take));
    EXPECT_FALSE(pair.ends[0]->Idle());
    take[1] = true;
    for (int step = 0; step < 3000 && pair.received[1].size() < 300; ++step) ASSERT_TRUE(pair.Step(take));
    ASSERT_EQ(pair.received[1].size(), 300u);
    for (uint32_t n = 0; n < 300; ++n) ASSERT_EQ(Number(pair.received[1][n]), n);
}

TEST(ReliableChannelTiming, RetriesBackOffToTwoSeconds) {
    ReliableChannel channel(0, kLostAfterMs);
    channel.Send(PeerFrame{FrameType::Data, 0, 0, 1, 2, {1}});
    std::vector<uint32_t> sentAt;
    for (uint32_t t = 0; t <= 9000; t += 10) {
        std::vector<std::vector<uint8_t>> wire;
        channel.Poll(t, &wire);
        for (const auto& w : wire)
            if (w[3] == uint8_t(FrameType::Data)) sentAt.push_back(t);
    }
    EXPECT_EQ(sentAt, (std::vector<uint32_t>{0, 200, 600, 1400, 3000, 5000, 7000, 9000}));
    EXPECT_FALSE(channel.Lost(9990));
    EXPECT_TRUE(channel.Lost(10000));
}

// Pings keep a quiet link alive; a link whose other end went away is lost after the time-out,
// and a cut one at once.
TEST(ReliableLink, KeepAliveTimeOutAndCut) {
    LinkPair pair(FaultSettings{}, false);
    bool take[2] = {true, true};
    for (int step = 0; step < 3000; ++step) ASSERT_TRUE(pair.Step(take)) << step;

    LinkPair silent(FaultSettings{}, false);
    int steps = 0;
    while (silent.ends[0]->Pump(silent.now += 10)) ++steps;  // the other end never pumps
    EXPECT_EQ(steps, int(kLostAfterMs / 10) - 1);

    LinkPair cut(FaultSettings{}, false);
    cut.cutA->Cut();
    EXPECT_FALSE(cut.Step(take));
}

}  // namespace
