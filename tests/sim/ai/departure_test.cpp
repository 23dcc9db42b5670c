// The take-off and departure: the brake timer and the throttle on the brakes, keeping clear of
// the flight, the track after the departure point, flaps by speed and the gear raised.
#include <gtest/gtest.h>

#include "sim/aircraft/plane_object.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

// Each test puts an aircraft on the runway or 1000 ft up by hand, calls FlyDeparture once per
// simulated step and checks the commands it leaves on the aircraft. SetUp gives every test a fresh
// aircraft, pilot and track. Commands and the timer carry over from call to call, so the order of
// the steps in a test matters. Z points down: heights and climb rates are negative.
struct Departure : fixtures::AiScene {
    void SetUp() override {
        AiScene::SetUp();
        me = Plane(0, 0, {0.0f, 0.0f, -5.0f});
        pilot = Pilot(me);
        // The departure point 5000 ft ahead, the track north at 300 ft/s.
        const float params[6] = {5000.0f, 0.0f, -5.0f, 300.0f, 0.0f, 0.0f};
        for (int i = 0; i < 6; ++i) pilot->TakeoffParams[i] = params[i];
        // Clears the whole range first, leaving the three values below as its only non-zero ones.
        for (int i = 100; i <= 112; ++i) pilot->AIParams[i] = 0.0f;
        pilot->AIParams[100] = 0.01f;
        pilot->AIParams[102] = 1.0f;
        pilot->AIParams[111] = 0.05f;
        OnRunway(0.0f);
    }
    // Leaves the position alone: after Airborne the aircraft counts as on the ground but stays at
    // z -1000.
    void OnRunway(float speed) {
        me->onGround = 1;
        me->Velocity = {speed, 0.0f, 0.0f};
        me->speed = speed;
    }
    void Airborne(Vector3 velocity) {
        me->onGround = 0;
        me->position.z = -1000.0f;
        me->Velocity = velocity;
        me->speed = VecLength(velocity);
    }

    CPlaneObject* me = nullptr;
    fixtures::ManoeuvrePilot* pilot = nullptr;
};

TEST_F(Departure, OnTheBrakesTheThrottleFallsWhileRollingAndSettlesAt0251AtRest) {
    me->brakeCommand = 1.0f;
    // Rolling, 0.6 drops to 0.24 in one call, then by 0.01 a call.
    me->throttle = 0.6f;
    OnRunway(10.0f);
    pilot->FlyDeparture();
    EXPECT_FLOAT_EQ(me->throttle, 0.24f);
    pilot->FlyDeparture();
    EXPECT_FLOAT_EQ(me->throttle, 0.23f);

    OnRunway(0.0f);
    // At rest a low throttle creeps up by 0.001 a call, while 0.4 drops at once to 0.251 and stays
    // there.
    me->throttle = 0.1f;
    pilot->FlyDeparture();
    EXPECT_FLOAT_EQ(me->throttle, 0.101f);
    me->throttle = 0.4f;
    for (int i = 0; i < 3; ++i) {
        pilot->FlyDeparture();
        EXPECT_FLOAT_EQ(me->throttle, 0.251f);
    }
    EXPECT_FLOAT_EQ(me->brakeCommand, 1.0f) << "a timer of -1 never releases them";
}

TEST_F(Departure, TheBrakesComeOffWhenTheTimerRunsOut) {
    me->brakeCommand = 1.0f;
    // The call that takes the timer from 1 to 0 also releases the brakes, so a timer of 2 holds
    // them for one call.
    pilot->ManoeuvreTimer = 2;
    pilot->FlyDeparture();
    EXPECT_FLOAT_EQ(me->brakeCommand, 1.0f);
    EXPECT_EQ(pilot->ManoeuvreTimer, 1);
    pilot->FlyDeparture();
    EXPECT_FLOAT_EQ(me->brakeCommand, 0.0f);
    EXPECT_EQ(pilot->ManoeuvreTimer, 0);
    const float before = me->throttle;
    pilot->FlyDeparture();
    EXPECT_GT(me->throttle, before) << "released, the throttle follows the demand";
}

TEST_F(Departure, AFlightMemberJustAheadTurnsTheDemandBackwards) {
    OnRunway(30.0f);
    me->throttle = 0.8f;
    CPlaneObject* member = Plane(1, 0, {20.0f, 0.0f, -5.0f});
    pilot->FlightSlots[1] = member;
    pilot->FlightSlots[2] = me;  // the aircraft itself, at no distance, changes nothing
    pilot->FlyDeparture();
    EXPECT_LT(me->throttle, 0.8f);
    EXPECT_FLOAT_EQ(me->brakeCommand, 1.0f);

    pilot->FlightSlots[1] = nullptr;  // empty slots are passed over
    // The call above put the brakes on, and with no timer running they would stay on and hold the
    // throttle down.
    me->brakeCommand = 0.0f;
    me->throttle = 0.8f;
    pilot->FlyDeparture();
    EXPECT_GT(me->throttle, 0.8f);
    EXPECT_FLOAT_EQ(me->brakeCommand, 0.0f);
}

TEST_F(Departure, PastThePointItConvergesOnTheTrackWithAtMostAFifthOfFullSideDemand) {
    struct Case {
        float offLeft;  // ft west of the track
        float aileron;  // the sideways demand, with gain 1 and wings level
    };
    pilot->TakeoffParams[2] = -1000.0f;  // at the aircraft's height: only the sideways offset counts
    // 20 ft off gives 0.02, a thousandth per foot; 1000 ft already meets the limit of 0.2.
    for (const Case& c : {Case{100000.0f, 0.2f}, Case{1000.0f, 0.2f}, Case{20.0f, 0.02f}, Case{-20.0f, -0.02f}}) {
        SCOPED_TRACE(c.offLeft);
        Airborne({300.0f, 0.0f, 0.0f});
        // 3000 ft past the departure point; y grows eastwards, hence the minus sign.
        me->position = {8000.0f, -c.offLeft, -1000.0f};
        pilot->FlyDeparture();
        EXPECT_NEAR(me->aileronInput, c.aileron, 1e-5f);
    }
}

TEST_F(Departure, FlapsFollowSpeedInTheAirAndTheGearComesUpOnceClimbing) {
    struct Case {
        float speed;
        float flaps;
    };
    // Between 100 and 200 ft/s the flaps are (200 - speed) / 100, so 150 gives 0.5, reached in a
    // single call.
    for (const Case& c :
         {Case{80.0f, 1.0f}, Case{100.0f, 1.0f}, Case{150.0f, 0.5f}, Case{200.0f, 0.0f}, Case{260.0f, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        Airborne({c.speed, 0.0f, 0.0f});
        pilot->FlyDeparture();
        EXPECT_NEAR(me->flapCommand, c.flaps, 1e-6f);
    }
    // On the ground the flaps move by only 0.001 a call instead.
    OnRunway(50.0f);
    me->flapCommand = 0.5f;
    pilot->FlyDeparture();
    EXPECT_FLOAT_EQ(me->flapCommand, 0.501f);

    me->gearCommand = 1.0f;
    Airborne({200.0f, 0.0f, -5.0f});
    pilot->FlyDeparture();
    EXPECT_FLOAT_EQ(me->gearCommand, 1.0f) << "climbing at 5 ft/s";
    // The gear is still commanded down here, so only the faster climb can raise it.
    Airborne({200.0f, 0.0f, -15.0f});
    pilot->FlyDeparture();
    EXPECT_FLOAT_EQ(me->gearCommand, 0.0f);
}

}  // namespace
