// The missions of the sample data tree, read as the game reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/scene/scene_object.h"
#include "sim/mission/mission_data.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/data_source.h"
#include "tests/fixtures/mission_fixture.h"
#include "tools/kit/airbase/airbase_file_writer.h"
#include "tools/kit/terrain/theatre.h"

namespace {

// Binary mode keeps the bytes exact, which the size check and the comparison of two missions rely
// on. A file that cannot be opened gives an empty string, not an error, so callers have to notice
// that themselves.
std::string TreeBytes(const std::string& gamePath) {
    std::ifstream in(platform::ResolveGamePath(gamePath), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::unique_ptr<CMissionData> ReadMission(const std::string& gamePath) {
    const std::string bytes = TreeBytes(gamePath);
    // This catches a missing or cut-off mission, but the check does not stop the test: the bytes
    // are still handed to the reader.
    EXPECT_EQ(bytes.size(), 206894u) << gamePath;
    return fixtures::ReadMission(bytes);
}

// The runway word the scene's airbase query answers at a point 100 ft up, over the world's
// airbases (a scene without a device, which says it has no sun light).
int32_t RunwayWordAt(Kernel& k, float north, float east) {
    // Declared before the scene, so it is in place when the scene's constructor reports and is
    // destroyed after the scene.
    MessageReportCapture quiet;
    CSceneObject scene(&k.world, &k.executeList, &k.postOffice, nullptr);
    // Zero stands for no runway, so a query that finds nothing and sets nothing also gives the
    // right answer.
    int32_t baseId = 0, runway = 0;
    float height = 0.0f;
    Vector3 taxiPoint;
    scene.FindAirbaseAt({north, east, -100.0f}, baseId, runway, height, taxiPoint);
    return runway;
}

// Distance over the ground in feet; height is left out.
double Distance(double n1, double e1, double n2, double e2) { return std::hypot(n1 - n2, e1 - e2); }

// The main island's runway. Every mission is probed at this same point, so a mission whose
// airbases do not cover it answers 0, as the carrier landing is expected to.
constexpr float kRunwayNorth = 52800.0f, kRunwayEast = -422400.0f;

TEST(SampleMissions, EveryMissionHasItsPlayerEyepointAreasAndRunway) {
    struct Case {
        const char* path;
        int32_t areas;
        bool runway;
        int vehicles;
    } cases[] = {
        {".\\Missions\\Testin.ssv", 1, true, 8},
        {".\\Missions\\FlyImmediate.ssv", 1, true, 3},
        {".\\Missions\\OnlinePlayer.ssv", 10, true, 32},
        {".\\Missions\\USA\\Cmp1_Msn1.ssv", 1, true, 4},
        {".\\Missions\\Training\\Training_BaseLanding.ssv", 0, true, 1},
        {".\\Missions\\Training\\Training_Air2GR_A.ssv", 1, true, 1},
        {".\\Missions\\Training\\Training_Air2GR_B.ssv", 1, true, 1},
        {".\\Missions\\Training\\Training_Air2GR_C.ssv", 1, true, 1},
        {".\\Missions\\Training\\Training_Air2Air.ssv", 0, true, 13},
        {".\\Missions\\Training\\Training_CarrierLanding.ssv", 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto doc = ReadMission(c.path);
        int vehicles = 0;
        // A record counts as a vehicle only if both its pilot kind and its type are not negative;
        // each match adds one.
        for (const CMissionFlight& f : doc->flights) vehicles += f.PilotKind >= 0 && f.VisualType >= 0;
        EXPECT_EQ(vehicles, c.vehicles);
        const int32_t eye = doc->settings.EyepointIndex;
        // The index is used on the flights array right after this, so a bad one must end the test
        // before it reads outside the 32 records.
        ASSERT_TRUE(eye >= 0 && eye < 32);
        EXPECT_EQ(doc->flights[eye].PilotKind, 0) << "the eyepoint is the player";
        EXPECT_GE(doc->flights[eye].VisualType, 0);
        EXPECT_EQ(doc->settings.TargetAreaCount, c.areas);
        // A new kernel for each mission keeps the airbases of the previous one from answering the
        // query.
        Kernel k;
        k.world.BuildAirbases(doc->BaseData());
        EXPECT_EQ(RunwayWordAt(k, kRunwayNorth, kRunwayEast) != 0, c.runway);
    }
    // The loop has already checked the size of the second copy, so two missing files cannot pass
    // here as equal.
    EXPECT_EQ(TreeBytes(".\\testin.ssv"), TreeBytes(".\\Missions\\Testin.ssv"));
}

TEST(SampleMissions, TheTestMissionFliesWhatItSays) {
    const auto doc = ReadMission(".\\Missions\\Testin.ssv");
    Theatre theatre;
    std::string error;
    // The first island is read next, so a failed parse has to stop the test here.
    ASSERT_TRUE(ParseTheatre(fixtures::DataSource("Terrain/theatre.txt"), theatre, error)) << error;
    const TheatreIsland& main = theatre.islands[0];
    const CMissionFlight* f = doc->flights;

    EXPECT_EQ(doc->settings.EyepointIndex, 0);
    EXPECT_EQ(f[0].PilotKind, 0);
    EXPECT_EQ(f[0].Side, 0);
    EXPECT_EQ(f[0].PositionDown, -5000.0) << "airborne at 5000 ft";
    EXPECT_EQ(f[0].InitialSpeed, 300.0f);
    // The margin is five miles: 5 * 5280 = 26400 ft beyond the island's radius.
    EXPECT_LT(Distance(f[0].PositionNorth, f[0].PositionEast, main.north, main.east), main.radius + 26400.0)
        << "near the main island";

    EXPECT_EQ(f[1].Side, 1);
    EXPECT_GT(f[1].PilotKind, 0);
    EXPECT_EQ(f[1].PositionNorth - f[0].PositionNorth, 1000.0) << "ahead of the player, who heads north";
    EXPECT_EQ(f[1].PositionEast, f[0].PositionEast);
    EXPECT_EQ(f[1].PositionDown, f[0].PositionDown);
    EXPECT_EQ(f[0].Heading, 0.0f);
    EXPECT_EQ(f[1].Heading, 0.0f);
    EXPECT_EQ(f[1].Waypoint[0].Maneuver, -1) << "flies level";

    for (int i : {2, 3}) {
        EXPECT_EQ(f[i].Side, 1) << i;
        EXPECT_GT(f[i].PilotKind, 0) << i;
    }
    EXPECT_GE(f[2].Route.RoutePointCount, 2) << "on patrol";
    EXPECT_EQ(f[2].GroupId, f[3].GroupId);
    // Pair 1 holds the link used for formation: its vehicle index is the record of the aircraft
    // being followed.
    EXPECT_EQ(f[3].LinkPair(1).vehicleIndex, 2) << "the pair's second flies with the first";

    EXPECT_EQ(f[4].Side, 0);
    EXPECT_GT(f[4].PilotKind, 0);
    EXPECT_EQ(f[4].LinkPair(1).vehicleIndex, 0) << "the wingman flies with the player";
    for (const CMissionFlight& v : doc->flights)
        for (int k = 0; k < 8; ++k) {
            const MissionLinkPair p = v.LinkPair(k);
            // A pair counts as a link only when its vehicle index is 0 to 24 and its slot is 1 to
            // 7; other values are taken as empty. Pair 1 is skipped because records 3 and 4 use it
            // on purpose.
            if (k != 1 && p.vehicleIndex >= 0 && p.vehicleIndex <= 24) {
                EXPECT_FALSE(p.linkSlot >= 1 && p.linkSlot <= 7) << "no link but the one placed, pair " << k;
            }
        }

    EXPECT_EQ(f[5].VisualType, 8) << "the carrier";
    // Speeds are stored in miles per hour, so 30 ft/s is about 20.4545. That has no exact float
    // value, hence the tolerance.
    EXPECT_NEAR(f[5].InitialSpeed * 5280.0 / 3600.0, 30.0, 1e-4) << "30 ft/s";
    EXPECT_EQ(f[5].PositionDown, -50.0);
    // Boats are the types above 25 (but 33).
    EXPECT_GT(f[6].VisualType, 25);
    EXPECT_GT(f[7].VisualType, 25);
    EXPECT_EQ(f[6].Side, 0);
    EXPECT_EQ(f[7].Side, 1);

    const CMissionTargetArea& area = doc->settings.TargetArea[0];
    EXPECT_LT(Distance(area.north, area.east, kRunwayNorth, kRunwayEast), 5000.0) << "over the main island's targets";
    EXPECT_GT(area.radius, 0.0f);
    EXPECT_STREQ(doc->settings.GunDataName, "SkyrendData\\TargetData\\StationaryGunData");
    EXPECT_EQ(doc->goals.GoalKind[0], 1);
    EXPECT_EQ(doc->goals.GoalSubject[0], 1);
    EXPECT_EQ(doc->goals.GoalList[0][0], 2);

    const CMissionBasePoint& base = doc->basePoints[0];
    EXPECT_EQ(base.owner, 0);
    // The base point's radius is in miles and its x and y are north and east in feet, so the
    // radius is converted before comparing.
    EXPECT_LT(Distance(base.x, base.y, kRunwayNorth, kRunwayEast), base.radiusMiles * 5280.0) << "around the runway";
    CGameWorld world;
    world.LoadBasePoints(doc->BaseData());
    // Exactly one base point may be loaded, and it must exist before the next line reads it.
    ASSERT_EQ(world.basePointCount, 1u);
    // Loading turns the radius from miles into feet. The factor is a float here so that the
    // product is rounded the same way and can be compared exactly.
    EXPECT_EQ(world.basePoints[0].radius, base.radiusMiles * 5280.0f);
}

// Every runway of the airbase file stands behind its outer area, so the query answers its
// runway word at its centre.
TEST(SampleMissions, TheAirbaseFileAnswersARunwayAtEveryRunwayCentre) {
    Kernel k;
    k.world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    int runways = 0;
    for (const AirbaseRecord* r : k.world.airbases) {
        // Records with zero here have no runway to ask for. For the others the field is itself the
        // runway word that the query must return.
        if (!r->hasApproach) continue;
        ++runways;
        EXPECT_EQ(RunwayWordAt(k, r->refPoint[0], r->refPoint[1]), r->hasApproach) << "base " << r->baseId;
    }
    std::vector<AirbaseFileRecord> source;
    std::string error;
    ASSERT_TRUE(ParseAirbaseSource(fixtures::DataSource("Missions/airbases.txt"), source, error)) << error;
    // Without this count, an airbase file that loaded no records would pass, since the loop would
    // have nothing to check. The number of runways must match the source text.
    EXPECT_EQ(runways, std::count_if(source.begin(), source.end(), [](const auto& r) { return r.hasApproach != 0; }));
}

}  // namespace
