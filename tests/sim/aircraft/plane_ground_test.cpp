// The aircraft and the ground: time to the ground, touchdown, landing reports and the crash,
// the player's collisions, base points, the shadow and the enlargement of distant aircraft.
// The scene has no terrain, so the ground is flat at sea level.
#include <gtest/gtest.h>

#include <vector>

#include "render/scene/view_camera.h"
#include "tests/sim/aircraft/damage_fixture.h"

namespace {

using fixtures::Heard;
using fixtures::Ids;

// A ground object that is hit whenever the test says so.
class GroundThing : public CWorldObject {
public:
    // The test hands the new object to nobody: the aircraft's collision check finds it through the
    // world it registers with here, in the list of world objects.
    GroundThing(Kernel& k, CSceneObject* inScene)
        : CWorldObject(&k.world, &k.executeList, &k.postOffice, inScene, 0x200, 0, kListWorldObjects, 0) {}
    // Ignores the path and the radius, so a test decides the outcome through `hit` alone. The
    // shooter is noted before the answer is given, so a miss leaves its trace in `lastShooter`
    // too.
    int CheckHit(const float*, float, int32_t shooter, const float*, int32_t, float*) override {
        lastShooter = shooter;
        return hit;
    }
    int hit = 1;
    // Stays at -1 until an aircraft has asked this object about a hit.
    int32_t lastShooter = -1;
};

struct Ground : fixtures::DamageScene {
    // Serves twice: as the approach value of the inner record, and as the home runway word of the
    // player in the rumble test.
    static constexpr int32_t kRunway = 1;

    // Models 8 and 25 must be in the scene before a test makes an aircraft of that kind: 8 is the
    // carrier, 25 the tool that never crashes.
    void SetUp() override {
        DamageScene::SetUp();
        AddModel(8);
        AddModel(25);
        // A runway inside its base's outer area, both at sea level.
        Base(5, 0, -5000, 5000, -500, 500);
        // Both records carry base id 5, so position tells them apart: y = 0 is on the runway, y =
        // 300 is inside the base but beside the runway, and y = 2000 is off both.
        Base(5, kRunway, -3000, 3000, -100, 100);
    }
    // Appends one rectangle in feet to the world's list; the caller gives each minimum before its
    // maximum. The order of calls is the order in the list, here the outer area before the runway.
    void Base(int32_t id, int32_t approach, float x0, float x1, float y0, float y1) {
        auto* r = new AirbaseRecord;
        r->baseId = id;
        r->hasApproach = approach;
        r->xMin = x0;
        r->xMax = x1;
        r->yMin = y0;
        r->yMax = y1;
        k.world.airbases.AddTail(r);
    }
    // Adds a point on the x axis at sea level. Points pile up within a test until it sets the
    // count back to 0, and the caller has to stay within the world's array.
    void BasePoint(float x, float radius, uint32_t owner) {
        k.world.basePoints[k.world.basePointCount++] = {x, 0, 0, radius, owner};
    }
    // One frame's ground services, as the step calls them.
    static void Step(CPlaneObject* plane) {
        // The order matters: this call refreshes the height above the ground from the position,
        // and the contact check after it then works with this frame's height.
        plane->ComputeGroundProximity();
        plane->CheckGroundContact();
    }
};

// Z points down, so a positive vertical speed is a descent: 1000 ft at 50 ft/s gives 20 s. Without
// a descent the answer is 100, except low down in the air, where 40 ft gives 1. Below the ground
// it is a small positive 0.001, not zero.
TEST_F(Ground, ProximityIsTheTimeToTheGround) {
    struct Case {
        const char* what;
        float z;
        Vector3 velocity;
        int32_t onGround;
        // `before` is the proximity left by the previous frame. It matters high up: with 10 s left
        // at 8000 ft the height is still measured, while the check after the loop starts from 25 s
        // and takes the shortcut.
        float before, proximity;
    } cases[] = {
        {"level at 300 ft", -300, {300, 0, 0}, 0, 0, 100},
        {"descending 50 ft/s from 1000 ft", -1000, {300, 0, 50}, 0, 0, 20},
        {"climbing 50 ft/s at 1000 ft", -1000, {300, 0, -50}, 0, 0, 100},
        {"at 40 ft", -40, {300, 0, 0}, 0, 0, 1},
        {"at 40 ft on the ground", -40, {300, 0, 0}, 1, 0, 100},
        {"below the ground", 10, {300, 0, 0}, 0, 0, 0.001f},
        {"high up, still counting down", -8000, {300, 0, 0}, 0, 10, 100},
    };
    for (const Case& c : cases) {
        CPlaneObject* plane = Make(false, {0, 0, c.z});
        plane->Velocity = c.velocity;
        plane->onGround = c.onGround;
        plane->groundProximity = c.before;
        plane->ComputeGroundProximity();
        EXPECT_FLOAT_EQ(plane->groundProximity, c.proximity) << c.what;
        // With flat ground at zero the height is just the negated z, and it goes negative
        // underground: z = 10 gives -10.
        EXPECT_FLOAT_EQ(plane->heightAboveGround, -c.z) << c.what;
    }
    // High up with time to spare the terrain is not asked.
    CPlaneObject* high = Make(false, {0, 0, -8000});
    high->groundProximity = 25.0f;
    high->ComputeGroundProximity();
    EXPECT_EQ(high->heightAboveGround, 10000.0f);
    EXPECT_EQ(high->height5s, 9999.0f);
    EXPECT_EQ(high->groundProximity, 30.0f);
}

// Place and sink rate decide, not the gear: gear up on the runway survives, gear out beside it
// does not. On the runway a crash needs both a sink rate above a limit between 29 and 31 ft/s and
// a height within 2 ft, so 31 ft/s at 3 ft passes.
TEST_F(Ground, TouchingDownCrashesOffTheRunwayAndOnItOnlyWhenSinkingFast) {
    struct Case {
        const char* what;
        // `y` picks the area, `z` is minus the height in feet, and `sink` is the downward speed in
        // ft/s.
        float y, z, gear, sink;
        int crash;
    } cases[] = {
        {"beside the runway, gear out", 300, -3, 1, 0, 1},
        {"off every base, gear up", 2000, -3, 0, 0, 1},
        {"on the runway, gear up", 0, -3, 0, 0, 0},
        {"on the runway sinking 31 ft/s within 2 ft", 0, -1.5f, 1, 31, 1},
        {"on the runway sinking 29 ft/s within 2 ft", 0, -1.5f, 1, 29, 0},
        {"on the runway sinking 31 ft/s 3 ft above", 0, -3, 1, 31, 0},
        {"high above the runway", 0, -500, 1, 31, 0},
    };
    for (const Case& c : cases) {
        // A new aircraft for each row, since a crash marks it as removed and that would carry over
        // into the next row.
        CPlaneObject* plane = Make(false, {0, c.y, c.z});
        plane->gearCommand = c.gear;
        plane->Velocity = {200, 0, c.sink};
        plane->speed = 200.0f;
        plane->airborne = 1;
        Step(plane);
        EXPECT_EQ(plane->removed, c.crash) << c.what;
    }
    // Same spot as the first row, 3 ft up beside the runway, where a fighter crashes; the model
    // alone makes the difference.
    CPlaneObject* tool = Make(false, {0, 300, -3}, 25);
    Step(tool);
    EXPECT_EQ(tool->removed, 0) << "the tool never crashes";
    // Drops the messages the crashes above have posted, which this test does not look at.
    listener->Take();
}

// The report is not latched: three steps at a standstill give three events, so whoever receives
// them has to cope with repeats. The base point's owner picks the event, and having no base point
// counts the same as being at the other side's base.
TEST_F(Ground, AStopOnTheRunwayReportsTheLandingAtEveryStep) {
    struct Case {
        const char* what;
        bool basePoint;
        uint32_t owner;
        uint32_t event;
    } cases[] = {
        {"at an own base", true, 0, kDirectorLanding},
        {"at the other side's base", true, 1, kDirectorEjectedAway},
        {"without base points", false, 0, kDirectorEjectedAway},
    };
    for (const Case& c : cases) {
        // Without this reset the points of earlier rows would remain, and the last row would not
        // be without base points.
        k.world.basePointCount = 0;
        if (c.basePoint) BasePoint(0, 5280, c.owner);
        CPlaneObject* player = Make(true, {100, 0, -3});
        player->gearCommand = 1.0f;
        // At 4 ft/s the aircraft counts as stopped; the check further down shows that 10 ft/s
        // still counts as rolling.
        player->speed = 4.0f;
        player->airborne = 1;
        for (int step = 0; step < 3; ++step) Step(player);
        const std::vector<Heard> events = listener->Take(kGroupMissionDirector);
        ASSERT_EQ(events.size(), 3u) << c.what;
        for (const Heard& h : events) {
            EXPECT_EQ(h.id, c.event) << c.what;
            EXPECT_EQ(h.p1, uint32_t(player->objectId));
            // The second parameter is a float packed into a message word: 1 for a landing at an
            // own base, 0 elsewhere. It has to be unpacked with WordFloat, not read as an integer.
            EXPECT_EQ(WordFloat(h.p2), c.event == kDirectorLanding ? 1.0f : 0.0f);
        }
        EXPECT_EQ(player->removed, 0);
    }
    // Still rolling, or never airborne: no report.
    CPlaneObject* rolling = Make(true, {100, 0, -3});
    // Each of the two steps breaks one condition and keeps the others: first too fast but having
    // flown, then slow enough but never airborne.
    rolling->gearCommand = 1.0f;
    rolling->speed = 10.0f;
    rolling->airborne = 1;
    Step(rolling);
    rolling->speed = 4.0f;
    rolling->airborne = 0;
    Step(rolling);
    EXPECT_TRUE(listener->Take(kGroupMissionDirector).empty());
}

// The sound is a loop with a start and a stop message, and `rumblePlaying` remembers which was
// sent last. The second step on the ground therefore posts nothing, and leaving the ground posts a
// single stop.
TEST_F(Ground, ThePlayersGearRumblesOnItsHomeRunwayUntilItLeavesTheGround) {
    CPlaneObject* player = Make(true, {0, 0, -3});
    // This has the value of the inner record's approach field, and the aircraft stands at y = 0,
    // inside that record.
    player->homeRunwayWord = kRunway;
    player->gearCommand = 1.0f;
    player->speed = 80.0f;
    player->onGround = 1;
    Step(player);
    Step(player);
    EXPECT_EQ(Ids(listener->Take(kGroupSound)), (std::vector<uint32_t>{kSoundGearRumbleOn}));
    player->onGround = 0;
    Step(player);
    EXPECT_EQ(Ids(listener->Take(kGroupSound)), (std::vector<uint32_t>{kSoundGearRumbleOff}));
    EXPECT_EQ(player->rumblePlaying, 0);
}

// Beside the runway an aircraft of this machine would crash. A copy is moved far out of the world
// instead, and its damage is cleared.
TEST_F(Ground, ACopyFlownElsewhereLeavesTheWorldWhenItTouches) {
    JoinSession();
    CPlaneObject* copy = Make(false, {0, 300, -3});
    // Starts away from the parking place, so the checks below prove that the network positions are
    // moved along with the single and double precision ones.
    copy->netPositionA = {5.0, 6.0, -7.0f};
    copy->damage = 4.0f;
    Step(copy);
    EXPECT_EQ(copy->position.x, -1000000.0f);
    EXPECT_EQ(copy->positionDouble[2], -20000.0);
    EXPECT_EQ(copy->netPositionA.x, -1000000.0);
    EXPECT_EQ(copy->netPositionB.z, -20000.0f);
    EXPECT_EQ(copy->damage, 0.0f);
}

// The limit is strict: exactly -5 ft does nothing, -5.1 ft crashes. The collision code relies on
// this and sets -5.1 to force a crash in mid-air.
TEST_F(Ground, ThePlayersCrashEndsItsFlightWithItsOwnReport) {
    CPlaneObject* player = Make(true);
    player->side = 0;
    player->scoreValue = 1200;
    player->skillLevel = 3.0f;
    player->heightAboveGround = -5.0f;
    player->CrashIntoGround();
    EXPECT_EQ(player->removed, 0) << "only below -5 ft";
    player->heightAboveGround = -5.1f;
    player->CrashIntoGround();
    EXPECT_EQ(player->removed, 1);
    EXPECT_EQ(player->instance->visible, 0u);
    EXPECT_EQ(player->ViewWordA(), 72);
    // The view stays on the player's own aircraft after the crash.
    EXPECT_EQ(player->viewTarget, player);
    // Taking every group at once also proves that there is nothing else: the stick effect comes
    // first, then one report for the mission director.
    const std::vector<Heard> heard = listener->Take();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].group, kGroupStickEffects);
    EXPECT_EQ(heard[0].id, kStickImpact);
    EXPECT_EQ(heard[0].p1, 0u);
    EXPECT_EQ(heard[1].id, kDirectorDestroyed);
    EXPECT_EQ(heard[1].p1, uint32_t(player->objectId));
    ASSERT_TRUE(heard[1].hasEvent);
    // The player is named as its own shooter, so nobody else is credited. The value is the
    // aircraft's score value, and the skill of 3.0 becomes the whole number 3.
    EXPECT_EQ(heard[1].event.shooter, player->objectId);
    EXPECT_EQ(heard[1].event.value, 1200);
    EXPECT_EQ(heard[1].event.level, 3);
    const std::vector<CExplosionObject*> blasts = Explosions();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->kind, 50);
    EXPECT_EQ(blasts[0]->shooterId, player->objectId);
    EXPECT_EQ(blasts[0]->position.z, -1000.0f);
    // Positive z is down, so the explosion sinks at 100 ft/s.
    EXPECT_EQ(blasts[0]->Velocity.z, 100.0f);
}

// An aircraft blown apart by a hit already had its explosion then, so the ground adds none. For a
// burning one the crash has to end the fire and clear the pointer to it.
TEST_F(Ground, ABlownApartAircraftMakesNoSecondExplosionAndABurningOneLosesItsFire) {
    CPlaneObject* plane = Make();
    plane->blownApart = 1;
    plane->heightAboveGround = -6.0f;
    plane->CrashIntoGround();
    EXPECT_TRUE(Explosions().empty());
    CPlaneObject* burning = Make();
    burning->engineFire = 1;
    burning->SpawnFireObject();
    ASSERT_TRUE(burning->fireEffect);
    burning->heightAboveGround = -6.0f;
    burning->CrashIntoGround();
    EXPECT_EQ(burning->fireEffect, nullptr);
    EXPECT_EQ(listener->Take(kGroupLauncher).size(), 1u);
    // The count covers the whole scene, so this one belongs to the burning aircraft.
    EXPECT_EQ(Explosions().size(), 1u);
}

// The last shooter, 7, gets the kill record and the own score falls from 2 to 1. The restart
// record follows the kill record, and the mission director hears nothing in this mode.
TEST_F(Ground, ThePlayerCrashingInATwoPlayerGameCreditsItsLastShooterAndRestarts) {
    JoinSession();
    k.world.gameMode = kModeTwoPlayer;
    k.world.netScore = 2;
    CPlaneObject* player = Make(true);
    player->netOwned = 1;
    player->damage = 5.0f;
    player->lastHitId = 7;
    player->viewWordB = 3;
    player->viewWordC = 4;
    player->heightAboveGround = -6.0f;
    player->CrashIntoGround();
    EXPECT_EQ(k.world.netScore, 1);
    ASSERT_EQ(peer.sent.size(), 2u);
    // Word takes an offset in bytes: the kind of record is at 0, and the shooter is at 12, the
    // last word of a 16-byte kill record.
    EXPECT_EQ(peer.sent[0].Word(0), kNetKill);
    EXPECT_EQ(peer.sent[0].Word(12), 7u);
    EXPECT_EQ(peer.sent[1].Word(0), kNetRestart);
    EXPECT_EQ(peer.sent[1].bytes.size(), 12u);
    EXPECT_EQ(peer.sent[1].Word(8), 0x77u);
    EXPECT_EQ(player->viewWordB, 0);
    EXPECT_EQ(player->viewWordC, 0);
    EXPECT_TRUE(listener->Take(kGroupMissionDirector).empty());
}

// The id goes into both parameters, as a whole number and as a float, so the aircraft counts as
// its own destroyer. Unlike the player's crash, this one attaches no event record.
TEST_F(Ground, AComputerFlownCrashIsReportedOnlyBelowItsLimitAndLeavesTheWorld) {
    CPlaneObject* player = Make(true);
    CPlaneObject* plane = Make();
    player->viewTarget = plane;
    player->viewWordB = 9;
    plane->damage = 5.0f;
    plane->heightAboveGround = -6.0f;
    plane->CrashIntoGround();
    const std::vector<Heard> events = listener->Take(kGroupMissionDirector);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, kDirectorDestroyed);
    EXPECT_EQ(events[0].p1, uint32_t(plane->objectId));
    EXPECT_EQ(WordFloat(events[0].p2), float(plane->objectId));
    EXPECT_FALSE(events[0].hasEvent);
    EXPECT_EQ(plane->removed, 1);
    // The wreck is parked far outside the world, in the single and double precision positions
    // alike.
    EXPECT_EQ(plane->position.y, -1000000.0f);
    EXPECT_EQ(plane->positionDouble[0], -1000000.0);
    EXPECT_EQ(plane->position.z, -20000.0f);
    // The damage rises from 5 to 22, past the limit of 20, so the aircraft counts as destroyed
    // from now on.
    EXPECT_FLOAT_EQ(plane->damage, 22.0f);
    // The player was watching the aircraft that has just been moved away, so the view has to come
    // back to the player.
    EXPECT_EQ(player->viewTarget, player);
    EXPECT_EQ(player->viewWordB, 0);

    // Killed by hits first: reported once, by the hit.
    CPlaneObject* killed = Make();
    // Four hits of 5 reach the limit of 20. Taking the kill report right after them leaves the
    // listener empty for the crash.
    for (int i = 0; i < 4; ++i) Shoot(killed, 50);
    EXPECT_EQ(listener->Take(kGroupMissionDirector).size(), 1u);
    killed->heightAboveGround = -6.0f;
    killed->CrashIntoGround();
    EXPECT_TRUE(listener->Take(kGroupMissionDirector).empty());
}

// The player has moved from x = -100 to x = 100 during the frame, so an object at x = 0 lies in
// the middle of the path that the collision check sweeps.
struct Collisions : Ground {
    CPlaneObject* player = nullptr;
    void SetUp() override {
        Ground::SetUp();
        player = Make(true, {100, 0, -1000});
        // The start of the swept path; without it there would be no movement through the objects
        // at the origin.
        player->savedPosition = {-100, 0, -1000};
    }
};

// A collision at 116 blocks the one at 125, 9 s later, but not the one at 132, 16 s later. The row
// on the ground at 116 does not restart the wait, since the next row at the same clock is tested.
TEST_F(Collisions, AircraftAreMetOnlyAfterTheFirstMinuteAndFifteenSecondsApart) {
    CPlaneObject* other = Make(false, {0, 0, -1000});
    struct Case {
        float clock;
        int32_t onGround;
        int32_t tested;
    } cases[] = {{110, 0, 0}, {116, 1, 0}, {116, 0, 1}, {125, 0, 0}, {132, 0, 1}};
    for (const Case& c : cases) {
        k.executeList.clock = c.clock;
        player->onGround = c.onGround;
        // The probe: a hit writes the shooter's id here, and a collision uses the player's id as
        // the shooter. If -1 survives, the other aircraft was not tested.
        other->lastHitId = -1;
        player->CheckCollisions();
        EXPECT_EQ(other->lastHitId, c.tested ? player->objectId : -1) << c.clock;
    }
    EXPECT_EQ(player->lastCollisionTime, 132.0f);
    // Meeting another aircraft costs the player nothing; it gives an explosion and no damage.
    EXPECT_EQ(player->removed, 0);
    EXPECT_EQ(player->damage, 0.0f);
    // Each collision an explosion that follows the player.
    const std::vector<CExplosionObject*> blasts = Explosions();
    ASSERT_EQ(blasts.size(), 2u);
    for (const CExplosionObject* blast : blasts) {
        EXPECT_EQ(blast->kind, 54);
        EXPECT_EQ(blast->shooterId, kShooterEffect);
        EXPECT_EQ(blast->hitObject.Resolve(k.world), player);
    }

    // Not in the first minute of the flight, nor with the fixed step.
    player->lastCollisionTime = 0.0f;
    k.executeList.clock = 59.0f;
    other->lastHitId = -1;
    player->CheckCollisions();
    EXPECT_EQ(other->lastHitId, -1);
    // At 200 s both time rules are met, which leaves the fixed step as the reason for the silence.
    k.executeList.clock = 200.0f;
    player->fixedStep = 1;
    player->CheckCollisions();
    EXPECT_EQ(other->lastHitId, -1);
}

// The same meeting that is harmless with another aircraft removes the player when the other is a
// carrier. The crash makes its own explosion, kind 50, before the collision adds kind 51.
TEST_F(Collisions, ACarrierIsACrash) {
    Make(false, {0, 0, -1000}, 8);
    k.executeList.clock = 200.0f;
    player->CheckCollisions();
    EXPECT_EQ(player->removed, 1);
    EXPECT_EQ(player->lastCollisionTime, 200.0f);
    const std::vector<CExplosionObject*> blasts = Explosions();
    ASSERT_EQ(blasts.size(), 2u);
    EXPECT_EQ(blasts[0]->kind, 50);
    EXPECT_EQ(blasts[1]->kind, 51);
    EXPECT_EQ(blasts[1]->position.x, 70.0f) << "30 ft behind";
}

// The clock stands still through all three calls, so ground objects are not held to the
// fifteen-second wait between aircraft.
TEST_F(Collisions, GroundObjectsAreACrashUnlessTheAircraftIsInvulnerable) {
    auto* thing = new GroundThing(k, scene);
    player->invulnerable = 1;
    player->CheckCollisions();
    EXPECT_EQ(thing->lastShooter, player->objectId);
    EXPECT_EQ(player->removed, 0);
    ASSERT_EQ(Explosions().size(), 1u);
    EXPECT_EQ(Explosions()[0]->kind, 51);
    const Vector3 at = Explosions()[0]->position;
    const Vector3 off{at.x - player->position.x, at.y - player->position.y, at.z - player->position.z};
    // The distance of 150 ft is checked and the direction is not; the tolerance covers float
    // rounding.
    EXPECT_NEAR(VecLength(off), 150.0f, 1e-2f);
    // With the protection off but no hit, the player has to survive, which shows that the crash
    // below comes from the hit.
    thing->hit = 0;
    player->invulnerable = 0;
    player->CheckCollisions();
    EXPECT_EQ(player->removed, 0);
    thing->hit = 1;
    player->CheckCollisions();
    EXPECT_EQ(player->removed, 1);
    // The collision sets this height itself, just past the crash limit of -5 ft, because the
    // aircraft is really 1000 ft up.
    EXPECT_EQ(player->heightAboveGround, -5.1f);
}

// The aircraft is 1000 ft away along the ground and 500 ft up, so about 1118 ft in a straight
// line: outside a radius of 1100, inside 1200. The result is 2 when a point is near and 4 when
// none is.
TEST_F(Ground, BasePointsOfTheOwnSideAreNear) {
    CPlaneObject* plane = Make(false, {1000, 0, -500});
    plane->side = 1;
    EXPECT_EQ(plane->NearBasePoint(), 4) << "no base points";
    BasePoint(0, 5000, 0);
    EXPECT_EQ(plane->NearBasePoint(), 4) << "the other side's";
    BasePoint(0, 1100, 1);
    EXPECT_EQ(plane->NearBasePoint(), 4) << "outside in three dimensions";
    BasePoint(0, 1200, 1);
    EXPECT_EQ(plane->NearBasePoint(), 2);
}

// The rows fit a scale of 1 + height / 600 up to 3000 ft, so 600 ft gives 2 and 3000 ft gives 6.
// Higher up it shrinks again, and at 6000 ft it is 0. A bank of 90 degrees cuts the width to a
// fifth, 2 to 0.4, and leaves the length.
TEST_F(Ground, TheShadowGrowsWithHeightNarrowsWithBankAndHidesWhenTheAircraftGoes) {
    struct Case {
        const char* what;
        float height;
        Vector3 right;
        float alongForward, alongRight;
    } cases[] = {
        {"on the ground", 0, {0, 1, 0}, 1, 1},
        {"at 3000 ft", 3000, {0, 1, 0}, 6, 6},
        {"at 4500 ft", 4500, {0, 1, 0}, 3.5f, 3.5f},
        {"at 6000 ft", 6000, {0, 1, 0}, 0, 0},
        {"banked 90 degrees at 600 ft", 600, {0, 0, 1}, 2, 0.4f},
    };
    for (const Case& c : cases) {
        // At y = 2000 the aircraft is off both base areas, so its height counts from the flat
        // ground.
        CPlaneObject* plane = Make(false, {0, 2000, -c.height});
        plane->right = c.right;
        plane->PlaceShadow();
        const CTransformNode* shadow = plane->shadowInstance;
        ASSERT_TRUE(shadow);
        EXPECT_NEAR(shadow->scale[2], c.alongForward, 1e-4f) << c.what;
        EXPECT_NEAR(shadow->scale[0], c.alongRight, 1e-4f) << c.what;
        EXPECT_EQ(shadow->scale[1], 1.0f) << c.what;
        // The shadow floats 0.2 ft above the ground at every height, not at the aircraft.
        EXPECT_NEAR(shadow->localPosition.z, -0.2f, 1e-4f) << c.what;
        EXPECT_EQ(plane->shadowVariant, int32_t(kFighter));
    }
    // By the fighters' rule 100 ft would give about 1.17; a carrier's shadow keeps its size.
    CPlaneObject* carrier = Make(false, {0, 2000, -100}, 8);
    carrier->PlaceShadow();
    EXPECT_EQ(carrier->shadowInstance->scale[2], 1.0f);

    // Over the base the height is the one above its surface.
    CPlaneObject* over = Make(false, {0, 0, -1200});
    over->PlaceShadow();
    EXPECT_NEAR(over->shadowInstance->scale[2], 3.0f, 1e-4f);
    EXPECT_EQ(over->groundNormal.z, -1.0f);

    over->removed = 1;
    over->PlaceShadow();
    EXPECT_EQ(over->shadowVariant, 69);
}

// The enlargement applies strictly between 150 and 3000 ft, with both ends excluded. The stores'
// offsets have to grow with their size, or they would sink into the larger aircraft: a mount 6 ft
// out moves to 12 ft.
TEST_F(Ground, DistantAircraftAreDrawnLargerWithTheirStores) {
    CPlaneObject* plane = Make(false, {0, 0, -1000});
    plane->distantPartScale = 2.0f;
    // The store type is the index into the mount tables, so entry 2 of the wing mounts and entry 4
    // of the centre mounts must be the ones filled in below.
    plane->wingStoreType = 2;
    plane->centerStoreType = 4;
    plane->leftMount[2] = {1, -6, 1};
    plane->rightMount[2] = {1, 6, 1};
    plane->centerMount[4] = {0, 0, 2};
    plane->leftStoreInstance = scene->AddInstance(kStores, kListWorldObjects);
    plane->rightStoreInstance = scene->AddInstance(kStores, kListWorldObjects);
    plane->centerStoreInstance = scene->AddInstance(kStores, kListWorldObjects);
    struct Case {
        float distance, scale;
    } cases[] = {{149, 1}, {150, 1}, {151, 2}, {2999, 2}, {3000, 1}, {3001, 1}};
    for (const Case& c : cases) {
        // The camera is at the aircraft's height on the x axis, so the distance between them is
        // the row's number exactly.
        scene->camera1->eye = {c.distance, 0, -1000};
        // The same aircraft goes through all rows, so the scale has to be set afresh each time: a
        // factor applied on top of the last one would give 4 at 2999 ft.
        plane->ScalePartsByDistance();
        EXPECT_EQ(plane->instance->scale[0], c.scale) << c.distance;
        EXPECT_EQ(plane->leftStoreInstance->scale[2], c.scale) << c.distance;
        EXPECT_EQ(plane->rightStoreInstance->localPosition.y, 6 * c.scale) << c.distance;
        EXPECT_EQ(plane->leftStoreInstance->localPosition.y, -6 * c.scale) << c.distance;
        EXPECT_EQ(plane->centerStoreInstance->localPosition.z, 2 * c.scale) << c.distance;
    }
}

}  // namespace
