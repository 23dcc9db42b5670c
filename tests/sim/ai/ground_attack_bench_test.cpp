// A ground attack on the flight bench, from the built tree: a pair of fighters under the AI
// pilots of the sample AI data, ordered to attack a group of the sample target database, makes
// its passes (runs and climb-outs) and damages the group. The run logs the AI states over time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/archive/stream_readers.h"
#include "app/kernel/mission_launcher.h"
#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/target/target_manager.h"
#include "sim/ai/ai_pilot.h"
#include "sim/ai/manoeuvre_math.h"
#include "sim/stores/store_files.h"
#include "tests/fixtures/flight_bench.h"

namespace {

using fixtures::BenchRole;
using fixtures::FlightBench;
using manoeuvre::Distance;

constexpr float kCruise = 440.0f;  // ft/s
constexpr float kLimit = 180.0f;   // s

TEST(GroundAttackBench, APairMakesItsPassesOverATargetGroupAndDamagesIt) {
    FlightBench bench;
    std::string error;
    ASSERT_TRUE(bench.Build(error)) << error;
    MessageReportCapture reports;
    CGameWorld* world = bench.World();
    // Spent rounds ask the launcher to delete them, which frees their place under the cap.
    new CMissionLauncherObj(world, bench.scene->ExecuteList(), bench.scene->PostOffice());
    world->missionAreas = MissionAreas{};
    world->missionAreas.count = 1;
    world->missionAreas.centres[0][0] = 60000.0f;
    world->missionAreas.centres[0][1] = -415000.0f;
    world->missionAreas.radii[0] = 211200.0f;
    const std::string name = std::string(world->dataRoot) + "Models\\SkyrendTargets.tdb";
    std::ifstream in(platform::ResolveGamePath(name.c_str()), std::ios::binary);
    char magic[256] = {};
    if (in) StreamReadString(in, magic);
    ASSERT_TRUE(in && std::strcmp(magic, "TDB") == 0) << name;
    auto* targets = new TargetManager(world, bench.scene->ExecuteList(), bench.scene->PostOffice(), bench.scene, 0);
    ASSERT_EQ(TargetManagerLoad(*targets, in), 1);
    ASSERT_FALSE(targets->groups.empty());
    const CTargetGroup& group = *targets->groups.front();
    const Vector3 point = group.position;

    bench.pilotMaker = [](CPlaneObject* p) -> CControl* { return new CAIPilot(p, "VorurOdod_aid.txt"); };
    CPlaneObject* planes[2];
    for (int i = 0; i < 2; ++i) {
        // 4 miles south of the group at 4000 ft, heading north at it.
        const Vector3 at{point.x - 21120.0f - 600.0f * i, point.y + 400.0f * i, point.z - 4000.0f};
        CPlaneObject* p = bench.MakeAircraft(0, at, kCruise, 0.0f, BenchRole::Computer);
        p->objectId = i;
        p->side = 0;
        EXPECT_EQ(ReadInternalStoreTable(*world, p->kindInterval, p->kindFuelCost), 1);
        p->InitStores(nullptr, i);
        planes[i] = p;
    }
    for (CPlaneObject* p : planes) {
        CControl& c = *p->control;
        for (CPlaneObject* other : planes) c.Vehicles[other->objectId] = other;
        AIWaypoint& w = c.Waypoints[0];
        w.action = 12;
        w.kind = 0;
        w.x = 1.0e7;
        w.radius = 1.0f;
        w.params[0] = point.x;
        w.params[1] = point.y;
        w.params[2] = point.z;
        c.WaypointAction = c.AIState = 12;
        c.WaypointIndex = 0;
        c.LoadActionParams();
        c.FlightPosition = p->objectId + 1;
    }

    int runs[2] = {}, climbOuts[2] = {};
    int previous[2] = {12, 12};
    const int frames = FlightBench::FramesFor(kLimit);
    for (int frame = 1; frame <= frames; ++frame) {
        ASSERT_TRUE(bench.Step());
        for (int i = 0; i < 2; ++i) {
            const int state = planes[i]->control->AIState;
            if (state != previous[i]) (state == 12 ? runs : climbOuts)[i] += state == 12 || state == 13;
            previous[i] = state;
        }
        if (frame % FlightBench::FramesFor(5.0f) == 0) {
            std::printf("t %6.1f s", bench.Clock());
            for (CPlaneObject* p : planes)
                std::printf(" | #%d state %2d height %5.0f to target %6.0f", p->objectId, p->control->AIState,
                            p->heightAboveGround, Distance(p->position, point));
            std::printf(" | group damage %d of %d\n", group.damage, group.damageTotal);
        }
        if (group.damage >= group.damageTotal) break;
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(planes[i]->killed);
        EXPECT_GE(climbOuts[i], 1) << "a pass ends in a climb-out";
    }
    EXPECT_GT(group.damage, 0);
}

}  // namespace
