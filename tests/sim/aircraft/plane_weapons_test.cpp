// Weapons release: the wing and centre stores with their jettisons and events, the guns with
// their refire, lead, fuel and stop sounds, and the weapon records a peer game sends.
#include <gtest/gtest.h>

#include <cmath>

#include "render/target/track_records.h"
#include "sim/stores/weapon_record.h"
#include "tests/sim/aircraft/weapons_fixture.h"

namespace {

using namespace weapon_record;

// Fires stores and guns from a fixture aircraft and checks the rounds made, the counts and fuel
// left, the sounds and events posted and the records sent to a peer game. Loaded gives an aircraft
// wing stores and, unless the type is 0, a centre store; a test then arms stations and calls
// FireWeapons with the trigger and the leave to jettison. The aircraft stands at (1000, 2000,
// -5000), moving north at 500 ft/s, and the expected positions and speeds build on that. Release
// intervals run on the kernel clock, so a test must advance it between shots.
struct Release : fixtures::WeaponsScene {
    // Wing type 3 (kind 5 rounds) with four rounds a wing and a centre store of type `center`.
    CPlaneObject* Loaded(bool human, int32_t center = 4) {
        CPlaneObject* p = Fighter(human);
        p->wingStoreType = 3;
        p->centerStoreType = center;
        p->leftStoreCount = p->rightStoreCount = 4;
        p->leftReleaseStep = p->rightReleaseStep = 1;
        p->centerStoreCount = 2;
        p->centerReleaseStep = 1;
        p->wingReleaseInterval = 0.25f;
        p->centerReleaseInterval = 1.0f;
        p->leftLaunchOffset[3] = {10, -10, 3.5f};
        p->rightLaunchOffset[3] = {10, 10, 3.5f};
        p->leftMount[3] = {0, -10, 2};
        p->rightMount[3] = {0, 10, 2};
        p->centerLaunchOffset[center] = {10, 0, 4.5f};
        p->centerMount[center] = {0, 0, 3};
        p->leftLaunchUnit = p->rightLaunchUnit = p->centerLaunchUnit = {1, 0, 0};
        p->leftLaunchSpeed = p->rightLaunchSpeed = 1500.0f;
        p->centerLaunchSpeed = 100.0f;
        p->externalFuel = 80.0f;
        return p;
    }
};

TEST_F(Release, NothingHappensWithoutTheTriggerNotEvenAnArmedJettison) {
    CPlaneObject* p = Loaded(true);
    // All stations and both jettisons are armed and jettison is allowed, so the missing trigger
    // alone holds everything back.
    p->leftArmed = p->rightArmed = p->centerArmed = 1;
    p->wingJettisonArmed = p->centerJettisonArmed = 1;
    p->FireWeapons(0, 1);
    EXPECT_TRUE(Rounds().empty());
    EXPECT_EQ(p->wingStoreType, 3);
    EXPECT_EQ(p->leftStoreCount, 4);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(Release, AnAIAircraftReleasesFromBothWingsInOneCallThenWaitsTheInterval) {
    CPlaneObject* p = Loaded(false, 0);
    p->FireWeapons(1, 0);
    ASSERT_EQ(Rounds().size(), 2u);
    for (CExplosionObject* r : Rounds()) EXPECT_EQ(r->kind, 5);
    // The test arms no station itself: the call leaves both wings armed for the computer pilot,
    // and the centre, which carries no store, unarmed.
    EXPECT_EQ(p->leftArmed + p->rightArmed, 2);
    EXPECT_EQ(p->centerArmed, 0);
    EXPECT_EQ(p->leftStoreCount, 3);
    EXPECT_EQ(p->rightStoreCount, 3);
    EXPECT_TRUE(Sounds().empty());  // no sound for a computer-flown aircraft
    k.executeList.clock += 0.25f;   // not beyond the interval
    p->FireWeapons(1, 0);
    EXPECT_EQ(Rounds().size(), 2u);
    // The wait must be exceeded: 0.25 s after the release nothing leaves, 0.26 s after it both
    // wings release again.
    k.executeList.clock += 0.01f;
    p->FireWeapons(1, 0);
    EXPECT_EQ(Rounds().size(), 4u);
}

TEST_F(Release, TheRoundsStartAtTheOffsetForThePlayerAndAStepAheadForTheAIAndTheRecordAheadOfBoth) {
    StartPeerGame();
    CPlaneObject* player = Loaded(true, 0);
    // Just one wing is armed, so the player releases one round where the AI below releases two.
    player->leftArmed = 1;
    player->FireWeapons(1, 0);
    ASSERT_EQ(Rounds().size(), 1u);
    CExplosionObject* round = Rounds()[0];
    EXPECT_FLOAT_EQ(round->position.x, 1010.0f);
    EXPECT_FLOAT_EQ(round->position.y, 1990.0f);
    EXPECT_FLOAT_EQ(round->position.z, -4996.5f);
    // The launch speed of 1500 along the nose adds to the aircraft's own 500.
    EXPECT_FLOAT_EQ(round->Velocity.x, 2000.0f);
    EXPECT_EQ(round->shooterId, 6);  // slot base 4 + index 2
    EXPECT_EQ(round->shooter.Resolve(k.world), player);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{kSoundRocket});
    ASSERT_EQ(sender.records.size(), 1u);
    ASSERT_EQ(sender.records[0].size(), 64u);
    EXPECT_EQ(sender.addressees[0], 0u);
    EXPECT_EQ(sender.Field<uint32_t>(0, 0), kNetWeapon);
    EXPECT_EQ(sender.Field<int32_t>(0, kObjectNumber), 6);
    EXPECT_EQ(sender.Field<int32_t>(0, kKind), 5);
    // The record places the round 0.088889 s of aircraft travel ahead, about 44.4 ft, at 1054.4,
    // while the player's own round starts at 1010.
    EXPECT_NEAR(sender.Field<double>(0, kNorth), 1010.0 + 500.0 * 0.088889, 1e-3);
    EXPECT_NEAR(sender.Field<double>(0, kEast), 1990.0, 1e-3);
    EXPECT_FLOAT_EQ(sender.Field<float>(0, kVelocity), 2000.0f);
    EXPECT_FLOAT_EQ(sender.Field<float>(0, kNetClock), 33.5f);
    DeleteRounds();

    CPlaneObject* ai = Loaded(false, 0);
    ai->FireWeapons(1, 0);
    ASSERT_EQ(Rounds().size(), 2u);
    // The AI's round itself gets the lead that the player's round has only in its record.
    EXPECT_NEAR(Rounds()[0]->position.x, 1010.0f + 500.0f * 0.088889f, 1e-3f);
    EXPECT_EQ(sender.records.size(), 1u);  // only the player's releases travel
}

TEST_F(Release, AWingJettisonWithEmptyHardpointsStillDropsBothStoresAndPostsEvent23) {
    CPlaneObject* p = Loaded(true, 0);
    p->leftStoreInstance = p->HangStore(3, p->leftMount[3], 1.0f);
    p->rightStoreInstance = p->HangStore(3, p->rightMount[3], 1.0f);
    const size_t listed = ListedCount();
    p->leftStoreCount = p->rightStoreCount = 0;
    p->wingJettisonArmed = 1;
    p->forward = {0, 1, 0};  // flying east
    p->right = {-1, 0, 0};
    // The counts are 0 and the second argument refuses the jettison, so pulling the trigger
    // changes nothing yet.
    p->FireWeapons(1, 0);
    EXPECT_TRUE(Rounds().empty());  // not allowed
    p->FireWeapons(1, 1);
    ASSERT_EQ(Rounds().size(), 2u);
    for (CExplosionObject* store : Rounds()) {
        EXPECT_EQ(store->kind, 32);
        EXPECT_EQ(store->modelId, 107u);
        EXPECT_FLOAT_EQ(store->forward.y, 1.0f);
        // Only the axes were turned east; the velocity still points north. The falling store takes
        // its heading from the axes and its motion from the velocity.
        EXPECT_FLOAT_EQ(store->Velocity.x, 500.0f);
        // No peer game runs here, so the number is the bare slot index 2, without the base of 4
        // that makes it 6 in a peer game.
        EXPECT_EQ(store->shooterId, 2);
        EXPECT_TRUE(store->shooter.Empty());
    }
    // The left mount (0, -10, 2) in body axes lies 10 ft north of an aircraft flying east.
    EXPECT_FLOAT_EQ(Rounds()[0]->position.x, 1010.0f);
    EXPECT_FLOAT_EQ(Rounds()[1]->position.x, 990.0f);
    EXPECT_EQ(p->leftStoreInstance, nullptr);
    EXPECT_EQ(p->rightStoreInstance, nullptr);
    EXPECT_EQ(ListedCount(), listed - 2 + 2);  // the hung stores out, the falling ones in
    EXPECT_EQ(p->wingStoreType, 0);
    EXPECT_EQ(p->externalFuel, 0.0f);
    EXPECT_EQ(p->wingJettisonArmed, 0);
    EXPECT_EQ(p->leftStoreWeight + p->rightStoreWeight, 0.0f);
    const std::vector<PostedMessage> events = Posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].group, kGroupMissionDirector);
    EXPECT_EQ(events[0].id, kDirectorWingStoreReleased);
    EXPECT_EQ(events[0].p1, 2u);
    // The second parameter carries a float in a 32-bit word, so it has to be read back through
    // WordFloat.
    EXPECT_FLOAT_EQ(WordFloat(events[0].p2), 2.0f);
}

TEST_F(Release, ACentreStoreOfType7IsKind9HereAndKind8InItsRecord) {
    StartPeerGame();
    CPlaneObject* p = Loaded(true, 7);
    p->centerArmed = 1;
    p->FireWeapons(1, 0);
    ASSERT_EQ(Rounds().size(), 1u);
    EXPECT_EQ(Rounds()[0]->kind, 9);
    EXPECT_EQ(p->centerStoreCount, 1);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{kSoundCenterCannon});
    ASSERT_EQ(sender.records.size(), 1u);
    // The kind is changed for the record alone: the local round stays 9, but a peer is told 8, the
    // kind a type 4 store has here too.
    EXPECT_EQ(sender.Field<int32_t>(0, kKind), 8);
    p->centerStoreType = 4;
    // 1.5 s is beyond the centre interval of 1.0 s, so the type 4 store can release.
    k.executeList.clock += 1.5f;
    p->FireWeapons(1, 0);
    EXPECT_EQ(Rounds().back()->kind, 8);
}

TEST_F(Release, AnArmedCentreWithRoundsLeftBlocksItsJettisonUntilEmptyOrSafe) {
    CPlaneObject* p = Loaded(true, 7);
    p->centerArmed = 1;
    p->centerJettisonArmed = 1;
    p->FireWeapons(1, 1);
    // One of the two rounds is left. The armed station still counts as busy while it waits out its
    // 1.0 s interval, so the jettison must not slip in.
    k.executeList.clock += 0.5f;  // inside the interval: nothing, and no jettison either
    p->FireWeapons(1, 1);
    ASSERT_EQ(Rounds().size(), 1u);
    EXPECT_EQ(p->centerStoreType, 7);
    // Disarming is enough to free the jettison although a round remains; the jettison then clears
    // the type, the count and its own flag.
    p->centerArmed = 0;
    p->FireWeapons(1, 1);
    ASSERT_EQ(Rounds().size(), 2u);
    EXPECT_EQ(Rounds()[1]->kind, 36);
    EXPECT_EQ(p->centerStoreType, 0);
    EXPECT_EQ(p->centerStoreCount, 0);
    EXPECT_EQ(p->centerJettisonArmed, 0);
    bool event24 = false;
    // Other messages may be queued as well, so the event is searched for and not expected at a
    // fixed place.
    for (const PostedMessage& m : Posted()) event24 |= m.group == kGroupMissionDirector && m.id == 24;
    EXPECT_TRUE(event24);
}

TEST_F(Release, ACountBelowZeroReleasesNothingMoreAndAMissingModelChangesNothing) {
    CPlaneObject* p = Loaded(false, 0);
    p->leftStoreCount = p->rightStoreCount = 2;
    p->leftReleaseStep = p->rightReleaseStep = 3;
    p->FireWeapons(1, 0);
    // The step is taken off without a floor: 2 - 3 = -1. Each wing still released one round, and a
    // negative count must then block release even after the interval has passed.
    EXPECT_EQ(p->leftStoreCount, -1);
    k.executeList.clock += 5.0f;
    p->FireWeapons(1, 0);
    EXPECT_EQ(Rounds().size(), 2u);

    // Without the round model no round is made and nothing is counted.
    for (PtrNode<CModel>* node = scene->models.head; node; node = node->next)
        if (node->data->id == 102u) {
            delete node->data;
            scene->models.Remove(node);
            // The loop must end here, because the node it would step on from has just been taken
            // out of the list.
            break;
        }
    CPlaneObject* q = Loaded(false, 0);
    q->FireWeapons(1, 0);
    EXPECT_EQ(Rounds().size(), 2u);
    EXPECT_EQ(q->leftStoreCount, 4);
    // A release that made no round must not start the interval either, so the time of the last
    // release stays 0.
    EXPECT_EQ(q->leftLastRelease, 0.0f);
}

struct Guns : fixtures::WeaponsScene {};

TEST_F(Guns, EveryReadyFixedStationFiresAndPaysItsFuel) {
    StartPeerGame();
    CPlaneObject* p = Fighter(true);
    p->FireGuns(1);
    ASSERT_EQ(Rounds().size(), 2u);  // the turret is the gunner's
    CExplosionObject* round = Rounds()[0];
    EXPECT_EQ(round->kind, 1);
    EXPECT_FLOAT_EQ(round->position.x, 1006.0f);  // no velocity lead for the player
    // The muzzle speed of 2800 adds to the aircraft's 500.
    EXPECT_FLOAT_EQ(round->Velocity.x, 3300.0f);
    EXPECT_FLOAT_EQ(round->right.y, 1.0f);
    EXPECT_FLOAT_EQ(round->down.z, 1.0f);
    // Two rounds at 0.5 lb each come out of the 300 lb tank.
    EXPECT_FLOAT_EQ(p->internalFuel, 299.0f);
    EXPECT_EQ(Sounds(), (std::vector<uint32_t>{kSoundLightRound, kSoundLightRound}));
    ASSERT_EQ(sender.records.size(), 2u);
    // As with the stores, only the record leads the round, by about 44.4 ft; the round itself
    // starts at 1006.
    EXPECT_NEAR(sender.Field<double>(0, kNorth), 1006.0 + 500.0 * 0.088889, 1e-3);
    k.executeList.clock += 0.1f;  // the refire interval of kind 1, not beyond it
    p->FireGuns(1);
    EXPECT_EQ(Rounds().size(), 2u);
    // 0.11 s after the first shots the 0.1 s refire interval is exceeded, so both stations fire
    // again.
    k.executeList.clock += 0.01f;
    p->FireGuns(1);
    EXPECT_EQ(Rounds().size(), 4u);
}

TEST_F(Guns, TheGunsStopTheirSoundsOnKeyUpAndStaySilentWithoutFuel) {
    CPlaneObject* p = Fighter(true);
    p->triggerHeld = 1;
    // No shot is asked for, but the trigger counts as held, so the stop sounds must wait for the
    // key to come up.
    p->FireGuns(0);
    EXPECT_TRUE(Sounds().empty());
    p->triggerHeld = 0;
    p->FireGuns(0);
    EXPECT_EQ(Sounds(), (std::vector<uint32_t>{kSoundGunStopA, kSoundGunStopB, kSoundGunStopC}));
    ClearPosted();
    p->internalFuel = 0.0f;
    p->triggerHeld = 1;
    p->FireGuns(1);
    EXPECT_TRUE(Rounds().empty());
    EXPECT_TRUE(Sounds().empty());
    // The fuel is looked at once a call: both stations fire and the tank ends empty, not below.
    p->internalFuel = 0.4f;
    p->FireGuns(1);
    EXPECT_EQ(Rounds().size(), 2u);
    // The two rounds would cost 1.0 lb against the 0.4 lb in the tank, so the fuel is held at 0.
    EXPECT_EQ(p->internalFuel, 0.0f);
}

TEST_F(Guns, TheGunSoundsEndOncePerReleaseNotEveryFrame) {
    CPlaneObject* p = Fighter(true);
    const std::vector<uint32_t> stops{kSoundGunStopA, kSoundGunStopB, kSoundGunStopC};
    // The first call with the key up posts the stops even though no gun has fired yet.
    p->FireSelectedWeapon(0);
    EXPECT_EQ(Sounds(), stops);
    ClearPosted();
    // The later frames with the key up leave the gun sounds alone: the rear gunner's rounds
    // (the cannon sound, which the third stop ends) are heard.
    p->FireSelectedWeapon(0);
    p->FireSelectedWeapon(0);
    EXPECT_TRUE(Sounds().empty());
    // Held, without rounds to fire: silent; let go: the stops once more, then nothing.
    p->internalFuel = 0.0f;
    p->triggerHeld = p->triggerPulled = 1;
    p->FireSelectedWeapon(0);
    EXPECT_TRUE(Sounds().empty());
    p->triggerHeld = p->triggerPulled = 0;
    p->FireSelectedWeapon(0);
    p->FireSelectedWeapon(0);
    // Two calls follow the release but one set of stops is expected, so the second call must add
    // nothing.
    EXPECT_EQ(Sounds(), stops);
}

TEST_F(Guns, InAirToAirTheGunsLeadTheOwnTurnByTheTimeOfFlight) {
    CPlaneObject* p = Fighter(true);
    p->gunStationCount = 1;
    p->gunMuzzleSpeed[0] = 2640.0f;
    p->bodyRates = {0.0f, 0.0f, 0.1f};
    AircraftTrack track;
    // 0.5 mile is 2640 ft, which the muzzle speed of 2640 ft/s covers in 1 s. At a turn rate of
    // 0.1 rad/s the lead is 0.1 rad, and forward.y becomes sin(0.1), about 0.0998.
    track.distance = 0.5f;  // miles: one second of flight
    p->selectedAirTrack = new AircraftTrack(track);
    p->FireGuns(1);
    ASSERT_EQ(Rounds().size(), 1u);
    EXPECT_FLOAT_EQ(Rounds()[0]->forward.y, std::sin(0.1f));
    EXPECT_FLOAT_EQ(Rounds()[0]->forward.x, 1.0f);  // not normalised again
    DeleteRounds();
    // With master mode 0 the same track and turn rate give no lead, so the round leaves straight
    // along the nose.
    p->masterMode = 0;
    k.executeList.clock += 1.0f;
    p->FireGuns(1);
    EXPECT_EQ(Rounds()[0]->forward.y, 0.0f);
}

TEST_F(Guns, AStationWithoutMuzzleSpeedFiresAtOneFootASecondAndKindsBeyondTheTableUseTheGunRow) {
    CPlaneObject* p = Fighter(true);
    p->gunStationCount = 2;
    p->gunMuzzleSpeed[0] = 0.0f;
    p->gunKind[1] = 52;
    p->masterMode = 0;
    p->FireGuns(1);
    ASSERT_EQ(Rounds().size(), 2u);
    // The replacement speed is written back to the station and not just used for this shot: 500 +
    // 1 gives the 501 below.
    EXPECT_FLOAT_EQ(p->gunMuzzleSpeed[0], 1.0f);
    EXPECT_FLOAT_EQ(Rounds()[0]->Velocity.x, 501.0f);
    // The round keeps its own kind 52; the gun row stands in only for the fuel cost and the refire
    // interval.
    EXPECT_EQ(Rounds()[1]->kind, 52);
    EXPECT_FLOAT_EQ(p->internalFuel, 299.0f);  // the gun row's 0.5 lb each
    k.executeList.clock += 0.105f;             // beyond the gun row's interval
    p->FireGuns(1);
    EXPECT_EQ(Rounds().size(), 4u);
}

}  // namespace
