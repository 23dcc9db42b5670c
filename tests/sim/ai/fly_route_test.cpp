// Route following on hand-set aircraft: arrivals and their messages, the index's wrap, the
// limited climb, and the flaps and gear coming up through the part commands.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/sim/ai/ai_fixture.h"

namespace {

using namespace manoeuvre;

constexpr uint32_t kRouteGroup = 0x200;

struct Route : fixtures::AiAircraft {
    void SetPoint(int i, const Vector3& p, int32_t group = -1, int32_t id = 0, int32_t p1 = 0, int32_t p2 = 0) {
        pilot->RoutePos[i][0] = p.x;
        pilot->RoutePos[i][1] = p.y;
        pilot->RoutePos[i][2] = p.z;
        pilot->RouteSpeed[i] = 250.0f;
        pilot->RouteMsgGroup[i] = group;
        pilot->RouteMsgId[i] = id;
        pilot->RouteMsgP1[i] = p1;
        pilot->RouteMsgP2[i] = p2;
    }
};

// One point: reached, its message posted, and flown to again, with the message on every
// arrival.
TEST_F(Route, OnePointIsFlownAgainAndAgainWithItsMessageEachTime) {
    fixtures::MessageCatcher catcher(k, kRouteGroup);
    SetPoint(0, {1500, 0, 0}, kRouteGroup, 7, -3, 9);
    pilot->RouteCount = 1;
    for (int arrival = 0; arrival < 3; ++arrival) {
        pilot->FlyRoute();
        EXPECT_EQ(pilot->RouteIndex, 0);
        const auto messages = catcher.Drain();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, 7u);
        EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(messages[0].p1)), -3);
        EXPECT_EQ(messages[0].p2, 9u);
        EXPECT_EQ(messages[0].p3, 0u);
    }
    SetPoint(0, {1500, 0, 0});  // a negative group: nothing posted
    pilot->FlyRoute();
    EXPECT_TRUE(catcher.Drain().empty());
}

// On arrival the next point is flown in the same step; after the last comes the first.
TEST_F(Route, ArrivalAdvancesAndTheLastWrapsToTheFirst) {
    fixtures::MessageCatcher catcher(k, kRouteGroup);
    SetPoint(0, {1000, 0, 0}, kRouteGroup, 1);
    SetPoint(1, {0, 30000, 0}, kRouteGroup, 2);
    SetPoint(2, {500, 500, 0}, kRouteGroup, 3);
    pilot->RouteCount = 3;
    pilot->FlyRoute();
    EXPECT_EQ(pilot->RouteIndex, 1);
    EXPECT_GT(pilot->RouteDir.y, 0.99f);  // towards point 1, east
    pilot->RouteIndex = 2;
    pilot->FlyRoute();
    EXPECT_EQ(pilot->RouteIndex, 0);
    const auto messages = catcher.Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].id, 1u);
    EXPECT_EQ(messages[1].id, 3u);
    pilot->RouteIndex = 7;  // out of the route: back to its start
    pilot->FlyRoute();
    EXPECT_EQ(pilot->RouteIndex, 1);
}

// Without a route the index stays 0 and the first point (the constructor's origin) is flown;
// there are no messages.
TEST_F(Route, ACountOfZeroFliesTheFirstPoint) {
    fixtures::MessageCatcher catcher(k, 0xFFFFFFFFu);
    plane->position = {-20000.0f, 0.0f, 0.0f};
    pilot->RouteCount = 0;
    pilot->RouteIndex = 4;
    pilot->FlyRoute();
    EXPECT_EQ(pilot->RouteIndex, 0);
    EXPECT_NEAR(pilot->RouteDir.x, 1.0f, 1e-6f);
    plane->position = {-100.0f, 0.0f, 0.0f};
    pilot->FlyRoute();
    EXPECT_EQ(pilot->RouteIndex, 0);
    EXPECT_TRUE(catcher.Drain().empty());
}

// A point above or below is climbed to or dived at no steeper than a slope of 0.5, straight
// above along the present heading.
TEST_F(Route, ClimbsAndDivesAreLimitedToASlopeOfOneHalf) {
    struct Case {
        const char* what;
        Vector3 point;
        Vector3 direction;
    };
    const Case cases[] = {
        {"steeply above to the east", {0, 3000, -20000}, Unit(Vector3{0, 1, -0.5f})},
        {"steeply below to the north", {3000, 0, 20000}, Unit(Vector3{1, 0, 0.5f})},
        {"straight above", {0, 0, -20000}, Unit(Vector3{1, 0, -0.5f})},
        {"gently above", {30000, 0, -3000}, Unit(Vector3{30000, 0, -3000})},
    };
    pilot->RouteCount = 1;
    for (const Case& c : cases) {
        SetPoint(0, c.point);
        pilot->FlyRoute();
        EXPECT_LT(Distance(pilot->RouteDir, c.direction), 1e-5f) << c.what;
        EXPECT_NEAR(pilot->SteerTarget.z - plane->position.z, 100.0f * c.direction.z, 1e-3f) << c.what;
    }
}

// The aim lies ahead, pulled towards a point off the nose, the wing on that side lowered,
// at the point's speed.
TEST_F(Route, APointOffTheNoseIsTurnedToWithTheWingDown) {
    SetPoint(0, {0, 30000, 0});
    pilot->RouteCount = 1;
    pilot->FlyRoute();
    // c = 0.75 (the least), turning right: aim (100, 25, 0).
    EXPECT_LT(Distance(pilot->SteerTarget, {100.0f, 25.0f, 0.0f}), 1e-3f);
    EXPECT_NEAR(Length(pilot->SteerVel), 250.0f * 1.4667f, 1e-3f);
    EXPECT_GT(pilot->SteerRight.z, 0.2f);
    EXPECT_NEAR(plane->throttle, pilot->SteerOut.z, 1e-6f);
}

// The flaps come up by 0.001 a sub-step, full to none in 1000; lowered gear is commanded up.
TEST_F(Route, FlapsAndGearComeUpThroughThePartCommands) {
    SetPoint(0, {50000, 0, 0});
    pilot->RouteCount = 1;
    plane->flapCommand = 1.0f;
    plane->gearCommand = 1.0f;
    plane->gearDown = 1;
    pilot->FlyRoute();
    EXPECT_NEAR(plane->flapCommand, 0.999f, 1e-6f);
    EXPECT_EQ(plane->gearCommand, 0.0f);
    EXPECT_EQ(plane->gearDown, 0);
    for (int i = 1; i < 1000; ++i) pilot->FlyRoute();
    EXPECT_NEAR(plane->flapCommand, 0.0f, 1e-4f);
    pilot->FlyRoute();
    EXPECT_EQ(plane->flapCommand, 0.0f);
}

}  // namespace
