// The approach and landing on hand-set aircraft: the pattern's spacing by the place in the
// flight, its targets and transitions, the final's flare, the taxi and the removal of the
// stopped aircraft, the direct law's held speed, and the data faults it meets.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "app/kernel/airbase_record.h"
#include "tests/fixtures/log_capture.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

using namespace manoeuvre;

enum { kApproachSpeed = 121, kPatternSpeed = 122, kFinalSpeed = 123, kDirectSpeedGain = 134, kDriftTime = 140 };
constexpr int kTouchedDown = 8, kSteeringDone = 10;

// Home at the origin, landing north down a 3 degree glide path; the pattern 800 ft up and the
// turns 2640 ft across; break 10 s after the entry, 4 s more for each later place.
struct Landing : fixtures::AiAircraft {
    void SetUp() override {
        AiAircraft::SetUp();
        float* home = pilot->HomeParams;
        home[0] = home[1] = home[2] = 0.0f;
        home[3] = 1.0f;
        home[4] = 0.0f;
        home[5] = 0.0524f;
        pilot->ApproachSlope[0] = 10.0f;
        pilot->ApproachSlope[1] = 4.0f;
        pilot->FlightPosition = 1;
        pilot->AIParams[kApproachSpeed] = 300.0f;
        pilot->AIParams[kPatternSpeed] = 250.0f;
        pilot->AIParams[kFinalSpeed] = 200.0f;
    }
    void Step(int32_t phase) {
        pilot->HomeKind = phase;
        pilot->FlyHome();
    }
    // A runway area round the home point whose record gives `taxi` as its taxi point.
    void AddRunway(const Vector3& taxi) {
        auto* outer = new AirbaseRecord;
        outer->baseId = 1;
        outer->xMin = outer->yMin = -20000.0f;
        outer->xMax = outer->yMax = 20000.0f;
        k.world.airbases.AddTail(outer);
        auto* runway = new AirbaseRecord(*outer);
        runway->hasApproach = 1;
        runway->taxiPoint[0] = taxi.x;
        runway->taxiPoint[1] = taxi.y;
        runway->taxiPoint[2] = taxi.z;
        k.world.airbases.AddTail(runway);
    }
};

// Positions 1, 2 and 3 of a flight run in 300, 360 and 420 ft right of the landing line and
// break 10, 14 and 18 s after the entry.
TEST_F(Landing, PlacesInTheFlightRunInWiderAndBreakLater) {
    struct Case {
        int32_t place;
        float offset, delay;
    };
    for (const Case& c : {Case{1, 300, 10}, Case{2, 360, 14}, Case{3, 420, 18}}) {
        pilot->FlightPosition = c.place;
        plane->position = {-20000.0f, 400.0f, -800.0f};
        Step(0);
        EXPECT_EQ(pilot->HomeKind, 0) << c.place;
        EXPECT_NEAR(pilot->SteerTarget.y, c.offset, 1e-3f) << c.place;
        EXPECT_NEAR(pilot->SteerTarget.x, -19000.0f, 1e-3f) << c.place;

        pilot->ApproachWork[0] = 100.0f;
        plane->position = {-2000.0f, c.offset, -800.0f};
        plane->SetLastRunTime(100.0f + c.delay - 0.01f);
        Step(1);
        EXPECT_EQ(pilot->HomeKind, 1) << c.place;
        plane->SetLastRunTime(100.0f + c.delay + 0.01f);
        Step(1);
        EXPECT_EQ(pilot->HomeKind, 2) << c.place;
        // The break turn's centre lies one turn offset to the left, 100 ft under the pattern.
        EXPECT_NEAR(pilot->ApproachWork[1], -2000.0f, 1e-3f);
        EXPECT_NEAR(pilot->ApproachWork[2], c.offset - 2640.0f, 1e-3f);
        EXPECT_NEAR(pilot->ApproachWork[3], -700.0f, 1e-3f);
    }
}

// The entry of the initial leg: within 1000 ft of the entry point and past it the break timer
// starts; far off the landing direction the approach starts again.
TEST_F(Landing, TheInitialLegEndsAtTheEntryPoint) {
    plane->SetLastRunTime(42.0f);
    plane->position = {-500.0f, 300.0f, -800.0f};  // 500 ft short of the entry point
    Step(0);
    EXPECT_EQ(pilot->HomeKind, 0);
    plane->position = {-100.0f, 300.0f, -1000.0f};
    Step(0);
    EXPECT_EQ(pilot->HomeKind, 1);
    EXPECT_EQ(pilot->ApproachWork[0], 42.0f);
    plane->position = {-3000.0f, 3000.0f, -800.0f};
    Step(0);
    EXPECT_EQ(pilot->HomeKind, -1);
}

// On the extended landing line the swing round the home point has no direction: a zero
// velocity target. The approach hands over to the initial leg in line with the entry point
// within 12 miles, and any phase starts again beyond 15 miles.
TEST_F(Landing, TheApproachSwingsRoundHomeAndHandsOver) {
    struct Case {
        const char* what;
        Vector3 at;
        int32_t phaseBefore, phaseAfter;
        float speed;
    };
    const Case cases[] = {
        {"on the extended line", {-30000, 0, -2000}, -1, 0, 0.0f},
        {"beside the line", {-30000, 5000, -2000}, -1, 0, 300.0f},
        {"abeam", {0, 40000, -2000}, -1, -1, 300.0f},
        {"beyond 15 miles", {80000, 10000, -2000}, 3, -1, 300.0f},
    };
    for (const Case& c : cases) {
        plane->position = c.at;
        Step(c.phaseBefore);
        EXPECT_EQ(pilot->HomeKind, c.phaseAfter) << c.what;
        EXPECT_NEAR(Length(pilot->SteerVel), c.speed, 1e-3f) << c.what;
    }
}

// The approach target's height: the pattern height raised 100 ft a mile beyond 10000 ft, but
// no more than 2000 ft below or 1000 ft above the aircraft, and never above 20000 ft.
TEST_F(Landing, TheApproachTargetsHeightIsLimited) {
    struct Case {
        float down, targetDown;
    };
    // About 12.7 miles out the pattern height is raised by about 1081 ft, to 1881 ft.
    for (const Case& c :
         {Case{-1800.0f, -1881.59f}, Case{-500.0f, -1500.0f}, Case{-5000.0f, -3000.0f}, Case{-25000.0f, -20000.0f}}) {
        plane->position = {-60000.0f, 30000.0f, c.down};
        Step(-1);
        EXPECT_NEAR(pilot->SteerTarget.z, c.targetDown, 0.05f) << c.down;
    }
}

// The final: the height target doubles the height error, within 100 ft of the ground it
// anticipates twice the sink rate, within 10 ft it is the ground and the speed drops to 80 %.
TEST_F(Landing, TheFinalFlaresAndSlowsForTheTouchdown) {
    struct Case {
        float height, targetDown, speed;
    };
    pilot->HomeParams[5] = 0.0f;  // a level approach line: its target lies on the ground
    plane->Velocity = {200.0f, 0.0f, 10.0f};
    for (const Case& c : {Case{150, 50, 200}, Case{50, 30, 200}, Case{5, 0, 160}}) {
        plane->position = {-2000.0f, 0.0f, -c.height};
        plane->flapCommand = 0.5f;
        Step(5);
        EXPECT_NEAR(pilot->SteerTarget.z, c.targetDown, 1e-3f) << c.height;
        EXPECT_NEAR(Length(pilot->SteerVel), c.speed, 1e-3f) << c.height;
        EXPECT_NEAR(plane->flapCommand, 0.501f, 1e-6f);
    }
    // The drift across the line is aimed off.
    pilot->AIParams[kDriftTime] = 2.0f;
    plane->Velocity = {200.0f, 20.0f, 10.0f};
    plane->position = {-6000.0f, 0.0f, -400.0f};
    Step(5);
    EXPECT_NEAR(pilot->SteerTarget.y, -40.0f, 1e-3f);
}

// A mission may enter at the final with the gear up: it is commanded down, and the pilot's
// step hands the command to the part motions.
TEST_F(Landing, AMissionEnteringTheFinalWithTheGearUpLowersIt) {
    plane->position = {-5000.0f, 0.0f, -300.0f};
    plane->gearCommand = 0.0f;
    plane->gearDown = 0;
    pilot->HomeKind = 5;
    pilot->manoeuvre = [](CControl& c) { c.FlyHome(); };
    pilot->Update();
    EXPECT_EQ(plane->gearCommand, 1.0f);
    EXPECT_EQ(plane->gearDown, 1);
}

// On the ground the aircraft taxis at 15 ft/s towards the airbase's taxi point; once that is
// within 1250 ft the touched-down flag is set, and at the next step it brakes, cuts throttle
// and rudder and stops steering.
TEST_F(Landing, TheLandedAircraftTaxisAndStops) {
    AddRunway({3000.0f, 200.0f, 0.0f});
    plane->onGround = 1;
    plane->speed = 60.0f;
    plane->Velocity = {60.0f, 0.0f, 0.0f};
    plane->position = {0.0f, 0.0f, -3.0f};
    Step(5);
    EXPECT_LT(Distance(pilot->SteerTarget, {3000.0f, 200.0f, 0.0f}), 1e-3f);
    EXPECT_NEAR(Length(pilot->SteerVel), 15.0f, 1e-4f);
    EXPECT_EQ(pilot->LandingWork[kTouchedDown], 0);
    EXPECT_EQ(std::bit_cast<float>(pilot->LandingWork[3]), 3000.0f);
    EXPECT_EQ(std::bit_cast<float>(pilot->LandingWork[4]), 200.0f);

    plane->position = {2000.0f, 0.0f, -3.0f};
    Step(5);
    EXPECT_EQ(pilot->LandingWork[kTouchedDown], 1);
    EXPECT_EQ(pilot->LandingWork[kSteeringDone], 0);

    plane->throttle = 0.4f;
    plane->rudderInput = 0.2f;
    const float aileron = plane->aileronInput = 0.3f;
    Step(5);
    EXPECT_EQ(pilot->LandingWork[kSteeringDone], 1);
    EXPECT_EQ(plane->brakeCommand, 1.0f);
    EXPECT_EQ(plane->throttle, 0.0f);
    EXPECT_EQ(plane->rudderInput, 0.0f);
    EXPECT_EQ(plane->aileronInput, aileron);  // no steering
}

// A bounce after the flag keeps the previous steering target.
TEST_F(Landing, ABounceKeepsThePreviousTarget) {
    pilot->LandingWork[kTouchedDown] = 1;
    pilot->SteerTarget = {100.0f, 200.0f, 0.0f};
    pilot->SteerVel = {15.0f, 0.0f, 0.0f};
    plane->onGround = 0;
    plane->position = {0.0f, 0.0f, -4.0f};
    Step(5);
    EXPECT_LT(Distance(pilot->SteerTarget, {100.0f, 200.0f, 0.0f}), 1e-6f);
    EXPECT_LT(Distance(pilot->SteerVel, {15.0f, 0.0f, 0.0f}), 1e-6f);
}

// Stopped on the ground it leaves the world as destroyed; a player watching it from outside
// looks at his own aircraft again.
TEST_F(Landing, TheStoppedAircraftIsTakenOutOfPlay) {
    CPlaneObject* player = Make();
    player->human = 1;
    player->viewTarget = plane;
    player->SetViewWordA(0x141);
    plane->onGround = 1;
    plane->speed = 5.0f;
    plane->damageLimit = 20.0f;
    plane->position = {100.0f, 0.0f, -3.0f};
    Step(5);
    EXPECT_EQ(plane->position.x, -1000000.0f);
    EXPECT_EQ(plane->position.y, -1000000.0f);
    EXPECT_EQ(plane->position.z, -20000.0f);
    EXPECT_EQ(plane->positionDouble[0], -1000000.0);
    EXPECT_EQ(plane->positionDouble[2], -20000.0);
    EXPECT_NEAR(plane->damage, 22.0f, 1e-5f);
    EXPECT_EQ(player->viewTarget, player);
    EXPECT_EQ(player->ViewWordA(), 0);
}

// Downwind the gear and flaps go down by their own motions.
TEST_F(Landing, DownwindCommandsGearAndFlapsDown) {
    plane->position = {0.0f, -5280.0f, -800.0f};
    plane->Velocity = {-250.0f, 0.0f, 0.0f};
    Step(3);
    EXPECT_EQ(plane->gearCommand, 1.0f);
    EXPECT_EQ(plane->gearDown, 1);
    EXPECT_EQ(plane->flapCommand, 0.5f);
    EXPECT_NEAR(pilot->SteerTarget.y, -5480.0f, 1e-3f);  // 200 ft further left
    EXPECT_EQ(pilot->HomeKind, 3);
    plane->position = {-5400.0f, -5280.0f, -800.0f};  // abeam the base-turn centre
    Step(3);
    EXPECT_EQ(pilot->HomeKind, 4);
}

// A phase of 6 or more holds no speed of its own: the direct law brings the throttle back.
TEST_F(Landing, TheDirectLawWithoutASpeedHoldsNone) {
    pilot->AIParams[kDirectSpeedGain] = 0.01f;
    plane->throttle = 0.5f;
    plane->position = {-20000.0f, 0.0f, -1000.0f};
    Step(6);
    EXPECT_NEAR(plane->throttle, 0.25f, 1e-6f);
    EXPECT_EQ(pilot->HomeKind, 6);
}

// A turn offset of 0 or below would divide by zero: 2640 ft, logged once.
TEST_F(Landing, ATurnOffsetOfZeroTakesTheDefault) {
    LogCapture log;
    pilot->ApproachLegs[1] = 0.0f;
    plane->position = {-2000.0f, 300.0f, -800.0f};
    plane->SetLastRunTime(1000.0f);
    Step(1);
    EXPECT_EQ(pilot->HomeKind, 2);
    EXPECT_NEAR(pilot->ApproachWork[2], 300.0f - 2640.0f, 1e-3f);
    Step(2);
    EXPECT_TRUE(std::isfinite(pilot->SteerRight.z));
    EXPECT_EQ(log.LinesWith("its approach turn offset is 0 or below"), 1);
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
