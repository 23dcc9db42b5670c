// The crash and the landing on the flight bench: aircraft of the built tree flown by the real
// step over the sample terrain and its airbases.
#include <gtest/gtest.h>

#include <vector>

#include "app/math/vector_math.h"
#include "tests/fixtures/flight_bench.h"
#include "tests/sim/aircraft/damage_fixture.h"

namespace {

using fixtures::BenchRole;
using fixtures::Heard;

// Real aircraft are flown by the full step, and the tests check what the mission director hears of
// a gun kill, a dive into the ground and a landing. Positions are taken from the first runway that
// has an approach, with GroundZ giving the terrain under them. A listener is attached before the
// flight, and its Take empties the queue, so a check covers what was posted since the Take before
// it. The order of Step and Take therefore decides what a count means.
constexpr uint32_t kFighter = 3;

struct DamageBench : ::testing::Test {
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(bench.Build(error)) << error;
        world = bench.World();
    }
    // The world's first runway: its centre on the ground and its axis.
    const AirbaseRecord* Runway() const {
        // Takes the first match in list order and gives null when no base has an approach, so the
        // tests assert the result before reading its reference point.
        for (const AirbaseRecord* r : world->airbases)
            if (r->hasApproach) return r;
        return nullptr;
    }
    // The result is used as a z coordinate, which grows downwards: GroundZ - 600 is 600 ft above
    // the terrain.
    float GroundZ(float north, float east) const {
        float height = 0.0f;
        Vector3 normal;
        bench.scene->GetTerrainHeight({north, east, 0.0f}, height, normal, 8000.0f);
        return height;
    }
    fixtures::Listener* Listen(CPlaneObject* plane) {
        return new fixtures::Listener(plane->World(), plane->ExecuteList(), plane->PostOffice());
    }

    fixtures::FlightBench bench;
    CGameWorld* world = nullptr;
};

// Four rounds of the first gun kind from behind kill a computer-flown enemy; it falls, and its
// crash is no second report.
TEST_F(DamageBench, FourGunRoundsKillAnEnemyWhoseLaterCrashIsNotCountedAgain) {
    const AirbaseRecord* runway = Runway();
    ASSERT_TRUE(runway);
    const float north = runway->refPoint[0] + 10560.0f, east = runway->refPoint[1];
    CPlaneObject* enemy =
        bench.MakeAircraft(kFighter, {north, east, GroundZ(north, east) - 600.0f}, 300.0f, 0.0f, BenchRole::Computer);
    // The victim's side and id differ from the shooter's id, 2, so the checks below can tell which
    // of them the event carries.
    enemy->side = 1;
    enemy->objectId = 5;
    fixtures::Listener* listener = Listen(enemy);
    for (int i = 0; i < 4; ++i) {
        CExplosionObject* round =
            CreateMunition(world, enemy->ExecuteList(), enemy->PostOffice(), bench.scene, kModelOrdnance, 1);
        ASSERT_TRUE(round);
        // The rounds start 150, 190, 230 and 270 ft behind a target flying north at 300 ft/s. At
        // 2300 ft/s they close at about 2000 ft/s, so the last needs some 0.14 s of the second
        // flown below.
        round->position = {enemy->position.x - 150.0f - 40.0f * float(i), enemy->position.y, enemy->position.z};
        round->Velocity = {2300.0f, 0.0f, 0.0f};
        round->shooterId = 2;
    }
    ASSERT_TRUE(bench.Step(bench.FramesFor(1.0f)));
    EXPECT_EQ(enemy->killed, 1);
    EXPECT_GE(enemy->damage, enemy->damageLimit);
    EXPECT_EQ(enemy->lastHitId, 2);
    std::vector<Heard> events = listener->Take(kGroupMissionDirector);
    // Several rounds, one event: a kill is reported once, with the shooter in p1 and the victim's
    // side in the record.
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(events[0].hasEvent);
    EXPECT_EQ(events[0].p1, 2u);
    EXPECT_EQ(events[0].event.shooter, 2);
    EXPECT_EQ(events[0].event.side, 1);
    // Without control it comes down.
    enemy->elevatorInput = -1.0f;
    enemy->deathElevator = -1.0f;
    enemy->deathControlsSet = 1;
    for (int frame = 0; frame < bench.FramesFor(30.0f) && !enemy->removed; ++frame) ASSERT_TRUE(bench.Step());
    EXPECT_EQ(enemy->removed, 1);
    // The Take above emptied the queue, so this one spans the whole fall and the crash.
    EXPECT_TRUE(listener->Take(kGroupMissionDirector).empty());
}

TEST_F(DamageBench, AComputerFlownAircraftDivedIntoTheGroundExplodesAndLeavesTheWorld) {
    const AirbaseRecord* runway = Runway();
    ASSERT_TRUE(runway);
    // Two miles beside the base, nose 45 degrees down from 1500 ft above the ground.
    const float north = runway->refPoint[0], east = runway->refPoint[1] + 10560.0f;
    CPlaneObject* plane =
        bench.MakeAircraft(kFighter, {north, east, GroundZ(north, east) - 1500.0f}, 400.0f, 0.0f, BenchRole::Computer);
    // Turning the axes alone would leave the aircraft moving level. The world velocity is laid
    // along the new nose and the body velocity is set to the same 400 ft/s straight ahead, so that
    // all three agree.
    RotateAxes(plane->forward, plane->right, plane->down, 0.0f, -0.7853982f, 0.0f);
    VecScaleLeft(plane->Velocity, 400.0f, plane->forward);
    plane->bodyVelocity = {400.0f, 0.0f, 0.0f};
    fixtures::Listener* listener = Listen(plane);

    std::vector<CExplosionObject*> blasts;
    // At 45 degrees 400 ft/s is about 283 ft/s downwards, so 1500 ft take some 5 s of the 20
    // allowed.
    for (int frame = 0; frame < bench.FramesFor(20.0f) && !plane->removed; ++frame) {
        ASSERT_TRUE(bench.Step());
        // The scan repeats after every frame and would list a blast again if it were still there a
        // frame later. The loop ends with the removal, so a single entry also means that the blast
        // came in that same frame.
        for (CWorldObject* o : bench.scene->worldObjects)
            if (auto* e = dynamic_cast<CExplosionObject*>(o)) blasts.push_back(e);
    }
    ASSERT_EQ(plane->removed, 1);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->kind, 50);
    EXPECT_EQ(blasts[0]->shooterId, plane->objectId);
    const std::vector<Heard> events = listener->Take(kGroupMissionDirector);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, kDirectorDestroyed);
    // With no shooter, p1 names the aircraft itself and no event record comes along, unlike the
    // gun kill.
    EXPECT_EQ(events[0].p1, uint32_t(plane->objectId));
    EXPECT_FALSE(events[0].hasEvent);
    // Off the world, where the rest of its last frame's flight left it.
    EXPECT_LT(plane->position.x, -990000.0f);
    EXPECT_LT(plane->position.y, -990000.0f);
    EXPECT_NEAR(plane->position.z, -20000.0f, 50.0f);
    // Removed, it stays where it is and reports nothing more.
    ASSERT_TRUE(bench.Step(10));
    EXPECT_TRUE(listener->Take(kGroupMissionDirector).empty());
}

TEST_F(DamageBench, ThePlayerStoppedOnTheRunwayWithTheGearDownReportsItsLanding) {
    const AirbaseRecord* runway = Runway();
    ASSERT_TRUE(runway);
    const float north = runway->refPoint[0], east = runway->refPoint[1];
    // Heading is measured from north towards east, hence the east part first: an axis of (0, 1)
    // gives a quarter turn.
    const float heading = std::atan2(runway->axisForward[1], runway->axisForward[0]);
    CPlaneObject* player =
        bench.MakeAircraft(kFighter, {north, east, GroundZ(north, east) - 1.0f}, 20.0f, heading, BenchRole::Player);
    player->gearCommand = 1.0f;
    player->gearDown = 1;
    player->gearPosition = 1.0f;
    player->brakeCommand = 1.0f;
    player->throttle = 0.0f;
    player->airborne = 1;
    player->side = 0;
    world->basePoints[0] = {north, east, runway->refPoint[2], 2.0f * 5280.0f, 0};
    world->basePointCount = 1;
    fixtures::Listener* listener = Listen(player);

    // Rolling out until it stands.
    for (int frame = 0; frame < bench.FramesFor(20.0f) && player->speed >= 10.0f; ++frame) ASSERT_TRUE(bench.Step());
    ASSERT_LT(player->speed, 10.0f);
    ASSERT_EQ(player->removed, 0);
    // Drops what the roll-out posted, so the counts below start from nothing.
    listener->Take();
    struct Case {
        const char* what;
        float radius;
        uint32_t event;
    } cases[] = {{"within the own side's base point", 2.0f * 5280.0f, kDirectorLanding},
                 {"outside it", 10.0f, kDirectorEjectedAway}};
    for (const Case& c : cases) {
        // The aircraft is not moved between the cases; shrinking the radius from 10560 ft to 10 ft
        // is what puts it outside.
        world->basePoints[0].radius = c.radius;
        ASSERT_TRUE(bench.Step(5));
        const std::vector<Heard> events = listener->Take(kGroupMissionDirector);
        // Five frames, five events: the report repeats in each frame while the aircraft stands,
        // and is not a single message at touchdown.
        ASSERT_EQ(events.size(), 5u) << c.what;
        for (const Heard& h : events) EXPECT_EQ(h.id, c.event) << c.what;
    }
    EXPECT_EQ(player->removed, 0);
}

}  // namespace
