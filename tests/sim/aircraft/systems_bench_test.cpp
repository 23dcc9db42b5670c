// The pilot's systems on the flight bench, with the built tree's test mission: an approach to
// its runway with the auto-land that ends the mission as a landing, a FAD formation behind a
// computer-flown leader, and the air-to-air tracker following an enemy that flies away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel/post_office.h"
#include "platform/base/paths.h"
#include "render/target/track_records.h"
#include "sim/director/mission_director.h"
#include "tests/fixtures/flight_bench.h"
#include "tests/sim/aircraft/test_mission_bases.h"

namespace {

using fixtures::BenchRole;
using fixtures::FlightBench;

constexpr float kMile = 5280.0f;
constexpr float kMph = 1.4666667f;  // ft/s
constexpr float kNorth = 0.0f;      // heading, rad
// The test mission's runway: its reference point, north-bound.
constexpr Vector3 kRunway{52800.0f, -422400.0f, 0.0f};
constexpr Vector3 kOverSea{-40000.0f, -415000.0f, -5000.0f};

// Listens on the sound group, so the voices can be read back.
class Listener : public CProcess {
public:
    Listener(CGameWorld* w, CExecuteList* e, CPostOffice* p) : CProcess(w, e, p, kTypeSoundManager, 0, kGroupSound) {}
    int Run() override {
        for (PostedMessage m{}; GetMessage(m), m.group != 0;) heard.push_back(m.id);
        return 1;
    }
    bool Heard(uint32_t id) const { return std::find(heard.begin(), heard.end(), id) != heard.end(); }
    std::vector<uint32_t> heard;
};

struct SystemsBench : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("SkyrendData\\AeroData.hrk")))
            << "no aero data in " << platform::DataRoot() << ": build the sampledata target";
        std::string error;
        ASSERT_TRUE(bench.Build(error)) << error;
        world = bench.World();
    }
    // The player's fighter; the listener and the director come after it in the frame.
    CPlaneObject* Player(const Vector3& at, float speed) {
        CPlaneObject* p = bench.MakeAircraft(0, at, speed, kNorth, BenchRole::Player);
        listener = new Listener(world, p->ExecuteList(), p->PostOffice());
        director = new CMissionDirObj(world, p->ExecuteList(), p->PostOffice());
        return p;
    }
    // The airbases and base points of the built test mission in place of the airbase file's.
    void UseTestMission() {
        auto bases = std::make_unique<MissionBaseData>();
        ASSERT_TRUE(fixtures::ReadMissionBases(".\\Missions\\Testin.ssv", *bases)) << "no test mission in the tree";
        for (AirbaseRecord* base : world->airbases) delete base;
        world->airbases.Clear();
        world->BuildAirbases(*bases);
        world->LoadBasePoints(*bases);
    }
    float Miles(const CPlaneObject* p) const { return VecDistance(p->position, kRunway) / kMile; }

    CGameWorld* world = nullptr;
    Listener* listener = nullptr;
    CMissionDirObj* director = nullptr;
    FlightBench bench;
};

TEST_F(SystemsBench, AnApproachLowersGearAndFlapsCallsTheStripAndTheAutoLandEndsTheMission) {
    UseTestMission();
    CPlaneObject* p = Player({kRunway.x - 6.0f * kMile, kRunway.y, -1500.0f}, 200.0f * kMph);
    p->masterMode = p->previousMasterMode = 2;
    p->homeRunwayWord = 1;
    p->landingStrip = 1;
    p->autopilotOn = 1;  // holds the height and the heading; the throttle holds the speed
    p->apHoldDown = -1500.0f;
    p->apHoldHeading = kNorth;
    p->autoLandRequest = 1;
    p->autoLandTime = bench.Clock() + 5.0f;

    float gearAt = 0.0f, flapsAt = 0.0f, stripAt = 0.0f, activeAt = 0.0f;
    for (int frame = 0; frame < FlightBench::FramesFor(150.0f) && director->outcome == kOutcomeNone; ++frame) {
        p->throttle = std::clamp(0.4f + 0.05f * (200.0f * kMph - p->speed), 0.0f, 1.0f);
        ASSERT_TRUE(bench.Step());
        if (!gearAt && p->gearCommand == 1.0f) gearAt = Miles(p);
        if (!flapsAt && p->flapCommand == 0.5f) flapsAt = Miles(p);
        if (!stripAt && listener->Heard(1040)) stripAt = Miles(p);
        if (!activeAt && p->autoLandActive) activeAt = bench.Clock();
    }
    ASSERT_NE(p->approachRecord, nullptr);
    EXPECT_GT(gearAt, 4.9f);
    EXPECT_LT(gearAt, 5.0f);
    EXPECT_NEAR(flapsAt, gearAt, 0.01f);
    EXPECT_GT(stripAt, 1.7f);
    EXPECT_LT(stripAt, 1.75f);
    EXPECT_TRUE(listener->Heard(1045));
    ASSERT_GT(activeAt, 0.0f);
    EXPECT_EQ(director->outcome, kOutcomeLanded);
    EXPECT_NEAR(bench.Clock() - activeAt, 8.0f, 0.05f);
    EXPECT_LT(p->speed, 250.0f * kMph);
}

// The tree's own fighter and two-seater, starting at the slot and 2000 ft behind it (joining
// takes its time).
TEST_F(SystemsBench, EngagedInFadBehindALevelLeaderTheCoefficientLawHoldsTheSlot) {
    struct Case {
        uint32_t type;
        float behind;  // ft behind the slot at the start
        float from;    // s from which it holds the slot
    };
    for (const Case c :
         {Case{0, 0.0f, 30.0f}, Case{0, 2000.0f, 45.0f}, Case{2, 0.0f, 30.0f}, Case{2, 2000.0f, 45.0f}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.behind << " ft behind");
        const Vector3 lead{kOverSea.x + 30000.0f * float(c.type) + c.behind, kOverSea.y, kOverSea.z};
        CPlaneObject* leader = bench.MakeAircraft(c.type, lead, 300.0f * kMph, kNorth, BenchRole::Computer);
        leader->throttle = 0.5f;
        CPlaneObject* p = bench.MakeAircraft(c.type, {lead.x - 60.0f - c.behind, lead.y + 30.0f, lead.z + 10.0f},
                                             300.0f * kMph, kNorth, BenchRole::Player);
        ASSERT_GT(std::fabs(p->fadCoefficients[0]), 1e-5f);
        p->leader = leader;
        ASSERT_EQ(p->EngageFad(), 1);
        float worst = 0.0f;
        for (int frame = 0; frame < FlightBench::FramesFor(60.0f); ++frame) {
            ASSERT_TRUE(bench.Step());
            if (frame >= FlightBench::FramesFor(c.from)) worst = std::max(worst, VecDistance(p->position, p->fadPoint));
        }
        EXPECT_EQ(p->fadLevel, 1.0f);
        EXPECT_LT(worst, 300.0f);
        EXPECT_NEAR(leader->position.z, lead.z, 200.0f);
        delete p;
        delete leader;
    }
}

TEST_F(SystemsBench, InAirToAirModeTheNearestEnemyIsSelectedAndTheScaleStepsOutAsItFliesAway) {
    CPlaneObject* p = Player(kOverSea, 300.0f * kMph);
    p->masterMode = 1;
    p->previousMasterMode = 0;
    p->tsdScaleIndex = p->previousTsdScaleIndex = 1;
    const float south = 3.14159265f;
    CPlaneObject* far = bench.MakeAircraft(11, {kOverSea.x - 2.0f * kMile, kOverSea.y, kOverSea.z}, 300.0f * kMph,
                                           south, BenchRole::Computer);
    CPlaneObject* near = bench.MakeAircraft(11, {kOverSea.x - 1.0f * kMile, kOverSea.y + 3000.0f, kOverSea.z},
                                            300.0f * kMph, south, BenchRole::Computer);
    far->side = near->side = 1;
    far->objectId = 2;
    near->objectId = 3;
    ASSERT_TRUE(bench.Step());
    ASSERT_NE(p->selectedAirTrack, nullptr);
    EXPECT_TRUE(p->selectedAirTrack->object == WorldObjectRef(near));
    std::vector<int32_t> scales{p->tsdScaleIndex};
    for (int frame = 0; frame < FlightBench::FramesFor(40.0f); ++frame) {
        ASSERT_TRUE(bench.Step());
        if (p->tsdScaleIndex != scales.back()) scales.push_back(p->tsdScaleIndex);
        ASSERT_NE(p->selectedAirTrack, nullptr) << frame;
        ASSERT_TRUE(p->selectedAirTrack->object == WorldObjectRef(near)) << frame;
        ASSERT_LE(p->selectedAirTrack->distance, 0.5f * (2.5f * float(1 << p->tsdScaleIndex))) << frame;
    }
    EXPECT_EQ(scales, (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
