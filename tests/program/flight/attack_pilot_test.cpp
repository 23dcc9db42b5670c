// The play tool's attack: which aircraft it goes for, and the stick, throttle and fire key it
// finds for where the target lies.
#include "program/flight/attack_pilot.h"

#include <gtest/gtest.h>

#include "sim/aircraft/plane_object.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

constexpr uint32_t kCentre = 32768;

struct Attack : ::testing::Test {
    // An aircraft of `side` at `at` (ft north, east, down), flying north at 500 ft/s.
    CPlaneObject* Aircraft(int32_t side, Vector3 at, uint32_t netOwned = 1) {
        auto* p = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, nullptr, 3, 0);
        p->side = side;
        p->position = at;
        p->Velocity = {500, 0, 0};
        p->netOwned = netOwned;
        return p;
    }
    Kernel k;
};

TEST_F(Attack, GoesForTheNearestAircraftAnotherMachineFliesOrWithoutOneTheNearestEnemy) {
    CPlaneObject* own = Aircraft(0, {0, 0, -5000});
    own->human = 1;
    CPlaneObject* enemyFar = Aircraft(1, {20000, 0, -5000});
    CPlaneObject* enemyNear = Aircraft(1, {9000, 0, -5000});
    CPlaneObject* friendNearest = Aircraft(0, {2000, 0, -5000});
    EXPECT_EQ(PlayerAircraft(k.world), own);
    EXPECT_EQ(AttackTarget(k.world, *own), enemyNear);
    enemyNear->killed = 1;
    EXPECT_EQ(AttackTarget(k.world, *own), enemyFar);

    // In a peer-session game the side does not count, and the owner decides what is killed;
    // the parked copies and the aircraft flown here (the carriers) are never targets.
    k.world.dplayActive = 1;
    EXPECT_EQ(AttackTarget(k.world, *own), nullptr);
    friendNearest->netOwned = 0;
    enemyNear->netOwned = 0;
    EXPECT_EQ(AttackTarget(k.world, *own), friendNearest);
    friendNearest->removed = 1;
    EXPECT_EQ(AttackTarget(k.world, *own), enemyNear) << "a copy marked killed here";
    enemyNear->position = {-1000000, -1000000, -20000};
    EXPECT_EQ(AttackTarget(k.world, *own), nullptr) << "beyond reach";
}

TEST_F(Attack, StickThrottleAndFireFollowWhereTheTargetLies) {
    CPlaneObject* own = Aircraft(0, {0, 0, -5000});
    struct Case {
        const char* what;
        Vector3 at, velocity;
        int stickX, stickY;  // -1 below the centre, 0 near it, 1 above it
        bool fire;
        float throttleFrom, throttleTo;
    } cases[] = {
        {"dead ahead in range, keeping station", {1000, 0, -5000}, {500, 0, 0}, 0, 0, true, 0.3f, 0.9f},
        {"ahead, right and beyond the guns", {3000, 600, -5000}, {500, 0, 0}, 1, 0, false, 0.4f, 1.0f},
        {"ahead, left", {3000, -600, -5000}, {500, 0, 0}, -1, 0, false, 0.4f, 1.0f},
        {"ahead and above: pull", {1000, 0, -5300}, {500, 0, 0}, 0, 1, false, 0.0f, 1.0f},
        {"ahead and below: push", {1000, 0, -4940}, {500, 0, 0}, 0, -1, false, 0.0f, 1.0f},
        {"behind: bank and pull round", {-2000, 0, -5000}, {500, 0, 0}, 1, 1, false, 0.0f, 1.0f},
        {"far ahead: full throttle", {20000, 0, -5000}, {500, 0, 0}, 0, 0, false, 1.0f, 1.0f},
        {"close and closing fast: throttle back", {1500, 0, -5000}, {100, 0, 0}, 0, 0, true, 0.0f, 0.1f},
    };
    auto side = [](uint32_t axis) { return axis > kCentre + 2000 ? 1 : axis + 2000 < kCentre ? -1 : 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlaneObject* target = Aircraft(1, c.at);
        target->Velocity = c.velocity;
        const AttackInput in = SteerAt(*own, *target);
        EXPECT_EQ(side(in.stickX), c.stickX);
        EXPECT_EQ(side(in.stickY), c.stickY);
        EXPECT_EQ(in.fire, c.fire);
        EXPECT_GE(in.throttle, c.throttleFrom);
        EXPECT_LE(in.throttle, c.throttleTo);
        EXPECT_NEAR(in.stickZ, (1.0f - in.throttle) * 65535.0f, 1.0f) << "full throttle at 0";
    }
}

}  // namespace
