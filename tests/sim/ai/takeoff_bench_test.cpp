// The take-off on the flight bench, from the built tree: a fighter standing braked on the
// first field's runway under its AI pilot, its brake timer set as the brake-release message
// sets it, rolls, lifts off, raises its gear and climbs out along its track. The run logs its
// state every second.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/report/message_report.h"
#include "sim/ai/ai_pilot.h"
#include "tests/fixtures/flight_bench.h"

namespace {

using fixtures::BenchRole;
using fixtures::FlightBench;

TEST(TakeoffBench, ReleasedItRollsLiftsOffRaisesTheGearAndClimbsOutAlongItsTrack) {
    FlightBench bench;
    std::string error;
    ASSERT_TRUE(bench.Build(error)) << error;
    MessageReportCapture reports;
    bench.pilotMaker = [](CPlaneObject* p) -> CControl* { return new CAIPilot(p, "VorurOdod_aid.txt"); };
    const Vector3 at{52800, -422400, -5.2f};
    CPlaneObject* p = bench.MakeAircraft(0, at, 0.0f, 0.0f, BenchRole::Computer, true);
    p->brakeCommand = 1.0f;
    CControl& c = *p->control;
    c.Waypoints[0].action = 8;
    c.WaypointAction = c.AIState = 8;
    // Through a point 3000 ft down the runway, then north climbing at 300 ft/s.
    const float track[6] = {at.x + 3000.0f, at.y, at.z, 290.0f, 0.0f, -40.0f};
    for (int i = 0; i < 6; ++i) c.TakeoffParams[i] = track[i];
    c.ManoeuvreTimer = 600;  // a third aircraft of its strip: ten seconds
    float liftOff = -1.0f;
    for (int s = 1; s <= 60; ++s) {
        ASSERT_TRUE(bench.Step(FlightBench::FramesFor(1.0f)));
        std::printf(
            "t %2d s | state %2d down %7.1f north %6.0f east %6.1f speed %5.1f throttle %.3f brake %.0f gear %.0f "
            "flaps %.2f\n",
            s, c.AIState, p->position.z, p->position.x - at.x, p->position.y - at.y, p->speed, p->throttle,
            p->brakeCommand, p->gearCommand, p->flapCommand);
        if (s < 10) {
            EXPECT_FLOAT_EQ(p->brakeCommand, 1.0f) << s;
            EXPECT_LT(p->speed, 5.0f) << "held on the brakes";
        }
        if (liftOff < 0.0f && p->position.z < at.z - 50.0f) liftOff = float(s);
    }
    ASSERT_GT(liftOff, 10.0f) << "it lifts off after the release";
    EXPECT_FLOAT_EQ(p->gearCommand, 0.0f) << "gear up once climbing";
    EXPECT_FLOAT_EQ(p->flapCommand, 0.0f) << "flaps in above 200 ft/s";
    EXPECT_LT(p->position.z, at.z - 500.0f);
    EXPECT_LT(std::fabs(p->position.y - at.y), 200.0f) << "along its track";
    EXPECT_GT(p->Velocity.x, 200.0f);
}

}  // namespace
