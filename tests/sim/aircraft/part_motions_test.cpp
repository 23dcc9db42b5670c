// The gear, flaps and speed brake of a sample aircraft of the built tree: the requests that
// start their motions, the completions that settle them, and what a refused start leaves.
#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "render/material/texture_list.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

struct PartMotions : ::testing::Test {
    void SetUp() override {
        platform::SetManualClock(1000);
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("Models\\VorurOdod Beginner.mdl")))
            << "no models in " << platform::DataRoot() << ": build the sampledata target";
        scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
        ASSERT_NE(scene->LoadModel("Models\\VorurOdod Beginner", 0), nullptr);
        plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 0, 0);
        ASSERT_NE(plane->motionInstance, nullptr);
    }
    void TearDown() override {
        k.world.DeleteAllObjects();
        FreeTextureList();
        platform::UseRealClock();
    }
    // Steps the motions at 60 frames a second until a completion is queued (the sample's gear
    // takes 2 s).
    void RunMotionsOut() {
        for (int frame = 0; frame < 1000 && plane->QueuedMessages() == 0; ++frame) {
            platform::AdvanceManualClock(16);
            plane->StepPartMotions();
        }
        ASSERT_GT(plane->QueuedMessages(), 0u);
    }

    Kernel k;
    CSceneObject* scene = nullptr;
    CPlaneObject* plane = nullptr;
};

TEST_F(PartMotions, AGearCommandStartsItsMotionWhichSettlesTheGearWhenDone) {
    plane->gearCommand = 0.7f;
    plane->RequestPartMotions();
    EXPECT_EQ(plane->gearMotionRunning, 1);
    EXPECT_FLOAT_EQ(plane->gearCommand, 1.0f);
    EXPECT_FLOAT_EQ(plane->gearPosition, 1.0f);
    // A new command waits for the running motion.
    plane->gearCommand = 0.3f;
    plane->RequestPartMotions();
    EXPECT_FLOAT_EQ(plane->gearCommand, 0.3f);
    EXPECT_FLOAT_EQ(plane->gearPosition, 1.0f);
    RunMotionsOut();
    EXPECT_EQ(plane->ReadMessages(), 1);
    EXPECT_EQ(plane->gearDown, 1);
    EXPECT_EQ(plane->gearMotionRunning, 0);
    // Then it raises the gear and rounds the command.
    plane->RequestPartMotions();
    EXPECT_EQ(plane->gearMotionRunning, 1);
    EXPECT_FLOAT_EQ(plane->gearCommand, 0.0f);
    RunMotionsOut();
    plane->DrainPartMotionMessages();
    EXPECT_EQ(plane->gearDown, 0);
}

// The flaps keep any setting; a motion starts only between up and down: raised flaps go down
// above 0.5, lowered ones come up below it.
TEST_F(PartMotions, FlapsMoveBetweenUpAndDownAndKeepTheirSettingARefusedStartLeavesTheCommand) {
    struct Step {
        float command;
        int32_t motion;  // 0 none
        int32_t flapsDown;
    };
    for (const Step& s : {Step{0.5f, 0, 0}, Step{0.7f, 3, 1}, Step{0.5f, 0, 1}, Step{1.0f, 0, 1}, Step{0.4f, 4, 0}}) {
        SCOPED_TRACE(s.command);
        plane->flapCommand = s.command;
        plane->RequestPartMotions();
        EXPECT_EQ(plane->flapMotionRunning, s.motion != 0);
        EXPECT_FLOAT_EQ(plane->flapPosition, s.command);
        if (s.motion) {
            RunMotionsOut();
            plane->DrainPartMotionMessages();
        }
        EXPECT_EQ(plane->flapsDown, s.flapsDown);
    }
    EXPECT_FLOAT_EQ(plane->flapCommand, 0.0f);  // the raising's completion
    plane->flapCommand = 0.7f;
    plane->RequestPartMotions();
    // The sample has no speed brake: the start is refused and tried again next time.
    plane->brakeCommand = 1.0f;
    plane->RequestPartMotions();
    EXPECT_EQ(plane->brakeMotionRunning, 0);
    EXPECT_FLOAT_EQ(plane->brakeCommand, 1.0f);
    EXPECT_FLOAT_EQ(plane->brakePosition, 0.0f);
    // A motion that runs already is refused, with no sound and no record left.
    EXPECT_EQ(plane->StartPartMotion(3, 0, 0, 0, 77), 0);
    EXPECT_EQ(plane->QueuedMessages(), 0u);
    EXPECT_EQ(plane->StartPartMotion(1, 0, 0, 0, 0), 1);
}

TEST_F(PartMotions, CompletionsFollowTheirTableAndOnlyThisAircraftsCount) {
    struct Case {
        int32_t motion;
        int32_t flapsDownBefore;
        int32_t gearDown, flapsDown;
        float flapCommand, brakeCommand;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 0.2f, 0.7f}, {2, 0, 0, 0, 0.2f, 0.7f}, {3, 0, 0, 1, 0.5f, 0.7f},
        {3, 1, 0, 1, 0.2f, 0.7f},  // already down: the command stays
        {4, 1, 0, 0, 0.0f, 0.7f}, {4, 0, 0, 0, 0.2f, 0.7f}, {5, 0, 0, 0, 0.2f, 1.0f},
        {6, 0, 0, 0, 0.2f, 0.0f}, {9, 0, 0, 0, 0.2f, 0.7f}, {12, 0, 0, 0, 0.2f, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion * 10 + c.flapsDownBefore);
        plane->gearDown = c.motion == 2 ? 1 : 0;
        plane->flapsDown = c.flapsDownBefore;
        plane->flapCommand = 0.2f;
        plane->brakeCommand = 0.7f;
        plane->gearMotionRunning = plane->flapMotionRunning = plane->brakeMotionRunning = 1;
        CPlaneObject other(&k.world, &k.executeList, &k.postOffice, scene, 0, 0);
        plane->SendMessage(kGroupPartMotion, uint32_t(c.motion), 0, 0, PtrWord(&other));
        plane->DrainPartMotionMessages();
        EXPECT_EQ(plane->gearMotionRunning + plane->flapMotionRunning + plane->brakeMotionRunning, 3);
        plane->SendMessage(kGroupPartMotion, uint32_t(c.motion), 0, 0, PtrWord(plane));
        other.DrainPartMotionMessages();
        plane->DrainPartMotionMessages();
        EXPECT_EQ(plane->gearDown, c.gearDown);
        EXPECT_EQ(plane->flapsDown, c.flapsDown);
        EXPECT_FLOAT_EQ(plane->flapCommand, c.flapCommand);
        EXPECT_FLOAT_EQ(plane->brakeCommand, c.brakeCommand);
        const int32_t cleared = c.motion == 1 || c.motion == 2   ? plane->gearMotionRunning
                                : c.motion == 3 || c.motion == 4 ? plane->flapMotionRunning
                                : c.motion <= 6                  ? plane->brakeMotionRunning
                                                                 : 0;
        EXPECT_EQ(cleared, 0);
    }
}

}  // namespace
