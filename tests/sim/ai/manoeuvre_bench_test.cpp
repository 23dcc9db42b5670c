// The manoeuvres on the flight bench: the first sample fighter of the built tree, flown by its
// own aero and AI data and the real step, under a pilot that runs one manoeuvre: the default
// patrol, a route of three points, and the way home to the main island's runway.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "app/kernel/airbase_record.h"
#include "tests/fixtures/flight_bench.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

using namespace manoeuvre;
using fixtures::BenchRole;
using fixtures::FlightBench;

constexpr uint32_t kFighter = 0;
constexpr uint32_t kRouteGroup = 0x400000;
// Off the main island's south-west coast, over the sea.
const Vector3 kOverSea{-60000.0f, -415000.0f, -10000.0f};

struct ManoeuvreBench : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("SkyrendData\\AIData.hrk")))
            << "no AI data in " << platform::DataRoot() << ": build the sampledata target";
        bench.pilotMaker = [this](CPlaneObject* p) {
            pilot = new fixtures::ManoeuvrePilot(p);
            EXPECT_EQ(pilot->ReadAIData("VorurOdod_aid.txt"), 1);
            pilot->FlightPosition = 1;
            return pilot;
        };
        std::string error;
        ASSERT_TRUE(bench.Build(error)) << error;
    }
    void Fighter(const Vector3& at, float speed, float heading) {
        plane = bench.MakeAircraft(kFighter, at, speed, heading, BenchRole::Computer);
        plane->internalFuel = 3000.0f;
    }
    // Flies up to `seconds`, calling `each` after every frame until it returns false.
    template <typename Each>
    void Fly(float seconds, Each each) {
        for (int i = 0; i < FlightBench::FramesFor(seconds); ++i) {
            ASSERT_TRUE(bench.Step());
            if (!each()) return;
        }
    }
    // The main island's runway as home: touchdown 1000 ft past the threshold on a 3 degree glide
    // path along the runway's heading; its taxi point lies on the centre line ahead.
    Vector3 SetHomeOnTheMainRunway() {
        const AirbaseRecord* runway = nullptr;
        for (const AirbaseRecord* r : bench.World()->airbases)
            if (r->baseId == 1 && r->hasApproach) runway = r;
        EXPECT_NE(runway, nullptr);
        if (!runway) return {};
        const float heading = runway->heading * 0.01745329f;
        const Vector3 along{std::cos(heading), std::sin(heading), 0.0f};
        const Vector3 ref{runway->refPoint[0], runway->refPoint[1], runway->refPoint[2]};
        taxiPoint = {runway->taxiPoint[0], runway->taxiPoint[1], runway->taxiPoint[2]};
        const Vector3 home = ref - (0.5f * runway->length - 1000.0f) * along;
        const float params[6] = {home.x, home.y, home.z, along.x, along.y, 0.0524f};
        for (int i = 0; i < 6; ++i) pilot->HomeParams[i] = params[i];
        pilot->manoeuvre = [](CControl& c) { c.FlyHome(); };
        return home;
    }
    // Flies home until the aircraft is out of play, at most `seconds`: it must touch down with
    // its gear commanded out, roll along the centre line towards the runway's taxi point, which
    // the airbase query gives it, brake within 1250 ft of it, stop and then leave the world as
    // destroyed.
    void FlyHomeUntilOutOfPlay(float seconds) {
        constexpr int kTouchedDownWord = 8, kTaxiPointWord = 3;
        bool touchedDown = false;
        float lastSpeed = 0.0f, lastHeight = 0.0f, taxiTargetSpeed = 0.0f;
        Vector3 touchdown{}, braking{}, stop{}, answered{};
        Fly(seconds, [&] {
            if (plane->damage > plane->damageLimit) return false;
            lastSpeed = plane->speed;
            lastHeight = plane->heightAboveGround;
            stop = plane->position;
            if (plane->onGround && !touchedDown) {
                touchedDown = true;
                touchdown = plane->position;
                EXPECT_EQ(plane->gearCommand, 1.0f);
                EXPECT_EQ(plane->gearDown, 1);
                EXPECT_LT(plane->Velocity.z, 30.0f);
            }
            if (plane->onGround && !pilot->LandingWork[kTouchedDownWord]) {
                braking = plane->position;
                taxiTargetSpeed = Length(pilot->SteerVel);
                const int32_t* words = pilot->LandingWork + kTaxiPointWord;
                answered = {std::bit_cast<float>(words[0]), std::bit_cast<float>(words[1]), 0.0f};
            }
            return true;
        });
        ASSERT_TRUE(touchedDown);
        EXPECT_EQ(answered.x, taxiPoint.x);
        EXPECT_EQ(answered.y, taxiPoint.y);
        EXPECT_FLOAT_EQ(taxiTargetSpeed, 15.0f);
        // The roll-out along the strip, and the stop (below 10 ft/s the frame after), not a
        // crash, near the centre line short of the taxi point.
        EXPECT_GT(braking.x - touchdown.x, 4000.0f);
        EXPECT_LT(std::fabs(stop.y - taxiPoint.y), 100.0f);
        EXPECT_LT(lastSpeed, 12.0f);
        EXPECT_GT(lastHeight, 0.0f);
        EXPECT_LT(stop.x, taxiPoint.x);
        EXPECT_LT(Distance(stop, taxiPoint), 1250.0f);
        EXPECT_NEAR(plane->damage, 1.1f * plane->damageLimit, 1e-3f);
        EXPECT_LT(plane->position.x, -999000.0f);
    }

    FlightBench bench;
    CPlaneObject* plane = nullptr;
    Vector3 taxiPoint{};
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

// Two circuits of 480 s, starting on the leg that runs along the axis.
TEST_F(ManoeuvreBench, AFighterOnTheDefaultPatrolKeepsToItsRacetrack) {
    const Vector3 a{0.70710677f, 0.70710677f, 0.0f};
    Fighter(kOverSea + 9071.0f * Vector3{-a.y, a.x, 0.0f}, 440.0f, kPi / 4.0f);
    for (int i = 0; i < 3; ++i) pilot->PatrolParams[i] = (&kOverSea.x)[i];
    pilot->HomeParams[0] = 1e7f;  // home far away: no hand-over
    pilot->manoeuvre = [](CControl& c) { c.FlyPatrol(); };
    float worst = 0.0f;
    Fly(960.0f, [&] {
        worst = std::fmax(worst, TrackError(*pilot, plane->position));
        return true;
    });
    EXPECT_LT(worst, 1000.0f);
}

// Three points 30000 ft apart, each with its message: reached in turn, posted in order.
TEST_F(ManoeuvreBench, AFighterFliesARouteOfThreePointsAndPostsTheirMessages) {
    const Vector3 start = kOverSea + Vector3{0.0f, 0.0f, 2000.0f};
    Fighter(start, 440.0f, 0.0f);
    fixtures::MessageCatcher catcher(*plane, kRouteGroup);
    const Vector3 points[3] = {start + Vector3{30000, 0, 0}, start + Vector3{30000, 30000, -1000},
                               start + Vector3{0, 30000, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) pilot->RoutePos[i][j] = (&points[i].x)[j];
        pilot->RouteSpeed[i] = 300.0f;
        pilot->RouteMsgGroup[i] = kRouteGroup;
        pilot->RouteMsgId[i] = 11 + i;
    }
    pilot->RouteCount = 3;
    pilot->manoeuvre = [](CControl& c) { c.FlyRoute(); };
    std::vector<uint32_t> ids;
    Fly(400.0f, [&] {
        for (const PostedMessage& m : catcher.Drain()) ids.push_back(m.id);
        return ids.size() < 3;
    });
    EXPECT_EQ(ids, (std::vector<uint32_t>{11, 12, 13}));
}

// Ten miles out in the approach phase, gear and flaps up: the pattern, the landing, the stop on
// the runway and the removal, within ten minutes.
TEST_F(ManoeuvreBench, AFighterTenMilesOutFliesThePatternLandsAndLeavesPlay) {
    Fighter({}, 400.0f, 0.0f);
    const Vector3 home = SetHomeOnTheMainRunway();
    const Vector3 start = home + Vector3{-40000.0f, 35000.0f, -3000.0f};
    plane->position = start;
    for (int i = 0; i < 3; ++i) plane->positionDouble[i] = (&start.x)[i];
    pilot->HomeKind = -1;
    FlyHomeUntilOutOfPlay(600.0f);
}

// A mission may set the final with the gear up: the aircraft lands with it commanded out.
TEST_F(ManoeuvreBench, AMissionEnteringTheFinalWithTheGearUpLandsWithItOut) {
    Fighter({}, 260.0f, 0.0f);
    const Vector3 home = SetHomeOnTheMainRunway();
    const Vector3 start = home + Vector3{-5280.0f, 0.0f, -300.0f};
    plane->position = start;
    for (int i = 0; i < 3; ++i) plane->positionDouble[i] = (&start.x)[i];
    pilot->HomeKind = 5;
    FlyHomeUntilOutOfPlay(120.0f);
}

}  // namespace
