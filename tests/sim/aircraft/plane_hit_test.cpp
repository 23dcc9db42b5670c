// Hits on an aircraft: which segments hit, whose damage counts, what a hit posts, the kill
// and its records, the player's failures, the flash, the fall of a killed aircraft and the
// spawn protection of peer-session games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/motion/motion_instance.h"
#include "render/scene/view_camera.h"
#include "tests/fixtures/motion_fixture.h"
#include "tests/sim/aircraft/damage_fixture.h"

namespace {

using fixtures::Heard;
using fixtures::Ids;

// The first seed whose next draws of 1 to 100 are `rolls`: the tests pick what the random
// source hands out by its effect, without knowing the generator.
uint32_t SeedGiving(std::initializer_list<int> rolls) {
    // Tries seeds in turn. Two given rolls match about once in 10,000 seeds, so the bound leaves
    // ample room; each further roll makes the search about a hundred times longer.
    for (uint32_t seed = 1; seed < 2000000; ++seed) {
        platform::SRand(seed);
        bool match = true;
        for (int roll : rolls) match = match && platform::Rand() % 100 + 1 == roll;
        if (match) {
            // The trial has used up the matching draws, so the seed is set again and the code
            // under test gets the first roll next. Nothing else may draw in between.
            platform::SRand(seed);
            return seed;
        }
    }
    // The test is marked as failed but runs on, with the generator where the last trial left it.
    ADD_FAILURE() << "no seed";
    return 0;
}

struct Hits : fixtures::DamageScene {};

// Sideways the limit lies between 49 and 51 ft, vertically between 27 and 29 ft, the radius of 20
// ft included. Along the path the segment must start before the aircraft and end past it by no
// more than about 300 ft. The radius does not help there: ending 10 ft short is a miss.
TEST_F(Hits, TheBoxTestTakesTheRadiusAndTheWindowAndKeepsTheStartAsHitPoint) {
    CPlaneObject* plane = Make(false, {0, 0, -1000});
    struct Case {
        const char* what;
        Vector3 start, end;
        int hit;
    } cases[] = {
        {"beside at 49 ft", {49, -100, -1000}, {49, 100, -1000}, 1},
        {"beside at 51 ft", {51, -100, -1000}, {51, 100, -1000}, 0},
        {"above by 27 ft", {0, -100, -1027}, {0, 100, -1027}, 1},
        {"above by 29 ft", {0, -100, -1029}, {0, 100, -1029}, 0},
        {"ending 299 ft beyond", {0, -100, -1000}, {0, 299, -1000}, 1},
        {"ending 301 ft beyond", {0, -100, -1000}, {0, 301, -1000}, 0},
        {"not yet there", {0, -100, -1000}, {0, -10, -1000}, 0},
        {"already past", {0, 10, -1000}, {0, 100, -1000}, 0},
    };
    for (const Case& c : cases) {
        const float start[3] = {c.start.x, c.start.y, c.start.z};
        const float end[3] = {c.end.x, c.end.y, c.end.z};
        float point[3] = {};
        // The end of the path comes first and the start fourth, easily swapped since both are
        // plain float pointers.
        EXPECT_EQ(plane->CheckHit(end, 20.0f, 50, start, 0, point), c.hit) << c.what;
        if (c.hit) {
            // The box test reports the start of the path as the hit point, not the place where the
            // path meets the box.
            EXPECT_EQ(point[1], c.start.y) << c.what;
        }
    }
}

// A refused hit returns 0 and leaves no damage and no message. The removed flag is cleared before
// the other is set, so each flag is shown to be enough alone.
TEST_F(Hits, OwnRoundsNeverHitAndRemovedOrBlownApartAircraftAreNotHit) {
    CPlaneObject* plane = Make();
    EXPECT_EQ(Shoot(plane, plane->objectId), 0);
    EXPECT_EQ(plane->damage, 0.0f);
    plane->removed = 1;
    EXPECT_EQ(Shoot(plane, 50), 0);
    plane->removed = 0;
    plane->blownApart = 1;
    EXPECT_EQ(Shoot(plane, 50), 0);
    EXPECT_EQ(plane->damage, 0.0f);
    EXPECT_TRUE(listener->Take().empty());
}

// In a peer-session game the machine that flies an aircraft counts the hits of the stationary
// guns; hits of shooters 32 to 999 (the explosions among them) count nowhere.
TEST_F(Hits, PeerSessionDamageIsCountedOnItsMachine) {
    // Shooters below 32 count even on an aircraft that is not flown here, as the row with 31
    // shows. From 1000 on the damage counts on the owning machine alone, and from 32 to 999 it is
    // dropped.
    JoinSession();
    struct Case {
        int32_t shooter;
        uint32_t owned;
        float added;
    } cases[] = {
        {5, 1, 5}, {31, 0, 5}, {32, 1, 0}, {99, 1, 0}, {999, 1, 0}, {1000, 1, 5}, {1000, 0, 0}, {2500, 1, 5},
    };
    for (const Case& c : cases) {
        CPlaneObject* plane = Make();
        plane->netOwned = c.owned;
        // The hit is still reported as one, and the shooter is still remembered, when its damage
        // is not counted.
        EXPECT_EQ(Shoot(plane, c.shooter), 1);
        EXPECT_EQ(plane->damage, c.added) << c.shooter << " owned " << c.owned;
        EXPECT_EQ(plane->lastHitId, c.shooter);
    }
}

// Outside the hosting machine ids are shifted by 4 in this session: the aircraft known here as 1
// fires rounds marked 5, and the copy numbered 6 here is 2 to its own machine. Comparing plain ids
// would let an aircraft be hit by its own rounds.
TEST_F(Hits, OwnIdsFollowTheShootersNumberingInAPeerSession) {
    JoinSession(4);
    CPlaneObject* mine = Make();  // id 1, flown here: rounds carry 5
    mine->netOwned = 1;
    EXPECT_EQ(Shoot(mine, 5), 0);
    EXPECT_EQ(Shoot(mine, 1), 1);
    // Sets the id the next aircraft gets, so that it is numbered as a copy from another machine.
    nextId = 6;
    CPlaneObject* copy = Make();  // another machine's 2, numbered 6 here
    EXPECT_EQ(Shoot(copy, 2), 0);
    EXPECT_EQ(Shoot(copy, 6), 1);
    // On the hosting machine the numbers are left as they are.
    k.world.dplayInfo->connected = 1;
    EXPECT_EQ(Shoot(mine, 1), 0);
}

// At 5 a hit, the fourth reaches the limit of 20. Two more hits follow to prove that the damage
// goes on to 30 while the report and the network record stay single.
TEST_F(Hits, TheHitCrossingTheLimitReportsTheKillOnceWithItsRecord) {
    JoinSession();
    CPlaneObject* plane = Make();
    plane->netOwned = 1;
    plane->side = 1;
    plane->scoreValue = 750;
    plane->skillLevel = 2.7f;
    int events = 0;
    for (int hit = 1; hit <= 6; ++hit) {
        ASSERT_EQ(Shoot(plane, 3), 1);
        // Emptying the listener after each hit ties the report to the hit that caused it.
        for (const Heard& h : listener->Take(kGroupMissionDirector)) {
            ++events;
            EXPECT_EQ(hit, 4);
            EXPECT_EQ(h.id, kDirectorDestroyed);
            EXPECT_EQ(h.p1, 3u);
            // The first parameter names the shooter, the second the victim, packed as a float.
            EXPECT_EQ(WordFloat(h.p2), float(plane->objectId));
            ASSERT_TRUE(h.hasEvent);
            EXPECT_EQ(h.event.vehicleKind, int32_t(kFighter));
            EXPECT_EQ(h.event.objectClass, 0);
            EXPECT_EQ(h.event.side, 1);
            EXPECT_EQ(h.event.value, 750);
            EXPECT_EQ(h.event.shooter, 3);
            // The skill of 2.7 is cut to 2, not rounded.
            EXPECT_EQ(h.event.level, 2);
        }
        EXPECT_EQ(plane->killed, hit >= 4 ? 1 : 0);
    }
    EXPECT_EQ(events, 1);
    EXPECT_EQ(plane->damage, 30.0f);
    ASSERT_EQ(peer.sent.size(), 1u);
    EXPECT_EQ(peer.sent[0].bytes.size(), 16u);
    EXPECT_EQ(peer.sent[0].Word(0), kNetKill);
    EXPECT_EQ(peer.sent[0].Word(8), 0x77u);
    EXPECT_EQ(peer.sent[0].Word(12), 3u);
    // Player id 0 addresses everyone in a DirectPlay session.
    EXPECT_EQ(peer.sent[0].to, 0u);
}

// The first half has ownership but no running game, the second a running game but no ownership.
// Either lack is enough to keep the record from being sent, while the kill itself is still noted
// on this machine.
TEST_F(Hits, OnlyTheOwningMachineInAPeerSessionGameSendsTheKillRecord) {
    k.world.dplayInfo->directPlay = &peer;  // a session, but no game running
    CPlaneObject* plane = Make();
    plane->netOwned = 1;
    for (int i = 0; i < 4; ++i) Shoot(plane, 3);
    EXPECT_EQ(plane->killed, 1);
    k.world.dplayActive = 1;
    CPlaneObject* copy = Make();
    // Shooter 3 is below 32, so these hits count on a copy as well; ownership is what keeps the
    // record back.
    for (int i = 0; i < 4; ++i) Shoot(copy, 3, 5);
    EXPECT_TRUE(peer.sent.empty());
}

// Past the limit a hit may blow the aircraft apart, by chance. It then turns invisible, takes no
// more hits, and loses its fire.
TEST_F(Hits, KilledComputerFlownAircraftAreBlownApartOnlyOutsideNetworkGames) {
    CPlaneObject* plane = Make();
    plane->damage = plane->damageLimit;
    plane->SpawnFireObject();
    ASSERT_TRUE(plane->fireEffect);
    // The bound ends the loop should the aircraft never blow apart; how many hits it takes is left
    // open.
    int hits = 0;
    while (!plane->blownApart && hits < 200) hits += Shoot(plane, 3);
    ASSERT_EQ(plane->blownApart, 1);
    EXPECT_EQ(plane->instance->visible, 0u);
    EXPECT_EQ(Shoot(plane, 3), 0);
    const std::vector<CExplosionObject*> blasts = Explosions();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->kind, 55);
    // The explosion carries the mark of a mere effect instead of the shooter's id 3, and is tied
    // to the aircraft through its hit object.
    EXPECT_EQ(blasts[0]->shooterId, kShooterEffect);
    EXPECT_EQ(blasts[0]->hitObject.Resolve(k.world), plane);
    EXPECT_EQ(plane->fireEffect, nullptr) << "the fire went with it";
    EXPECT_EQ(listener->Take(kGroupLauncher).size(), 1u);
    // An aircraft that is blown apart must not catch fire again, so the request is ignored.
    plane->SpawnFireObject();
    EXPECT_EQ(plane->fireEffect, nullptr);

    k.world.netGame = 1;
    CPlaneObject* online = Make();
    online->damage = online->damageLimit;
    // In a network game a hundred further hits all land and the aircraft stays whole and visible.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Shoot(online, 3), 1);
    EXPECT_EQ(online->blownApart, 0);
    EXPECT_EQ(online->instance->visible, 1u);
}

// There are six sounds, 27 to 32, and the seventh hit starts again at 27. An invulnerable player
// still hears and feels the hits, though none counts as damage.
TEST_F(Hits, ThePlayersHitsCycleTheSoundsAndWriteTheStickRecord) {
    CPlaneObject* player = Make(true);
    // Keeps the damage at zero, so no failure voices get mixed into the sounds collected below.
    player->invulnerable = 1;
    std::vector<uint32_t> sounds;
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(Shoot(player, 9), 1);
        for (const Heard& h : listener->Take(kGroupSound)) sounds.push_back(h.id);
    }
    EXPECT_EQ(sounds, (std::vector<uint32_t>{27, 28, 29, 30, 31, 32, 27, 28}));
    EXPECT_EQ(player->damage, 0.0f);
    EXPECT_EQ(player->control->LockTimer, 30);
    // The round came from the left (west) of the aircraft heading north.
    EXPECT_EQ(player->hitRecord.marker, 9);
    EXPECT_EQ(player->hitRecord.word1, 0u);
    // The angle is relative to the nose, negative to the left, so a round from straight left gives
    // minus a quarter turn.
    EXPECT_NEAR(player->hitRecord.angle, -1.5707963f, 1e-5f);
    EXPECT_EQ(player->lastHitId, 9);
}

// The sound depends on whom the camera follows: the same target hit by shooter 40, whom it does
// not follow, stays silent.
TEST_F(Hits, TheFollowedShootersHitSoundsTheHitOnTheObject) {
    CPlaneObject* shooter = Make();
    CPlaneObject* target = Make();
    scene->camera1->owner = shooter;
    Shoot(target, shooter->objectId);
    EXPECT_EQ(Ids(listener->Take(kGroupSound)), (std::vector<uint32_t>{kSoundHitObject}));
    Shoot(target, 40);
    EXPECT_TRUE(listener->Take(kGroupSound).empty());
}

// A carrier always, and any aircraft with hit zones under the realistic damage option outside
// network games, is tested against its zones instead of its box.
TEST_F(Hits, ZonedModelsAreTestedByTheirZones) {
    fixtures::MotionFiles files;
    // The profile lists the bow as a zone and not the hull, so a shot through the hull finds
    // nothing to hit.
    files.WriteProfile("Deck", "[Bounding Boxes]\nZoneList = 1\nZone_1 = Bow\n");
    for (uint32_t id : {8u, 4u}) {
        auto model = files.Load(
            "Deck", fixtures::OneVariant({fixtures::Level(0, {fixtures::BoxPart("Hull", 1, {-1, -1, -1}, {1, 1, 1}),
                                                              fixtures::BoxPart("Bow", 2, {-2, -2, 4}, {2, 2, 8})})}));
        ASSERT_TRUE(model);
        // The scene's list takes over the loaded model, and the model keeps its entry in that
        // list.
        CMotionModel* loaded = model.release();
        loaded->id = id;
        loaded->sceneEntry = scene->models.AddTail(loaded);
    }
    CPlaneObject* carrier = Make(false, {0, 0, 0}, 8);
    ASSERT_TRUE(carrier->motionInstance);
    // No frame has run to place the instance, and the zones are tested where the instance stands.
    NodeSetPosition(carrier->instance, carrier->position);
    // Across the centre: the box would be hit, the zones are not.
    EXPECT_EQ(Shoot(carrier, 50), 0);
    // Across the bow zone, 4 to 8 ft ahead: the hit point is on the zone's face.
    const float start[3] = {6, -50, 0}, end[3] = {6, 50, 0};
    float point[3] = {};
    EXPECT_EQ(carrier->CheckHit(end, 0.0f, 50, start, 1, point), 1);
    EXPECT_NEAR(point[1], -2.0f, 1e-3f);

    CPlaneObject* zoned = Make(false, {0, 0, 0}, 4);
    NodeSetPosition(zoned->instance, zoned->position);
    struct Case {
        uint32_t normalDamage, netGame;
        int centreHit;
    } cases[] = {{1, 0, 1}, {0, 0, 0}, {0, 1, 1}};
    // A miss through the centre means the zones were used. That takes the realistic option with no
    // network game; either normal damage or a network game brings the box back.
    for (const Case& c : cases) {
        k.world.normalDamage = c.normalDamage;
        k.world.netGame = c.netGame;
        EXPECT_EQ(Shoot(zoned, 50, 0), c.centreHit) << c.normalDamage << c.netGame;
    }
}

// In flight the step lights the fire of a computer-flown aircraft past 0.95 of its damage limit
// and of the player's burning engine, once.
TEST_F(Hits, BadlyDamagedOrBurningAircraftCatchFireInFlightOnce) {
    k.world.view3DOn = 1;
    CPlaneObject* plane = Make();
    // Exactly 0.95 of the limit is not enough; the fire needs more, as the 0.96 below shows.
    plane->damage = 0.95f * plane->damageLimit;
    CPlaneObject* burning = Make(true);
    burning->engineFire = 1;
    // The clock has to move before each step, so that the step has time to advance by.
    auto frame = [&] {
        k.executeList.clock += 0.033f;
        ASSERT_EQ(plane->Run(), 1);
        ASSERT_EQ(burning->Run(), 1);
    };
    frame();
    EXPECT_EQ(plane->fireEffect, nullptr);
    CWorldObject* engineFire = burning->fireEffect;
    ASSERT_TRUE(engineFire);
    plane->damage = 0.96f * plane->damageLimit;
    frame();
    CWorldObject* fire = plane->fireEffect;
    ASSERT_TRUE(fire);
    // A further frame has to leave both fires alone: comparing the pointers shows that no second
    // fire replaced the first.
    frame();
    EXPECT_EQ(plane->fireEffect, fire);
    EXPECT_EQ(burning->fireEffect, engineFire);
}

// Real rounds of the first gun kind, flown by their munition model into a computer-flown
// enemy: the fourth kills it, and its later crash is no second report.
TEST_F(Hits, FourGunRoundsKillAComputerFlownEnemy) {
    // At 2000 ft/s and 0.05 s a frame a round covers 100 ft. The last one starts 290 ft away and
    // arrives in the third frame, so ten frames are plenty.
    k.world.view3DOn = 1;
    CPlaneObject* enemy = Make(false, {0, 0, -1000});
    enemy->side = 1;
    for (int i = 0; i < 4; ++i) {
        CExplosionObject* round = CreateMunition(&k.world, &k.executeList, &k.postOffice, scene, kModelOrdnance, 1);
        ASSERT_TRUE(round);
        round->position = {-200.0f - 30.0f * float(i), 0, -1000};
        round->Velocity = {2000, 0, 0};
        round->shooterId = 40;
    }
    const std::vector<CExplosionObject*> rounds = Explosions();
    for (int frame = 1; frame <= 10; ++frame) {
        k.executeList.clock += 0.05f;
        for (CExplosionObject* round : rounds) round->Run();
    }
    // Four rounds at 5 each add up to exactly the limit of 20.
    EXPECT_EQ(enemy->damage, 20.0f);
    EXPECT_EQ(enemy->killed, 1);
    EXPECT_EQ(enemy->lastHitId, 40);
    EXPECT_EQ(listener->Take(kGroupMissionDirector).size(), 1u);
    // The crash still removes the aircraft, but the kill was reported when the fourth round hit.
    enemy->heightAboveGround = -6.0f;
    enemy->CrashIntoGround();
    EXPECT_EQ(enemy->removed, 1);
    EXPECT_TRUE(listener->Take(kGroupMissionDirector).empty());
}

// Damage equal to the limit is raised by one to 21, clearly above it. No hit is involved here, so
// this step has to mark the kill itself and retract the gear.
TEST_F(Hits, ExactlyTheLimitBecomesKilledAndRetractsTheGear) {
    CPlaneObject* plane = Make();
    plane->damage = 20.0f;
    plane->gearCommand = 1.0f;
    plane->gearDown = 1;
    plane->UpdateDestroyedFlight();
    EXPECT_EQ(plane->damage, 21.0f);
    EXPECT_EQ(plane->killed, 1);
    EXPECT_EQ(plane->gearCommand, 0.0f);
    EXPECT_EQ(plane->gearDown, 0);
}

// A killed computer-flown aircraft keeps one of three elevator and three aileron settings; one
// that neither pitches nor rolls is left without fuel. The player's keeps its controls.
TEST_F(Hits, KilledAircraftFallWithFixedDeflections) {
    std::vector<float> elevators;
    // Each seed gives one draw of settings; forty of them are enough to meet every elevator
    // setting, which is checked after the loop.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        platform::SRand(seed);
        CPlaneObject* plane = Make();
        plane->damage = 25.0f;
        plane->UpdateDestroyedFlight();
        const float e = plane->elevatorInput, a = plane->aileronInput;
        EXPECT_TRUE(e == -1.0f || e == 0.0f || e == -0.1f) << e;
        EXPECT_TRUE(a == -1.0f || a == 0.0f || a == 1.0f) << a;
        EXPECT_EQ(plane->rudderInput, a);
        // Neutral elevator and aileron together would let the aircraft fly on, so exactly that
        // pair loses its fuel.
        EXPECT_EQ(plane->internalFuel == 0.0f, e == 0.0f && a == 0.0f);
        // 0.5 is none of the possible settings. The next step has to put the first choice back,
        // which shows that the settings are drawn once and then held.
        plane->elevatorInput = plane->aileronInput = 0.5f;
        plane->UpdateDestroyedFlight();
        EXPECT_EQ(plane->elevatorInput, e);
        EXPECT_EQ(plane->aileronInput, a);
        elevators.push_back(e);
    }
    for (float e : {-1.0f, 0.0f, -0.1f}) EXPECT_NE(std::count(elevators.begin(), elevators.end(), e), 0) << e;

    CPlaneObject* player = Make(true);
    player->damage = 25.0f;
    // The player is marked as killed in the same way, but the stick stays where the player holds
    // it.
    player->elevatorInput = 0.3f;
    player->UpdateDestroyedFlight();
    EXPECT_EQ(player->killed, 1);
    EXPECT_EQ(player->elevatorInput, 0.3f);
}

struct Failures : fixtures::DamageScene {
    CPlaneObject* player = nullptr;
    void SetUp() override {
        DamageScene::SetUp();
        player = Make(true);
    }
    // ApplyDamageEffects at `percent` of the limit with the draws r1, r2 given.
    std::vector<Heard> Apply(int percent, int r1, int r2) {
        player->damageLimit = 100.0f;
        player->damage = float(percent);
        SeedGiving({r1, r2});
        player->ApplyDamageEffects();
        return listener->Take();
    }
};

// The rows come in pairs, the lowest and the highest second draw of a system: 1 to 20 is power, 21
// to 45 the second row, and so on up to 96. The four draws left over belong to the engine.
TEST_F(Failures, EachRowOfTheTableFailsItsSystemOnce) {
    struct Case {
        int r2;
        int32_t system;
        uint32_t voice;
        // A pointer to the member lets one loop reset and check a different field in each row.
        int32_t CPlaneObject::*flag;
    } cases[] = {
        {1, 1, 1049, &CPlaneObject::powerFailures},     {20, 1, 1049, &CPlaneObject::powerFailures},
        {21, 2, 1046, &CPlaneObject::mfgFailed},        {45, 2, 1046, &CPlaneObject::mfgFailed},
        {46, 4, 1059, &CPlaneObject::speedBrakeFailed}, {56, 4, 1059, &CPlaneObject::speedBrakeFailed},
        {57, 3, 1067, &CPlaneObject::flapsFailed},      {76, 3, 1067, &CPlaneObject::flapsFailed},
        {77, 5, 1048, &CPlaneObject::computerFailures}, {96, 5, 1048, &CPlaneObject::computerFailures},
    };
    for (const Case& c : cases) {
        // Each system appears twice in the table, and without the reset its second row would find
        // it failed already.
        player->*c.flag = 0;
        const std::vector<Heard> heard = Apply(50, 1, c.r2);
        ASSERT_EQ(heard.size(), 2u) << c.r2;
        EXPECT_EQ(heard[0].group, kGroupSound);
        EXPECT_EQ(heard[0].id, c.voice) << c.r2;
        EXPECT_EQ(heard[1].id, kDirectorSystemDamage);
        EXPECT_EQ(heard[1].p1, uint32_t(c.system)) << c.r2;
        EXPECT_EQ(WordFloat(heard[1].p2), float(player->objectId));
        EXPECT_EQ(player->*c.flag, 1) << c.r2;
    }
    // A flag already set fails no more.
    EXPECT_TRUE(Apply(50, 1, 30).empty());
    EXPECT_EQ(player->engineFire, 0);
}

// The first draw must not exceed the chance: at 50 % damage a 36 fails a system and a 37 does not.
// At 20 % damage even the lowest draw of 1 does nothing.
TEST_F(Failures, TheChanceGrowsWithTheDamage) {
    struct Case {
        int percent, chance;
    } cases[] = {{50, 36}, {89, 83}, {90, 85}};
    for (const Case& c : cases) {
        player->mfgFailed = 0;
        EXPECT_EQ(Apply(c.percent, c.chance, 30).size(), 2u) << c.percent;
        player->mfgFailed = 0;
        EXPECT_TRUE(Apply(c.percent, c.chance + 1, 30).empty()) << c.percent;
    }
    player->mfgFailed = 0;
    EXPECT_TRUE(Apply(20, 1, 30).empty());
    EXPECT_EQ(player->mfgFailed, 0);
}

// The third power draw finds the count at 2 and adds nothing. The computer's second failure needs
// more than 90 % damage: at 90 the first one is announced again and the count stays at 1, at 91 it
// becomes 2.
TEST_F(Failures, PowerFailsTwiceAndTheComputerGoesOutOnItsSecondFailure) {
    for (int i = 0; i < 3; ++i) Apply(50, 1, 10);
    EXPECT_EQ(player->powerFailures, 2);
    EXPECT_EQ(Ids(Apply(50, 1, 80)), (std::vector<uint32_t>{1048, kDirectorSystemDamage}));
    // At 90 % or less the first failure repeats its voice and event.
    EXPECT_EQ(Ids(Apply(90, 1, 80)), (std::vector<uint32_t>{1048, kDirectorSystemDamage}));
    EXPECT_EQ(player->computerFailures, 1);
    // The second failure has a voice of its own and no event for the mission director, and it
    // starts a deadline of 10 s.
    EXPECT_EQ(Ids(Apply(91, 1, 80)), (std::vector<uint32_t>{1082}));
    EXPECT_EQ(player->computerFailures, 2);
    EXPECT_EQ(player->failureDeadline, k.executeList.clock + 10.0f);
    EXPECT_TRUE(Apply(95, 1, 80).empty());
}

// The engine has the draws 97 to 100, but they have no effect up to 85 % damage. From 86 % the
// fire starts, stops the engine and sets the deadline.
TEST_F(Failures, TheEngineFireIsFatalFromItsDamageOnWithItsDeadline) {
    EXPECT_TRUE(Apply(85, 1, 97).empty());
    EXPECT_EQ(player->engineFire, 0);
    EXPECT_EQ(Ids(Apply(86, 1, 100)), (std::vector<uint32_t>{1063, kDirectorSystemDamage}));
    EXPECT_EQ(player->engineFire, 1);
    EXPECT_EQ(player->engineRunning, 0);
    EXPECT_EQ(player->failureDeadline, k.executeList.clock + 30.0f);
    // A second draw of 50 would pick the speed brake, yet nothing is posted: with the engine
    // burning, damage at the limit brings no further failure.
    EXPECT_TRUE(Apply(100, 50, 50).empty()) << "the engine burns once";

    struct Case {
        const char* what;
        bool session, online;
        int32_t voiceSide;
        std::vector<uint32_t> ids;
        float delay;
    } cases[] = {
        {"at the limit", false, false, 0, {1063, kDirectorSystemDamage}, 30.0f},
        {"in a peer session", true, false, 0, {1063, kDirectorSystemDamage}, 2.0f},
        {"online", false, true, 1, {2064, kDirectorSystemDamage}, 2.0f},
        {"without voices", false, false, 2, {kDirectorSystemDamage}, 30.0f},
    };
    // The deadline is 30 s alone and 2 s in a peer session or online. The voice side changes the
    // voice or, at 2, drops it, while the event for the mission director is sent each time.
    for (const Case& c : cases) {
        player->engineFire = 0;
        player->voiceSide = c.voiceSide;
        k.world.dplayInfo->directPlay = c.session ? &peer : nullptr;
        k.world.onlineActive = c.online ? 1 : 0;
        EXPECT_EQ(Ids(Apply(100, 99, 99)), c.ids) << c.what;
        EXPECT_EQ(player->failureDeadline, k.executeList.clock + c.delay) << c.what;
    }
}

// The percentage cannot be formed with a limit of zero, so this case has to end in the fatal
// failure. Apply is not used because it would set the limit to 100, and no seed is chosen, so the
// draws must not matter.
TEST_F(Failures, ALimitOfZeroMakesAnyDamageFatal) {
    player->damageLimit = 0.0f;
    player->damage = 1.0f;
    player->ApplyDamageEffects();
    EXPECT_EQ(player->engineFire, 1);
}

// The frames run from 0 to 0.65 s, within the flash. Each tint posted is 25, 90 or, before 0.6 s,
// also 60; which one comes is left to chance.
TEST_F(Failures, TheFlashFlickersForSevenTenthsOfASecond) {
    k.world.view3DOn = 1;
    player->hitFlash = 1;
    player->hitFlashStart = k.executeList.clock;
    const float start = k.executeList.clock;
    std::vector<Heard> posted;
    for (int frame = 0; frame <= 13; ++frame) {
        k.executeList.clock = start + 0.05f * float(frame);
        player->FlashHitTint();
        EXPECT_EQ(player->hitFlash, 1);
        for (const Heard& h : listener->Take()) {
            EXPECT_EQ(h.group, kGroupScreenTint);
            EXPECT_EQ(h.id, kTintWhite);
            const bool weak = h.p1 == 60 && k.executeList.clock - start < 0.6f;
            EXPECT_TRUE(h.p1 == 25 || h.p1 == 90 || weak) << h.p1 << " at " << frame;
            posted.push_back(h);
        }
    }
    EXPECT_GT(posted.size(), 10u);
    // Past the end one last message with strength 0 takes the tint off the screen; without it the
    // last flicker would stay.
    k.executeList.clock = start + 0.75f;
    player->FlashHitTint();
    const std::vector<Heard> last = listener->Take();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].p1, 0u);
    EXPECT_EQ(player->hitFlash, 0);

    // Without the 3-D view the flash just ends.
    k.world.view3DOn = 0;
    player->hitFlash = 1;
    player->FlashHitTint();
    EXPECT_EQ(player->hitFlash, 0);
    EXPECT_TRUE(listener->Take().empty());
}

// The flash depends on a random roll, so the test asks for some flashes and some hits without one,
// not for a fixed number.
TEST_F(Failures, PlayerHitsRunTheEffectsAndFlashOnEvenRolls) {
    int flashes = 0;
    for (int i = 0; i < 20; ++i) {
        player->hitFlash = 0;
        // Clearing the damage keeps each hit at 5 of 20, far from the fatal range, so the loop
        // never ends in an engine fire.
        player->damage = 0.0f;
        Shoot(player, 40);
        flashes += player->hitFlash;
        if (player->hitFlash) {
            EXPECT_EQ(player->hitFlashStart, k.executeList.clock);
        }
    }
    EXPECT_GT(flashes, 0);
    EXPECT_LT(flashes, 20);
    // 19 + 5 passes the limit of 20 and starts the engine fire. The kill flag stays clear, since
    // the player's end is reported by the crash.
    player->damage = 19.0f;
    Shoot(player, 40, 5);
    EXPECT_EQ(player->engineFire, 1);
    EXPECT_EQ(player->killed, 0) << "the player's aircraft is not reported by its hits";
}

// Damage is wiped while the aircraft is young: at 19.5 s the 12 points vanish, at 20.5 s they
// stay.
TEST_F(Hits, SpawnProtectionAndTheWorldLimitsInAPeerSessionGame) {
    CPlaneObject* plane = Make();
    plane->damage = 12.0f;
    k.executeList.clock += 19.5f;
    plane->CheckWorldLimits();
    EXPECT_EQ(plane->damage, 0.0f);
    plane->damage = 12.0f;
    k.executeList.clock += 1.0f;
    plane->CheckWorldLimits();
    EXPECT_EQ(plane->damage, 12.0f);
    EXPECT_EQ(plane->removed, 0);
    // This is where crashed aircraft are parked by the ground code; one found there is taken out
    // of the world.
    plane->position = {-1000000.0f, -1000000.0f, -20000.0f};
    plane->CheckWorldLimits();
    EXPECT_EQ(plane->removed, 1);
}

}  // namespace
