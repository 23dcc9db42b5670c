// Air combat on the flight bench, from the built tree: two pairs of opposite sides, 4 miles apart
// and inside the engage range, fight under the AI pilots of the sample AI data until one aircraft
// is shot down by AI gunfire, the same way in two runs; two of one type closing from beyond the
// engage range turn to the attack at ranges set by their skill. The runs log every aircraft's AI
// state over time.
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
constexpr float kCruise = 440.0f;  // ft/s

// Where the sides start and how long they fight at most.
struct Layout {
    float range;    // ft between the sides' lines abreast
    float offset;   // ft side 1 starts to the left of side 0's track
    float seconds;  // the fight ends at the first kill or after this time
};
constexpr Layout kPairs{21120.0f, 0.0f, 180.0f};
// Two single aircraft 6 miles apart, beyond the 26400-ft engage range, passing 3000 ft abeam.
constexpr Layout kDuel{31680.0f, 3000.0f, 20.0f};

struct Outcome {
    int firstKillFrame = -1;
    int killer = -1;  // the shooter the killed aircraft last took a hit from
    int killed = -1;
    std::vector<float> attackRange;  // per aircraft: ft to its target at its first attack state, -1 before
    std::string log;
};

// One aircraft per entry of `skills`, the first half on side 0 and the second on side 1, those
// of a side 600 ft apart abreast.
Outcome Fight(const std::vector<float>& skills, const Layout& layout) {
    FlightBench bench;
    std::string error;
    EXPECT_TRUE(bench.Build(error)) << error;
    MessageReportCapture reports;
    CGameWorld* world = bench.World();
    bench.pilotMaker = [](CPlaneObject* p) -> CControl* { return new CAIPilot(p, "VorurOdod_aid.txt"); };
    std::vector<CPlaneObject*> planes;
    const int perSide = static_cast<int>(skills.size()) / 2;
    for (int i = 0; i < 2 * perSide; ++i) {
        const int side = i / perSide;
        const Vector3 at{kOverSea.x + (side ? layout.range : 0.0f),
                         kOverSea.y + 600.0f * (i % perSide) - (side ? layout.offset : 0.0f), kOverSea.z};
        CPlaneObject* p = bench.MakeAircraft(0, at, kCruise, side ? 3.14159265f : 0.0f, BenchRole::Computer);
        p->objectId = i;
        p->side = side;
        p->skillLevel = skills[i];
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
        c.FlightPosition = p->objectId % perSide ? 2 : 1;
    }

    Outcome out;
    out.attackRange.assign(planes.size(), -1.0f);
    const int frames = FlightBench::FramesFor(layout.seconds);
    for (int frame = 1; frame <= frames && out.firstKillFrame < 0; ++frame) {
        EXPECT_TRUE(bench.Step());
        for (CPlaneObject* p : planes) {
            const CControl& c = *p->control;
            float& range = out.attackRange[p->objectId];
            if (range < 0.0f && c.AIState >= 1 && c.AIState <= 4 && c.Target)
                range = VecDistance(c.Target->position, p->position);
            if (p->killed && out.firstKillFrame < 0) {
                out.firstKillFrame = frame;
                out.killed = p->objectId;
                out.killer = p->lastHitId;
            }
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
    const std::vector<float> skills(4, 1.0f);
    const Outcome first = Fight(skills, kPairs);
    std::printf("%s", first.log.c_str());
    ASSERT_GE(first.firstKillFrame, 0) << "nobody was shot down within " << kPairs.seconds << " s";
    EXPECT_NE(first.killer, -1);
    EXPECT_NE(first.killer / 2, first.killed / 2) << "shot down by the other side";
    const Outcome second = Fight(skills, kPairs);
    EXPECT_EQ(second.firstKillFrame, first.firstKillFrame);
    EXPECT_EQ(second.killed, first.killed);
    EXPECT_EQ(second.log, first.log);
}

// The decision table makes the skilled pilot the readier attacker: skill 3 turns to the attack
// as the enemy enters the engage range, skill 0 some 3000 ft later, from either side.
TEST(CombatBench, ClosingFromBeyondTheEngageRangeTheSkilledPilotAttacksFarther) {
    for (const int ace : {0, 1}) {
        SCOPED_TRACE(ace ? "skill 3 on side 1" : "skill 3 on side 0");
        std::vector<float> skills(2, 0.0f);
        skills[ace] = 3.0f;
        const Outcome duel = Fight(skills, kDuel);
        std::printf("%s", duel.log.c_str());
        const float aceRange = duel.attackRange[ace], noviceRange = duel.attackRange[1 - ace];
        std::printf("attack from %.0f ft at skill 3, %.0f ft at skill 0\n", aceRange, noviceRange);
        EXPECT_GT(aceRange, 25000.0f);
        EXPECT_LE(aceRange, 26400.0f);
        EXPECT_GT(noviceRange, 20000.0f);
        EXPECT_LT(noviceRange, 23600.0f);
    }
}

}  // namespace
