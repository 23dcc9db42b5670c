// Table D: what each peer-session record does to the player's aircraft and the copies it names.
#include <gtest/gtest.h>

#include "app/report/message_report.h"
#include "sim/stores/weapon_record.h"
#include "tests/sim/aircraft/net_fixture.h"

using namespace fixtures;

namespace {

// The player is aircraft 0 on this machine and the copy stands for aircraft 1 of the other one.
// Each test delivers a record, then checks both aircraft and what was sent back.
class NetRows : public NetScene {};

TEST_F(NetRows, AStateRecordSetsTheCopyAndItsPartsAndAnOwnAircraftIsLeftAlone) {
    StateRecord r = OtherState(4.0f);
    // Each flag becomes a command of 1 and a missing flag one of 0: gear and brake go to 1, while
    // the flap, left out here, must read 0.
    r.partFlags = plane_record::kGearFlag | plane_record::kBrakeFlag;
    r.damage = 2.0f;
    r.wingStoreType = 3;
    // A state record brings a removed copy back.
    copy->removed = 1;
    Deliver(kNetPosition, WriteStateRecord(r, kOtherPlayer));
    EXPECT_EQ(copy->receivedPosition[0], 5000.0);
    EXPECT_EQ(copy->refBodyVelocity.x, 500.0f);
    EXPECT_EQ(copy->gearCommand, 1.0f);
    EXPECT_EQ(copy->sentPartCommand[0], 1.0f);
    EXPECT_EQ(copy->flapCommand, 0.0f);
    EXPECT_EQ(copy->brakeCommand, 1.0f);
    EXPECT_EQ(copy->wingStoreType, 3);
    EXPECT_EQ(copy->damage, 2.0f);
    EXPECT_EQ(copy->stateTime, 4.0f);
    EXPECT_EQ(copy->lastSendTime, 4.0f);
    EXPECT_EQ(copy->removed, 0);
    EXPECT_TRUE(peer.sent.empty()) << "no hit record for a copy that holds no more damage";

    // An aircraft owned by this machine must not be moved by a record from another, so the north
    // of 9 sent next is not taken.
    copy->netOwned = 1;
    r.north = 9.0;
    Deliver(kNetPosition, WriteStateRecord(r, kOtherPlayer));
    EXPECT_EQ(copy->receivedPosition[0], 5000.0);
}

TEST_F(NetRows, NumbersBelowTheCountAreShiftedAndThoseOutsideTheMissionIgnored) {
    k.world.netSlotBase = 1;  // this machine is slot 1: the host's aircraft is its index 1
    player->objectId = 0;
    StateRecord r = OtherState();
    // Below the base of 1, number 0 is shifted up by one and so names the copy at index 1.
    r.objectNumber = 0;
    Deliver(kNetPosition, WriteStateRecord(r, kOtherPlayer));
    EXPECT_EQ(copy->receivedPosition[0], 5000.0);

    k.world.netSlotBase = 0;
    platform::MemoryBlock join(plane_record::kJoinSize);
    // Byte 16 holds the aircraft index and byte 64 the wing store type.
    join.SetWord(16, 40);
    copy->position.z = 10.0f;
    Deliver(kNetPlayerInfo, join);
    EXPECT_EQ(copy->position.z, 10.0f) << "index 40 is no aircraft";
    join.SetWord(16, 1);
    join.SetWord(64, 2);
    copy->damage = 5.0f;
    Deliver(kNetPlayerInfo, join, copy);
    // Joining starts the aircraft afresh at 20000 up with its damage cleared. The float and double
    // positions have to be set together, or the two would disagree.
    EXPECT_EQ(copy->position.z, -20000.0f);
    EXPECT_EQ(copy->positionDouble[2], -20000.0);
    EXPECT_EQ(copy->damage, 0.0f);
    EXPECT_EQ(copy->wingStoreType, 2);
}

TEST_F(NetRows, AWeaponRecordMakesARoundThatOnlyShows) {
    // The velocity points due east, so the round's forward is (0, 1, 0) and its right side points
    // south, (-1, 0, 0).
    Deliver(kNetWeapon, BuildWeaponRecord({1, 3, {100, 200, -5000}, {0, 900, 0}, 1.0f}, kOtherPlayer));
    const auto rounds = Explosions();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0]->kind, 3);
    EXPECT_EQ(rounds[0]->shooterId, 1);
    // The round flies without testing for hits; damage between machines travels in the hit record.
    EXPECT_EQ(rounds[0]->noHitTest, 1u);
    EXPECT_EQ(rounds[0]->position.y, 200.0f);
    EXPECT_NEAR(rounds[0]->forward.y, 1.0f, 1e-6f);
    EXPECT_NEAR(rounds[0]->right.x, -1.0f, 1e-6f);
}

TEST_F(NetRows, HitsCountOnlyAfterTheProtectionAndKillOnce) {
    // The record holds the damage, the number hit and the shooter, here 0 hit by 1.
    const auto hit = [this](float damage) { Deliver(kNetHit, WriteHitRecord({damage, 0, 1}, kOtherPlayer)); };
    k.executeList.clock = 15.0f;
    hit(12.0f);
    EXPECT_EQ(player->damage, 0.0f) << "within 20 s of its creation";
    k.executeList.clock = 100.0f;
    hit(12.0f);
    EXPECT_EQ(player->damage, 12.0f);
    // The value is a total, not an addition: after 12, 25 and 30 the player holds 30, not 67. Both
    // 25 and 30 are past the limit, but only the first sends a kill.
    hit(25.0f);
    hit(30.0f);
    const auto kills = Sent(kNetKill);
    ASSERT_EQ(kills.size(), 1u) << "a second hit past the limit sends no second kill";
    EXPECT_EQ(kills[0]->Word(12), 1u) << "the hit's shooter";
    Deliver(kNetHit, WriteHitRecord({40.0f, 3, 1}, kOtherPlayer));
    EXPECT_EQ(player->damage, 30.0f) << "a hit on another number";
}

TEST_F(NetRows, ACopyShowingLessDamageThanHeldHereTellsItsOwner) {
    // This machine holds 9 but the owner reports 4. The 9 goes back as a hit on aircraft 1 by
    // shooter 0, and the copy then shows the owner's 4.
    copy->damage = 9.0f;
    StateRecord r = OtherState();
    r.damage = 4.0f;
    Deliver(kNetPosition, WriteStateRecord(r, kOtherPlayer));
    const auto hits = Sent(kNetHit);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(Float(*hits[0], 12), 9.0f);
    EXPECT_EQ(hits[0]->Word(16), 1u);
    EXPECT_EQ(hits[0]->Word(20), 0u);
    EXPECT_EQ(copy->damage, 4.0f);
}

TEST_F(NetRows, AKillNamingThePlayerCountsAKillAndAPoint) {
    platform::MemoryBlock kill(plane_record::kKillSize);
    // Byte 12 names who made the kill. Shooter 1 is not the player, so nothing is counted until it
    // is 0.
    kill.SetWord(12, 1);
    Deliver(kNetKill, kill);
    EXPECT_EQ(k.world.killedRemoteCount, 0u);
    kill.SetWord(12, 0);
    Deliver(kNetKill, kill);
    EXPECT_EQ(k.world.killedRemoteCount, 1u);
    EXPECT_EQ(k.world.netScore, 1);
}

TEST_F(NetRows, PartStateRecordsSetACopysCommandsHeldBetweenZeroAndOne) {
    // The flap's 7 is held at 1 and the brake's -2 at 0. The stored sent command also gets the
    // limited value, not the raw one.
    Deliver(kNetPartState, WritePartStateRecord({1.0f, 7.0f, -2.0f, 1}, kOtherPlayer));
    EXPECT_EQ(copy->gearCommand, 1.0f);
    EXPECT_EQ(copy->flapCommand, 1.0f);
    EXPECT_EQ(copy->brakeCommand, 0.0f);
    EXPECT_EQ(copy->sentPartCommand[1], 1.0f);
}

TEST_F(NetRows, TheGunRecordIsAskedOfItsSlotAndTakenByTheCopy) {
    player->gunStationCount = 3;
    player->damageLimit = 33.0f;
    platform::MemoryBlock ask = WriteGunDamageRequest(1, kOtherPlayer);
    Deliver(kNetGunDamageRequest, ask);
    EXPECT_TRUE(Sent(kNetGunDamage).empty()) << "another slot's question";
    ask = WriteGunDamageRequest(0, kOtherPlayer);
    // Only the slot asked for answers, and the reply carries the asker in its second header word.
    Deliver(kNetGunDamageRequest, ask);
    const auto answers = Sent(kNetGunDamage);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->bytes.size(), 1116u);
    EXPECT_EQ(answers[0]->Word(4), kOtherPlayer);
    EXPECT_EQ(answers[0]->Word(32), 3u);

    PeerGunDamageRecord g;
    g.objectNumber = 1;
    g.damageLimit = 44.0f;
    g.gunStationCount = 2;
    g.gunKind[0] = g.gunKind[1] = 2;
    // Type 0 gets values that would be noticed if copied, while type 3 shows that the other mounts
    // do arrive.
    g.leftMount[0] = {9, 9, 9};
    g.leftMount[3] = {1, 2, 3};
    // Given a type beforehand, so the return to 0 after the new mounts can be seen.
    copy->hungWingStoreType = 3;
    Deliver(kNetGunDamage, WriteGunDamageRecord(g, 0x77, kOtherPlayer));
    EXPECT_EQ(copy->damageLimit, 44.0f);
    EXPECT_EQ(copy->gunStationCount, 2);
    EXPECT_EQ(copy->gunKind[1], 2);
    EXPECT_EQ(copy->leftMount[3].z, 3.0f);
    EXPECT_EQ(copy->leftMount[0].x, 0.0f) << "type 0 is not copied";
    EXPECT_EQ(copy->hungWingStoreType, 0);
}

TEST_F(NetRows, TheSessionsEndsEndTheFlightAndARestartResetsThePlayer) {
    // Reports add up over the whole run, so only those made after this point are searched.
    const uint64_t before = MessageReportCount();
    Deliver(kNetOpponentLeft, platform::MemoryBlock{});
    EXPECT_EQ(FirstReportSince(before), "303 - Opponent has left battle");
    Deliver(kNetNewHost, platform::MemoryBlock{}, copy);
    EXPECT_EQ(k.world.netSessionEnded, 1u);
    // Both endings reach the mission director, and its messages are checked in the order they
    // arrived.
    const auto ends = listener->Take(kGroupMissionDirector);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].id, kDirectorEndNow);
    EXPECT_EQ(ends[1].p1, 1u);
}

}  // namespace
