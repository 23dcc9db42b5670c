// The part commands the manoeuvres leave, handed to the part motions of a sample aircraft of
// the built tree by the pilot's step.
#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "render/material/texture_list.h"
#include "render/scene/scene_object.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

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
}

}  // namespace
