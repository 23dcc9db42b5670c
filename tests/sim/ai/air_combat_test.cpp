// The air combat manoeuvres: the attack's top speed and full throttle below it, the skill's
// throttle cap and levelling, the lead of the aim point, the pull-up's forward axis, the turn
// that never goes infinite or negative, and the 5000-ft floor of the dive and the extension.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/ai/manoeuvre_math.h"
#include "tests/sim/ai/ai_fixture.h"
#include "tests/sim/test_force.h"

namespace {

using namespace manoeuvre;

constexpr int kThrottleRangeGain = 14;  // of the steering constants

struct AirCombat : fixtures::AiScene {
    void SetUp() override {
        AiScene::SetUp();
        me = Plane(0, 0);
        pilot = Pilot(me);
        auto* force = new fixtures::TestForce(me);
        force->pullLoadGain = 5.0f;
        me->force = force;
        enemy = Plane(1, 1, {20000.0f, 0.0f, -10000.0f});
        pilot->Target = enemy;
        pilot->TopSpeed = 300.0f;                        // below our 400 ft/s: the skill's own throttle shows
        me->fadCoefficients[kThrottleRangeGain] = 1.0f;  // full throttle towards a point ahead
    }
    CPlaneObject* me = nullptr;
    CPlaneObject* enemy = nullptr;
    fixtures::ManoeuvrePilot* pilot = nullptr;
};

TEST_F(AirCombat, AFasterTargetRaisesTheTopSpeedForGoodInFarModeOnly) {
    enemy->speed = 700.0f;
    enemy->position = {3000.0f, 0.0f, -10000.0f};  // close: 3000 < 15000 - 10 (300 - 400)
    pilot->AttackTarget(enemy);
    EXPECT_FLOAT_EQ(pilot->TopSpeed, 300.0f);
    enemy->position = {30000.0f, 0.0f, -10000.0f};
    pilot->AttackTarget(enemy);
    EXPECT_FLOAT_EQ(pilot->TopSpeed, 700.0f);
    enemy->speed = 200.0f;
    pilot->AttackTarget(enemy);
    EXPECT_FLOAT_EQ(pilot->TopSpeed, 700.0f);
}

TEST_F(AirCombat, BelowTheTopSpeedTheAttackEndsAtFullThrottleWithTheBrakeIn) {
    pilot->TopSpeed = 500.0f;
    me->skillLevel = 0.0f;
    me->fadCoefficients[kThrottleRangeGain] = -1.0f;  // the steering asks for the brake
    for (Vector3 at : {Vector3{30000.0f, 0.0f, -10000.0f}, Vector3{2000.0f, 0.0f, -10000.0f}}) {
        SCOPED_TRACE(at.x);
        enemy->position = at;
        me->brakeCommand = 1.0f;
        pilot->AttackTarget(enemy);
        EXPECT_FLOAT_EQ(me->throttle, 1.0f);
        EXPECT_FLOAT_EQ(me->brakeCommand, 0.0f);
    }
}

TEST_F(AirCombat, TheSkillCapsTheFarThrottleAndLevelsTheLessSkilled) {
    me->right = Unit({0.0f, 1.0f, 0.1f});     // banked right
    me->forward = Unit({1.0f, 0.0f, -0.1f});  // nose up
    me->down = Cross(me->forward, me->right);
    struct Case {
        float skill, throttle;
    };
    float aileron[2] = {}, elevator[2] = {};
    int n = 0;
    for (const Case& c : {Case{3.0f, 1.0f}, Case{0.0f, 0.5f}}) {
        SCOPED_TRACE(c.skill);
        me->skillLevel = c.skill;
        pilot->AttackTarget(enemy);
        EXPECT_NEAR(me->throttle, c.throttle, 1e-3f);
        aileron[n] = me->aileronInput;
        elevator[n] = me->elevatorInput;
        ++n;
    }
    // Levelling with gain 0.99 at skill 0 and none at skill 3.
    EXPECT_NEAR(aileron[1] - aileron[0], -0.99f * me->right.z, 1e-4f);
    EXPECT_NEAR(elevator[1] - elevator[0], 0.99f * me->forward.z, 1e-4f);
}

TEST_F(AirCombat, TheAimPointLeadsByFiveSecondsAt1000FtAndOneSecondAt200) {
    pilot->TopSpeed = 2000.0f;               // far mode at any range
    enemy->Velocity = {0.0f, 200.0f, 0.0f};  // crossing at right angles: the sine is 1
    struct Case {
        float range, leadSeconds;
    };
    for (const Case& c : {Case{1000.0f, 5.0f}, Case{3000.0f, 5.0f}, Case{200.0f, 1.0f}}) {
        SCOPED_TRACE(c.range);
        enemy->position = {c.range, 0.0f, -10000.0f};
        pilot->AttackTarget(enemy);
        const Vector3 aim = enemy->position + c.leadSeconds * enemy->Velocity + Vector3{0.0f, 0.0f, 50.0f};
        const Vector3 expected = Unit(aim - me->position);
        const Vector3 got = Unit(pilot->SteerTarget - me->position);
        EXPECT_NEAR(Dot(got, expected), 1.0f, 1e-6f);
    }
}

TEST_F(AirCombat, ThePullUpFliesAlongTheLineToItsTargetPoint) {
    pilot->TopSpeed = 2000.0f;
    enemy->position = {500.0f, 300.0f, -16000.0f};  // high above
    pilot->AttackTarget(enemy);
    EXPECT_NEAR(Length(pilot->SteerFwd), 1.0f, 1e-5f);
    EXPECT_NEAR(Dot(pilot->SteerFwd, Unit(pilot->SteerTarget - me->position)), 1.0f, 1e-6f);
    EXPECT_NEAR(Length(pilot->SteerVel), 2000.0f, 0.1f);
}

TEST_F(AirCombat, TheTurnStaysFiniteWithoutALoadLimitAFarNegativeSkillOrSpeed) {
    struct Case {
        float loadLimit, skill, speed;
    };
    for (const Case& c :
         {Case{0.0f, 1.0f, 400.0f}, Case{5.0f, -10.0f, 400.0f}, Case{5.0f, 1.0f, 0.0f}, Case{0.0f, -10.0f, 0.0f}}) {
        SCOPED_TRACE(c.skill);
        me->force->pullLoadGain = c.loadLimit;
        me->skillLevel = c.skill;
        me->speed = c.speed;
        me->Velocity = {c.speed, 0.0f, 0.0f};
        enemy->position = {30000.0f, 0.0f, -40000.0f};  // far and high: the pull-up uses the turn
        pilot->AttackTarget(enemy);
        for (float v : {pilot->SteerTarget.x, pilot->SteerTarget.z, me->aileronInput, me->elevatorInput, me->throttle})
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(AirCombat, TheDiveAndTheExtensionNeverAimBelow5000Ft) {
    struct Case {
        float down;  // own height
        float floor;
    };
    for (const Case& c : {Case{-3000.0f, -5000.0f}, Case{-20000.0f, -20000.0f}}) {
        SCOPED_TRACE(c.down);
        me->position = {0.0f, 0.0f, c.down};
        me->Velocity = {400.0f, 0.0f, 30.0f};  // descending
        enemy->position = {-2000.0f, 0.0f, c.down - 100.0f};
        pilot->DiveAway();
        EXPECT_LE(pilot->SteerTarget.z, std::min(c.floor, c.down + 100.0f));
        EXPECT_GE(pilot->SteerFwd.z, 0.0f) << "never climbing";
        pilot->ExtendAway();
        EXPECT_LE(pilot->SteerTarget.z, -5000.0f);
    }
    // Fast and level high up, the extension aims 100 ft from the target's line.
    me->position = {0.0f, 0.0f, -20000.0f};
    me->Velocity = {400.0f, 0.0f, 0.0f};
    enemy->position = {2000.0f, 0.0f, -20000.0f};
    pilot->ExtendAway();
    EXPECT_NEAR(pilot->SteerTarget.x, -100.0f, 1e-3f);
    EXPECT_NEAR(pilot->SteerTarget.z, -20000.0f, 1e-3f);
}

}  // namespace
