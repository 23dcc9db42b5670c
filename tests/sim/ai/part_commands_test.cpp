// The part commands the manoeuvres leave, handed to the part motions of a sample aircraft of
// the built tree by the pilot's step.
#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "render/material/texture_list.h"
#include "render/scene/scene_object.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

constexpr int kTouchedDown = 8;  // the landing's work word: the ramp ends there

struct PartCommands : ::testing::Test {
    void SetUp() override {
        platform::SetManualClock(1000);
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("Models\\VorurOdod Beginner.mdl")))
            << "no models in " << platform::DataRoot() << ": build the sampledata target";
        scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
        ASSERT_NE(scene->LoadModel("Models\\VorurOdod Beginner", 0), nullptr);
        plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 0, 0);
        ASSERT_NE(plane->motionInstance, nullptr);
        pilot = new fixtures::ManoeuvrePilot(plane);
        plane->control = pilot;
        plane->pilotInputLevel = 0.0f;
        plane->position = {0.0f, 0.0f, -3000.0f};
        plane->Velocity = {400.0f, 0.0f, 0.0f};
    }
    void TearDown() override {
        k.world.DeleteAllObjects();
        FreeTextureList();
        platform::UseRealClock();
    }
    // Steps the motions until their completions are queued, then reads them.
    void RunMotionsOut() {
        for (int frame = 0; frame < 1000 && plane->QueuedMessages() == 0; ++frame) {
            platform::AdvanceManualClock(16);
            plane->StepPartMotions();
        }
        ASSERT_GT(plane->QueuedMessages(), 0u);
        EXPECT_EQ(plane->ReadMessages(), 1);
    }

    // Flies the final leg (it ramps the flap command up by 0.001 a step) for `steps` steps of
    // 16 ms with the motions stepped and their completions read; the flap motions it started.
    // Once down, the flaps must stay down.
    int FlyFinal(int steps) {
        pilot->HomeParams[3] = 1.0f;
        pilot->HomeKind = 5;
        plane->position = {-5000.0f, 0.0f, -300.0f};
        pilot->manoeuvre = [](CControl& c) { c.FlyHome(); };
        int started = 0;
        bool lowered = plane->flapsDown != 0;
        for (int step = 0; step < steps; ++step) {
            platform::AdvanceManualClock(16);
            plane->StepPartMotions();
            EXPECT_EQ(plane->ReadMessages(), 1);
            const bool running = plane->flapMotionRunning != 0;
            pilot->Update();
            started += !running && plane->flapMotionRunning;
            if (lowered) {
                EXPECT_EQ(plane->flapsDown, 1) << "step " << step;
            }
            lowered = lowered || plane->flapsDown;
        }
        return started;
    }

    Kernel k;
    CSceneObject* scene = nullptr;
    CPlaneObject* plane = nullptr;
    fixtures::ManoeuvrePilot* pilot = nullptr;
};

TEST_F(PartCommands, TheRouteRaisesTheGearThroughItsMotion) {
    plane->gearCommand = plane->gearPosition = 1.0f;
    plane->gearDown = 1;
    pilot->RoutePos[0][0] = 50000.0f;
    pilot->RouteCount = 1;
    pilot->manoeuvre = [](CControl& c) { c.FlyRoute(); };
    pilot->Update();
    EXPECT_EQ(plane->gearMotionRunning, 1);
    EXPECT_EQ(plane->gearPosition, 0.0f);
    RunMotionsOut();
    EXPECT_EQ(plane->gearDown, 0);
    EXPECT_EQ(plane->gearMotionRunning, 0);
}

// Downwind the landing starts the gear and flap motions itself; the part requests after it
// find them in step and start nothing twice.
TEST_F(PartCommands, DownwindLowersGearAndFlapsOnce) {
    pilot->HomeParams[3] = 1.0f;
    pilot->HomeKind = 3;
    plane->position = {0.0f, -5280.0f, -800.0f};
    plane->Velocity = {-250.0f, 0.0f, 0.0f};
    pilot->manoeuvre = [](CControl& c) { c.FlyHome(); };
    pilot->Update();
    EXPECT_EQ(plane->gearMotionRunning, 1);
    EXPECT_EQ(plane->flapMotionRunning, 1);
    EXPECT_EQ(plane->gearPosition, 1.0f);
    EXPECT_EQ(plane->flapPosition, 0.5f);
    RunMotionsOut();
    while (plane->gearMotionRunning || plane->flapMotionRunning) RunMotionsOut();
    EXPECT_EQ(plane->gearDown, 1);
    pilot->Update();
    EXPECT_EQ(plane->gearMotionRunning, 0);
    EXPECT_EQ(plane->flapMotionRunning, 0);
    EXPECT_EQ(plane->gearCommand, 1.0f);
    // The final asks for full flaps: the lowered flaps take the setting without a motion.
    EXPECT_EQ(FlyFinal(600), 0);
    EXPECT_FLOAT_EQ(plane->flapPosition, plane->flapCommand);
    EXPECT_GT(plane->flapCommand, 0.9f);
}

// Entering the final with the flaps up, the ramp lowers them once as it passes 0.5; the
// completion puts the command back to 0.5 and the ramp goes on to full flaps, the flaps down.
TEST_F(PartCommands, TheFinalsFlapRampLowersRaisedFlapsOnceAndKeepsThemDown) {
    EXPECT_EQ(FlyFinal(1200), 1);
    EXPECT_EQ(plane->flapsDown, 1);
    EXPECT_EQ(plane->flapCommand, 1.0f);
    EXPECT_EQ(plane->flapPosition, 1.0f);
}

// A touchdown ends the ramp while the flaps travel down: their completion leaves the command at
// 0.5, which keeps them down.
TEST_F(PartCommands, FlapsStillTravellingDownAtTheTouchdownStayDown) {
    EXPECT_EQ(FlyFinal(510), 1);
    ASSERT_EQ(plane->flapMotionRunning, 1);
    pilot->LandingWork[kTouchedDown] = 1;
    EXPECT_EQ(FlyFinal(200), 0);
    EXPECT_EQ(plane->flapsDown, 1);
    EXPECT_EQ(plane->flapCommand, 0.5f);
}

}  // namespace
