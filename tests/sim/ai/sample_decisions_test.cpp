// The decisions the sample tree's AI data makes: a fighter follows its waypoint's order until
// an enemy comes within about 22000 ft (farther the more skilled it is) or alerts it, climbs
// away from the terrain, and cycles a ground attack between the dive and the climb-out by
// height and distance to the target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/sim/ai/ai_fixture.h"

namespace {

// Each test gives waypoint 0 an order, places the aircraft by hand and calls Decide, which runs
// one decision step and returns the state it leaves. The state carries over between calls, so a
// test sets AIState first wherever the earlier state matters.
struct SampleDecisions : fixtures::AiScene {
    void SetUp() override {
        AiScene::SetUp();
        // The built tree's table is copied into the fixture's own directory before ReadAIData asks
        // for it by name. A failed assertion here ends SetUp, and gtest then skips the test body,
        // so no test runs with a null pilot.
        const char* built = std::getenv("VZ_DATA_ROOT");
        ASSERT_NE(built, nullptr);
        const std::filesystem::path ai = std::filesystem::path(built) / "SkyrendData" / "AIData.hrk";
        ASSERT_TRUE(std::filesystem::exists(ai)) << "build the sampledata target";
        std::filesystem::create_directories(dir.File("SkyrendData"));
        std::filesystem::copy_file(ai, dir.File("SkyrendData/AIData.hrk"));
        me = Plane(0, 0);
        pilot = Pilot(me);
        ASSERT_EQ(pilot->ReadAIData("VorurOdod_aid.txt"), 1);
    }
    // Only waypoint 0 is written. It lies at x = 500000 and 10000 ft up (z points down) with a
    // radius of 1, far from the positions the tests use.
    void Order(int32_t action) {
        AIWaypoint& w = pilot->Waypoints[0];
        w.action = action;
        w.kind = 0;
        w.x = 500000.0;
        w.z = -10000.0;
        w.radius = 1.0f;
    }
    int32_t Decide() {
        Link(pilot);
        pilot->DecisionStep();
        return pilot->AIState;
    }

    CPlaneObject* me = nullptr;
    fixtures::ManoeuvrePilot* pilot = nullptr;
};

TEST_F(SampleDecisions, AnEnemyWithinFourMilesIsAttackedOneFartherAwayOnlyWhenItAlerted) {
    Order(0);
    struct Case {
        float range;
        int32_t state;
    };
    CPlaneObject* enemy = Plane(1, 1);
    // 21120 ft is 4 miles and 31680 ft is 6. The far case must stay last: it leaves the enemy out
    // of range in state 0, so the alert below is the only change that can bring state 1.
    for (const Case& c : {Case{21120.0f, 1}, Case{5000.0f, 1}, Case{31680.0f, 0}}) {
        SCOPED_TRACE(c.range);
        enemy->position = {c.range, 0.0f, -10000.0f};
        pilot->AIState = 0;
        EXPECT_EQ(Decide(), c.state);
    }
    me->EngageShooter(enemy);  // the target manager's alert
    EXPECT_EQ(Decide(), 1);
}

TEST_F(SampleDecisions, TheMoreSkilledPilotAttacksFartherAndBreaksOffAGroundAttackSooner) {
    struct Case {
        int32_t order;  // also the state before
        float skill;
        float range;  // ft to the enemy
        int32_t state;
    };
    // The rows bracket the attack range: under order 0 it lies between 24500 and 26000 ft for
    // skill 2, but between 23000 and 24500 ft for skill 0. Under order 12, skill 0 needs the enemy
    // nearer still, between 21000 and 23000 ft.
    const Case cases[] = {
        {0, 3.0f, 26000.0f, 1},  {0, 2.0f, 26000.0f, 0},  {0, 2.0f, 24500.0f, 1},
        {0, 0.0f, 24500.0f, 0},  {0, 0.0f, 23000.0f, 1},  {12, 3.0f, 23000.0f, 1},
        {12, 0.0f, 23000.0f, 12}, {12, 0.0f, 21000.0f, 1},
    };
    CPlaneObject* enemy = Plane(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << ", skill " << c.skill << ", " << c.range << " ft");
        Order(c.order);
        pilot->AIState = c.order;
        me->skillLevel = c.skill;
        enemy->position = {c.range, 0.0f, -10000.0f};
        EXPECT_EQ(Decide(), c.state);
    }
}

TEST_F(SampleDecisions, NearTheTerrainTheClimbAwayWinsWhateverTheOrder) {
    for (int32_t action : {0, 5, 12}) {
        SCOPED_TRACE(action);
        Order(action);
        me->groundProximity = 4.0f;
        EXPECT_EQ(Decide(), 10);
        // AIState is still 10 from the step above, so this also checks that the climb-away is left
        // once the ground is farther off.
        me->groundProximity = 30.0f;
        EXPECT_NE(Decide(), 10);
    }
}

TEST_F(SampleDecisions, AGroundAttackDivesClimbsOutNearAndLowAndTurnsBackFarOut) {
    Order(12);
    const Vector3 target{20000.0f, 5000.0f, 0.0f};
    AIWaypoint& w = pilot->Waypoints[0];
    w.params[0] = target.x;
    w.params[1] = target.y;
    struct Case {
        const char* what;
        int32_t state;  // before
        Vector3 at;     // own position from the target
        int32_t expected;
    };
    const Case cases[] = {
        {"high and far: the run", 12, {-30000.0f, 0.0f, -8000.0f}, 12},
        {"high and near: still the run", 12, {-3000.0f, 0.0f, -3000.0f}, 12},
        {"low and near: the climb-out", 12, {-1500.0f, 0.0f, -500.0f}, 13},
        {"climbing out near: on", 13, {3000.0f, 0.0f, -1500.0f}, 13},
        {"climbing out beyond 7500 ft: a new pass", 13, {9000.0f, 0.0f, -3000.0f}, 12},
        {"low but far on the run in: the run", 12, {-9000.0f, 0.0f, -400.0f}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pilot->AIState = c.state;
        // The target's z is 0, so the offset's z serves as the position's z. Altitude is its
        // negative and is set to match: the first row gives x = -10000, z = -8000 and altitude
        // 8000.
        me->position = {target.x + c.at.x, target.y + c.at.y, c.at.z};
        me->altitude = -c.at.z;
        EXPECT_EQ(Decide(), c.expected);
    }
}

}  // namespace
