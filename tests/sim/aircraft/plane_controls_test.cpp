// The controls, the autopilot, the engine, the fuel and the boost of the aircraft: each
// operation on its own, with the sounds and voices it posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/kernel/post_office.h"
#include "sim/aircraft/plane_object.h"
#include "tests/sim/scene_fixture.h"

namespace {

// A scene with one player's aircraft and a recording process that listens to the sound and input
// groups. The tests set the aircraft's fields directly, call one operation, and read back its
// fields or what the recorder heard.
struct Controls : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        AddModel(3);
        AddModel(kModelShadow);
        // A sensitivity of 1 leaves the elevator unscaled; the mixing test sets its own.
        k.world.altitudeSensitivity = 1.0f;
        plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        plane->human = 1;
        ear = new RecordingProcess(k, kTypeSoundManager, "ear", nullptr, kGroupSound | kGroupInput);
    }
    // The ids heard on group 0x4 since the last call.
    std::vector<uint32_t> Heard() {
        // Draining takes the input messages too and drops them here, so a test that needs the
        // posted keys has to drain the recorder itself.
        std::vector<uint32_t> ids;
        for (const PostedMessage& m : ear->Drain())
            if (m.group == kGroupSound) ids.push_back(m.id);
        return ids;
    }
    CPlaneObject* plane = nullptr;
    RecordingProcess* ear = nullptr;
};

TEST_F(Controls, TheTrimCreepsAHundredthOfTheStickPerLevelFrameUpToAHalf) {
    plane->elevatorInput = 1.0f;
    for (int frame = 0; frame < 49; ++frame) plane->TrimCreep();
    EXPECT_NEAR(plane->elevatorTrim, 0.49f, 1e-5f);
    // Twenty more frames would bring the trim to 0.69 without the limit.
    for (int frame = 0; frame < 20; ++frame) plane->TrimCreep();
    EXPECT_FLOAT_EQ(plane->elevatorTrim, 0.5f);
    // With the stick fully the other way, a creeping trim would fall to 0.49; the pitch rate alone
    // holds it at 0.5.
    plane->elevatorInput = -1.0f;
    plane->bodyRates.y = 0.1f;  // pitching: no creep
    plane->TrimCreep();
    EXPECT_FLOAT_EQ(plane->elevatorTrim, 0.5f);
}

TEST_F(Controls, MixingScalesTheElevatorOutsideNetworkGamesAndShapesEveryCommand) {
    struct Case {
        uint32_t netGame, developer;
        float sensitivity, input, trim, command;
    };
    // Input times sensitivity plus trim is squared with its sign kept: -0.5 * 1.8 = -0.9 gives
    // -0.81. A network game leaves the sensitivity out, giving -0.25, except in developer mode. In
    // the fourth row 0.8 + 0.5 = 1.3 passes full travel, and the command is held to 1.
    const Case cases[] = {
        {1, 0, 1.8f, -0.5f, 0.0f, -0.25f}, {0, 0, 1.8f, -0.5f, 0.0f, -0.81f}, {1, 1, 1.8f, -0.5f, 0.0f, -0.81f},
        {0, 0, 1.0f, 0.8f, 0.5f, 1.0f},    {0, 0, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input * 10 + c.netGame);
        k.world.netGame = c.netGame;
        k.world.developerMode = c.developer;
        k.world.altitudeSensitivity = c.sensitivity;
        plane->elevatorInput = c.input;
        plane->elevatorTrim = c.trim;
        plane->aileronInput = -0.6f;
        plane->aileronTrim = 0.1f;
        plane->rudderInput = 2.0f;
        plane->MixControls();
        EXPECT_NEAR(plane->elevatorCommand, c.command, 1e-5f);
        // The aileron takes no sensitivity: -0.6 + 0.1 = -0.5, squared with its sign, is -0.25 in
        // all the rows.
        EXPECT_NEAR(plane->aileronCommand, -0.25f, 1e-5f);
        EXPECT_FLOAT_EQ(plane->rudderCommand, 1.0f);
    }
}

TEST_F(Controls, TheStickOffsetIsCapturedWhileTheAileronRestsAtAHalfOrMore) {
    plane->aileronInput = 0.6f;
    plane->CaptureStickOffset();
    // The offset is stored negated so that, added to the resting stick, it gives zero.
    EXPECT_FLOAT_EQ(plane->aileronTrim, -0.6f);
    // 0.2 is still taken because the capture before it was at least a half; being smaller than
    // that, it is also the last.
    plane->aileronInput = 0.2f;
    plane->CaptureStickOffset();
    EXPECT_FLOAT_EQ(plane->aileronTrim, -0.2f);
    plane->aileronInput = 0.9f;
    plane->CaptureStickOffset();  // the last capture took 0.2: no more
    EXPECT_FLOAT_EQ(plane->aileronTrim, -0.2f);
}

TEST_F(Controls, TheAutopilotHoldsTheHeadingTheShortWayAndLetsGoFarFromItsHeight) {
    plane->autopilotOn = 1;
    plane->apHoldDown = -10000.0f;
    plane->position.z = -10000.0f;
    plane->heading = 0.0f;
    plane->apHoldHeading = 3.2f;  // 3.2 rad to the right is 3.08 to the left
    plane->apHeadingGain = 0.1f;
    plane->elevatorInput = 0.0f;
    plane->MixControls();
    EXPECT_EQ(plane->autopilotOn, 1);
    // The error of -3.08 rad times the gain of 0.1 acts as a stick of -0.308, which then goes
    // through the same squaring as a pilot's input.
    EXPECT_NEAR(plane->aileronCommand, -0.308f * 0.308f, 1e-4f);

    struct Case {
        float down, elevator;
        int32_t voiceSide;
        std::vector<uint32_t> heard;
    };
    // The hold height is 10000 ft. The first row is 2001 ft above it and the last 2001 ft below;
    // the middle one is on height, but the pilot pulls the stick to 0.6. The voice side picks the
    // message: 1012 for side 0, 2012 for side 1, none for side 2.
    const Case cases[] = {{-12001, 0, 0, {1012}}, {-10000, 0.6f, 1, {2012}}, {-7999, 0, 2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down);
        // The row before let the autopilot go, so it is engaged again.
        plane->autopilotOn = 1;
        plane->position.z = c.down;
        plane->elevatorInput = c.elevator;
        plane->voiceSide = c.voiceSide;
        plane->MixControls();
        EXPECT_EQ(plane->autopilotOn, 0);
        EXPECT_EQ(Heard(), c.heard);
    }
}

TEST_F(Controls, AFailedEngineTakesTheControlsEveryHalfSecondUntilTheBoostFreesThem) {
    k.executeList.clock = 20.0f;
    plane->engineRunning = 0;
    // The deadline is already a second past, so the first update acts.
    plane->failureDeadline = 19.0f;
    plane->powerFailures = 2;
    plane->UpdateLossOfControl();
    EXPECT_EQ(plane->lossOfControl, 1);
    EXPECT_FLOAT_EQ(plane->elevatorInput, -1.0f);
    // The aileron is thrown fully over, and the test accepts either side.
    EXPECT_FLOAT_EQ(std::fabs(plane->aileronInput), 1.0f);
    // The next half second counts from the old deadline, 19 + 0.5, not from the clock, which would
    // give 20.5.
    EXPECT_FLOAT_EQ(plane->failureDeadline, 19.5f);
    EXPECT_FLOAT_EQ(plane->fuelLeak, 1.5f);
    plane->engineRunning = 1;
    plane->boostOn = 1;
    plane->UpdateLossOfControl();
    EXPECT_EQ(plane->lossOfControl, 0);
}

TEST_F(Controls, FuelBurnsAtLeastAsAtATenthThrottleAndTheDropTanksRefillTheInternalOnes) {
    plane->airDensity = 0.0023769f;
    struct Case {
        float throttle, internal, external;
        float internalAfter, externalAfter;
    };
    // Flow at sea level: 0.2 lb/s per unit of throttle.
    const float idle = 0.0023769f * 420.69836f * 0.1f * 0.2f;
    // Density times the constant is close to 1 at sea level, so the tenth throttle burns 0.02 lb/s
    // and half throttle 0.1 lb/s.
    const float half = 5.0f * idle;
    // Closed throttle still burns the tenth's flow. With 100 lb outside, 50 move inside, making
    // 300, and the burn comes off the remaining 50. With 40 lb outside nothing moves, yet the burn
    // is still taken from the drop tanks.
    const Case cases[] = {
        {0.0f, 200, 0, 200 - idle, 0},
        {0.5f, 200, 0, 200 - half, 0},
        {0.5f, 250, 100, 300, 50 - half},
        {0.5f, 250, 40, 250, 40 - half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.internal + c.external);
        plane->throttle = c.throttle;
        plane->internalFuel = c.internal;
        plane->externalFuel = c.external;
        // A step of one second makes the fuel burnt equal to the flow.
        plane->UpdateFuelAndBoost(1.0f);
        EXPECT_NEAR(plane->internalFuel, c.internalAfter, 1e-3f);
        EXPECT_NEAR(plane->externalFuel, c.externalAfter, 1e-3f);
    }
    // The endurance and the time home: 10 miles at 600 mph is a minute.
    plane->speed = 880.0f;
    plane->position = {};
    plane->homePoint = {52800.0f, 0.0f, 0.0f};
    plane->internalFuel = 300.0f;
    plane->externalFuel = 0.0f;
    // A step of zero renews the estimates without burning anything, so they rest on exactly 300
    // lb.
    plane->UpdateFuelAndBoost(0.0f);
    EXPECT_NEAR(plane->minutesToHome, 1.0f, 1e-4f);
    // The throttle is still at a half from the last row: 300 lb at 0.1 lb/s last 50 minutes, below
    // the ceiling of 99.
    EXPECT_NEAR(plane->enduranceMinutes, std::min(300.0f / half / 60.0f, 99.0f), 1e-3f);
    // The fuel for the way home is reckoned at the tenth-throttle flow and not at the present one:
    // 0.02 lb/s for 60 s is 1.2 lb.
    EXPECT_NEAR(plane->fuelToHome, 0.02f * 60.0f, 1e-4f);
}

TEST_F(Controls, TheEngineFlamesOutHalfAMinuteAfterTheTanksRanDry) {
    plane->airDensity = 0.0023769f;
    plane->internalFuel = 0.0f;
    plane->viewKind = 1;  // in the cockpit
    // The dry tanks are first seen at second 1, so thirty seconds have passed at second 31, the
    // last one run.
    for (int second = 1; second <= 31; ++second) {
        k.executeList.clock = float(second);
        plane->UpdateFuelAndBoost(1.0f);
        plane->SetLastRunTime(k.executeList.clock);
    }
    EXPECT_EQ(plane->engineRunning, 0);
    // The engine stops at 31 and the first loss of control is due ten seconds later.
    EXPECT_FLOAT_EQ(plane->failureDeadline, 41.0f);
    std::vector<PostedMessage> heard = ear->Drain();
    ASSERT_GE(heard.size(), 3u);
    // The key messages are found by their place right after the voice, so the order of posting is
    // part of what is tested.
    const auto voice = std::find_if(heard.begin(), heard.end(), [](const PostedMessage& m) { return m.id == 1082; });
    ASSERT_NE(voice, heard.end());
    // Back to the plain cockpit view: F1 down and up.
    EXPECT_EQ(voice[1].group, kGroupInput);
    EXPECT_EQ(voice[1].id, kInputKeyDown);
    EXPECT_EQ(voice[1].p1, 0x70u);
    EXPECT_EQ(voice[2].id, kInputKeyUp);
}

TEST_F(Controls, TheBoostLastsItsEnergyOfTheNetworkClockAndIsHeardOnAndOff) {
    plane->boostOn = 1;
    plane->netClockStep = 0.5f;
    // 719 frames of half a second use 359.5 of the 360 seconds, and the boost is still on; the
    // next frame ends it.
    for (int frame = 0; frame < 719; ++frame) plane->UpdateFuelAndBoost(0.5f);
    EXPECT_EQ(plane->boostOn, 1);
    plane->UpdateFuelAndBoost(0.5f);
    EXPECT_EQ(plane->boostOn, 0);
    plane->UpdateFuelAndBoost(0.5f);
    std::vector<uint32_t> heard = Heard();
    // Ids above 200 are other announcements; without them the start and stop sounds, 116 and 117,
    // must be all that is left.
    heard.erase(std::remove_if(heard.begin(), heard.end(), [](uint32_t id) { return id > 200; }), heard.end());
    EXPECT_EQ(heard, (std::vector<uint32_t>{116, 117}));
    // A network game has none.
    plane->boostEnergy = 360.0f;
    plane->boostOn = 1;
    k.world.netGame = 1;
    plane->UpdateFuelAndBoost(0.5f);
    EXPECT_EQ(plane->boostOn, 0);
    EXPECT_FLOAT_EQ(plane->boostEnergy, 0.0f);
}

TEST_F(Controls, TheSpoolFollowsThrottleAndSpeedAndIsHeardWhenItMoves) {
    plane->engineSoundMode = 1;
    plane->throttle = 1.0f;
    plane->Velocity = {236.0f, 0, 0};  // the top of the speed band
    plane->UpdateEngineSpool();
    EXPECT_NEAR(plane->engineSpool, 0.12f, 1e-6f);  // 0.01 of the way, then the floor
    EXPECT_EQ(Heard(), (std::vector<uint32_t>{43}));
    // A step closes a hundredth of what is left, so the spool nears 1 ever more slowly; after 2000
    // steps the rest is far below the tolerance.
    for (int step = 0; step < 2000; ++step) plane->UpdateEngineSpool();
    EXPECT_NEAR(plane->engineSpool, 1.0f, 1e-3f);
    // Discards the sounds of the long run-up before the stop is listened to.
    Heard();
    plane->engineRunning = 0;
    plane->UpdateEngineSpool();
    EXPECT_FLOAT_EQ(plane->throttle, 0.0f);
    EXPECT_EQ(Heard(), (std::vector<uint32_t>{40, 10}));
    // The engine is already off and the spool has no further change to announce, so a second
    // update is silent.
    plane->UpdateEngineSpool();
    EXPECT_TRUE(Heard().empty());
}

}  // namespace
