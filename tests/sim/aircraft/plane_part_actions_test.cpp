// The pilot's gear, flap and FAD actions and the engine parts turned by the throttle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/sim/aircraft/systems_fixture.h"

namespace {

using Ids = std::vector<uint32_t>;

// Sounds() hands over the sounds played since it was last called and empties its list, so an
// expectation covers just the actions since the one before it.
struct PartActions : fixtures::PilotSystems {};

// A failed gear can go down but not up: LowerGear returns 1, sets the current and the queued
// command to 1 and marks the emergency extension, while RaiseGear returns 0 and leaves the state
// as it was.
TEST_F(PartActions, AFailedGearStillLowersAsAnEmergencyAndRefusesToRise) {
    plane->mfgFailed = 1;
    EXPECT_EQ(plane->LowerGear(), 1);
    EXPECT_EQ(plane->gearDown, 1);
    EXPECT_EQ(plane->emergencyExtension, 1);
    EXPECT_EQ(plane->gearCommand, 1.0f);
    EXPECT_EQ(plane->queuedGearCommand, 1.0f);
    EXPECT_EQ(Sounds(), Ids{17});

    // The voice side picks the refusal's recording, and side 2 has none; the refusal itself is the
    // same for all three.
    const std::pair<int32_t, Ids> voices[] = {{0, {1046}}, {1, {2047}}, {2, {}}};
    for (const auto& [voiceSide, expected] : voices) {
        plane->voiceSide = voiceSide;
        EXPECT_EQ(plane->RaiseGear(), 0);
        EXPECT_EQ(Sounds(), expected) << "voice side " << voiceSide;
    }
    EXPECT_EQ(plane->gearCommand, 1.0f);
    EXPECT_EQ(plane->gearDown, 1);
}

TEST_F(PartActions, WhileAPartTravelsAnActionOnlyQueuesItsCommand) {
    plane->gearCommand = 1.0f;
    plane->gearMotionRunning = 1;
    EXPECT_EQ(plane->RaiseGear(), 1);
    EXPECT_EQ(plane->queuedGearCommand, 0.0f);
    EXPECT_EQ(plane->gearCommand, 1.0f);
    // The flaps are failed as well, yet the call returns 1 and stays silent: a running motion is
    // looked at before the failure.
    plane->flapMotionRunning = 1;
    plane->flapsFailed = 1;
    EXPECT_EQ(plane->LowerFlaps(), 1);
    EXPECT_EQ(plane->queuedFlapCommand, 0.5f);
    EXPECT_EQ(plane->flapCommand, 0.0f);
    EXPECT_TRUE(Sounds().empty());
}

// Asking for the position the flaps already have returns 1 without a sound, so four calls leave
// two sounds: 121 for lowering, then 14 for raising.
TEST_F(PartActions, FlapsMoveWithTheirSoundsOrAnswerTheirFailure) {
    EXPECT_EQ(plane->RaiseFlaps(), 1);  // already up
    EXPECT_EQ(plane->LowerFlaps(), 1);
    EXPECT_EQ(plane->flapCommand, 0.5f);
    EXPECT_EQ(plane->LowerFlaps(), 1);  // already down
    EXPECT_EQ(plane->RaiseFlaps(), 1);
    EXPECT_EQ(plane->flapCommand, 0.0f);
    EXPECT_EQ(Sounds(), (Ids{121, 14}));

    plane->flapsFailed = 1;
    EXPECT_EQ(plane->LowerFlaps(), 0);
    // Lowered by hand, since the failed call above refused to; only from 0.5 can the test show
    // that a refused raise keeps the command.
    plane->flapCommand = 0.5f;
    EXPECT_EQ(plane->RaiseFlaps(), 0);
    EXPECT_EQ(plane->flapCommand, 0.5f);
    EXPECT_EQ(Sounds(), (Ids{1067, 1067}));
}

// A repeated call returns 0 and adds no sound. Engaging also clears the formation mode and brings
// the brake position to 1, with no frame run in between.
TEST_F(PartActions, TheFadEngagesAndDisengagesOnce) {
    plane->fadLevel = 0.0f;
    plane->formationMode = 4;
    plane->brakeCommand = 1.0f;
    plane->voiceSide = 1;
    EXPECT_EQ(plane->EngageFad(), 1);
    EXPECT_EQ(plane->fadLevel, 1.0f);
    EXPECT_EQ(plane->formationMode, 0);
    EXPECT_EQ(plane->brakePosition, 1.0f);
    EXPECT_EQ(plane->EngageFad(), 0);
    EXPECT_EQ(Sounds(), Ids{2019});
    EXPECT_EQ(plane->DisengageFad(), 1);
    EXPECT_EQ(plane->fadLevel, 0.0f);
    EXPECT_EQ(plane->DisengageFad(), 0);
    EXPECT_EQ(Sounds(), Ids{2018});
}

// The expected angles fit (throttle - 0.66) * 36 degrees for each part, added to one shared angle:
// 0.34 * 36 = 12.24, and twice that for two parts. Below 0.66 the turn is backward and wraps:
// -0.66 * 36 = -23.76, which becomes 336.24.
TEST_F(PartActions, EnginePartsTurnByTheThrottleAboveTheStandstill) {
    struct Case {
        float throttle;
        int32_t parts;
        float angleAfter;
    };
    const Case cases[] = {{1.0f, 1, 12.24f}, {1.0f, 2, 24.48f}, {0.66f, 1, 0.0f}, {0.0f, 1, 336.24f}};
    for (const Case& c : cases) {
        plane->throttle = c.throttle;
        plane->elementCount = c.parts;
        plane->spinAngle = 0.0f;
        plane->SpinEngineParts();
        EXPECT_NEAR(plane->spinAngle, c.angleAfter, 1e-3f) << "throttle " << c.throttle << " parts " << c.parts;
        // The last part is the one checked, because the shared angle ends at its value. Its axes
        // are a rotation about x by that angle, converted from degrees to radians.
        const float a = plane->spinAngle * 0.01745329f;
        const Vector3* axes = plane->elementOrientation[c.parts - 1];
        EXPECT_EQ(axes[0].x, 1.0f);
        EXPECT_NEAR(axes[1].y, std::cos(a), 1e-6f);
        EXPECT_NEAR(axes[1].z, std::sin(a), 1e-6f);
        EXPECT_NEAR(axes[2].y, -std::sin(a), 1e-6f);
        EXPECT_NEAR(axes[2].z, std::cos(a), 1e-6f);
    }
}

}  // namespace
