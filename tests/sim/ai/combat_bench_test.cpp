// Air combat on the flight bench, from the built tree: two pairs of opposite sides, 4 miles
// apart and inside the engage range, fight under the AI pilots of the sample AI data until one
// aircraft is shot down by AI gunfire, the same way in two runs. The run logs every aircraft's
// AI state over time.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "sim/ai/ai_pilot.h"
#include "sim/stores/store_files.h"
#include "tests/fixtures/flight_bench.h"

namespace {

using fixtures::BenchRole;
using fixtures::FlightBench;

constexpr Vector3 kOverSea{-40000.0f, -415000.0f, -8000.0f};
constexpr float kFourMiles = 21120.0f;  // ft
constexpr float kCruise = 440.0f;       // ft/s
constexpr float kLimit = 180.0f;        // s

struct Outcome {
    int firstKillFrame = -1;
    int killer = -1;  // the shooter the killed aircraft last took a hit from
    int killed = -1;
    std::string log;
};

Outcome Fight() {
    FlightBench bench;
    std::string error;
    EXPECT_TRUE(bench.Build(error)) << error;
    MessageReportCapture reports;
    CGameWorld* world = bench.World();
    bench.pilotMaker = [](CPlaneObject* p) -> CControl* { return new CAIPilot(p, "VorurOdod_aid.txt"); };
    std::vector<CPlaneObject*> planes;
    for (int i = 0; i < 4; ++i) {
        const int side = i / 2;
        const Vector3 at{kOverSea.x + (side ? kFourMiles : 0.0f), kOverSea.y + 600.0f * (i % 2), kOverSea.z};
        CPlaneObject* p = bench.MakeAircraft(0, at, kCruise, side ? 3.14159265f : 0.0f, BenchRole::Computer);
        p->objectId = i;
        p->side = side;
        EXPECT_EQ(ReadInternalStoreTable(*world, p->kindInterval, p->kindFuelCost), 1);
        p->InitStores(nullptr, i);
        planes.push_back(p);
    }
    for (CPlaneObject* p : planes) {
        CControl& c = *p->control;
        for (CPlaneObject* other : planes) c.Vehicles[other->objectId] = other;
        // Patrol where it starts, its home far away, until an enemy comes near.
        c.Waypoints[0].action = 0;
        c.Waypoints[0].kind = 0;
        c.Waypoints[0].x = 1.0e7;
        c.Waypoints[0].radius = 1.0f;
        c.WaypointAction = c.AIState = 0;
        const float patrol[8] = {p->position.x, p->position.y, p->position.z, 300.0f, 0.0f, 1.0f, 2.0f, 200.0f};
        for (int k = 0; k < 8; ++k) c.PatrolParams[k] = patrol[k];
        c.HomeParams[0] = 1.0e7f;
        c.FlightPosition = p->objectId % 2 ? 2 : 1;
    }

    Outcome out;
    const int frames = FlightBench::FramesFor(kLimit);
    for (int frame = 1; frame <= frames && out.firstKillFrame < 0; ++frame) {
        EXPECT_TRUE(bench.Step());
        for (CPlaneObject* p : planes)
            if (p->killed && out.firstKillFrame < 0) {
                out.firstKillFrame = frame;
                out.killed = p->objectId;
                out.killer = p->lastHitId;
            }
        if (frame % FlightBench::FramesFor(5.0f) == 0 || out.firstKillFrame >= 0) {
            char line[256];
            std::snprintf(line, sizeof line, "t %6.1f s", bench.Clock());
            out.log += line;
            for (CPlaneObject* p : planes) {
                std::snprintf(line, sizeof line, " | #%d state %2d alt %5.0f spd %4.0f dmg %4.1f", p->objectId,
                              p->control->AIState, p->altitude, p->speed, p->damage);
                out.log += line;
            }
            out.log += "\n";
        }
    }
    return out;
}

TEST(CombatBench, TwoPairsFourMilesApartFightUntilOneIsShotDownAlikeInTwoRuns) {
    const Outcome first = Fight();
    std::printf("%s", first.log.c_str());
    ASSERT_GE(first.firstKillFrame, 0) << "nobody was shot down within " << kLimit << " s";
    EXPECT_NE(first.killer, -1);
    EXPECT_NE(first.killer / 2, first.killed / 2) << "shot down by the other side";
    const Outcome second = Fight();
    EXPECT_EQ(second.firstKillFrame, first.firstKillFrame);
    EXPECT_EQ(second.killed, first.killed);
    EXPECT_EQ(second.log, first.log);
}

}  // namespace
