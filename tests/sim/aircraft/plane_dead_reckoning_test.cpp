// The dead reckoning of peer-session games: when the owner sends, how a copy follows what it
// received, catches up, and is parked when its owner falls silent.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/sim/aircraft/net_fixture.h"

using namespace fixtures;

namespace {

// The player is the aircraft that this machine owns and sends; the copy stands for one owned by
// another machine. Owner tests count the records sent, and copy tests set received values by hand
// and run a step.
class DeadReckoning : public NetScene {
protected:
    // The owner flies straight on at its velocity for `frames` frames of `dt`, predicting and
    // checking once a frame as its step does.
    void FlyOwner(int frames, float dt, const std::function<void()>& eachFrame = {}) {
        for (int i = 0; i < frames; ++i) {
            // The previous clock is saved before the clock advances, so that their difference is
            // this frame's dt.
            k.world.netClockPrevious = k.world.netClock;
            k.world.netClock += dt;
            player->positionDouble[0] += double(player->Velocity.x) * dt;
            player->DeadReckonNetState(dt);
            // The manoeuvre comes after the prediction and before the check, so the check compares
            // a prediction that knows nothing of it with the changed aircraft in the same frame.
            if (eachFrame) eachFrame();
            player->SendPositionUpdate();
        }
    }
    void Level(CPlaneObject* p) {
        // World and body velocity can be equal because the nose points along the x axis.
        p->Velocity = p->bodyVelocity = {500, 0, 0};
        p->heightAboveGround = 5000.0f;
        p->speed = 500.0f;
    }
};

TEST_F(DeadReckoning, StraightAndLevelSendsOneStateRecordASecond) {
    Level(player);
    FlyOwner(150, 0.02f);  // three seconds
    const auto states = Sent(kNetPosition);
    ASSERT_EQ(states.size(), 3u) << "the first at once, then one a second";
    EXPECT_EQ(states[0]->bytes.size(), 120u);
    EXPECT_EQ(states[0]->Word(12), 0u) << "the own number";
    // The float at byte 100 is the record's time; the tolerance of 0.03 s leaves room for one
    // frame of 0.02 s.
    EXPECT_NEAR(Float(*states[1], 100) - Float(*states[0], 100), 1.0f, 0.03f);
    EXPECT_TRUE(Sent(kNetPartState).empty());
}

TEST_F(DeadReckoning, ARollOfThreeDegreesSendsAtOnceButNotWithinAFrameOfTheLast) {
    Level(player);
    // The first check sends a record at once, which gives the roll a known last sending time.
    FlyOwner(1, 0.02f);
    ASSERT_EQ(Sent(kNetPosition).size(), 1u);
    const auto roll = [this] { RotateAxes(player->forward, player->right, player->down, 3.0f * 3.14159265f / 180.0f, 0, 0); };
    FlyOwner(1, 0.05f, roll);
    EXPECT_EQ(Sent(kNetPosition).size(), 1u) << "0.05 s after the last";
    // No new roll is needed: the difference from the prediction remains, and at 0.1 s after the
    // last record it may be sent.
    FlyOwner(1, 0.05f);
    EXPECT_EQ(Sent(kNetPosition).size(), 2u);
}

TEST_F(DeadReckoning, AGearChangeWithNoStateDueSendsOnePartStateRecord) {
    Level(player);
    FlyOwner(1, 0.02f);
    player->gearCommand = 1.0f;
    // Five frames cover 0.1 s, well short of the next regular record, and the gear change goes out
    // once although it is checked five times.
    FlyOwner(5, 0.02f);
    const auto parts = Sent(kNetPartState);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->bytes.size(), 28u);
    EXPECT_EQ(Float(*parts[0], 12), 1.0f);
    EXPECT_EQ(parts[0]->Word(24), 0u);
    EXPECT_EQ(Sent(kNetPosition).size(), 1u);
}

TEST_F(DeadReckoning, ACopyClosesAFarGapInOneStepAndANearOneAtHalfASecond) {
    const float h = 1.0f / 60.0f;
    // Beyond 1000 ft nine tenths of the gap close in one step, 1350 of 1500 ft. Nearer than that
    // the rate is half the gap per second, so 900 ft closes by 7.5 ft in a sixtieth.
    for (const double gap : {1500.0, 900.0}) {
        // The copy is used twice, so its positions are set again before the second gap.
        copy->refPosition[0] = 0.0;
        copy->receivedPosition[0] = gap;
        copy->refBodyVelocity = {};
        copy->refForward = {1, 0, 0};
        copy->refRight = {0, 1, 0};
        copy->DeadReckonNetState(h);
        const double closed = copy->positionDouble[0];
        if (gap > 1000.0)
            EXPECT_NEAR(closed, 0.9 * gap, 0.01);
        else
            EXPECT_NEAR(closed, 0.5 * gap * h, 0.01);
        EXPECT_EQ(copy->receivedPosition[0], gap) << "nothing moves the received position but the motion";
    }
}

TEST_F(DeadReckoning, ACopysRatesAreHeldToEightRadiansASecond) {
    // The length is 10, so both parts shrink by 0.8 to 4.8 and 6.4, which keeps the axis of
    // rotation. The reference rates are cut too.
    copy->refBodyRates = {6, 8, 0};
    copy->DeadReckonNetState(0.01f);
    EXPECT_NEAR(VecLength(copy->bodyRates), 8.0f, 1e-4f);
    EXPECT_NEAR(copy->bodyRates.x / copy->bodyRates.y, 0.75f, 1e-5f);
    EXPECT_NEAR(VecLength(copy->refBodyRates), 8.0f, 1e-4f);
}

TEST_F(DeadReckoning, AnOldRecordIsCaughtUpByFiveSecondsAtMost) {
    k.world.netClock = k.world.netClockPrevious = 20.0f;
    // A recent sending time keeps the copy from counting as silent, so the age of the state is
    // tested alone.
    copy->lastSendTime = 19.0f;
    copy->stateTime = 13.0f;  // seven seconds old
    copy->refBodyVelocity = {500, 0, 0};
    copy->receivedPosition[0] = 100.0;
    copy->ApplyRemoteNetState();
    EXPECT_NEAR(copy->receivedPosition[0], 100.0 + 2500.0, 0.5);
    // The state counts as current although two of its seven seconds were left out; they are not
    // made up later.
    EXPECT_EQ(copy->stateTime, 20.0f);
    EXPECT_EQ(copy->removed, 0);
}

TEST_F(DeadReckoning, ASilentCopyIsParkedButACarrierNever) {
    k.world.netClock = k.world.netClockPrevious = 20.0f;
    // 6.5 seconds of silence, the same as for the carrier below, so the type makes the difference.
    copy->lastSendTime = copy->stateTime = 13.5f;
    copy->damage = 7.0f;
    copy->Velocity = {500, 0, 0};
    copy->ApplyRemoteNetState();
    EXPECT_EQ(copy->removed, 1);
    EXPECT_EQ(copy->damage, 0.0f);
    // Parking moves the copy far from the scene and clears its damage and velocity, in the float
    // and the double position alike.
    EXPECT_EQ(copy->position.x, -1000000.0f);
    EXPECT_EQ(copy->position.y, -1000000.0f);
    EXPECT_EQ(copy->position.z, -20000.0f);
    EXPECT_EQ(copy->positionDouble[0], -1000000.0);
    EXPECT_EQ(copy->Velocity.x, 0.0f);

    CPlaneObject* carrier = Make(false, {0, 0, 0}, 8);
    carrier->lastSendTime = carrier->stateTime = 13.5f;
    carrier->ApplyRemoteNetState();
    EXPECT_EQ(carrier->removed, 0);
}

TEST_F(DeadReckoning, ACopyInItsFirstFrameIsParkedAndItsFirstRecordBringsItBack) {
    k.world.view3DOn = 1;
    k.executeList.clock += 0.02f;
    k.world.netClock = 0.02f;
    // No record has arrived yet, so the copy has no state to follow and is parked.
    copy->Run();
    EXPECT_EQ(copy->removed, 1);
    Deliver(kNetPosition, WriteStateRecord(OtherState(0.02f), kOtherPlayer));
    EXPECT_EQ(copy->removed, 0);
    for (int i = 0; i < 10; ++i) {
        k.executeList.clock += 0.02f;
        k.world.netClockPrevious = k.world.netClock;
        k.world.netClock += 0.02f;
        copy->Run();
    }
    // Ten frames of 0.02 s at 500 ft/s carry the owner 100 ft on from 5000. The copy has to be
    // there too, with no trace of the parking place.
    const Vector3 owner{5000.0f + 500.0f * 0.2f, 0.0f, -5000.0f};
    EXPECT_LT(VecDistance(copy->position, owner), 1.0f);
    EXPECT_NEAR(copy->receivedPosition[0], owner.x, 1.0);
}

}  // namespace
