// The steering laws on hand-set aircraft: each term where it shows alone, the output limits of
// the computer pilot, the speed brake, and the boost band that would divide by zero.
#include <gtest/gtest.h>

#include "sim/ai/pursuit_params.h"
#include "tests/fixtures/log_capture.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

using manoeuvre::operator+;

// The steering constants' places among the aircraft's FAD coefficients.
enum {
    kLeadTime = 0,
    kNearRange = 1,
    kLateralGain = 2,
    kFarBlend = 3,
    kRollLevelGain = 4,
    kBankMatchGain = 5,
    kRollDamping = 6,
    kVerticalGain = 7,
    kPitchLevelGain = 8,
    kPitchMatchGain = 9,
    kPitchDamping = 10,
    kYawMatchGain = 11,
    kRudderSpeedGain = 12,
    kYawDamping = 13,
    kThrottleRangeGain = 14,
    kClosureGain = 15,
    kThrottleAccelGain = 16,
    kThrottleTrim = 17,
    kThrottleTrimRate = 18,
    kPitchBoost = 20,
    kRollBoost = 23,
};

using Steering = fixtures::AiAircraft;

constexpr float kTol = 1e-5f;

Vector3 Steer(CControl& pilot, const Vector3& target, const Vector3& velocity, const Vector3& forward = {1, 0, 0},
              const Vector3& right = {0, 1, 0}) {
    Vector3 out;
    pilot.SteerToTarget(out, target, velocity, forward, right);
    return out;
}

TEST(ClampSymmetric, TestsTheUpperBoundFirst) {
    EXPECT_EQ(CControl::ClampSymmetric(2.0f, 1.0f), 1.0f);
    EXPECT_EQ(CControl::ClampSymmetric(-2.0f, 1.0f), -1.0f);
    EXPECT_EQ(CControl::ClampSymmetric(0.5f, 1.0f), 0.5f);
    // A negative bound is met by the upper test first.
    EXPECT_EQ(CControl::ClampSymmetric(0.0f, -1.0f), -1.0f);
}

// Far from the target (k = 0) only the position terms (weighted by the far blend), levelling
// and damping act; a target moving with the aircraft adds no lead.
TEST_F(Steering, FarTargetMovingWithTheAircraftUsesThePositionTermsAlone) {
    SetSteering({{kLeadTime, 2.0f},
                 {kNearRange, 3000.0f},
                 {kLateralGain, 0.0005f},
                 {kFarBlend, 0.5f},
                 {kVerticalGain, 0.001f},
                 {kThrottleRangeGain, 0.0001f},
                 // Attitude matching would act near the target only.
                 {kBankMatchGain, 5.0f},
                 {kPitchMatchGain, 5.0f},
                 {kYawMatchGain, 5.0f},
                 {kClosureGain, 5.0f}});
    const Vector3 out = Steer(*pilot, {5000, 1000, -200}, plane->Velocity, {0, 0.6f, 0.8f}, {0, 0.8f, -0.6f});
    EXPECT_NEAR(out.x, 0.25f, kTol);  // lat 0.5 at blend 0.5
    EXPECT_NEAR(out.y, 0.1f, kTol);   // 200 ft above the flight path
    EXPECT_NEAR(out.z, 0.5f, kTol);   // 5000 ft ahead
    EXPECT_NEAR(plane->rudderInput, 0.25f, kTol);
    EXPECT_EQ(plane->brakeCommand, 0.0f);
}

TEST_F(Steering, ARelativeVelocityBelowOneFootASecondCountsAsAUnitVector) {
    SetSteering({{kLeadTime, 100.0f}, {kNearRange, 1.0f}, {kLateralGain, 0.0001f}, {kFarBlend, 1.0f}});
    const Vector3 out = Steer(*pilot, {5000, 1000, 0}, plane->Velocity + Vector3{0, 0.25f, 0});
    EXPECT_NEAR(out.x, 0.11f, kTol);  // (1000 + 100 x 1) ft across
}

// Inside the near range the reference axes and the closure fade in by k.
TEST_F(Steering, NearTheTargetTheReferenceAxesFadeIn) {
    SetSteering({{kNearRange, 2000.0f},
                 {kBankMatchGain, 1.0f},
                 {kPitchMatchGain, 1.0f},
                 {kYawMatchGain, 1.0f},
                 {kClosureGain, 0.01f},
                 {kRollLevelGain, 1.0f},
                 {kPitchLevelGain, 1.0f}});
    plane->roll = 0.2f;
    plane->pitch = 0.1f;
    // 1000 ft ahead: k = 0.5. Reference right axis 0.6 down, forward 0.6 right and 0.8 up.
    const Vector3 out =
        Steer(*pilot, {1000, 0, 0}, plane->Velocity + Vector3{0, 30, 0}, {0.0f, 0.6f, -0.8f}, {0.0f, 0.8f, 0.6f});
    EXPECT_NEAR(out.x, 0.6f * 0.5f + 0.3f * 0.5f - 0.2f * 0.5f, kTol);
    EXPECT_NEAR(out.y, 0.8f * 0.5f - 0.1f * 0.5f, kTol);
    EXPECT_NEAR(plane->rudderInput, 0.6f * 0.5f, kTol);
}

TEST_F(Steering, RatesAreDampedAndTheRudderFollowsTheForwardSpeed) {
    SetSteering({{kRollDamping, 0.5f}, {kPitchDamping, 2.0f}, {kYawDamping, 1.0f}, {kRudderSpeedGain, 0.001f}});
    plane->bodyRates = {0.2f, 0.1f, 0.3f};
    plane->bodyVelocity = {400.0f, 50.0f, 0.0f};
    const Vector3 out = Steer(*pilot, {5000, 0, 0}, plane->Velocity);
    EXPECT_NEAR(out.x, -0.1f, kTol);
    EXPECT_NEAR(out.y, -0.2f, kTol);
    EXPECT_NEAR(plane->rudderInput, 0.4f - 0.3f, kTol);
}

// The boost fades from its full value at the low pressure to none at the high one; a band of
// zero width gives none and is logged once.
TEST_F(Steering, RateBoostFadesOverItsBandAndAZeroBandGivesNone) {
    struct Case {
        float low, high, dynamicPressure, elevator;
    };
    const Case cases[] = {
        {0, 200, 100, -0.1f},  // half of 2 at the middle of the band
        {0, 200, -50, -0.2f},  // held at the full boost below the band
        {0, 200, 300, 0.0f},   // none above it
        {50, 50, 50, 0.0f},    // zero width
    };
    plane->bodyRates = {0.0f, 0.1f, 0.0f};
    for (const Case& c : cases) {
        SetSteering({{kPitchBoost, 2.0f}, {kPitchBoost + 1, c.low}, {kPitchBoost + 2, c.high}});
        plane->dynamicPressure = c.dynamicPressure;
        EXPECT_NEAR(Steer(*pilot, {5000, 0, 0}, plane->Velocity).y, c.elevator, kTol) << c.dynamicPressure;
    }
    LogCapture log;
    SetSteering({{kRollBoost, 2.0f}, {kRollBoost + 1, 80.0f}, {kRollBoost + 2, 80.0f}});
    plane->bodyRates = {0.1f, 0.0f, 0.0f};
    EXPECT_NEAR(Steer(*pilot, {5000, 0, 0}, plane->Velocity).x, 0.0f, kTol);
    Steer(*pilot, {5000, 0, 0}, plane->Velocity);
    EXPECT_EQ(log.LinesWith("its roll-damping boost has equal low and high pressures"), 1);
    EXPECT_TRUE(Reports().empty());
}

// The throttle integrator takes its rate of the sum and stays within 0.1; a negative demand
// is met by the speed brake, any other retracts it.
TEST_F(Steering, ThrottleTrimsAndANegativeDemandPutsOutTheSpeedBrake) {
    SetSteering({{kThrottleRangeGain, 0.0001f}, {kThrottleAccelGain, 0.01f}, {kThrottleTrimRate, 0.5f}});
    plane->bodyAccel = {10.0f, 0.0f, 0.0f};
    const Vector3 ahead = Steer(*pilot, {3000, 0, 0}, plane->Velocity);
    EXPECT_NEAR(ahead.z, 0.3f - 0.1f, kTol);
    EXPECT_NEAR(plane->fadCoefficients[kThrottleTrim], 0.1f, kTol);  // 0.5 x 0.2
    EXPECT_EQ(plane->brakeCommand, 0.0f);

    const Vector3 behind = Steer(*pilot, {-3000, 0, 0}, plane->Velocity);
    EXPECT_EQ(behind.z, 0.0f);
    EXPECT_EQ(plane->brakeCommand, 1.0f);
    EXPECT_NEAR(plane->fadCoefficients[kThrottleTrim], 0.1f + 0.5f * (-0.3f - 0.1f + 0.1f), kTol);

    plane->bodyAccel = {};
    plane->fadCoefficients[kThrottleTrim] = 0.0f;
    Steer(*pilot, {0, 0, 0}, plane->Velocity);  // a demand of exactly 0
    EXPECT_EQ(plane->brakeCommand, 0.0f);
}

// The computer pilot's outputs for a full demand (1, -1, 1): the stick by skill in combat,
// every control by health, the player's aircraft never.
TEST_F(Steering, OutputLimitsFollowSkillStateHealthAndThePlayer) {
    SetSteering({{kNearRange, 1.0f},
                 {kLateralGain, 1.0f},
                 {kFarBlend, 1.0f},
                 {kVerticalGain, 1.0f},
                 {kThrottleRangeGain, 1.0f}});
    struct Case {
        const char* what;
        float skill;
        int32_t state;
        float damage, playerLevel;
        float stick, throttle;
    };
    const Case cases[] = {
        {"skill 3 in combat", 3.0f, 1, 0.0f, 0.0f, 1.0f, 1.0f},
        {"skill 0 in combat", 0.0f, 4, 0.0f, 0.0f, 0.25f, 1.0f},
        {"skill 0 on patrol", 0.0f, 0, 0.0f, 0.0f, 1.0f, 1.0f},
        {"skill 0 beyond the combat states", 0.0f, 5, 0.0f, 0.0f, 1.0f, 1.0f},
        {"70 % health", 3.0f, 11, 6.0f, 0.0f, 0.541f, 0.541f},
        {"the player, damaged, skill 0 in combat", 0.0f, 2, 6.0f, 3.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        plane->skillLevel = c.skill;
        pilot->AIState = c.state;
        plane->damage = c.damage;
        plane->damageLimit = 20.0f;
        plane->pilotInputLevel = c.playerLevel;
        const Vector3 out = Steer(*pilot, {5000, 5000, 5000}, plane->Velocity);
        EXPECT_NEAR(out.x, c.stick, 1e-4f) << c.what;
        EXPECT_NEAR(out.y, -c.stick, 1e-4f) << c.what;
        EXPECT_NEAR(out.z, c.throttle, 1e-4f) << c.what;
    }
}

TEST_F(Steering, ADamageLimitBelowOneIsRaisedToOne) {
    plane->damageLimit = 0.25f;
    Steer(*pilot, {5000, 0, 0}, plane->Velocity);
    EXPECT_EQ(plane->damageLimit, 1.0f);
}

Vector3 Pursue(CControl& pilot, const Vector3& target, const Vector3& velocity) {
    Vector3 out;
    pilot.PursuitSteer(out, target, velocity, {}, {});
    return out;
}

TEST_F(Steering, PursuitLeadsTheTargetAndStoresTheLeadPoint) {
    pilot->AIParams[kPursuitLeadTime] = 2.0f;
    Pursue(*pilot, {3000, 0, 0}, {400, 100, 0});
    EXPECT_NEAR(pilot->SteerTarget.x, 3000.0f, kTol);
    EXPECT_NEAR(pilot->SteerTarget.y, 200.0f, kTol);
    Pursue(*pilot, {3000, 0, 0}, plane->Velocity);  // w = 0: no lead
    EXPECT_NEAR(pilot->SteerTarget.y, 0.0f, kTol);
}

// A lead point ahead and to the right: the bank, rudder and nose-on terms; a point straight
// ahead with a closing target: the throttle by the closure.
TEST_F(Steering, PursuitTurnsTowardsTheLeadPoint) {
    float* a = pilot->AIParams;
    a[kPursuitBankGain] = 1.0f;
    a[kPursuitRudderGain] = 0.5f;
    a[kPursuitVerticalGain] = 1.0f;
    a[kPursuitWingLevelGain] = 1.0f;
    plane->right = {0.0f, 0.8f, 0.6f};  // banked right: s_z = 0.6
    plane->down = {0.0f, -0.6f, 0.8f};
    const Vector3 out = Pursue(*pilot, {3000, 4000, 0}, plane->Velocity);
    // Body offsets: forward 3000, right 3200, down -2400; unit 0.6/0.64/-0.48 of 5000 ft.
    EXPECT_NEAR(out.x, 0.64f - 0.6f, 1e-4f);
    EXPECT_NEAR(out.y, 0.48f, 1e-4f);
    EXPECT_NEAR(plane->rudderInput, 0.32f, 1e-4f);
}

// Behind the aircraft the nose-on factor is 0: no yaw term, and full power once the lead
// point lies more than 100 ft off to the side and vertically.
TEST_F(Steering, PursuitOfALeadPointBehindGoesToFullPowerBeyondOneHundredFeet) {
    float* a = pilot->AIParams;
    a[kPursuitRudderGain] = 0.5f;
    a[kPursuitYawGain] = 1.0f;
    plane->bodyRates = {0.0f, 0.0f, 0.2f};
    struct Case {
        float across, throttle;
    };
    for (const Case& c : {Case{50.0f, 0.0f}, Case{500.0f, 1.0f}}) {
        const Vector3 out = Pursue(*pilot, {-3000, c.across, 0}, plane->Velocity);
        EXPECT_EQ(out.z, c.throttle) << c.across;
        EXPECT_NEAR(plane->rudderInput, 0.5f, 1e-4f) << c.across;
        EXPECT_EQ(plane->brakeCommand, 0.0f);
    }
    a[kPursuitThrottleGain] = 0.01f;  // the target falls back: brake
    EXPECT_EQ(Pursue(*pilot, {3000, 0, 0}, {300, 0, 0}).z, 0.0f);
    EXPECT_EQ(plane->brakeCommand, 1.0f);
}

}  // namespace
