// The manoeuvres flown by the real flight step and force model, with the sample fighters'
// steering and landing values: a fighter on the default patrol, along a route of three points,
// and home from ten miles out to the removal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/fixtures/data_source.h"
#include "tests/sim/ai/ai_fixture.h"
#include "tests/sim/aircraft/flight_fixture.h"
#include "tools/kit/ai/ai_data_writer.h"

namespace {

using namespace manoeuvre;

constexpr float kFrame = 1.0f / 30.0f;

// The sample tree's first fighter: its aero member's steering constants and its AI member's
// landing values, from the data kit's sources.
const KitAeroData& SampleFighterAero() {
    static const KitAeroData data = [] {
        std::vector<KitAeroMember> members;
        std::string error;
        EXPECT_TRUE(ParseAeroSource(fixtures::DataSource("Aircraft/aero_data.txt"), members, error)) << error;
        return members.empty() ? KitAeroData{} : members.front().data;
    }();
    return data;
}
const KitAIData& SampleFighterAI() {
    static const KitAIData data = [] {
        std::vector<KitAIMember> members;
        std::string error;
        EXPECT_TRUE(ParseAISource(fixtures::DataSource("Aircraft/ai_data.txt"), members, error)) << error;
        return members.empty() ? KitAIData{} : members.front().data;
    }();
    return data;
}

struct ManoeuvreFlight : fixtures::FlightScene {
    void SetUp() override {
        FlightScene::SetUp();
        k.world.view3DOn = 1;
        k.world.altitudeSensitivity = 1.0f;
        k.executeList.clock = 0.0f;
        plane = MakeAircraft();
        pilot = new fixtures::ManoeuvrePilot(plane);
        plane->control = pilot;
        plane->pilotInputLevel = 0.0f;
        plane->skillLevel = 2.0f;
        plane->internalFuel = 5000.0f;
        for (int i = 0; i < 26; ++i) plane->fadCoefficients[i] = SampleFighterAero().fadCoefficients[i];
    }
    void Place(const Vector3& at, const Vector3& velocity) {
        plane->position = at;
        for (int i = 0; i < 3; ++i) plane->positionDouble[i] = (&at.x)[i];
        plane->Velocity = velocity;
        plane->forward = Unit(velocity);
        plane->down = {0, 0, 1};
        plane->right = Unit(Cross(plane->down, plane->forward));
        plane->bodyVelocity = {Length(velocity), 0, 0};
        plane->altitude = -at.z;
        plane->UpdateAtmosphere();
    }
    // Flies `seconds` of frames, calling `each` after every frame; false once it returns false.
    template <typename Each>
    bool Fly(float seconds, Each each) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            k.executeList.clock += kFrame;
            if (!plane->Run()) return false;
            if (!each()) return false;
        }
        return true;
    }
    // A runway north from the home point at the origin inside its field, its taxi point off to
    // the right; the home parameters and the landing constants of the sample fighters.
    void AddLandingRunway() {
        auto* outer = new AirbaseRecord;
        outer->baseId = 1;
        outer->xMin = -8000.0f;
        outer->xMax = 16000.0f;
        outer->yMin = -4000.0f;
        outer->yMax = 4000.0f;
        k.world.airbases.AddTail(outer);
        auto* runway = new AirbaseRecord(*outer);
        runway->hasApproach = 1;
        runway->taxiPoint[0] = 6000.0f;
        runway->taxiPoint[1] = 1500.0f;
        k.world.airbases.AddTail(runway);

        float* home = pilot->HomeParams;
        home[3] = 1.0f;
        home[5] = 0.0524f;  // a 3 degree glide path, landing north
        const KitAIData& ai = SampleFighterAI();
        for (int i = 121; i <= 140; ++i) pilot->AIParams[i] = ai.params[i];
        for (int i = 0; i < 4; ++i) pilot->ApproachLegs[i] = ai.approachLegs[i];
        for (int i = 0; i < 2; ++i) pilot->ApproachSlope[i] = ai.approachSlope[i];
        pilot->FlightPosition = 1;
        pilot->manoeuvre = [](CControl& c) { c.FlyHome(); };
    }
    // Flies home until the aircraft is taken out of play, at most `seconds`; it must have
    // touched down on the way with its gear commanded out and stopped towards the taxi point.
    void FlyHomeUntilRemoved(float seconds) {
        bool touchedDown = false;
        Vector3 stoppedAt{};
        Fly(seconds, [&] {
            if (plane->damage <= plane->damageLimit) stoppedAt = plane->position;
            if (plane->onGround && !touchedDown) {
                touchedDown = true;
                EXPECT_EQ(plane->gearCommand, 1.0f);
                EXPECT_EQ(plane->gearDown, 1);
                EXPECT_LT(plane->Velocity.z, 31.0f);
            }
            return plane->damage <= plane->damageLimit;
        });
        EXPECT_TRUE(touchedDown);
        // The force model holds a computer-flown aircraft back hard on the ground: it stops on
        // the runway on its way to the taxi point.
        EXPECT_LT(Distance(stoppedAt, {6000.0f, 1500.0f, 0.0f}), 2500.0f);
        EXPECT_NEAR(plane->damage, 1.1f * plane->damageLimit, 1e-4f);
        EXPECT_LT(plane->position.x, -999000.0f);
        EXPECT_LT(plane->position.z, -19000.0f);
    }
    CPlaneObject* plane = nullptr;
    fixtures::ManoeuvrePilot* pilot = nullptr;
};

// Horizontal distance from the racetrack of the patrol parameters, and the height error.
float TrackError(const CControl& c, const Vector3& P) {
    const float* pp = c.PatrolParams;
    const float v = pp[3] * kMphToFps;
    const float n = pp[6];
    const float turn = 2.0f * kPi * v / (kGravity * std::sqrt(n * n - 1.0f));
    const float radius = turn * v / (2.0f * kPi);
    const float half = (pp[7] - turn) * pp[3] * 0.366675f;
    const Vector3 a = Unit(Vector3{pp[4], pp[5], 0});
    const Vector3 o{P.x - pp[0], P.y - pp[1], 0};
    const float along = Dot(o, a);
    const float side = Dot(o, Vector3{-a.y, a.x, 0});
    float across;
    if (std::fabs(along) < half) {
        across = std::fabs(std::fabs(side) - radius);
    } else {
        const float e = along > 0 ? along - half : along + half;
        across = std::fabs(std::sqrt(e * e + side * side) - radius);
    }
    return std::hypot(across, P.z - pp[2]);
}

TEST_F(ManoeuvreFlight, TheDefaultPatrolKeepsToItsRacetrack) {
    pilot->PatrolParams[2] = -10000.0f;
    pilot->HomeParams[0] = 1e7f;
    pilot->manoeuvre = [](CControl& c) { c.FlyPatrol(); };
    // On the right leg, on the track, at the patrol's speed.
    const Vector3 a{0.70710677f, 0.70710677f, 0};
    Place(Vector3{-9071 * 0.70710677f, 9071 * 0.70710677f, -10000}, 440.0f * a);
    // Two circuits of 480 s.
    float worst = 0.0f;
    ASSERT_TRUE(Fly(960.0f, [&] {
        worst = std::fmax(worst, TrackError(*pilot, plane->position));
        return std::isfinite(worst);
    }));
    EXPECT_LT(worst, 1000.0f);
}

// Three points, each with its message: reached in turn, the messages in their order.
TEST_F(ManoeuvreFlight, ARouteOfThreePointsIsFlownInTurn) {
    fixtures::MessageCatcher catcher(k, 0x400000);
    const Vector3 points[3] = {{30000, 0, -8000}, {30000, 30000, -9000}, {0, 30000, -8000}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) pilot->RoutePos[i][j] = (&points[i].x)[j];
        pilot->RouteSpeed[i] = 300.0f;
        pilot->RouteMsgGroup[i] = 0x400000;
        pilot->RouteMsgId[i] = 11 + i;
    }
    pilot->RouteCount = 3;
    pilot->manoeuvre = [](CControl& c) { c.FlyRoute(); };
    Place({0, 0, -8000}, {400, 0, 0});
    std::vector<uint32_t> ids;
    Fly(400.0f, [&] {
        for (const PostedMessage& m : catcher.Drain()) ids.push_back(m.id);
        return ids.size() < 3;
    });
    EXPECT_EQ(ids, (std::vector<uint32_t>{11, 12, 13}));
}

// Ten miles out in the approach phase: the pattern, the landing, the taxi and the removal.
TEST_F(ManoeuvreFlight, AFighterFliesThePatternLandsTaxisAndLeavesPlay) {
    AddLandingRunway();
    pilot->HomeKind = -1;
    plane->gearCommand = plane->gearPosition = 0.0f;
    plane->gearDown = 0;
    Place({-40000, 35000, -3000}, {400, 0, 0});
    FlyHomeUntilRemoved(600.0f);
}

// A mission may put the aircraft on the final with its gear up: it touches down with the gear
// commanded out, and rolls out.
TEST_F(ManoeuvreFlight, AMissionEnteringTheFinalWithTheGearUpLandsWithItOut) {
    AddLandingRunway();
    pilot->HomeKind = 5;
    plane->gearCommand = plane->gearPosition = 0.0f;
    plane->gearDown = 0;
    Place({-5280, 0, -300}, {240, 0, 10});
    FlyHomeUntilRemoved(300.0f);
}

}  // namespace
