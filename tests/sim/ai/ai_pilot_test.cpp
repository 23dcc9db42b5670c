// The AI pilot's step: the decision on the 61st sub-step, a lost leader's mission handed over,
// the fire decisions, the manoeuvre by state with the formation and guidance set-ups, the lead's
// throttle band, the pilot made without its AI data, and no draw from the random source.
#include "sim/ai/ai_pilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/runtime.h"

#include "sim/ai/manoeuvre_math.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

using namespace manoeuvre;

struct AiPilotStep : fixtures::AiScene {
    void SetUp() override {
        AiScene::SetUp();
        me = Plane(0, 0);
        pilot = Make(me);
    }
    // A pilot of its own AI data: none is written, so it keeps the controller's initial values.
    CAIPilot* Make(CPlaneObject* plane) {
        auto* p = new CAIPilot(plane, "Test_aid.txt");
        plane->control = p;
        Link(p);
        return p;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) pilot->Update();
    }

    CPlaneObject* me = nullptr;
    CAIPilot* pilot = nullptr;
};

TEST_F(AiPilotStep, WithoutItsAIDataThePilotReportsOnceAndFliesOnItsInitialValues) {
    EXPECT_EQ(Reports(), (std::vector<std::string>{"CControl::ReadAIData:  Cannot find file AIData.hrk",
                                                   "ReadAIData: Error Reading AI data"}));
    EXPECT_FLOAT_EQ(pilot->AIParams[17], 26400.0f);
    EXPECT_EQ(pilot->DecisionPeriod, 60);
}

TEST_F(AiPilotStep, TheFirstDecisionComesOnThe61stSubStep) {
    pilot->AIState = 11;  // as the mission linking leaves it
    pilot->Waypoints[0].action = 10;
    pilot->StateWeights[0][10] = 1.0f;
    Steps(60);
    EXPECT_EQ(pilot->AIState, 11);
    EXPECT_EQ(pilot->DecisionCounter, 60);
    Steps(1);
    EXPECT_EQ(pilot->AIState, 10);
    EXPECT_EQ(pilot->DecisionCounter, 0);
    pilot->AIState = 11;
    Steps(60);
    EXPECT_EQ(pilot->AIState, 11);
    Steps(1);
    EXPECT_EQ(pilot->AIState, 10) << "and every 61 sub-steps after";
}

TEST_F(AiPilotStep, ADestroyedAircraftIsNotFlown) {
    me->killed = 1;
    me->throttle = 0.3f;
    Steps(70);
    EXPECT_EQ(pilot->DecisionCounter, 0);
    EXPECT_FLOAT_EQ(me->throttle, 0.3f);
}

TEST_F(AiPilotStep, ALostLeaderHandsItsMissionToTheWingmanAndItsOwnLeaderLeads) {
    CPlaneObject* top = Plane(1, 0);
    CPlaneObject* lead = Plane(2, 0);
    CAIPilot* leadPilot = Make(lead);
    lead->leader = top;
    me->leader = lead;
    leadPilot->Waypoints[3].action = 12;
    leadPilot->WaypointIndex = 3;
    leadPilot->AIState = 12;
    Steps(1);
    EXPECT_EQ(me->leader, lead) << "undamaged";
    lead->damage = lead->damageLimit + 1.0f;
    Steps(1);
    EXPECT_EQ(me->leader, top);
    EXPECT_EQ(pilot->Waypoints[3].action, 12);
    EXPECT_EQ(pilot->WaypointIndex, 3);

    // A leader whose own leader is this aircraft leaves it without one.
    top->leader = me;
    top->damage = top->damageLimit + 1.0f;
    Steps(1);
    EXPECT_EQ(me->leader, nullptr);
}

TEST_F(AiPilotStep, ThePlayersPilotNeitherFliesNorSetsTheFadLevel) {
    me->pilotInputLevel = 3.0f;
    me->fadLevel = 0.7f;
    me->throttle = 0.3f;
    pilot->AIState = 11;
    Steps(1);
    EXPECT_FLOAT_EQ(me->fadLevel, 0.7f);
    EXPECT_FLOAT_EQ(me->throttle, 0.3f);
    me->pilotInputLevel = 1.0f;
    Steps(1);
    EXPECT_FLOAT_EQ(me->fadLevel, 0.0f);
    EXPECT_FLOAT_EQ(me->throttle, 0.75f) << "level flight";
}

TEST_F(AiPilotStep, FormationFlightTakesItsVehicleAsLeaderOnlyWhenItIsAnAircraft) {
    CPlaneObject* lead = Plane(5, 0, {1000.0f, 0.0f, -10000.0f});
    Link(pilot);
    pilot->AIState = 6;
    struct Case {
        int32_t index;
        CPlaneObject* leader;
    };
    for (const Case& c : {Case{5, lead}, Case{40, nullptr}, Case{-2, nullptr}, Case{7, nullptr}}) {
        SCOPED_TRACE(c.index);
        me->leader = nullptr;
        pilot->FormationIndex = c.index;
        Steps(1);
        EXPECT_EQ(me->leader, c.leader);
        EXPECT_FLOAT_EQ(me->fadLevel, 1.0f);
    }
}

TEST_F(AiPilotStep, TheGuidancePointIsFlownAtMost2000FtAhead) {
    pilot->AIState = 7;
    me->fadPoint = {9000.0f, 0.0f, -10000.0f};
    me->fadPointVelocity = {400.0f, 0.0f, 0.0f};
    me->fadPointForward = {1.0f, 0.0f, 0.0f};
    me->fadPointRight = {0.0f, 1.0f, 0.0f};
    me->roll = 0.2f;
    Steps(1);
    EXPECT_FLOAT_EQ(me->fadLevel, 1.0f);
    // The steering law leaves its lead point in the steering target only for the pursuit; the
    // aim point shows in the aileron's roll term instead: the point lies ahead.
    EXPECT_NEAR(me->aileronInput, pilot->SteerOut.x - 0.2f, 1e-6f);
    me->fadPoint = {-9000.0f, 0.0f, -10000.0f};  // behind: no roll term
    Steps(1);
    EXPECT_NEAR(me->aileronInput, pilot->SteerOut.x, 1e-6f);
}

TEST_F(AiPilotStep, TheLeadKeepsItsAirborneThrottleInsideTheBandButNotOnTheGround) {
    pilot->FlightPosition = 1;
    pilot->AIState = 10;  // the climb away adds 0.05 a step at low speed
    me->speed = 100.0f;
    me->throttle = 0.98f;
    Steps(1);
    EXPECT_FLOAT_EQ(me->throttle, 0.95f);
    me->onGround = 1;
    me->throttle = 0.98f;
    Steps(1);
    EXPECT_FLOAT_EQ(me->throttle, 1.0f);
    pilot->FlightPosition = 2;
    me->onGround = 0;
    me->throttle = 0.98f;
    Steps(1);
    EXPECT_FLOAT_EQ(me->throttle, 1.0f) << "a wingman has no band";
}

TEST_F(AiPilotStep, ACombatStateWithoutATargetFliesLevel) {
    for (int32_t state : {1, 2, 3, 4}) {
        SCOPED_TRACE(state);
        pilot->AIState = state;
        pilot->Target = nullptr;
        me->throttle = 0.2f;
        Steps(1);
        EXPECT_FLOAT_EQ(me->throttle, 0.75f);
    }
}

TEST_F(AiPilotStep, GunsFireInsideTheSkillsConeBetween50And2000FtTheCannonOutTo3500) {
    ArmGuns(me);
    CPlaneObject* enemy = Plane(1, 1);
    pilot->Target = enemy;
    pilot->AIState = 11;
    const float deg = 0.01745329f;
    struct Case {
        const char* what;
        float range, offNose;  // ft, radians to the right of the nose
        float skill, fuelMargin;
        bool guns, cannon;
    };
    const Case cases[] = {
        {"on the nose", 1000, 0, 1, 500, true, true},
        {"80 degrees off", 1000, 80 * deg, 1, 500, false, false},
        {"too close for the guns", 40, 0, 1, 500, false, true},
        {"beyond the guns", 2500, 0, 1, 500, false, true},
        {"beyond the cannon", 3600, 0, 1, 500, false, false},
        {"10 degrees off, skill 3", 1000, 10 * deg, 3, 500, true, true},
        {"10 degrees off, skill 2.6 short of fuel", 1000, 10 * deg, 2.6f, 50, false, true},
        {"10 degrees off, skill 2.6", 1000, 10 * deg, 2.6f, 200, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        k.executeList.clock += 1.0f;
        me->skillLevel = c.skill;
        me->fuelMargin = c.fuelMargin;
        enemy->position = {c.range * std::cos(c.offNose), c.range * std::sin(c.offNose), -10000.0f};
        Steps(1);
        EXPECT_EQ(Fired(me, 0), c.guns);
        EXPECT_EQ(Fired(me, 1), c.cannon);
    }
}

TEST_F(AiPilotStep, TheStepDrawsNothingFromTheRandomSource) {
    ArmGuns(me);
    CPlaneObject* enemy = Plane(1, 1, {1500.0f, 0.0f, -10000.0f});
    Link(pilot);
    pilot->StateWeights[9][1] = 5.0f;
    platform::SRand(7);
    const int expected = platform::Rand();
    platform::SRand(7);
    for (int i = 0; i < 200; ++i) {
        k.executeList.clock += 1.0f / 60.0f;
        pilot->Update();
    }
    EXPECT_EQ(pilot->Target, enemy);
    EXPECT_EQ(platform::Rand(), expected);
}

}  // namespace
