// The racetrack patrol's geometry and its hand-over home, level flight, the two climbs and the
// formation slot, on hand-set aircraft.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/moving/moving_object.h"
#include "tests/fixtures/log_capture.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

using namespace manoeuvre;
using Patrol = fixtures::AiAircraft;

// The controller's default patrol: axis north-east, 300 mph, n 1.2, 480 s.
constexpr float kV = 300.0f * 1.4667f;
const Vector3 kNorthEast{0.70710677f, 0.70710677f, 0.0f};
const Vector3 kLeftOfAxis{0.70710677f, -0.70710677f, 0.0f};

struct PatrolOn : Patrol {
    void SetUp() override {
        Patrol::SetUp();
        pilot->FuelReserve = 1.0f;
        plane->internalFuel = 0.5f;  // below the reserve: no hand-over home
        pilot->HomeParams[0] = 1e7f;
    }
    // Places the aircraft at `along` ft along the axis and `side` ft right of it from the
    // centre, flying along the axis, and flies one step.
    void FlyAt(float along, float side) {
        const Vector3 centre{pilot->PatrolParams[0], pilot->PatrolParams[1], pilot->PatrolParams[2]};
        plane->position = centre + along * kNorthEast - side * kLeftOfAxis;
        plane->Velocity = kV * kNorthEast;
        pilot->FlyPatrol();
    }
    Vector3 Centre() const { return {pilot->PatrolParams[0], pilot->PatrolParams[1], pilot->PatrolParams[2]}; }
};

// One full turn at 300 mph and 1.2 g takes about 129.6 s with a radius of about 9070 ft; the
// straight legs are about 77100 ft long (38550 ft each side of the centre).
TEST_F(PatrolOn, TheDefaultRacetrackHasItsTurnRadiusAndLegs) {
    FlyAt(0.0f, 9071.0f);  // on the right leg: the target 100 ft ahead on it
    const Vector3 expected = Centre() - 9071.0f * kLeftOfAxis + 100.0f * kNorthEast;
    EXPECT_LT(Distance(pilot->SteerTarget, expected), 5.0f);
    EXPECT_NEAR(Dot(pilot->SteerFwd, kNorthEast), 1.0f, 1e-5f);
    EXPECT_NEAR(Length(pilot->SteerVel), kV, 0.01f);
    EXPECT_EQ(pilot->PatrolParams[7], 480.0f);

    // The leg ends 38550 ft out: on it the target lies 100 ft ahead, in the turn on the circle
    // under the aircraft, with the right wing raised for the left turn.
    FlyAt(38500.0f, 9071.0f);
    EXPECT_NEAR(Distance(pilot->SteerTarget, plane->position), 100.0f, 5.0f);
    EXPECT_NEAR(pilot->SteerRight.z, 0.0f, 1e-6f);
    FlyAt(38600.0f, 9071.0f);
    EXPECT_LT(Distance(pilot->SteerTarget, plane->position), 5.0f);
    EXPECT_NEAR(pilot->SteerRight.z, -std::sin(std::acos(1.0f / 1.2f)), 0.01f);

    FlyAt(-1000.0f, -9071.0f);  // the left leg is flown back against the axis
    EXPECT_NEAR(Dot(pilot->SteerFwd, kNorthEast), -1.0f, 1e-5f);
    EXPECT_LT(Distance(pilot->SteerTarget, Centre() + 9071.0f * kLeftOfAxis - 1100.0f * kNorthEast), 5.0f);
}

TEST_F(PatrolOn, ALoadFactorOfOneIsRaisedSoTheTurnStaysFinite) {
    pilot->PatrolParams[6] = 1.0f;
    FlyAt(0.0f, 0.0f);
    EXPECT_EQ(pilot->PatrolParams[6], 1.05f);
    EXPECT_TRUE(std::isfinite(pilot->PatrolParams[7]));
    EXPECT_TRUE(std::isfinite(plane->aileronInput));
}

// A circuit shorter than one full turn becomes exactly one: the legs vanish and the track is
// a circle round the centre.
TEST_F(PatrolOn, AShortCircuitBecomesACircle) {
    pilot->PatrolParams[7] = 60.0f;
    FlyAt(1000.0f, 9071.0f);
    EXPECT_NEAR(pilot->PatrolParams[7], 129.6f, 0.1f);
    EXPECT_NEAR(Distance(pilot->SteerTarget, Centre()), 9071.0f, 5.0f);
}

// Far from the track the target is 2000 ft ahead on the line to the track's point.
TEST_F(PatrolOn, AFarAircraftFliesAtTheTrackAlongALine) {
    FlyAt(0.0f, 60000.0f);
    EXPECT_NEAR(Distance(pilot->SteerTarget, plane->position), 2000.0f, 0.05f);
    const Vector3 toTrack = Unit(Centre() - 9071.0f * kLeftOfAxis + 100.0f * kNorthEast - plane->position);
    EXPECT_NEAR(Dot(pilot->SteerFwd, toTrack), 1.0f, 1e-4f);
    EXPECT_NEAR(Length(pilot->SteerVel), kV, 0.01f);
    EXPECT_NEAR(pilot->SteerRight.z, 0.0f, 1e-6f);
}

// A patrol speed below 1 mph would make no track: the controller's 300 mph, logged once.
TEST_F(PatrolOn, APatrolSpeedBelowOneMileAnHourTakesTheDefault) {
    LogCapture log;
    pilot->PatrolParams[3] = 0.0f;
    FlyAt(0.0f, 9071.0f);
    EXPECT_EQ(pilot->PatrolParams[3], 300.0f);
    EXPECT_NEAR(Length(pilot->SteerVel), kV, 0.01f);
    pilot->PatrolParams[3] = 0.5f;
    FlyAt(0.0f, 9071.0f);
    EXPECT_EQ(log.LinesWith("its patrol speed is below 1 mph; it patrols at 300 mph"), 1);
    EXPECT_TRUE(Reports().empty()) << "no box stops the flight";
}

// Within 50000 ft of home with fuel above the reserve the patrol flies the landing instead.
// The home point of a flight without a landing waypoint is the origin.
TEST_F(PatrolOn, NearHomeWithFuelToSpareItFliesHome) {
    struct Case {
        const char* what;
        float homeX, fuel;
        bool home;
    };
    const Case cases[] = {
        {"near home, fuel above the reserve", 40000.0f, 100.0f, true},
        {"near home, fuel below the reserve", 40000.0f, 0.5f, false},
        {"far from home", 60000.0f, 100.0f, false},
    };
    for (const Case& c : cases) {
        pilot->HomeParams[0] = c.homeX;
        plane->internalFuel = c.fuel;
        pilot->HomeKind = 3;  // downwind: the landing's target lies beside the aircraft
        FlyAt(0.0f, 9071.0f);
        EXPECT_EQ(std::fabs(Length(pilot->SteerVel) - kV) < 0.01f, !c.home) << c.what;
    }
}

TEST_F(Patrol, FlyLevelCentresTheStickAndLeavesTheRudder) {
    plane->rudderInput = 0.3f;
    plane->pitch = 0.2f;
    plane->bodyRates = {0.5f, 0.1f, 0.0f};
    plane->aileronInput = 0.7f;
    pilot->FlyLevel();
    EXPECT_EQ(plane->aileronInput, 0.0f);
    EXPECT_NEAR(plane->elevatorInput, -0.3f, 1e-6f);
    EXPECT_EQ(plane->throttle, 0.75f);
    EXPECT_EQ(plane->rudderInput, 0.3f);
}

TEST_F(Patrol, ClimbAwayPullsHarderNearTheGround) {
    struct Case {
        float proximity, pitch, speed, accel, throttle;
        float elevator, throttleAfter;
    };
    const Case cases[] = {
        {4.0f, 0.1f, 400.0f, 0.0f, 0.5f, 1.0f, 0.55f},     // 0.6 + 1.5, clamped; slow: +0.05
        {30.0f, 0.4f, 600.0f, 100.0f, 0.5f, 0.0f, 0.49f},  // at the attitude; fast: the accel only
        {30.0f, 0.5f, 400.0f, 0.0f, 0.98f, -0.5f, 1.0f},   // throttle kept at most 1
    };
    for (const Case& c : cases) {
        plane->groundProximity = c.proximity;
        plane->pitch = c.pitch;
        plane->speed = c.speed;
        plane->bodyAccel = {c.accel, 0.0f, 0.0f};
        plane->throttle = c.throttle;
        plane->rudderInput = 0.4f;
        plane->roll = 0.3f;
        pilot->ClimbAway();
        EXPECT_NEAR(plane->elevatorInput, c.elevator, 1e-5f) << c.proximity << " " << c.pitch;
        EXPECT_NEAR(plane->throttle, c.throttleAfter, 1e-5f) << c.proximity << " " << c.pitch;
        EXPECT_NEAR(plane->aileronInput, -0.3f, 1e-6f);
        EXPECT_EQ(plane->rudderInput, 0.0f);
    }
}

TEST_F(Patrol, ClimbOutClimbsAlongTheHeadingAndPullsWhileDescending) {
    plane->forward = Unit(Vector3{0.6f, 0.8f, 0.1f});
    pilot->ClimbOut();
    const Vector3 expected = Unit(Vector3{0.6f, 0.8f, -0.15f});
    EXPECT_NEAR(Dot(pilot->SteerFwd, expected), 1.0f, 1e-5f);
    EXPECT_NEAR(Length(pilot->SteerTarget - plane->position), 1000.0f, 0.01f);
    EXPECT_NEAR(Length(pilot->SteerVel), 500.0f, 0.01f);
    EXPECT_NEAR(pilot->SteerRight.z, 0.0f, 1e-6f);

    plane->Velocity = {400.0f, 0.0f, 20.0f};
    plane->bodyRates = {0.0f, 0.25f, 0.0f};
    pilot->ClimbOut();
    EXPECT_NEAR(plane->elevatorInput, 0.75f, 1e-6f);
}

// A slot relative to the leader's position along the own heading; the leader's horizontal
// velocity with wings level.
TEST_F(Patrol, FormationFliesTheSlotOnTheLeader) {
    CPlaneObject* lead = Make();
    lead->position = {1000.0f, 500.0f, -3000.0f};
    lead->Velocity = {0.0f, 300.0f, 10.0f};
    pilot->Vehicles[5] = lead;
    pilot->FormationIndex = 5;
    pilot->FormationOffset = {-60.0f, 30.0f, 10.0f};
    plane->bodyRates = {0.1f, 0.2f, 0.0f};
    pilot->FlyFormation();
    EXPECT_LT(Distance(pilot->SteerTarget, {940.0f, 530.0f, -2990.0f}), 1e-3f);
    EXPECT_LT(Distance(pilot->SteerVel, {0.0f, 300.0f, 0.0f}), 1e-3f);
    EXPECT_LT(Distance(pilot->SteerFwd, {0.0f, 1.0f, 0.0f}), 1e-6f);
    EXPECT_LT(Distance(pilot->SteerRight, {-1.0f, 0.0f, 0.0f}), 1e-6f);
    EXPECT_NEAR(plane->aileronInput, pilot->SteerOut.x - 0.1f, 1e-6f);
    EXPECT_NEAR(plane->elevatorInput, pilot->SteerOut.y - 0.2f, 1e-6f);
    EXPECT_EQ(plane->throttle, pilot->SteerOut.z);
}

// No aircraft at the formation index: level flight for the step.
TEST_F(Patrol, FormationWithoutAnAircraftInTheSlotFliesLevel) {
    auto* boat = new CMovingObject(&k.world, &k.executeList, &k.postOffice, scene, 0x200, kAircraftModel, 1, 0);
    pilot->Vehicles[7] = boat;
    struct Case {
        const char* what;
        int32_t index;
    };
    for (const Case& c :
         {Case{"below 0", -1}, Case{"beyond 31", 32}, Case{"an empty slot", 3}, Case{"not an aircraft", 7}}) {
        pilot->FormationIndex = c.index;
        plane->throttle = 0.2f;
        plane->aileronInput = 0.4f;
        pilot->FlyFormation();
        EXPECT_EQ(plane->throttle, 0.75f) << c.what;
        EXPECT_EQ(plane->aileronInput, 0.0f) << c.what;
    }
}

}  // namespace
