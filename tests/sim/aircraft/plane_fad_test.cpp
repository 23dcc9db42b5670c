// The FAD: the formation place beside the leader, the leader's hand-over, and the guidance
// laws' limits that a player feels (homing at full throttle, the pull force, the stick).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/kernel/address_book.h"
#include "render/scene/view_camera.h"
#include "tests/sim/aircraft/systems_fixture.h"
#include "tests/sim/test_pilot.h"

namespace {

using Ids = std::vector<uint32_t>;

struct Fad : fixtures::PilotSystems {
    void SetUp() override {
        PilotSystems::SetUp();
        plane->Velocity = {300.0f, 0.0f, 0.0f};
        plane->bodyVelocity = plane->Velocity;
        plane->throttle = 0.0f;
        plane->formationMode = 0;
        plane->aileronInput = plane->elevatorInput = plane->rudderInput = 0.0f;
    }
    // A leader flying north level at 300 ft/s, `feet` ahead of the aircraft.
    CPlaneObject* Leader(float feet) {
        CPlaneObject* lead = Plane(1, {plane->position.x + feet, 0.0f, plane->position.z}, 0);
        lead->Velocity = {300.0f, 0.0f, 0.0f};
        plane->leader = lead;
        return lead;
    }
};

TEST_F(Fad, ThePlaceLiesAtTheOffsetAlongTheLeadersAxes) {
    CPlaneObject* lead = Leader(1000.0f);
    lead->forward = {0, 1, 0};  // heading east
    lead->right = {-1, 0, 0};
    plane->UpdateFadPoint();
    EXPECT_FLOAT_EQ(plane->fadPoint.x, lead->position.x - 30.0f);
    EXPECT_FLOAT_EQ(plane->fadPoint.y, -60.0f);
    EXPECT_FLOAT_EQ(plane->fadPoint.z, lead->position.z + 10.0f);
    EXPECT_EQ(plane->fadPointForward.y, 1.0f);
    EXPECT_EQ(plane->fadPointVelocity.x, 300.0f);
    EXPECT_EQ(plane->fadLevel, 1.0f);
}

TEST_F(Fad, WithoutALeaderOrWithAChainOfDeadOnesTheFadDisengages) {
    plane->UpdateFadPoint();
    EXPECT_EQ(plane->fadLevel, 0.0f);
    EXPECT_EQ(Sounds(), Ids{1018});

    plane->fadLevel = 1.0f;
    CPlaneObject* first = Leader(1000.0f);
    CPlaneObject* second = Plane(2, {5000.0f, 0.0f, -5000.0f}, 0);
    first->leader = second;
    first->damage = first->damageLimit;
    plane->UpdateFadPoint();
    EXPECT_EQ(plane->leader, second);
    EXPECT_EQ(plane->fadLevel, 1.0f);
    EXPECT_FLOAT_EQ(plane->fadPoint.x, 5000.0f - 60.0f);

    second->damage = second->damageLimit + 1.0f;
    plane->UpdateFadPoint();
    EXPECT_EQ(plane->leader, nullptr);
    EXPECT_EQ(plane->fadLevel, 0.0f);
    EXPECT_EQ(Sounds(), Ids{1018});
}

TEST_F(Fad, AFormationModeOutsideTheTableFliesTheFirstSlotAndIsReportedOnce) {
    Leader(1000.0f);
    plane->formationMode = 9;
    plane->UpdateFadPoint();
    plane->UpdateFadPoint();
    EXPECT_FLOAT_EQ(plane->fadPoint.x, plane->leader->position.x - 60.0f);
    EXPECT_FLOAT_EQ(plane->fadPoint.y, 30.0f);
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(plane->formationMode, 9);
}

TEST_F(Fad, FarFromThePlaceTheAircraftHomesAtFullThrottleWithoutPull) {
    Leader(30000.0f);
    plane->UpdateFadPoint();
    plane->FadGuidanceStep(1.0f / 60.0f);
    EXPECT_EQ(plane->throttle, 1.0f);
    EXPECT_EQ(plane->forceSum.x, 0.0f);
    EXPECT_EQ(plane->forceSum.y, 0.0f);
    EXPECT_EQ(plane->forceSum.z, 0.0f);
    EXPECT_FLOAT_EQ(plane->speed, 300.0f);
}

TEST_F(Fad, BeyondFourMilesTheCoefficientLawResetsItsThrottleIntegral) {
    Leader(25000.0f);
    plane->fadCoefficients[0] = 1.0f;
    plane->fadCoefficients[17] = 0.5f;
    plane->fadCoefficients[18] = 0.1f;
    plane->UpdateFadPoint();
    plane->FadGuidanceStep(1.0f / 60.0f);
    EXPECT_EQ(plane->fadCoefficients[17], 0.0f);
    EXPECT_EQ(plane->throttle, 1.0f);
    // Nearer, the integral runs again.
    Leader(15000.0f);
    plane->fadCoefficients[13] = 1.0f;
    plane->UpdateFadPoint();
    plane->FadGuidanceStep(1.0f / 60.0f);
    EXPECT_GT(plane->fadCoefficients[17], 0.0f);
}

// Drifting left of a place ahead, the coefficient law rolls right towards it, or left once its
// sideways-closure time takes enough of the drift off; the steering's near range in entry 1
// changes nothing.
TEST_F(Fad, TheCoefficientLawTakesItsSidewaysClosureTimeFromItsOwnWordNotTheNearRange) {
    Leader(1000.0f);
    plane->Velocity = plane->bodyVelocity = {300.0f, -10.0f, 0.0f};
    float* c = plane->fadCoefficients;
    c[0] = 1.0f;
    c[2] = 0.001f;  // aileron per ft of the aim across
    const auto aileron = [&](float nearRange, float closureTime) {
        c[1] = nearRange;
        c[aero::kFadSideClosureEntry] = closureTime;
        plane->aileronInput = 0.0f;
        plane->UpdateFadPoint();
        plane->FadGuidanceStep(1.0f / 60.0f);
        return plane->aileronInput;
    };
    const float open = aileron(0.0f, 0.0f);
    EXPECT_GT(open, 0.0f);
    EXPECT_EQ(aileron(3000.0f, 0.0f), open);
    EXPECT_LT(aileron(0.0f, 20.0f), 0.0f);
}

TEST_F(Fad, ThePullForceActsOnlyAboveHalfTheLevel) {
    Leader(200.0f);
    for (float level : {0.5f, 1.0f}) {
        plane->forceSum = {};
        plane->fadLevel = level;
        plane->UpdateFadPoint();
        plane->FadGuidanceStep(1.0f / 60.0f);
        // Pulled forward, towards the place ahead, only above half the level.
        EXPECT_EQ(plane->forceSum.x > 0.0f, level > 0.5f) << "level " << level;
    }
}

TEST_F(Fad, ThePlainLawAddsItsPitchIntegralThroughThePilot) {
    Leader(200.0f);
    auto* pilot = new fixtures::TestPilot(plane);
    plane->control = pilot;
    pilot->AIParams[106] = 0.5f;
    plane->UpdateFadPoint();
    plane->right = {0, std::cos(0.2f), std::sin(0.2f)};  // a little banked, so the law pitches
    plane->down = {0, -std::sin(0.2f), std::cos(0.2f)};
    plane->FadGuidanceStep(1.0f / 60.0f);
    EXPECT_NE(pilot->AIParams[201], 0.0f);
    EXPECT_LE(std::fabs(pilot->AIParams[201]), 1.0f);
}

TEST_F(Fad, HoldingTheStickHardAgainstTheFormationDisengagesIt) {
    Leader(200.0f);
    plane->UpdateFadPoint();
    struct Case {
        float bank;  // radians, right wing down
        float aileron;
        float levelAfter;
    };
    const Case cases[] = {{0.5f, 0.95f, 0.0f}, {0.1f, 0.95f, 1.0f}, {0.5f, 0.5f, 1.0f}, {-0.5f, -0.95f, 0.0f}};
    for (const Case& c : cases) {
        plane->fadLevel = 1.0f;
        plane->right = {0, std::cos(c.bank), std::sin(c.bank)};
        plane->down = {0, -std::sin(c.bank), std::cos(c.bank)};
        plane->aileronInput = c.aileron;
        plane->FadGuidanceStep(1.0f / 60.0f);
        EXPECT_EQ(plane->fadLevel, c.levelAfter) << "bank " << c.bank << " aileron " << c.aileron;
    }
}

// One press of F flies frames of the step: with no leader the FAD cannot engage, so the press
// changes nothing, no text, no voice, the autopilot holding on; with a leader it engages in the
// autopilot's place and stays in.
TEST_F(Fad, OnePressOfFEngagesOnlyWithALeaderToFlyAfter) {
    AddModel(3);
    AddModel(kModelShadow);
    k.world.view3DOn = 1;
    plane = Plane(0, {0.0f, 0.0f, -5000.0f}, 0);  // one with an instance, which the step needs
    plane->human = 1;
    plane->positionDouble[2] = plane->position.z;
    plane->Velocity = plane->bodyVelocity = {300.0f, 0.0f, 0.0f};
    scene->camera1->owner = plane;
    const char* texts[] = {"AUTOPILOT ENGAGED", "AUTOPILOT DISENGAGED", "FAD ENGAGED", "FAD DISENGAGED"};
    for (int i = 0; i < 4; ++i) std::snprintf(plane->overlayMessages[i], kOverlayTextBytes, "%s", texts[i]);
    plane->fadLevel = 0.0f;
    plane->autopilotOn = 1;
    plane->apHoldDown = plane->position.z;
    auto voices = [&] {
        Ids heard;
        for (uint32_t id : Sounds())
            if (id >= 1000) heard.push_back(id);
        return heard;
    };
    auto pressF = [&] {
        plane->PostMessage(kGroupInput, kInputKeyDown, 'F', 0, 0);
        plane->PostMessage(kGroupInput, kInputKeyUp, 'F', 0xC0000001u, 0);
        for (int frame = 0; frame < 3; ++frame) {
            k.executeList.clock += 0.033f;
            ASSERT_EQ(plane->Run(), 1);
        }
    };
    pressF();
    EXPECT_EQ(plane->fadLevel, 0.0f);
    EXPECT_EQ(plane->autopilotOn, 1);
    EXPECT_EQ(voices(), Ids{});
    EXPECT_STREQ(plane->messageLines[0].text, "");
    EXPECT_STREQ(plane->messageLines[1].text, "");

    Leader(1000.0f);
    pressF();
    EXPECT_EQ(plane->fadLevel, 1.0f);
    EXPECT_EQ(plane->autopilotOn, 0);
    EXPECT_EQ(voices(), (Ids{1012, 1019}));
    EXPECT_STREQ(plane->messageLines[0].text, "AUTOPILOT DISENGAGED");
    EXPECT_STREQ(plane->messageLines[1].text, "FAD ENGAGED");
}

}  // namespace
