// The gun manager: blast reports (also the target manager's), tracking and the choice of target,
// and the shot: munition cap, magazine, rate, arc, turret, missile spacing, lead and scatter,
// the round it makes and the player's warning sounds.
#include "sim/guns/stationary_gun_mgr.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/kernel/blast_report.h"
#include "render/scene/view_camera.h"
#include "render/target/target_manager.h"
#include "tests/sim/guns/gun_fixture.h"

namespace {

// FireAt calls UpdateGuns directly, which leaves out the manager's tracking and its choice of
// target, so a test can try the rules of a single shot. Tests that need the tracking or the blast
// messages go through Step instead.
struct GunManager : fixtures::GunScene {
    // The record travels as a pointer in the message's last word and its ownership goes with it.
    // The test keeps no pointer to it, so the manager has to free it on reading the message.
    void Blast(uint32_t id, int32_t strength, const Vector3& at) {
        k.postOffice.Deliver(kGroupGuns, id, 0, 0, PtrWord(new BlastReport{strength, 0, at.x, at.y, at.z}));
    }
    // Fires `gun` at `target` at time `t` with the gun already pointing at it and its last shot
    // long ago; the number of rounds it made.
    size_t FireAt(CStationaryGun& gun, CPlaneObject& target, float t) {
        // Rounds of earlier shots stay in the scene, so only the difference counts.
        const size_t before = Rounds().size();
        k.executeList.clock = t;
        Vector3 offset;
        VecSub(offset, target.position, gun.position);
        // X is north and y is east, so atan2(east, north) is a compass bearing: a target at 5000
        // north and 5000 east lies at 45 degrees.
        gun.azimuth = std::atan2(offset.y, offset.x) * 57.2957795f;
        // Atan2 gives negative angles for targets to the west. Half a degree west of north comes
        // out as -0.5 and becomes 359.5, in the range the gun's azimuth uses.
        if (gun.azimuth < 0) gun.azimuth += 360.0f;
        manager->UpdateGuns(gun, target, VecLength(offset));
        return Rounds().size() - before;
    }
};

TEST_F(GunManager, BlastReportsDestroyTheFirstGunNearOrEveryGunAroundByTheirStrength) {
    // In list order: 250 ft, 0 ft, 2000 ft and 5000 ft north of the blast.
    for (float north : {250.0f, 0.0f, 2000.0f, 5000.0f}) AddGun({north, 0, 0});
    struct Case {
        uint32_t id;
        int32_t strength;
        std::vector<bool> destroyed;
    };
    const Case cases[] = {
        {kBlastNearest, 60, {true, false, false, false}},  // the first within 300 ft, not the nearest
        {kBlastNearest, 49, {false, false, false, false}},
        {kBlastArea, 60, {false, false, false, false}},
        {kBlastArea, 100, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        // The guns are repaired between cases, or a gun destroyed by one case would still count as
        // destroyed in the next.
        for (auto& gun : manager->guns) gun->damage = 0.0f;
        Blast(c.id, c.strength, {0, 0, 0});
        // Blast only queues the message; the damage is done when the manager reads it in this
        // step.
        Step(1.0f);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(!manager->guns[i]->Working(), c.destroyed[i]) << i;
    }
    // A destroyed gun is set to one above its limit, whatever the strength of the blast was.
    EXPECT_FLOAT_EQ(manager->guns[0]->damage, manager->guns[0]->damageLimit + 1.0f);
    // Messages without a record (a mission file's timed messages) and other ids are ignored.
    for (auto& gun : manager->guns) gun->damage = 0.0f;
    // The last word is the record's pointer, so 0 here means no record and the manager must not
    // read through it.
    k.postOffice.Deliver(kGroupGuns, kBlastNearest, 0, 0, 0);
    k.postOffice.Deliver(kGroupGuns, kBlastArea, 0, 0, 0);
    k.postOffice.Deliver(kGroupGuns, 5, 0, 0, 0);
    Step(2.0f);
    for (auto& gun : manager->guns) EXPECT_TRUE(gun->Working());
    // Ignored messages have to leave the queue too, or they would pile up from step to step.
    EXPECT_EQ(manager->QueuedMessages(), 0u);
}

// A manager that returned early for want of guns would leave the records in its queue, where
// nobody else frees them.
TEST_F(GunManager, WithoutGunsTheBlastRecordsAreStillTakenAndFreed) {
    Blast(kBlastArea, 100, {});
    Blast(kBlastNearest, 100, {});
    Step(1.0f);
    EXPECT_EQ(manager->QueuedMessages(), 0u);
}

// One hit is followed through both managers. The first gun is 250 ft from the element, within the
// 300 ft of the nearest-gun report. The second is 2600 ft from it, so it takes the area blast of
// the destroyed group to reach it. The third, 4100 ft away, stays out of reach of both.
TEST_F(GunManager, TheTargetManagersDestroyedElementAndGroupReachTheGuns) {
    CStationaryGun& besideElement = AddGun({100, 250, 0});
    CStationaryGun& nearGroup = AddGun({-2500, 0, 0});
    CStationaryGun& farAway = AddGun({-4000, 0, 0});
    auto* targets = new TargetManager(&k.world, &k.executeList, &k.postOffice, scene, 0);
    auto group = std::make_unique<CTargetGroup>();
    group->type = 5;
    TargetElement element;
    element.counted = 1;
    element.damageLimit = 10;
    element.referencePoint = {100, 0, 0};
    group->elements.push_back(element);
    // The group's total equals the limit of its single element, so the one hit of 10 destroys the
    // element and the group together.
    group->damageTotal = 10;
    targets->groups.push_back(std::move(group));
    targets->ApplyDamage(*targets->groups[0], targets->groups[0]->elements[0], 10, 7);
    Step(1.0f);
    EXPECT_FALSE(besideElement.Working());
    EXPECT_FALSE(nearGroup.Working());
    EXPECT_TRUE(farAway.Working());
    EXPECT_EQ(manager->QueuedMessages(), 0u);
}

TEST_F(GunManager, GunsTrackEnemyAircraftWithinRangeAndTheBoxAndChooseTheNearest) {
    CStationaryGun& gun = AddGun();
    gun.firingRange = 15840.0f;
    CPlaneObject* enemy = AddAircraft({10000, 0, 0});
    AddAircraft({5000, 0, 0}, 1);  // its own side
    AddAircraft({30000, 0, 0});    // beyond the tracking range
    AddAircraft({60000, 100, 0});  // outside the ten-mile box
    Step(1.0f);
    ASSERT_EQ(gun.tracks.size(), 1u);
    EXPECT_FLOAT_EQ(gun.tracks.front().distance, 10000.0f);
    // The track keeps the time at which the aircraft came into range. The next step renews the
    // distance but must leave this time at 1.
    EXPECT_FLOAT_EQ(gun.tracks.front().enteredTime, 1.0f);
    enemy->position = {12000, 0, 0};
    Step(2.0f);
    EXPECT_FLOAT_EQ(gun.tracks.front().distance, 12000.0f);
    EXPECT_FLOAT_EQ(gun.tracks.front().enteredTime, 1.0f);
    // At 27000 ft the aircraft has left the tracking range, and its track goes in the same step.
    enemy->position = {27000, 0, 0};
    Step(3.0f);
    EXPECT_TRUE(gun.tracks.empty());
    enemy->position = {0, 53000, 0};
    Step(4.0f);
    EXPECT_TRUE(gun.tracks.empty());
    // An aircraft that goes away leaves its track.
    enemy->position = {9000, 0, 0};
    Step(5.0f);
    ASSERT_EQ(gun.tracks.size(), 1u);
    // The track refers to an aircraft that no longer exists after this, so the next step has to
    // drop it without reading it.
    delete enemy;
    Step(6.0f);
    EXPECT_TRUE(gun.tracks.empty());
}

TEST_F(GunManager, TheNearestTrackedAircraftInFiringRangeIsShotAndAMissileSiteSparesTheVeryNearOne) {
    CStationaryGun& gun = AddGun();
    CStationaryGun& missiles = AddGun({}, kGunKindMissileSite);
    // No interval and a turret already at 45 degrees let both guns fire in a single step. The
    // three aircraft in firing range all lie on that bearing, so the aim alone tells which one was
    // chosen.
    for (CStationaryGun* g : {&gun, &missiles}) {
        g->intervalAtZero = g->intervalAtRange = 0.0f;
        g->azimuth = 45.0f;
    }
    AddAircraft({2000, 2000, 0});  // 2828 ft: near, but not too near for a missile
    AddAircraft({9000, 9000, 0});
    AddAircraft({1000, 1000, 0});  // 1414 ft
    AddAircraft({20000, 0, 0});    // tracked, beyond the firing range
    Step(10.0f);
    // One round for each gun. The gun takes the aircraft at 1414 ft; the missile site passes over
    // it and takes the one at 2828 ft.
    ASSERT_EQ(Rounds().size(), 2u);
    // The lead lies east: the aim's north part is the target's.
    EXPECT_NEAR(gun.aim.x, 1000.0f, 1e-2);
    EXPECT_NEAR(missiles.aim.x, 2000.0f, 1e-2);
    // The aircraft at 20000 ft is tracked although it is out of firing range, so the gun has four
    // tracks.
    EXPECT_EQ(gun.tracks.size(), 4u);
}

TEST_F(GunManager, MagazinesRunDryAndRefillAfterTheReloadTimeFiringOnTheNextFrame) {
    CPlaneObject* target = AddAircraft({5000, 5000, 0});
    CStationaryGun& unlimited = AddGun();
    CStationaryGun& limited = AddGun();
    // Even with both intervals at zero a random wait of up to 0.99 s remains, which is why the
    // shots below are at least a second apart.
    for (CStationaryGun* gun : {&unlimited, &limited}) gun->intervalAtZero = gun->intervalAtRange = 0.0f;
    limited.unlimited = 0;
    limited.roundsLeft = limited.magazineSize = 2;
    limited.reloadTime = 10.0f;
    for (float t : {2.0f, 4.0f, 6.0f, 8.0f}) EXPECT_EQ(FireAt(unlimited, *target, t), 1u) << t;
    // An unlimited gun still counts its rounds down, four for four shots, but the count does not
    // stop it.
    EXPECT_EQ(unlimited.roundsLeft, 196);

    EXPECT_EQ(FireAt(limited, *target, 2.0f), 1u);
    EXPECT_EQ(FireAt(limited, *target, 4.0f), 1u);
    EXPECT_EQ(limited.roundsLeft, 0);
    // The last shot was at 4, so at 14 exactly 10 seconds have passed, and the reload needs more
    // than that. At 14.5 the magazine is filled, and the call that fills it does not fire.
    EXPECT_EQ(FireAt(limited, *target, 14.0f), 0u);  // 10 s since the last shot: not more
    EXPECT_EQ(limited.roundsLeft, 0);
    EXPECT_EQ(FireAt(limited, *target, 14.5f), 0u);  // refilled, but no shot this frame
    EXPECT_EQ(limited.roundsLeft, 2);
    EXPECT_EQ(FireAt(limited, *target, 15.5f), 1u);
}

// The interval runs in a straight line from zero range to the firing range. At half the range, 1
// and 3 seconds give 1 + (3 - 1) * 0.5 = 2, to which the random part q is added.
TEST_F(GunManager, TheRateWaitsForTheIntervalOfTheRangePlusAHundredthOfARandomNumber) {
    CPlaneObject* target = AddAircraft({0, 7920, 0});  // half the firing range, east
    CStationaryGun& gun = AddGun();
    gun.intervalAtZero = 1.0f;
    gun.intervalAtRange = 3.0f;
    // The test draws the number first to learn q, then sets the same seed again so the gun draws
    // the same one. The seed is set before each call, since every draw moves the generator on.
    platform::SRand(7);
    const float q = float(platform::Rand() % 100) * 0.01f;
    // The wait as the gun sums it: q, the interval at zero range, and half the difference.
    const float wait = (q + 1.0f) + 1.0f;
    platform::SRand(7);
    // With the last shot at 0 the clock time is also the time waited.
    gun.lastShotTime = 0.0f;
    EXPECT_EQ(FireAt(gun, *target, wait), 0u);  // exactly the wait: not yet
    platform::SRand(7);
    EXPECT_EQ(FireAt(gun, *target, wait + 0.01f), 1u);
}

TEST_F(GunManager, AGunFiresOnlyInsideItsArcWhoseEdgesAreOutside) {
    struct Case {
        Vector3 at;
        bool fires;
    };
    const Case cases[] = {
        {{5000, 0, 0}, false},       // bearing 0
        {{5000, -1e-4f, 0}, false},  // just below 360: 360 in floats
        {{5000, 43.6f, 0}, false},   // half a degree
        {{5000, 130.9f, 0}, true},   // one and a half
        {{5000, -43.6f, 0}, true},   // 359.5
        {{-5000, 0, 0}, true},       // 180
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.y);
        CPlaneObject* target = AddAircraft(c.at);
        CStationaryGun& gun = AddGun();
        // A last shot 101 seconds ago rules out the rate, so a gun that holds fire does so for its
        // arc.
        gun.lastShotTime = -100.0f;
        EXPECT_EQ(FireAt(gun, *target, 1.0f), c.fires ? 1u : 0u);
        delete target;
    }
}

// The turn follows the plain difference between the bearings and does not look for the shorter
// way. In these cases the rise of 80 degrees goes at 45 degrees a second, while the drops of 340
// and 70 degrees both go at the turn rate of 15.
TEST_F(GunManager, TheTurretTurnsAtItsRateOrFastWhenFarOffAndMayTakeTheLongWayRound) {
    struct Case {
        float azimuth;
        Vector3 at;
        float after;  // one second later
    };
    const Case cases[] = {
        {350.0f, {5000, 881.6f, 0}, 335.0f},  // 10 degrees lies 340 down: the long way
        {10.0f, {0, 5000, 0}, 55.0f},         // 80 degrees up: 45 degrees a second
        {80.0f, {5000, 881.6f, 0}, 65.0f},    // 70 down at the turn rate
        {12.0f, {5000, 881.6f, 0}, 10.0f},    // within the step: aligned on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.azimuth);
        CStationaryGun& gun = AddGun();
        gun.turnRate = 15.0f;
        gun.lastShotTime = -100.0f;
        CPlaneObject* target = AddAircraft(c.at);
        // UpdateGuns takes the length of the step from the manager. It is set by hand because Step
        // is not called here, and one second makes the turn equal to the rate.
        manager->stepTime = 1.0f;
        gun.azimuth = c.azimuth;
        const size_t before = Rounds().size();
        // The gun stands at the origin, so the target's position is also its offset.
        manager->UpdateGuns(gun, *target, VecLength(target->position));
        EXPECT_NEAR(gun.azimuth, c.after, 0.01f);
        // The turret has to reach the bearing before the gun fires, so the three cases that are
        // still turning make no round.
        EXPECT_EQ(Rounds().size() - before, c.after == 10.0f ? 1u : 0u);
        delete target;
    }
}

// The three seconds are shared by all sites: the launch of the first at 10 holds back the second
// at 12.9 and frees it at exactly 13. The near aircraft is 1414 ft away, under the 2640 ft of half
// a mile.
TEST_F(GunManager, MissileSitesKeepThreeSecondsBetweenLaunchesAndSpareAircraftWithinHalfAMile) {
    CPlaneObject* target = AddAircraft({5000, 5000, 0});
    CPlaneObject* near = AddAircraft({1000, 1000, 0});
    CStationaryGun& first = AddGun({}, kGunKindMissileSite);
    CStationaryGun& second = AddGun({}, kGunKindMissileSite);
    EXPECT_EQ(FireAt(first, *target, 10.0f), 1u);
    EXPECT_EQ(FireAt(second, *target, 12.9f), 0u);
    EXPECT_EQ(FireAt(second, *target, 13.0f), 1u);
    EXPECT_EQ(FireAt(first, *near, 20.0f), 0u);
    // The refused launch made nothing, so the newest round is still the second site's.
    const CExplosionObject* missile = Rounds().back();
    EXPECT_EQ(missile->kind, 7);
    EXPECT_EQ(missile->shooterId, second.id);
    EXPECT_NEAR(VecLength(missile->Velocity), 1000.0f, 0.1f);
}

TEST_F(GunManager, WithFiftyMunitionsAliveOnlyGunsFarFromTheCameraFire) {
    ASSERT_NE(scene->camera1, nullptr);
    scene->camera1->eye = {};
    CStationaryGun& nearGun = AddGun({1000, 0, 0});
    CStationaryGun& farGun = AddGun({60000, 0, 0});
    // Both targets lie 5000 north and 5000 east of their guns. Range and bearing are then the
    // same, and the distance to the camera is the only difference between the two shots.
    CPlaneObject* nearTarget = AddAircraft({6000, 5000, 0});
    CPlaneObject* farTarget = AddAircraft({65000, 5000, 0});
    // The count is set by hand and not by fifty real rounds. It is set again below, so the round
    // fired in between does not matter.
    k.world.liveExplosions = 50;
    EXPECT_EQ(FireAt(nearGun, *nearTarget, 10.0f), 0u);
    EXPECT_EQ(FireAt(farGun, *farTarget, 10.0f), 1u);
    k.world.liveExplosions = 49;
    EXPECT_EQ(FireAt(nearGun, *nearTarget, 20.0f), 1u);
}

// The lead is the way the aircraft flies while the round is under way: 300 ft/s over 6164 ft at
// 15000 ft/s gives about 123 ft, all of it east. An accuracy of 1 adds no scatter.
TEST_F(GunManager, TheRoundLeadsTheAircraftAndScattersByTheRandomNumberWhenInaccurate) {
    CPlaneObject* target = AddAircraft({6000, 1000, -1000});
    CStationaryGun& accurate = AddGun({0, 0, 0});
    ASSERT_EQ(FireAt(accurate, *target, 10.0f), 1u);
    const float d = VecLength(target->position);
    const float lead = 300.0f * d / 15000.0f;
    EXPECT_NEAR(accurate.aim.x, 6000.0f, 1e-2);
    EXPECT_NEAR(accurate.aim.y, 1000.0f + lead, 1e-2);
    EXPECT_NEAR(accurate.aim.z, -1000.0f, 1e-2);
    const CExplosionObject* round = Rounds().back();
    EXPECT_EQ(round->kind, 6);
    EXPECT_EQ(round->shooterId, kGunIdBase);
    EXPECT_FLOAT_EQ(round->launchPoint.x, 0.0f);
    EXPECT_NEAR(VecLength(round->Velocity), 15000.0f, 0.5f);
    // The round's axes must be at right angles, and its right axis must lie level, so the round
    // flies without roll.
    EXPECT_NEAR(VecDot(round->forward, round->right), 0.0f, 1e-6);
    EXPECT_NEAR(round->right.z, 0.0f, 1e-6);
    EXPECT_NEAR(VecDot(round->down, round->forward), 0.0f, 1e-6);

    // Several seeds are tried because the sign on each axis depends on the number drawn.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        CStationaryGun& wild = AddGun();
        wild.accuracy = 0.0f;
        platform::SRand(seed);
        const float q = float(platform::Rand() % 100) * 0.01f;
        // The number is recovered from q the way the gun does it. Rounding in floats can make it
        // one less than the number drawn, so using the drawn number directly could give the wrong
        // signs.
        const int32_t kq = int32_t(q * 100.0f);
        platform::SRand(seed);
        ASSERT_EQ(FireAt(wild, *target, 10.0f), 1u);
        // The error grows with range. At 6164 ft of a firing range of 15840 ft it is 0.389 * 200 +
        // 40, about 118 ft.
        const float e = d / wild.firingRange * 200.0f + 40.0f;
        // Comparing with the accurate gun's aim takes the lead out and leaves the scatter. A
        // number divisible by 2 turns north negative, by 5 east and by 3 down: 10 would give
        // minus, minus, plus.
        EXPECT_NEAR(wild.aim.x - accurate.aim.x, kq % 2 == 0 ? -e : e, 1e-2);
        EXPECT_NEAR(wild.aim.y - accurate.aim.y, kq % 5 == 0 ? -e : e, 1e-2);
        EXPECT_NEAR(wild.aim.z - accurate.aim.z, kq % 3 == 0 ? -e : e, 1e-2);
    }
}

// The counter runs over shots at any aircraft. Shot 1 at the player is odd and silent, shots 2 and
// 3 go to the other aircraft, and shot 4 at the player is even and heard. Shot 2 is even as well
// but makes no sound, as its target is not the player.
TEST_F(GunManager, ThePlayerUnderFireHearsEverySecondShotByItsDistance) {
    struct Case {
        float distance;
        int32_t sound;  // 0: none
    };
    const Case cases[] = {{3000, 97}, {5280, 96}, {15000, 96}, {16000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The small east part gives a bearing of about 5.7 degrees, since a target due north would
        // lie on the edge of the arc and draw no fire.
        CPlaneObject* player = AddAircraft({c.distance, 0.1f * c.distance, 0}, 0, true);
        CPlaneObject* other = AddAircraft({3000, 300, 0});
        CStationaryGun& gun = AddGun();
        // The firing range is raised so that the gun can still shoot at 16000 ft, where the shot
        // must be silent.
        gun.firingRange = 20000.0f;
        const float d = VecLength(player->position);
        manager->shotCounter = 0;
        ASSERT_EQ(FireAt(gun, *player, 10.0f), 1u);
        EXPECT_TRUE(sounds->Drain().empty());
        ASSERT_EQ(FireAt(gun, *other, 20.0f), 1u);
        ASSERT_EQ(FireAt(gun, *other, 30.0f), 1u);
        EXPECT_TRUE(sounds->Drain().empty());
        // FireAt measures the distance in three dimensions; the warning takes it as given.
        k.executeList.clock = 40.0f;
        // Passing the round distance tests the limits exactly: FireAt would give about 5306 ft for
        // 5280. The gun needs no new azimuth, because the other aircraft it last fired at lies on
        // the same bearing.
        manager->UpdateGuns(gun, *player, c.distance);
        const std::vector<PostedMessage> heard = sounds->Drain();
        ASSERT_EQ(heard.size(), c.sound ? 1u : 0u) << d;
        if (c.sound) {
            EXPECT_EQ(heard[0].id, uint32_t(c.sound));
        }
        delete player;
        delete other;
    }
}

}  // namespace
