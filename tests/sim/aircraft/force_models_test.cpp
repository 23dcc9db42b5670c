// The aircraft, tool and carrier force models: the laws of the aircraft model on their own,
// its ground contact on a runway, what its constructor refuses, and the direct moves of the
// tool and the carrier's lift.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/kernel/game_world.h"
#include "sim/aircraft/aero_force.h"
#include "sim/aircraft/carrier_force.h"
#include "sim/aircraft/tool_force.h"
#include "sim/control/control.h"
#include "tests/sim/aircraft/flight_fixture.h"
#include "tests/sim/test_pilot.h"

namespace {

// Checks three force models by putting an aircraft into a known state, running one computation and
// comparing the result with values worked out by hand. The aircraft model's tests usually call
// Fly, which also refreshes the dynamic pressure, then change single fields and call Compute,
// which works from the pressure it finds stored. The refusal, tool and carrier tests call
// ApplyForces instead and read the aircraft's own sums and position. Z points down throughout, so
// lift and climb are negative, and the expected numbers come from the values in TestFighterAero.
constexpr float kG = 32.17405f;

using AeroForce = fixtures::FlightScene;

// With velocity straight along the nose, lift acts only on z and thrust and drag only on x, so
// each axis checks its own law. At 5000 ft the aircraft is below the rated altitude of 15000 ft,
// and the expected thrust has no lapse term.
TEST_F(AeroForce, LevelFlightTakesItsLiftDragAndThrustFromTheData) {
    CPlaneObject* p = MakeAircraft();
    ASSERT_EQ(p->force->errorFlag, 0u);
    Fly(p, 300.0f, -5000.0f);
    const float q = p->dynamicPressure;
    Vector3 force, moment;
    Compute(p, force, moment);
    const CAeroForce& aero = Aero(p);
    // No angle of attack: the lift is the zero-alpha lift, straight up.
    EXPECT_FLOAT_EQ(aero.LiftCoef(), 0.1f);
    // The 0.01 is the lift coefficient 0.1 squared, over an induced drag divisor of 1. The 2.0 is
    // the extra drag area 1 times its factor 2, which is not multiplied by the wing area.
    const float drag = (250.0f * (0.02f + 0.0531f * 0.01f) + 2.0f) * q;
    EXPECT_NEAR(force.x, 1500.0f * 0.5f * 550.0f / 300.0f - drag, 0.05f);
    EXPECT_NEAR(force.z, -0.1f * q * 250.0f, 0.05f);
    EXPECT_FLOAT_EQ(force.y, 0.0f);
    // The pitch law asks for the angle of attack of 1 g.
    const float liftFor1g = p->mass * 32.17f / (q * 250.0f);
    EXPECT_NEAR(aero.commandedLift, liftFor1g, 1e-5f);
    // The moment follows the gap between the commanded lift and the present 0.1. The factor 0.1745
    // is 1 / 5.731, the inverse of the lift slope used in the stick shaker test, and turns that
    // gap into radians of angle of attack.
    EXPECT_NEAR(moment.y, (liftFor1g - 0.1f) * 0.1745f * 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(moment.x, 0.0f);
    EXPECT_FLOAT_EQ(moment.z, 0.0f);
    // From now on the moments are angular accelerations.
    EXPECT_FLOAT_EQ(p->baseInertia[1], 1.0f);
}

TEST_F(AeroForce, ThePitchCommandAddsThePullOrPushLoadToOneG) {
    CPlaneObject* p = MakeAircraft();
    Fly(p, 500.0f, 0.0f);
    // The coefficient that carries the weight at this pressure. Six times this value has to stay
    // under the maximum lift of 1.2, or the limit would replace the expected result of the full
    // pull.
    const float oneG = p->mass * 32.17f / (p->dynamicPressure * 250.0f);
    struct Case {
        float command, load, lift;
    };
    // commandedLoad is the load beyond 1 g: command times 5 for a pull, times 2 for a push. A half
    // pull gives 0.5 x 5 = 2.5, so 3.5 g in all; a full push gives 1 - 2 = -1 g.
    const Case cases[] = {
        {0.0f, 0.0f, oneG}, {1.0f, 5.0f, 6.0f * oneG}, {-1.0f, -2.0f, -oneG}, {0.5f, 2.5f, 3.5f * oneG}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        p->elevatorCommand = c.command;
        Vector3 force, moment;
        Compute(p, force, moment);
        EXPECT_FLOAT_EQ(Aero(p).commandedLoad, c.load);
        EXPECT_NEAR(Aero(p).commandedLift, c.lift, 1e-5f);
    }
}

TEST_F(AeroForce, AtRestEveryCommandTakesItsLimitAndNothingBecomesNaN) {
    KitAeroData data = fixtures::TestFighterAero();
    data.pushLoadGain = 1.0f;  // a full push asks for 0 g: 0 over a dynamic pressure of 0
    CPlaneObject* p = MakeAircraft(data);
    Fly(p, 0.0f, -1000.0f);
    struct Case {
        float command, lift;
    };
    // The full pull wants 6 g and the centred stick 1 g; over a pressure of zero both run into the
    // maximum lift of 1.2. The full push wants 1 - 1 = 0 g and has to give 0.
    for (const Case& c : {Case{1.0f, 1.2f}, Case{0.0f, 1.2f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.command);
        p->elevatorCommand = c.command;
        Vector3 force, moment;
        Compute(p, force, moment);
        EXPECT_FLOAT_EQ(Aero(p).commandedLift, c.lift);
        // A NaN or an infinity in one term makes the whole sum non-finite, so one check covers all
        // six components.
        EXPECT_TRUE(std::isfinite(force.x + force.y + force.z + moment.x + moment.y + moment.z));
    }
}

TEST_F(AeroForce, TheRollRateLimitFollowsTheDynamicPressureAndTheStores) {
    CPlaneObject* p = MakeAircraft();
    Fly(p, 300.0f, -5000.0f);
    struct Case {
        float pressure;
        float externalFuel;
        int32_t wingStore;
        float limit;
    };
    // Up to a pressure of 50 the limit rises in proportion: 25 / 50 x 1 = 0.5. From 50 to 150 it
    // runs from 1 to 3, so 100 gives 2, and above 150 it holds at 3. The 50 of external fuel
    // multiplies it by 0.4 and the wing store by 0.7; both together give 2 x 0.4 x 0.7 = 0.56.
    const Case cases[] = {
        {0, 0, 0, 0.0f},   {25, 0, 0, 0.5f},   {50, 0, 0, 1.0f},  {100, 0, 0, 2.0f},   {150, 0, 0, 3.0f},
        {400, 0, 0, 3.0f}, {100, 50, 0, 0.8f}, {100, 0, 1, 1.4f}, {100, 50, 1, 0.56f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressure);
        // Set by hand after Fly, because another Fly would work out the pressure from speed and
        // altitude again.
        p->dynamicPressure = c.pressure;
        p->externalFuel = c.externalFuel;
        p->wingStoreType = c.wingStore;
        p->aileronCommand = 1.0f;
        Vector3 force, moment;
        Compute(p, force, moment);
        EXPECT_NEAR(Aero(p).RollRateLimit(), c.limit, 1e-6f);
        EXPECT_NEAR(moment.x, c.limit * 5.0f * p->inertia[1], 0.01f);  // roll gain 5, no roll rate yet
    }
}

TEST_F(AeroForce, TheBoostPushesWithOrWithoutTheEngine) {
    CPlaneObject* p = MakeAircraft();
    Fly(p, 300.0f, -5000.0f);
    struct Case {
        uint32_t arcade;
        int32_t engine;
        float added;
    };
    // The boost adds 15000 in arcade mode and 1500 otherwise, whether or not the engine runs.
    for (const Case& c : {Case{1, 1, 15000.0f}, Case{0, 1, 1500.0f}, Case{1, 0, 15000.0f}, Case{0, 0, 1500.0f}}) {
        SCOPED_TRACE(c.arcade * 10 + c.engine);
        k.world.arcadeMode = c.arcade;
        p->engineRunning = c.engine;
        // The two computations differ only in boostOn, so lift, drag and engine thrust cancel in
        // the difference.
        Vector3 without, with, moment;
        p->boostOn = 0;
        Compute(p, without, moment);
        p->boostOn = 1;
        Compute(p, with, moment);
        EXPECT_NEAR(with.x - without.x, c.added, 0.01f);
    }
}

TEST_F(AeroForce, StandingOnTheRunwayTheWheelsCarryTheEmptyMassAndNothingElseActs) {
    AddRunway();
    CPlaneObject* p = MakeAircraft();
    Fly(p, 0.0f, -5.0f);  // the wheels' probe 5 ft into the runway
    // Thrust would spoil the zero x force expected of an aircraft standing still.
    p->throttle = 0.0f;
    p->gearCommand = 1.0f;
    Vector3 force, moment;
    Compute(p, force, moment);
    EXPECT_EQ(p->onGround, 1);
    EXPECT_EQ(p->stopped, 1);
    EXPECT_FLOAT_EQ(force.x, 0.0f);
    EXPECT_FLOAT_EQ(force.y, 0.0f);
    // The wheels carry the empty mass, 300 x 32.17405 = 9652.2, and not the current mass.
    EXPECT_NEAR(force.z, -300.0f * kG, 0.01f);
    EXPECT_FLOAT_EQ(moment.x + moment.y + moment.z, 0.0f);

    // Rolling again, it is no longer stopped; with the gear up the runway holds nothing.
    p->Velocity = p->bodyVelocity = {50.0f, 0.0f, 0.0f};
    Compute(p, force, moment);
    EXPECT_EQ(p->stopped, 0);
    p->gearCommand = 0.0f;
    Compute(p, force, moment);
    EXPECT_EQ(p->onGround, 0);
    // The velocity was changed without Fly, so the dynamic pressure is still that of rest and the
    // wings give no lift. An upward force here could only come from the runway.
    EXPECT_GT(force.z, -1.0f);
}

TEST_F(AeroForce, OnTheGroundTheComputerIsAlwaysHeldBackAndThePlayerOnlyOnItsCarrier) {
    AddRunway();  // its carrier word is 0
    struct Case {
        int32_t human, assigned;
        float speed;
        bool pulled;
    };
    // A computer aircraft is pulled although its word 7 differs from the runway's 0. The player is
    // pulled only when the two words match, which here means an assigned word of 0.
    const Case cases[] = {{0, 7, 100, true}, {0, 7, 15, true}, {1, 7, 100, false}, {1, 0, 100, true}, {1, 0, 12, true}};
    CPlaneObject* p = MakeAircraft();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.human * 100 + c.assigned);
        p->human = c.human;
        p->homeRunwayWord = c.assigned;
        Fly(p, c.speed, -5.0f);
        // The same aircraft serves all cases and the one before left the gear up, so it has to be
        // lowered again.
        p->gearCommand = 1.0f;
        Vector3 force, moment;
        Compute(p, force, moment);
        ASSERT_EQ(p->onGround, 1);
        // The same flight state with the gear up gives the force without wheels. Subtracting it
        // leaves only what the wheels and the gear add.
        Fly(p, c.speed, -5.0f);
        p->gearCommand = 0.0f;
        Vector3 airborne;
        Compute(p, airborne, moment);
        // The wheels' x force: rolling friction, the gear's drag, and the pull when it acts.
        const float grip = std::min(c.speed * 0.1f, 1.0f);
        // Grip grows by 0.1 per ft/s and is full from 10 ft/s on, so it is 1 at all speeds listed.
        // The pull is then 0.8 x 9652.2 = 7721.8 backwards, beside a rolling friction of 482.6.
        const float pull = c.pulled ? -0.8f * 300.0f * kG * grip : 0.0f;
        const float gearDrag = -10.0f * p->dynamicPressure;
        EXPECT_NEAR(force.x - airborne.x, -0.05f * 300.0f * kG * grip + gearDrag + pull, 0.05f);
    }
}

TEST_F(AeroForce, ADivisorTheLawsCannotUseIsReportedAndTheAircraftGetsNoForce) {
    struct Case {
        const char* name;
        float value;
    };
    // The high roll pressure of 50 is refused because it equals the low one: the roll limit is
    // interpolated over their difference, which would be zero. A wing area has to be positive, not
    // merely different from zero.
    for (const Case& c : {Case{"inducedDragDivisor", 0}, Case{"wingArea", 0}, Case{"wingArea", -10},
                          Case{"rollPressureLow", 0}, Case{"rollPressureHigh", 50}}) {
        SCOPED_TRACE(c.name);
        KitAeroData data = fixtures::TestFighterAero();
        ASSERT_TRUE(SetAeroValue(data, c.name, c.value));
        // Each case expects exactly one report, so those of the case before must go first.
        reports.Clear();
        CPlaneObject* p = MakeAircraft(data);
        EXPECT_EQ(p->force->errorFlag, 1u);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_NE(Reports()[0].find("Test_apd.txt"), std::string::npos) << Reports()[0];
        // The report has to name the value and what it was, for example "wingArea as -10".
        EXPECT_NE(Reports()[0].find(std::string(c.name) + " as " +
                                    (c.value == 50  ? "50"
                                     : c.value == 0 ? "0"
                                                    : "-10")),
                  std::string::npos)
            << Reports()[0];
        Fly(p, 300.0f, -5000.0f);
        // Compute would not do here, as it expects the status of a working model.
        p->force->ApplyForces();
        EXPECT_FLOAT_EQ(VecLength(p->forceSum) + VecLength(p->momentSum), 0.0f);
        delete p;
    }
    // A missing member: the stream's report, and no force either.
    WriteAero(fixtures::TestFighterAero());
    // Built by hand because MakeAircraft always opens Test_apd.txt, the one member the archive
    // holds.
    auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, fixtures::kFlightModel, 0);
    p->force = new CAeroForce(p, "Missing_apd.txt");
    EXPECT_EQ(p->force->errorFlag, 1u);
    Fly(p, 300.0f, -5000.0f);
    p->force->ApplyForces();
    EXPECT_FLOAT_EQ(VecLength(p->forceSum), 0.0f);
}

TEST_F(AeroForce, TheConstructorPlacesTheEnginePartsFillsTheGunsAndGivesThePilotTheTopSpeed) {
    AddModel(19);
    AddModel(20);
    KitAeroData data = fixtures::TestFighterAero();
    data.gunStationCount = 1;
    // Deliberately not of unit length: the constructor has to normalise it to 1.
    data.guns[0].direction[0] = 2.0f;
    data.guns[0].muzzleSpeed = 2800.0f;
    data.guns[0].coneCos = 0.5f;
    data.guns[0].turret = 1;
    WriteAero(data);
    for (uint32_t model : {19u, 20u}) {
        SCOPED_TRACE(model);
        auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, model, 0);
        // The pilot must be in place before the force model is made, since that constructor hands
        // it the top speed.
        p->control = new fixtures::TestPilot(p, p->AutopilotGainFields());
        // A value other than zero, to show that the constructor resets the time of the last shot.
        p->gunLastShot[0] = 5.0f;
        p->force = new CAeroForce(p, "Test_apd.txt");
        EXPECT_FLOAT_EQ(p->control->TopSpeed, 660.0f);
        EXPECT_FLOAT_EQ(p->gunDirection[0].x, 1.0f);
        EXPECT_FLOAT_EQ(p->gunMuzzleSpeed[0], 2800.0f);
        EXPECT_FLOAT_EQ(p->gunConeCos[0], 0.5f);
        EXPECT_EQ(p->gunTurret[0], 1);
        EXPECT_FLOAT_EQ(p->gunLastShot[0], 0.0f);
        // Model 20 gets two engine parts, 3.6 ft to either side of the centre line; model 19 gets
        // one on it.
        EXPECT_EQ(p->elementCount, model == 20 ? 2 : 1);
        EXPECT_FLOAT_EQ(p->elementPosition[0].x, model == 20 ? -8.0f : -8.5f);
        EXPECT_FLOAT_EQ(p->elementPosition[0].y, model == 20 ? -3.6f : 0.0f);
        EXPECT_FLOAT_EQ(p->elementPosition[1].y, model == 20 ? 3.6f : 0.0f);
    }
}

TEST_F(AeroForce, TheStickShakesOnlyInTheAirAtTheLiftLimit) {
    CPlaneObject* p = MakeAircraft();
    Fly(p, 200.0f, -5000.0f);
    // Flying 0.3 rad nose high: 0.1 + 5.731 x 0.3 is past the clean limit of 1.2.
    p->Velocity = {200.0f * std::cos(0.3f), 0.0f, 200.0f * std::sin(0.3f)};
    Vector3 force, moment;
    Compute(p, force, moment);
    // Unlimited, the lift would be 1.82. Only Velocity was tilted while bodyVelocity still points
    // straight ahead, so the model takes its angle of attack from Velocity and the aircraft's
    // axes.
    EXPECT_FLOAT_EQ(Aero(p).LiftCoef(), 1.2f);
    EXPECT_FALSE(p->FeedbackStickShaker());
    p->airborne = 1;
    // Only the airborne flag has changed since the last check; no new computation is needed.
    EXPECT_TRUE(p->FeedbackStickShaker());
    p->Velocity = {200.0f, 0.0f, 0.0f};
    Compute(p, force, moment);
    EXPECT_FALSE(p->FeedbackStickShaker());
}

using ToolForce = fixtures::FlightScene;

TEST_F(ToolForce, TheStickAndThrottleMoveTheToolByItsHeight) {
    WriteAero(fixtures::TestFighterAero());
    auto* t = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, fixtures::kFlightModel, 0);
    t->force = new CToolForce(t, "Test_apd.txt");
    ASSERT_EQ(t->force->errorFlag, 0u);
    struct Case {
        float down, elevator, aileron, throttle;
        Vector3 moved;  // ft in one call
    };
    // Full stick or throttle moves the tool 0.08 ft a call for each foot of height: 0.4 ft at 5
    // ft, 8 ft at 100 ft. The throttle rests at 0.5, and 0.4 and 0.6 still lie in its dead zone.
    const Case cases[] = {
        {-5, -1, 0, 0.5f, {0.4f, 0, 0}},      // full forward stick 5 ft up: 24 ft/s at 60 calls a second
        {-0.5f, -1, 0, 0.5f, {0.08f, 0, 0}},  // below 1 ft the height counts as 1 ft
        {-5, 0.1f, 0, 0.5f, {0, 0, 0}},       // inside the dead zone
        {-5, 0, 1, 0.5f, {0, 0.4f, 0}},      {-100, 0, 0, 1.0f, {0, 0, -8.0f}},  // climbs with c = 0.8
        {-100, 0, 0, 0.4f, {0, 0, 0}},       {-100, 0, 0, 0.6f, {0, 0, 0}},
        {0, 0, 0, 0.0f, {0, 0, 0}},  // not below sea level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down * 1000 + c.throttle);
        t->position = {100.0f, 200.0f, c.down};
        t->elevatorInput = c.elevator;
        t->aileronInput = c.aileron;
        t->throttle = c.throttle;
        // Starts from a velocity other than zero to show that the model clears it: the tool is
        // moved by its position alone.
        t->Velocity = {5, 5, 5};
        t->force->ApplyForces();
        EXPECT_NEAR(t->position.x - 100.0f, c.moved.x, 1e-4f);
        EXPECT_NEAR(t->position.y - 200.0f, c.moved.y, 1e-4f);
        EXPECT_NEAR(t->position.z - c.down, c.moved.z, 1e-4f);
        // The position is held in float and in double, and a direct move has to keep both in step.
        EXPECT_EQ(t->positionDouble[2], double(t->position.z));
        EXPECT_FLOAT_EQ(VecLength(t->Velocity), 0.0f);
        // Nothing clears the sum between the cases, so a single weight each time shows that the
        // model sets the force and does not add to it.
        EXPECT_FLOAT_EQ(t->forceSum.z, -t->emptyMass * kG);
        EXPECT_FLOAT_EQ(t->mass, t->emptyMass);
    }
}

using CarrierForce = fixtures::FlightScene;

TEST_F(CarrierForce, TheCarrierIsLiftedByItsWeightAtRestAndUnderWay) {
    WriteAero(fixtures::TestFighterAero());
    auto* c = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, fixtures::kFlightModel, 0);
    c->force = new CCarrierForce(c, "Test_apd.txt");
    EXPECT_FLOAT_EQ(c->kindFuelCost[4], 4.571429f);
    EXPECT_FLOAT_EQ(c->kindInterval[4], 0.5f);
    // Under way the carrier gets neither thrust nor drag, only a lift equal to its full current
    // mass times gravity, where the tool uses the empty mass.
    for (float speed : {0.0f, 30.0f}) {
        SCOPED_TRACE(speed);
        Fly(c, speed, -50.0f);
        c->force->ApplyForces();
        EXPECT_FLOAT_EQ(c->forceSum.x, 0.0f);
        EXPECT_FLOAT_EQ(c->forceSum.z, -c->mass * kG);
        EXPECT_FLOAT_EQ(VecLength(c->momentSum), 0.0f);
    }
}

}  // namespace
