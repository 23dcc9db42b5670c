/*
 * Builds update messages by hand and follows them through decoding, clock synchronisation, dead
 * reckoning and blending, down to the slots. An update fills a record and marks a new sample; a
 * later step takes the sample over, extrapolates it to the present and lets the drawn position
 * close in on the result. Clock and session are shared state, so the fixture resets them, and
 * tests set the clock before they hand over an update. The expected numbers are worked out from
 * the packed units, not read back from the code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "net/arena/arena_state.h"
#include "net/arena/bg_group.h"
#include "net/kernel/pk_kern.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
namespace layout = bgUpdateLayout;

// The fields are 9, 7, 8 and 8 bits wide from the bottom up. Arguments are not masked, so one that
// is too large spills into the next field.
uint32_t Word(uint32_t velocity, uint32_t rate, uint32_t acceleration, uint32_t angle) {
    return velocity | rate << 9 | acceleration << 16 | angle << 24;
}

// Velocity and rate are stored with 256 and 64 added, so a word of zeros is not at rest: it means
// -1024 ft/s and -512 degrees per second.
constexpr uint32_t kStill = 0x100 | 64 << 9;  // velocity 0, rate 0, acceleration 0, angle 0

// Offsets are in feet from the message's base, and the time offset is in milliseconds from its
// server time. Each word holds the motion along one axis together with one angle.
struct Fine {
    int slot;
    int timeOffset = 0;
    int offsets[3] = {};
    uint32_t words[3] = {kStill, kStill, kStill};
};

// Offsets are in steps of 9 ft. There is no time and no motion.
struct Coarse {
    int slot;
    int offsets[3] = {};
};

// The caller must keep the element counts within the message's arrays, as nothing here checks
// them.
std::unique_ptr<NetMsg> Update(int32_t serverTime, const int base[3], std::initializer_list<Fine> fine,
                               std::initializer_list<Coarse> coarse = {}) {
    auto m = std::make_unique<NetMsg>();
    m->group = 15;
    m->id = bgUPDATE;
    m->slot[layout::kServerTime] = uint32_t(serverTime);
    for (int i = 0; i < 3; ++i) m->slot[layout::kBase + i] = uint32_t(base[i]);
    m->slot[layout::kFineCount] = uint32_t(fine.size());
    uint32_t* e = &m->slot[layout::kFineFirst];
    for (const Fine& f : fine) {
        // The 16-bit fields are stored without their sign, so the decoder has to restore it: -40
        // goes in as 0xFFD8.
        e[0] = uint32_t(f.timeOffset) & 0xFFFF;
        e[1] = uint32_t(f.slot);
        for (int i = 0; i < 3; ++i) e[2 + i] = uint32_t(f.offsets[i]) & 0xFFFF, e[5 + i] = f.words[i];
        e += layout::kFineSlots;
    }
    m->slot[layout::kCoarseCount] = uint32_t(coarse.size());
    // The coarse part starts at a fixed place, however many fine elements come before it.
    e = &m->slot[layout::kCoarseFirst];
    for (const Coarse& c : coarse) {
        e[0] = uint32_t(c.slot);
        for (int i = 0; i < 3; ++i) e[1 + i] = uint32_t(c.offsets[i]) & 0xFFFF;
        e += layout::kCoarseSlots;
    }
    return m;
}

constexpr int kOrigin[3] = {0, 0, 0};

class RemotePlanes : public ::testing::Test {
protected:
    void SetUp() override {
        ArenaResetForTests();
        ArenaClockResetForTests();
        SetCurrentArenaSession(session.get());
    }
    void TearDown() override { SetCurrentArenaSession(nullptr); }

    // Frames of `stepMs` until `untilMs`, each stepping every present record with data.
    void Fly(int32_t untilMs, int32_t stepMs = 10) {
        // The clock moves before the records step. If the time is already reached nothing happens,
        // so a repeated call with the same time is harmless.
        while (ArenaNow() < untilMs) {
            ArenaAdvanceClock(ArenaNow() + stepMs);
            for (RemotePlane& p : session->remote)
                if (p.present && p.hasData) StepRemotePlane(p);
        }
    }

    std::unique_ptr<ArenaState> session = std::make_unique<ArenaState>();
};

// The scales follow from the cases: (511 - 256) * 4 = 1020 ft/s, -128 * 4 = -512 ft/s², (127 - 64)
// * 8 = 504 degrees per second, and 128 of 256 angle steps make half a turn.
TEST_F(RemotePlanes, PackedWordsDecode) {
    struct Case {
        uint32_t word;
        double velocity, acceleration, angle, rate;  // ft/s, ft/s², radians, degrees per second
    } cases[] = {
        {Word(0x100, 64, 0, 0), 0, 0, 0, 0},
        {Word(0, 0, 0, 255), -1024, 0, 255 * kPi / 128, -512},
        {Word(0x1FF, 127, 0x80, 128), 1020, -512, kPi, 504},
        {Word(0x101, 65, 0x7F, 1), 4, 508, kPi / 128, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        ArenaPlayerUpdate(*Update(0, kOrigin, {Fine{2, 0, {}, {c.word, kStill, kStill}}}));
        const RemotePlane& p = session->remote[2];
        EXPECT_DOUBLE_EQ(p.velocity.x, c.velocity);
        EXPECT_DOUBLE_EQ(p.acceleration.x, c.acceleration);
        // The first word holds the pitch, kept second in (roll, pitch, heading).
        EXPECT_DOUBLE_EQ(p.receivedAttitude.y, c.angle);
        EXPECT_DOUBLE_EQ(p.rates.y, c.rate * kPi / 180);
        EXPECT_DOUBLE_EQ(p.receivedAttitude.x, 0.0);
    }
    // The second word's angle is the roll and the third's the heading: 64 steps are a quarter turn
    // and 32 an eighth. Rate 72 is 8 above its zero, so 64 degrees per second.
    ArenaPlayerUpdate(*Update(0, kOrigin, {Fine{2, 0, {}, {kStill, Word(0x100, 64, 0, 64), Word(0x100, 72, 0, 32)}}}));
    EXPECT_DOUBLE_EQ(session->remote[2].receivedAttitude.x, kPi / 2);
    EXPECT_DOUBLE_EQ(session->remote[2].receivedAttitude.z, kPi / 4);
    EXPECT_DOUBLE_EQ(session->remote[2].rates.z, 64 * kPi / 180);
}

TEST_F(RemotePlanes, ElementsTakeTheirSlotsPositionsAndTimes) {
    const int base[3] = {100000, -5000, 7000};
    ArenaAdvanceClock(5000);
    // Slot 31 has no record in either form. Coarse slot 200 must be dropped whole: cut to five
    // bits it would land in record 8, which the last loop expects to be empty.
    ArenaPlayerUpdate(*Update(1000, base,
                              {Fine{3, -40, {-32768, 12, 32767}}, Fine{31, 0, {}}, Fine{32 + 5, 0, {1, 1, 1}}},
                              {Coarse{7, {-100, 0, 100}}, Coarse{31, {}}, Coarse{200, {}}}));
    const RemotePlane& fine = session->remote[3];
    EXPECT_EQ(fine.hasData, 1);
    EXPECT_EQ(fine.newSample, 1);
    EXPECT_EQ(fine.coarse, 0);
    EXPECT_EQ(fine.receiveTime, 5000);
    // The first sample sets the offset to now minus the server time.
    EXPECT_EQ(ArenaClockOffset(), 4000);
    // 1000 - 40 in server time plus the offset of 4000.
    EXPECT_EQ(fine.sampleTime, 4960);
    EXPECT_DOUBLE_EQ(fine.received.x, 100000 - 32768);
    EXPECT_DOUBLE_EQ(fine.received.y, -4988);
    EXPECT_DOUBLE_EQ(fine.received.z, 7000 + 32767);
    // Bit 5 of the slot byte is not part of the index.
    EXPECT_DOUBLE_EQ(session->remote[5].received.x, 100001);
    const RemotePlane& coarse = session->remote[7];
    EXPECT_EQ(coarse.coarse, 1);
    EXPECT_EQ(coarse.sampleTime, 5000);
    EXPECT_DOUBLE_EQ(coarse.received.x, 100000 - 900);
    EXPECT_DOUBLE_EQ(coarse.received.z, 7900);
    for (int i = 0; i < kRemotePlanes; ++i)
        if (i != 3 && i != 5 && i != 7) {
            EXPECT_EQ(session->remote[i].hasData, 0) << i;
        }
}

// The elements are all zeros and therefore name slot 0. The record ends up coarse because the
// coarse elements are taken after the fine ones. Counts used as sent would run past the message's
// arrays.
TEST_F(RemotePlanes, CountsBeyondTheArraysAreHeldToThem) {
    auto m = Update(0, kOrigin, {});
    m->slot[layout::kFineCount] = 0xFFFFFFFF;
    m->slot[layout::kCoarseCount] = 1000;
    ArenaPlayerUpdate(*m);
    EXPECT_EQ(session->remote[0].hasData, 1);
    EXPECT_EQ(session->remote[0].coarse, 1);
}

TEST_F(RemotePlanes, ClockOffsetFollowsSlowlyAndJumpsOnTheNinthFarSample) {
    ArenaClockSync(0, 1000);
    EXPECT_EQ(ArenaClockOffset(), 1000);
    // Each sample is about 600 ms away, beyond the 500 ms limit, yet the first eight move the
    // offset by just 2 ms each, to 1016.
    for (int i = 1; i <= 8; ++i) {
        ArenaClockSync(0, 1600);
        EXPECT_EQ(ArenaClockOffset(), 1000 + 2 * i) << i;
    }
    ArenaClockSync(0, 1600);
    // The ninth far sample in a row brings the offset to its own 1600, with the usual 2 ms step on
    // top.
    EXPECT_EQ(ArenaClockOffset(), 1602);
    // A sample on the offset moves it down; one nearer than 500 ms resets the far count.
    ArenaClockSync(0, 1602);
    EXPECT_EQ(ArenaClockOffset(), 1600);
    // Eight far samples, the near one and one more far one each add 2 ms. Had the near one not
    // reset the count, the last would be the ninth and the offset would jump towards 3000.
    for (int i = 0; i < 8; ++i) ArenaClockSync(0, 3000);
    ArenaClockSync(0, 1700);
    ArenaClockSync(0, 3000);
    EXPECT_EQ(ArenaClockOffset(), 1600 + 2 * 10);
}

TEST_F(RemotePlanes, ClockArithmeticWrapsAtTwoToTheThirtyTwo) {
    // Server times near and past 2^31 and a local clock far below them.
    ArenaClockSync(int32_t(0x7FFFFF00u), 100);
    EXPECT_EQ(ArenaClockOffset(), int32_t(100u - 0x7FFFFF00u));
    // Both clocks have moved on by 0x110, so this sample lies exactly on the offset and lowers it
    // by 2.
    ArenaClockSync(int32_t(0x80000010u), 100 + 0x110);
    EXPECT_EQ(ArenaClockOffset(), int32_t(100u - 0x7FFFFF00u - 2u));
    ArenaAdvanceClock(400);
    ArenaPlayerUpdate(*Update(int32_t(0x80000100u), kOrigin, {Fine{0, -100, {}}}));
    // The sample time comes out in local time again.
    EXPECT_EQ(session->remote[0].sampleTime, int32_t(0x80000100u - 100u + uint32_t(ArenaClockOffset())));
    // The server time is 512 ms after the first sync, which was at local time 100. The sample is
    // 100 ms older, and two clock steps of 2 ms come off, one of them from this update: 100 + 512
    // - 100 - 4 = 508.
    EXPECT_EQ(session->remote[0].sampleTime, 508);
}

// Dead reckoning on a sample: a plane flying +y at 400 ft/s from the base.
Fine Flying(int slot, int timeOffset, int y) {
    // 100 steps of 4 ft/s above the zero of 0x100.
    return Fine{slot, timeOffset, {0, y, 0}, {kStill, Word(0x100 + 100, 64, 0, 0), kStill}};
}

TEST_F(RemotePlanes, AFineUpdateOffTheDrawnPositionIsReachedLinearlyIn450Ms) {
    // The update does not go through a slot fill here, so the record is marked present by hand;
    // Fly would skip it otherwise.
    session->remote[0].present = 1;
    ArenaAdvanceClock(1000);
    ArenaPlayerUpdate(*Update(0, kOrigin, {Flying(0, 0, 0)}));
    Fly(1300);
    // 300 ms on, the server puts the plane 40 ft ahead of where it is drawn (the sample is
    // 12 ms old when it is taken over, 4.8 ft at this speed).
    const RemotePlane& p = session->remote[0];
    ArenaPlayerUpdate(*Update(300, kOrigin, {Flying(0, 0, int(std::lround(p.drawn.y + 40 - 4.8)))}));
    Fly(1310);
    // Half a foot of tolerance covers the rounding of the sent position to whole feet. The sign is
    // negative because the drawn position lies behind the new one.
    ASSERT_NEAR(p.positionOffset.y, -40.0, 0.5);
    const double offset = -p.positionOffset.y;
    for (int32_t t = 1310; t <= 1800; t += 10) {
        Fly(t);
        // The blend counts from the receive at 1300, not from the first step after it. After 100
        // ms, 350/450 of the 40 ft is left, about 31 ft; from 1750 on nothing is.
        const int32_t e = t - 1300;
        ASSERT_NEAR(p.extrapolated.y - p.drawn.y, e >= 450 ? 0.0 : offset * (450 - e) / 450, 1e-6) << t;
    }
}

TEST_F(RemotePlanes, ACoarseUpdateBlendsOver2250Ms) {
    session->remote[1].present = 1;
    ArenaAdvanceClock(1000);
    ArenaPlayerUpdate(*Update(0, kOrigin, {}, {Coarse{1, {0, 0, 0}}}));
    Fly(1300);
    ArenaPlayerUpdate(*Update(300, kOrigin, {}, {Coarse{1, {0, 10, 0}}}));
    const RemotePlane& p = session->remote[1];
    for (int32_t t = 1310; t <= 3600; t += 10) {
        Fly(t);
        // Ten coarse steps are 90 ft, and with no velocity the target stands still. 450 ms after
        // the receive the plane has covered a fifth of the way, 18 ft.
        const double expected = t - 1300 >= 2250 ? 90.0 : 90.0 * (t - 1300) / 2250;
        ASSERT_NEAR(p.drawn.y, expected, 1e-6) << t;
    }
}

TEST_F(RemotePlanes, ASampleOlderThan16SecondsFreezesTheRecord) {
    // Exactly 16 seconds is still accepted, and the limit holds in both directions. Negative ages
    // are samples ahead of the local clock.
    for (int32_t age : {16000, 16001, -16000, -16001}) {
        SCOPED_TRACE(age);
        RemotePlane p;
        p.present = p.hasData = p.newSample = 1;
        ArenaAdvanceClock(100000);
        p.sampleTime = 100000 - age;
        StepRemotePlane(p);
        // A frozen record keeps its sample marked as new, which shows that the step did not take
        // it over.
        EXPECT_EQ(p.newSample, std::abs(age) <= 16000 ? 0 : 1);
    }
}

// A level turn at 400 ft/s pulling 32 ft/s² towards its centre, stepped in 10 ms frames.
TEST_F(RemotePlanes, ASteadyTurnFollowsItsCircle) {
    RemotePlane p;
    p.velocity = {0, 400, 0};
    p.acceleration = {-32, 0, 0};
    // The radius is speed squared over acceleration, 5000 ft, and the turn rate 0.08 radians per
    // second. The 200 steps cover 2 seconds, or 0.16 radians.
    const double radius = 400.0 * 400.0 / 32.0, omega = 400.0 / radius;
    for (int step = 1; step <= 200; ++step) {
        RemotePlaneExtrapolate(p, 10);
        const double angle = omega * step * 0.01;
        ASSERT_NEAR(p.extrapolated.x, -radius + radius * std::cos(angle), 1.0) << step;
        // This is where an acceleration of fixed direction would show: it reaches y = 800 ft after
        // 2 seconds, while the circle is at about 796.6, outside the tolerance of 1 ft.
        ASSERT_NEAR(p.extrapolated.y, radius * std::sin(angle), 1.0) << step;
        ASSERT_NEAR(p.extrapolated.z, 0.0, 1e-9);
    }
    // The acceleration has to turn with the velocity and must keep its size while doing so.
    EXPECT_NEAR(std::hypot(p.acceleration.x, p.acceleration.y), 32.0, 1e-6);
}

}  // namespace

namespace {

TEST(RemoteSlots, ApplyTakesDamageAndStateOnlyWhenTheyChange) {
    RemotePlane plane;
    plane.typeCode = 3;
    plane.sideCode = 2;
    plane.drawn = {10, 20, 30};
    plane.velocity = {-1, 2, -3};
    plane.drawnAttitude = {0.1, 0.2, 0.3};
    plane.damageMask = 0xFFFF;
    plane.stateWord = 0xFF000001u;
    ArenaSlot slot;
    ApplyRemoteState(slot, plane);
    EXPECT_EQ(slot.present, 1);
    EXPECT_EQ(slot.planeType, 2);
    EXPECT_EQ(slot.side, 1);
    // Record axes (x, y, z) become (y, -x, -z) in the slot, for position and velocity alike: (10,
    // 20, 30) turns into (20, -10, -30).
    EXPECT_EQ((std::vector<float>(slot.position, slot.position + 3)), (std::vector<float>{20, -10, -30}));
    EXPECT_EQ((std::vector<float>(slot.velocity, slot.velocity + 3)), (std::vector<float>{2, 1, 3}));
    EXPECT_FLOAT_EQ(slot.attitude[1], 0.2f);
    EXPECT_EQ(slot.damagePercent, 48);
    EXPECT_EQ(slot.gearDown, 1);
    EXPECT_EQ(slot.gunFiring[7], 1);
    // The server's value stands until it changes: local damage in between is kept.
    slot.damagePercent = 60;
    slot.gearDown = 0;
    // Mask and state word are the same as in the first call, so neither may be written to the slot
    // again.
    ApplyRemoteState(slot, plane);
    EXPECT_EQ(slot.damagePercent, 60);
    EXPECT_EQ(slot.gearDown, 0);
    // A changed mask replaces the local value of 60; with all 32 bits set the damage is 100.
    plane.damageMask = 0xFFFFFFFF;
    ApplyRemoteState(slot, plane);
    EXPECT_EQ(slot.damagePercent, 100);

    ResetRemoteSlot(slot);
    EXPECT_EQ(slot.present, 0);
    // Plane type 0 is a real type, the one for code 1, so an empty slot needs -1.
    EXPECT_EQ(slot.planeType, -1);
    EXPECT_EQ(slot.position[0], 0.0f);
    EXPECT_EQ(slot.attitude[1], 0.0f);
}

}  // namespace
