// Waypoint progress and the waypoint jump: the marker, passing a waypoint, the request's
// refusals and the jumps it posts, and the jump itself: place, attitude, speed, fuel, gear and
// flaps, and the waypoint's action handed to the pilot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/scene_fixture.h"
#include "tests/sim/test_pilot.h"

namespace {

using fixtures::TestPilot;

// An aircraft 5000 ft up over the origin, with a pilot and a listener. The tests set its fields
// and call UpdateWaypointJump or JumpToWaypoint directly, without running frames, so what changes
// comes from that call. With a flow of 1 at a cruise speed of 300, a leg's fuel is its length in
// feet divided by 300.
struct WaypointJump : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        // Model 3 is the type of the aircraft made below, so it has to be in the scene first.
        for (uint32_t id : {3u, kModelShadow, 107u}) AddModel(id);
        // One listener on all three groups keeps their messages in a single queue, which lets a
        // test check the order across groups.
        listener = new RecordingProcess(k, kTypeWorldObject, "listener", nullptr,
                                        kGroupAircraft | kGroupInput | kGroupMissionDirector);
        me = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        me->objectId = 4;
        me->human = 1;
        me->flightGroupId = 6;
        me->position = {0.0f, 0.0f, -5000.0f};
        me->cruiseSpeed = 300.0f;  // knots
        me->cruiseFuelFlow = 1.0f;
        me->internalFuel = 1000.0f;
        me->externalFuel = 0.0f;
        // The refusals show these two texts, so a test can tell the reasons apart by the line.
        std::strcpy(me->overlayMessages[17], "NO FUEL");
        std::strcpy(me->overlayMessages[18], "DAMAGED");
        scene->camera1->owner = me;  // the player's view, which shows the message lines
        pilot = new TestPilot(me);
        me->control = pilot;
    }
    // The heading is in degrees, 90 being east. The entry is an index into the pilot's own
    // waypoint list, not into this route.
    void SetWaypoint(int i, float north, float east, float down, float heading = 90.0f, int32_t entry = 0) {
        me->routeWaypoints[i] = {north, east, down, heading, entry, 0};
    }
    std::string Line() const { return me->messageLines[0].text; }

    RecordingProcess* listener = nullptr;
    CPlaneObject* me = nullptr;
    TestPilot* pilot = nullptr;
};

TEST_F(WaypointJump, TheFirstFrameReplacesTheMarkerByTheAircraftsPlace) {
    me->position = {1200.0f, -300.0f, -5000.0f};
    me->UpdateWaypointJump();
    EXPECT_FLOAT_EQ(me->previousPoint[0], 1200.0f);
    EXPECT_FLOAT_EQ(me->previousPoint[1], -300.0f);
}

// The leg runs from (40000, 0) to the waypoint at (30000, 30000). At 30 degrees the aircraft is at
// about (36400, 21000), still short of it. At 60 degrees it is at about (21000, 36400), beyond it
// and some 11000 ft away, so it counts as passed. The third case is beyond it too, but about
// 159000 ft away, and does not count.
TEST_F(WaypointJump, AWaypointIsPassedOnceItLiesBehindAlongTheLastLeg) {
    SetWaypoint(0, 30000.0f, 30000.0f, -5000.0f);
    struct Case {
        float bearingDeg;  // of the aircraft, seen from the origin
        float range;       // ft from the origin
        bool passed;
    };
    for (const Case& c : {Case{30, 42000, false}, Case{60, 42000, true}, Case{60, 200000, false}}) {
        SCOPED_TRACE(c.bearingDeg);
        // A passed case moves the index and the leg's start, so both are set again for each case.
        me->currentWaypoint = 0;
        me->previousPoint[0] = 40000.0f;  // due north of the origin
        me->previousPoint[1] = 0.0f;
        const float b = c.bearingDeg * 0.01745329f;
        me->position = {c.range * std::cos(b), c.range * std::sin(b), -5000.0f};
        me->UpdateWaypointJump();
        EXPECT_EQ(me->currentWaypoint, c.passed ? 1 : 0);
        if (c.passed) {
            // The next leg starts at the waypoint's east of 30000, not at the aircraft's own,
            // about 36400.
            EXPECT_FLOAT_EQ(me->previousPoint[1], 30000.0f);
        }
    }
}

// Fuel of 160 covers the leg's 150 and 100 does not; a cruise speed of 0 is refused however much
// fuel there is. Damage of 17 out of 20 is 85 %, which refuses only together with the second
// computer failure.
TEST_F(WaypointJump, ARequestIsRefusedForFuelAndForDamageOrPostsEveryJump) {
    struct Case {
        const char* what;
        float fuel, cruise, damage;
        int32_t failures;
        const char* line;  // "" when the jumps go out
    };
    // The leg is 45000 ft of a flow of 1 at 300: 150.
    const Case cases[] = {
        {"enough fuel", 160, 300, 0, 0, ""},
        {"100 lb for a leg of 150", 100, 300, 0, 0, "NO FUEL"},
        {"no cruise speed", 1000, 0, 0, 0, "NO FUEL"},
        {"85 % damage and two computer failures", 1000, 300, 17, 2, "DAMAGED"},
        {"85 % damage and one computer failure", 1000, 300, 17, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWaypoint(1, 45000.0f, 0.0f, -5000.0f);
        me->position = {0.0f, 0.0f, 0.0f};
        me->currentWaypoint = 1;
        me->internalFuel = c.fuel;
        me->cruiseSpeed = c.cruise;
        me->damage = c.damage;
        me->damageLimit = 20.0f;
        me->computerFailures = c.failures;
        // A refusal's text would otherwise still stand in the line when the next case is checked.
        me->messageLines[0] = {};
        me->jumpRequest = 1;
        me->UpdateWaypointJump();
        // The request is used up whether it is refused or granted.
        EXPECT_EQ(me->jumpRequest, 0);
        EXPECT_EQ(Line(), c.line);
        const auto posted = listener->Drain();
        if (*c.line) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 3u);
        EXPECT_EQ(posted[0].group, kGroupAircraft);
        EXPECT_EQ(posted[0].id, kAircraftWaypointJump);
        EXPECT_EQ(posted[0].p1, 1u);
        // The second parameter is a float carried in a message word: here the flight group 6, with
        // the waypoint's index in the first.
        EXPECT_EQ(WordFloat(posted[0].p2), 6.0f);
        EXPECT_EQ(posted[1].group, kGroupInput);
        EXPECT_EQ(posted[1].id, kInputWaypointJump);
        EXPECT_EQ(posted[2].group, kGroupMissionDirector);
        EXPECT_EQ(posted[2].id, kDirectorWaypointJump);
        EXPECT_EQ(posted[2].p1, 4u);
        EXPECT_EQ(WordFloat(posted[2].p2), 4.0f);
    }
}

// Waypoint 0 was never set. The request is cleared without a message line, unlike a refusal for
// fuel or damage.
TEST_F(WaypointJump, ARequestForAnEmptyWaypointIsDropped) {
    me->jumpRequest = 1;
    me->UpdateWaypointJump();
    EXPECT_EQ(me->jumpRequest, 0);
    EXPECT_TRUE(listener->Drain().empty());
    EXPECT_EQ(Line(), "");
}

// The bank of 0.5 is there to be levelled. Heading east, the cruise speed of about 506 ft/s lies
// along world y and along body x.
TEST_F(WaypointJump, TheJumpPutsTheAircraftLevelAtCruiseSpeedOnTheWaypoint) {
    SetWaypoint(2, 30000.0f, 40000.0f, -8000.0f, 90.0f, 3);
    me->externalFuel = 50.0f;
    me->roll = 0.5f;
    me->JumpToWaypoint(2);
    EXPECT_FLOAT_EQ(me->position.x, 30000.0f);
    // The place is held in floats and in doubles, and the jump has to set both.
    EXPECT_DOUBLE_EQ(me->positionDouble[1], 40000.0);
    EXPECT_DOUBLE_EQ(me->positionDouble[2], -8000.0);
    EXPECT_FLOAT_EQ(me->roll, 0.0f);
    EXPECT_NEAR(me->forward.y, 1.0f, 1e-6f) << "heading east";
    const float cruise = 300.0f * 1.6867049f;
    EXPECT_NEAR(me->Velocity.y, cruise, 1e-3f);
    EXPECT_FLOAT_EQ(me->bodyVelocity.x, cruise);
    // The leg from (0, 0, -5000): sqrt(30000^2 + 40000^2 + 5000^2) / 300, external fuel first.
    const float leg = std::sqrt(30000.0f * 30000.0f + 40000.0f * 40000.0f + 5000.0f * 5000.0f) / 300.0f;
    // The leg costs about 167.5: the external 50 goes first and the other 117.5 leaves about 882.5
    // inside.
    EXPECT_FLOAT_EQ(me->externalFuel, 0.0f);
    EXPECT_NEAR(me->internalFuel, 1000.0f - (leg - 50.0f), 1e-3f);
    EXPECT_FLOAT_EQ(me->previousPoint[0], 30000.0f);
    // The index moves on by one from 0; it does not follow the waypoint jumped to.
    EXPECT_EQ(me->currentWaypoint, 1);
}

// Entry 6, action 7, parameter 12, vehicle 9 and formation mode 2 all differ, so a value landing
// in the wrong field shows.
TEST_F(WaypointJump, ThePilotFliesTheWaypointsEntryWithItsParameters) {
    auto* lead = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
    pilot->Vehicles[9] = lead;
    SetWaypoint(0, 30000.0f, 0.0f, -8000.0f, 0.0f, 6);
    me->routeWaypoints[0].parameter = 12;
    pilot->Waypoints[6].action = 7;
    pilot->Waypoints[6].params[0] = 9;
    pilot->Waypoints[6].params[1] = 2;
    me->JumpToWaypoint(0);
    EXPECT_EQ(pilot->WaypointIndex, 6);
    EXPECT_EQ(pilot->WaypointAction, 7);
    EXPECT_EQ(pilot->JumpParameter, 12);
    EXPECT_EQ(me->leader, lead);
    EXPECT_EQ(me->formationMode, 2);

    // The leader is still set from the jump before, so null here means that it was cleared.
    pilot->Waypoints[6].params[0] = 40;  // no such vehicle: no leader
    me->JumpToWaypoint(0);
    EXPECT_EQ(me->leader, nullptr);

    me->routeWaypoints[0].entryIndex = 12;  // no such entry: the pilot keeps its waypoint
    pilot->WaypointIndex = 3;
    me->JumpToWaypoint(0);
    EXPECT_EQ(pilot->WaypointIndex, 3);
}

// The route has places 0 to 4. Index -1 changes nothing, 7 is taken as 4, and the current index
// stops at 5.
TEST_F(WaypointJump, IndicesOutsideTheRouteAreTakenAsTheLastOrIgnored) {
    SetWaypoint(4, 10000.0f, 10000.0f, -3000.0f);
    me->currentWaypoint = 4;
    me->JumpToWaypoint(-1);
    EXPECT_FLOAT_EQ(me->position.x, 0.0f);
    EXPECT_EQ(me->currentWaypoint, 4);
    me->JumpToWaypoint(7);
    EXPECT_FLOAT_EQ(me->position.x, 10000.0f);
    EXPECT_EQ(me->currentWaypoint, 5);
    me->JumpToWaypoint(4);
    EXPECT_EQ(me->currentWaypoint, 5) << "the route is done";
    me->jumpRequest = 1;
    me->UpdateWaypointJump();
    // Compare the empty waypoint, whose request is cleared: past the end the update leaves the
    // request standing.
    EXPECT_EQ(me->jumpRequest, 1) << "nothing happens once the route is done";
}

TEST_F(WaypointJump, AHighWaypointRaisesGearAndFlapsALowOneKeepsThem) {
    struct Case {
        float down;
        bool raised;
    };
    for (const Case& c : {Case{-400.0f, false}, Case{-2000.0f, true}}) {
        SCOPED_TRACE(c.down);
        SetWaypoint(0, 20000.0f, 0.0f, c.down);
        me->currentWaypoint = 0;
        // Raising would carry over into the next case, so gear and flaps are put down again each
        // time.
        me->gearCommand = me->gearPosition = 1.0f;
        me->gearDown = 1;
        me->flapCommand = me->flapPosition = 0.5f;
        me->JumpToWaypoint(0);
        EXPECT_EQ(me->gearDown, c.raised ? 0 : 1);
        EXPECT_FLOAT_EQ(me->flapCommand, c.raised ? 0.0f : 0.5f);
    }
}

TEST_F(WaypointJump, OnTheGroundALowWaypointKeepsTheSpeedAndADestroyedAircraftStaysPut) {
    SetWaypoint(0, 20000.0f, 0.0f, -300.0f);
    me->onGround = 1;
    me->Velocity = {0.0f, 0.0f, 0.0f};
    me->JumpToWaypoint(0);
    EXPECT_FLOAT_EQ(me->position.x, 20000.0f);
    // At 300 ft the aircraft is moved, but standing still it is not given the cruise speed.
    EXPECT_FLOAT_EQ(me->Velocity.x, 0.0f);

    SetWaypoint(1, 40000.0f, 0.0f, -3000.0f);
    // Damage equal to the limit already counts as destroyed.
    me->damage = me->damageLimit;
    // Read after the first jump, so that only the second leg's fuel is compared.
    const float fuel = me->internalFuel;
    me->JumpToWaypoint(1);
    EXPECT_FLOAT_EQ(me->position.x, 20000.0f);
    EXPECT_LT(me->internalFuel, fuel) << "the leg's fuel is charged all the same";
    EXPECT_EQ(me->currentWaypoint, 2);
}

}  // namespace
