// The aircraft's frame step: the order of the sub-step with a recording pilot and force model,
// how the frame's time is cut, the integration's limits, the Mach number, and the early ends of
// the step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kernel/post_office.h"
#include "sim/aircraft/plane_object.h"
#include "sim/control/control.h"
#include "sim/moving/force.h"
#include "tests/sim/scene_fixture.h"

namespace {

constexpr float kG = 32.17405f;
constexpr float kFrame0 = 0.0f;  // the clock when the aircraft is made

struct Journal {
    std::vector<std::string> calls;
};

// A pilot that pulls and opens the throttle each time it is asked, and notes what it saw.
struct RecordingPilot : CControl {
    RecordingPilot(CPlaneObject* plane, Journal& j) : CControl(plane), journal(j), aircraft(plane) {}
    void Update() override {
        journal.calls.push_back("pilot");
        throttlesSeen.push_back(aircraft->throttle);
        aircraft->elevatorInput = 0.5f;
        aircraft->throttle = 0.9f;
    }
    Journal& journal;
    CPlaneObject* aircraft;
    std::vector<float> throttlesSeen;
};

// A force model that pushes 100 lb forward and notes the state it is called in.
struct RecordingForce : CForce {
    RecordingForce(CPlaneObject* plane, Journal& j) : CForce(plane), journal(j), aircraft(plane) {}
    void ApplyForces() override {
        journal.calls.push_back("force");
        sumsAtEntry.push_back(VecLength(aircraft->forceSum) + VecLength(aircraft->momentSum));
        commandsSeen.push_back(aircraft->elevatorCommand);
        massSeen.push_back(aircraft->mass);
        aircraft->forceSum.x += 100.0f;
    }
    Journal& journal;
    CPlaneObject* aircraft;
    std::vector<float> sumsAtEntry, commandsSeen, massSeen;
};

// An aircraft that notes each per-frame service of its step before it runs it.
struct RecordingPlane : CPlaneObject {
    RecordingPlane(Kernel& k, CSceneObject* inScene, Journal& j)
        : CPlaneObject(&k.world, &k.executeList, &k.postOffice, inScene, 3, 0), journal(j) {}
#define NOTED(name)                     \
    void name() override {              \
        journal.calls.push_back(#name); \
        CPlaneObject::name();           \
    }
#define NOTED_WITH(name, type)          \
    void name(type a) override {        \
        journal.calls.push_back(#name); \
        CPlaneObject::name(a);          \
    }
    NOTED(ScalePartsByDistance)
    NOTED(FireGunnerTurrets)
    NOTED(FlashHitTint)
    NOTED(CheckWorldLimits)
    NOTED(ComputeGroundProximity)
    NOTED(CheckGroundContact)
    NOTED(UpdateFadPoint)
    NOTED(UpdateWaypointJump)
    NOTED(TrimCreep)
    NOTED(CaptureStickOffset)
    NOTED(RelaxInputs)
    NOTED(UpdateAtmosphere)
    NOTED_WITH(FadGuidanceStep, float)
    NOTED(MixControls)
    NOTED_WITH(IntegrateFlight, float)
    NOTED(UpdateEngineSpool)
    NOTED(UpdateLossOfControl)
    NOTED(UpdateApproachAndTsdScale)
    NOTED_WITH(UpdateFuelAndBoost, float)
    NOTED(UpdateDestroyedFlight)
    NOTED(SpawnFireObject)
    NOTED(CheckCollisions)
    NOTED(PlaceShadow)
    NOTED(SpinEngineParts)
    NOTED_WITH(FireSelectedWeapon, int32_t)
    NOTED(UpdateVisualLock)
    NOTED(UpdateView)
    NOTED(ScanRearThreats)
#undef NOTED
#undef NOTED_WITH
    int ReadMessages() override {
        journal.calls.push_back("ReadMessages");
        return CPlaneObject::ReadMessages();
    }
    Journal& journal;
};

struct PlaneStep : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        AddModel(3);
        AddModel(kModelShadow);
        k.executeList.clock = kFrame0;
        k.world.view3DOn = 1;
        k.world.altitudeSensitivity = 1.0f;
    }
    // A computer-flown aircraft level at 5000 ft flying north at 300 ft/s.
    CPlaneObject* Make() {
        auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        p->position = {0, 0, -5000};
        p->positionDouble[2] = -5000.0;
        p->Velocity = p->bodyVelocity = {300, 0, 0};
        p->elevatorInput = 0.0f;
        return p;
    }
    // Runs one frame `dt` seconds after the last.
    int RunFrame(CPlaneObject* p, float dt) {
        k.executeList.clock = p->LastRunTime() + dt;
        return p->Run();
    }
    Journal journal;
};

TEST_F(PlaneStep, EachSubStepClearsTheSumsThenFliesThePilotMixesAndAppliesTheForce) {
    CPlaneObject* p = Make();
    auto* pilot = new RecordingPilot(p, journal);
    auto* force = new RecordingForce(p, journal);
    p->control = pilot;
    p->force = force;
    p->throttle = 0.3f;
    ASSERT_EQ(RunFrame(p, 0.05f), 1);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"pilot", "force", "pilot", "force", "pilot", "force"}));
    // The pilot finds the frame's inputs again in every sub-step.
    EXPECT_EQ(pilot->throttlesSeen, (std::vector<float>{0.3f, 0.3f, 0.3f}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(force->sumsAtEntry[i], 0.0f);
        EXPECT_FLOAT_EQ(force->commandsSeen[i], 0.25f);  // 0.5 mixed, then squared
        EXPECT_FLOAT_EQ(force->massSeen[i], 360.0f + 300.0f * 0.03108f);
    }
    // Gravity after the force: 0.05 s of 1 g down and 100 lb forward.
    EXPECT_NEAR(p->Velocity.z, kG * 0.05f, 1e-4f);
    EXPECT_NEAR(p->Velocity.x, 300.0f + 100.0f / force->massSeen[0] * 0.05f, 1e-4f);
    EXPECT_NEAR(p->position.x, 300.0f * 0.05f, 1e-3f);
    EXPECT_FLOAT_EQ(p->LastRunTime(), kFrame0 + 0.05f);
}

TEST_F(PlaneStep, TheFrameIsCutIntoSubStepsOfASixtiethAtMostAndNoMoreThanAFifth) {
    struct Case {
        float dt;
        int32_t fixed;
        size_t subSteps;
    };
    for (const Case& c : {Case{0.05f, 0, 3}, Case{0.5f, 0, 12}, Case{0.01f, 1, 12}, Case{-1.0f, 0, 0}}) {
        SCOPED_TRACE(c.dt);
        journal.calls.clear();
        CPlaneObject* p = Make();
        p->fixedStep = c.fixed;
        p->control = new RecordingPilot(p, journal);
        ASSERT_EQ(RunFrame(p, c.dt), 1);
        EXPECT_EQ(journal.calls.size(), c.subSteps);
        EXPECT_FLOAT_EQ(p->LastRunTime(), k.executeList.clock);
        delete p;
    }
}

TEST_F(PlaneStep, AnAircraftWithoutPilotOrForceStillFalls) {
    CPlaneObject* p = Make();
    ASSERT_EQ(RunFrame(p, 0.1f), 1);
    EXPECT_NEAR(p->Velocity.z, kG * 0.1f, 1e-4f);
    // Six sub-steps, each moved by its new velocity and half its acceleration.
    EXPECT_NEAR(p->position.z + 5000.0f, kG / 3600.0f * (18 + 6), 1e-3f);
}

TEST_F(PlaneStep, TheStepEndsEarlyWithoutInstanceWithoutTheViewAndWhenRemoved) {
    CPlaneObject* p = Make();
    k.world.view3DOn = 0;
    EXPECT_EQ(RunFrame(p, 0.1f), 1);
    EXPECT_FLOAT_EQ(p->position.z, -5000.0f);
    EXPECT_FLOAT_EQ(p->LastRunTime(), kFrame0);

    // Removed: only its own part-motion completions are handled, and it stays.
    k.world.view3DOn = 1;
    p->removed = 1;
    p->gearMotionRunning = 1;
    p->SendMessage(kGroupPartMotion, 1, 0, 0, PtrWord(p));
    EXPECT_EQ(RunFrame(p, 0.1f), 1);
    EXPECT_EQ(p->gearDown, 1);
    EXPECT_EQ(p->gearMotionRunning, 0);
    EXPECT_FLOAT_EQ(p->position.z, -5000.0f);

    auto* orphan = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 77, 0);
    ASSERT_TRUE(orphan->ErrorFlag());
    EXPECT_EQ(orphan->Run(), 0);
}

TEST_F(PlaneStep, APeerGamesCopyIsKeptInBounds) {
    struct NoSender : PeerSender {
        bool SendGuaranteed(uint32_t, uint32_t, const uint8_t*, size_t) override { return true; }
    } sender;
    k.world.dplayInfo->directPlay = &sender;
    CPlaneObject* p = Make();
    p->netOwned = 0;
    p->lastSendTime = p->stateTime = k.world.netClock;  // heard from just now, so not parked
    // Held under the ceiling: a copy put on the floor would touch the ground and crash.
    p->position = {2000000.0f, -3000000.0f, -500000.0f};
    p->Velocity = {20000.0f, 0.0f, 30000.0f};
    ASSERT_EQ(RunFrame(p, 0.0f), 1);
    EXPECT_FLOAT_EQ(p->position.x, 1000000.0f);
    EXPECT_FLOAT_EQ(p->position.y, -1000000.0f);
    EXPECT_FLOAT_EQ(p->position.z, -100000.0f);
    EXPECT_FLOAT_EQ(p->Velocity.x, 10000.0f);
    EXPECT_FLOAT_EQ(p->Velocity.z, 10000.0f);
    k.world.dplayInfo->directPlay = nullptr;
}

TEST_F(PlaneStep, TheIntegrationLimitsTheRateAndHoldsABrakedComputerOnTheGround) {
    CPlaneObject* p = Make();
    p->mass = 1.0f;
    p->inertia[0] = p->inertia[1] = p->inertia[2] = 1.0f;
    p->bodyRates = {10.0f, 0.0f, 0.0f};
    p->IntegrateFlight(1.0f / 60);
    EXPECT_FLOAT_EQ(p->bodyRates.x, 8.0f);
    EXPECT_FLOAT_EQ(p->bodyRates.y + p->bodyRates.z, 0.0f);

    struct Case {
        int32_t human, stopped;
        bool holds;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(c.human * 10 + c.stopped);
        p->human = c.human;
        p->stopped = c.stopped;
        p->bodyRates = {};
        p->forward = {1, 0, 0};
        p->right = {0, 1, 0};
        p->down = {0, 0, 1};
        p->onGround = 1;
        p->brakeCommand = 1.0f;
        p->speed = 3.0f;
        p->Velocity = p->bodyVelocity = {3.0f, 0.0f, 1.0f};
        p->positionDouble[0] = p->positionDouble[1] = p->positionDouble[2] = 0.0;
        p->forceSum = {};
        p->momentSum = {};
        p->IntegrateFlight(0.5f);
        EXPECT_EQ(p->positionDouble[0] == 0.0, c.holds);
        EXPECT_DOUBLE_EQ(p->positionDouble[2], 0.5);
    }
}

TEST_F(PlaneStep, TheMachNumberTakesTheSpeedOfSoundOfTheTableUpTo36000Ft) {
    struct Case {
        float altitude, soundSpeed;
    };
    for (const Case& c : {Case{0, 1116.4f}, Case{2500, 1106.75f}, Case{36000, 972.128f}, Case{36001, 968.08f},
                          Case{50000, 968.08f}, Case{-100, 1116.4f + 100 * 19.3f * 0.0002f}}) {
        SCOPED_TRACE(c.altitude);
        EXPECT_NEAR(CPlaneObject::MachFromSpeed(c.altitude, 1000.0f), 1000.0f / c.soundSpeed, 2e-5f);
    }
}

// One frame of two sub-steps of the player's aircraft (flashing from a hit, in formation, in a
// peer game) and of a computer-flown one: every per-frame service runs once, the sub-step's
// work twice, in the frame's order.
TEST_F(PlaneStep, OneFrameRunsEveryServiceInTheFramesOrder) {
    using Calls = std::vector<std::string>;
    struct Case {
        bool player;
        Calls before, subStep, after;
    } cases[] = {
        {true,
         {"ScalePartsByDistance", "FireGunnerTurrets", "FlashHitTint", "CheckWorldLimits", "ComputeGroundProximity",
          "CheckGroundContact", "UpdateFadPoint", "UpdateWaypointJump", "TrimCreep", "CaptureStickOffset",
          "RelaxInputs", "ReadMessages"},
         {"UpdateAtmosphere", "FadGuidanceStep", "MixControls", "force", "IntegrateFlight", "UpdateEngineSpool"},
         {"UpdateLossOfControl", "UpdateApproachAndTsdScale", "UpdateFuelAndBoost", "UpdateDestroyedFlight",
          "SpawnFireObject", "CheckCollisions", "PlaceShadow", "SpinEngineParts", "FireSelectedWeapon",
          "UpdateVisualLock", "UpdateView", "ScanRearThreats"}},
        {false,
         {"ScalePartsByDistance", "ComputeGroundProximity", "CheckGroundContact", "UpdateFadPoint", "TrimCreep",
          "ReadMessages"},
         {"UpdateAtmosphere", "pilot", "MixControls", "force", "IntegrateFlight"},
         {"UpdateFuelAndBoost", "UpdateDestroyedFlight", "SpawnFireObject", "PlaceShadow", "SpinEngineParts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player ? "the player's" : "computer-flown");
        k.world.dplayActive = c.player ? 1 : 0;
        journal.calls.clear();
        auto* p = new RecordingPlane(k, scene, journal);
        p->position = {0, 0, -5000};
        p->positionDouble[2] = -5000.0;
        p->Velocity = p->bodyVelocity = {300, 0, 0};
        p->force = new RecordingForce(p, journal);
        if (c.player) {
            p->human = 1;
            p->hitFlash = 1;
            p->leader = Make();
        } else {
            p->control = new RecordingPilot(p, journal);
            p->fadLevel = 0.0f;
        }
        ASSERT_EQ(RunFrame(p, 0.03f), 1);
        Calls frame = c.before;
        for (int i = 0; i < 2; ++i) frame.insert(frame.end(), c.subStep.begin(), c.subStep.end());
        frame.insert(frame.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(journal.calls, frame);
        delete p;
    }
}

}  // namespace
