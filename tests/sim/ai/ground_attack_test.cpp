// The ground attack run: the pause between passes, the run-in direction (a zero one heads
// straight at the point), the throttle cut for speed above the run's, and the fire below the
// fire height while the fuel margin lasts.
#include <gtest/gtest.h>

#include "sim/ai/manoeuvre_math.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

using namespace manoeuvre;

// Repeated AttackGround calls on one aircraft, checked through what they leave in its throttle,
// timer, steering vectors and stores. The scene starts it 3000 ft above the origin, with the point
// 10000 north and 5000 east. Aircraft and pilot live for a whole test, so each loop carries the
// timer and store counts of one case into the next.
struct GroundAttack : fixtures::AiScene {
    void SetUp() override {
        AiScene::SetUp();
        me = Plane(0, 0, {0.0f, 0.0f, -3000.0f});
        me->heightAboveGround = 3000.0f;
        pilot = Pilot(me);
        // Slot 42 comes back below as the slope of the dive, 0.3, and slot 53 as the run speed,
        // 450.
        const std::pair<int, float> params[] = {{42, 0.3f},   {45, 1900.0f}, {52, 300.0f},
                                                {53, 450.0f}, {54, 200.0f},  {58, 600.0f}};
        for (auto [i, v] : params) pilot->AIParams[i] = v;
        ArmGuns(me);
    }
    void Attack(Vector3 direction = {}) { pilot->AttackGround(point, direction, 3); }

    const Vector3 point{10000.0f, 5000.0f, 0.0f};
    CPlaneObject* me = nullptr;
    fixtures::ManoeuvrePilot* pilot = nullptr;
};

TEST_F(GroundAttack, ThePauseIsFlownLevelAndTheTimerStopsAtZero) {
    pilot->ManoeuvreTimer = 3;
    // Each call counts down before it returns: 3 leaves 2, 1 and 0, all flown level. The throttle
    // is put back to 0.1 first, so 0.75 must come from that call.
    for (int i = 2; i >= 0; --i) {
        me->throttle = 0.1f;
        Attack();
        EXPECT_EQ(pilot->ManoeuvreTimer, i);
        EXPECT_FLOAT_EQ(me->throttle, 0.75f) << "level flight";
    }
    me->throttle = 0.1f;
    Attack();
    EXPECT_EQ(pilot->ManoeuvreTimer, 0);
    EXPECT_NE(me->throttle, 0.75f) << "the run";
}

TEST_F(GroundAttack, AZeroRunInDirectionHeadsStraightAtThePointAGivenOneIsFollowed) {
    struct Case {
        Vector3 direction, run;
    };
    // The second direction, only about 0.42 long, counts as none. The last loses its downward part
    // and is scaled to unit length.
    for (const Case& c :
         {Case{{}, Unit({10000.0f, 5000.0f, 0.0f})}, Case{{0.3f, 0.3f, 0.0f}, Unit({10000.0f, 5000.0f, 0.0f})},
          Case{{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, Case{{-2.0f, 0.0f, 5.0f}, {-1.0f, 0.0f, 0.0f}}}) {
        SCOPED_TRACE(c.direction.x);
        Attack(c.direction);
        EXPECT_NEAR(Dot(pilot->SteerDir, c.run), 1.0f, 1e-5f);
        // The run dives along it at the slope.
        EXPECT_NEAR(pilot->SteerFwd.z / Length(Horizontal(pilot->SteerFwd)), 0.3f, 1e-4f);
        EXPECT_NEAR(Length(pilot->SteerVel), 450.0f, 1e-2f);
    }
}

TEST_F(GroundAttack, AboveTheRunSpeedTheThrottleDropsByAHundredthPerFootASecond) {
    // No steering constants: the steering law's throttle is 0.
    struct Case {
        float speed, throttle;
    };
    // At exactly 450 nothing is cut; at 500 the excess of 50 gives 0 - 50 / 100 = -0.5.
    for (const Case& c : {Case{400.0f, 0.0f}, Case{450.0f, 0.0f}, Case{500.0f, -0.5f}}) {
        SCOPED_TRACE(c.speed);
        me->speed = c.speed;
        Attack();
        EXPECT_NEAR(me->throttle, c.throttle, 1e-5f);
    }
}

TEST_F(GroundAttack, BelowTheFireHeightItFiresAtEverySubStepWhileTheMarginExceeds10) {
    me->wingStoreType = 1;
    me->leftStoreCount = me->rightStoreCount = 4;
    struct Case {
        float height, margin;
        bool fires;
    };
    // A margin of exactly 10 already holds the fire.
    for (const Case& c : {Case{2400.0f, 11.0f, true}, Case{2400.0f, 11.0f, true}, Case{2400.0f, 10.0f, false},
                          Case{2600.0f, 500.0f, false}, Case{100.0f, 500.0f, true}}) {
        SCOPED_TRACE(c.height);
        k.executeList.clock += 0.5f;
        me->heightAboveGround = c.height;
        me->fuelMargin = c.margin;
        // The count runs on through the cases, 4, 3, 2, 2, 2, 1, so each is compared with its own
        // start.
        const int32_t stores = me->leftStoreCount;
        Attack();
        EXPECT_EQ(Fired(me, 0), c.fires);
        EXPECT_EQ(me->leftStoreCount, c.fires ? stores - 1 : stores) << "the wing stores go with the guns";
    }
}

}  // namespace
