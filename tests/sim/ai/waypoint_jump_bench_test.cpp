// The waypoint jump on the flight bench, from the built tree: the player's request posts the
// jumps; the player lands level at cruise speed on its next waypoint and a computer-flown
// aircraft jumps to its own waypoint of that number and flies that waypoint's action.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "sim/ai/ai_pilot.h"
#include "tests/fixtures/flight_bench.h"

namespace {

using fixtures::BenchRole;
using fixtures::FlightBench;

constexpr Vector3 kOverSea{-40000.0f, -415000.0f, -5000.0f};

// Keeps the jumps posted on the player's and the computer's groups.
class JumpListener : public CProcess {
public:
    explicit JumpListener(CProcess* on)
        : CProcess(on->World(), on->ExecuteList(), on->PostOffice(), kTypeWorldObject, 0,
                   kGroupInput | kGroupAircraft) {}
    // The frame pass runs the listener too: it keeps what it takes.
    int Run() override {
        for (PostedMessage m{}; GetMessage(m), m.group != 0;)
            if (m.id == (m.group == kGroupInput ? kInputWaypointJump : kAircraftWaypointJump)) kept.push_back(m);
        return 1;
    }
    std::vector<PostedMessage> Drain() {
        Run();
        return std::move(kept);
    }
    std::vector<PostedMessage> kept;
};

TEST(WaypointJumpBench, ThePlayerAndEveryComputerFlownAircraftJumpToTheirNextWaypoints) {
    FlightBench bench;
    std::string error;
    ASSERT_TRUE(bench.Build(error)) << error;
    MessageReportCapture reports;
    bench.pilotMaker = [](CPlaneObject* p) -> CControl* { return new CAIPilot(p, "VorurOdod_aid.txt"); };
    CPlaneObject* player = bench.MakeAircraft(0, kOverSea, 400.0f, 0.0f, BenchRole::Player);
    player->control = new CAIPilot(player, "VorurOdod_aid.txt");
    CPlaneObject* wingman =
        bench.MakeAircraft(0, {kOverSea.x, kOverSea.y + 1000.0f, kOverSea.z}, 400.0f, 0.0f, BenchRole::Computer);
    player->objectId = 0;
    wingman->objectId = 1;
    player->routeWaypoints[0] = {kOverSea.x + 60000.0f, kOverSea.y, -8000.0f, 90.0f, 1, 0};
    wingman->routeWaypoints[0] = {kOverSea.x + 60000.0f, kOverSea.y - 2000.0f, -9000.0f, 90.0f, 1, 0};
    CControl& pilot = *wingman->control;
    pilot.Waypoints[0].action = 11;
    pilot.WaypointAction = pilot.AIState = 11;  // level flight, as the mission linking leaves it
    pilot.Waypoints[1].action = 0;              // the patrol there, at 9000 ft
    const double patrol[8] = {kOverSea.x + 60000.0, kOverSea.y - 2000.0, -9000.0, 1.0, 0.0, 300.0, 2.0, 200.0};
    for (int i = 0; i < 8; ++i) pilot.Waypoints[1].params[i] = patrol[i];
    pilot.HomeParams[0] = 1.0e7f;
    auto* jumps = new JumpListener(player);

    player->jumpRequest = 1;
    ASSERT_TRUE(bench.Step());
    std::vector<PostedMessage> posted = jumps->Drain();
    ASSERT_EQ(posted.size(), 2u);
    // Each aircraft took its jump from its own queue in the same frame and flew on from there.
    for (const PostedMessage& m : posted) EXPECT_EQ(m.p1, 0u);
    const float cruise = player->cruiseSpeed * 1.6867049f;
    ASSERT_GT(cruise, 0.0f);
    EXPECT_NEAR(player->position.x, kOverSea.x + 60000.0f, 1.0f);
    EXPECT_NEAR(player->position.z, -8000.0f, 0.1f);
    EXPECT_NEAR(player->Velocity.y, cruise, 0.1f) << "level, heading east";
    EXPECT_NEAR(player->Velocity.z, 0.0f, 0.5f);
    EXPECT_EQ(player->currentWaypoint, 1);
    EXPECT_NEAR(wingman->position.z, -9000.0f, 0.1f);
    EXPECT_EQ(pilot.WaypointIndex, 1);
    EXPECT_FLOAT_EQ(pilot.PatrolParams[2], -9000.0f);

    // Ten seconds on: the player still flies near its waypoint's height, the wingman patrols.
    for (int s = 1; s <= 10; ++s) {
        ASSERT_TRUE(bench.Step(FlightBench::FramesFor(1.0f)));
        std::printf("t %2d s | player down %7.1f speed %5.1f | wingman state %2d down %7.1f speed %5.1f\n", s,
                    player->position.z, player->speed, pilot.AIState, wingman->position.z, wingman->speed);
    }
    EXPECT_NEAR(player->position.z, -8000.0f, 300.0f);
    EXPECT_EQ(pilot.AIState, 0);
}

}  // namespace
