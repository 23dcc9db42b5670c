// The boat object: its file, its zones along the hull, the hit test of its own zones, the
// destruction report at the limit, sinking past it, its placement from the mission record, and
// the boats whose archive, member or zones are missing.
#include "sim/boat/boat_object.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/scene/object_node_list.h"
#include "sim/explosion/explosion_object.h"
#include "sim/explosion/smoke_effect_object.h"
#include "sim/mission/mission_data.h"
#include "tests/sim/boat/boat_fixture.h"

namespace {

// Tests adjust boatFile or the mission record, write the boats archive if they want one, and only
// then call Placed, because placement is what reads the archive. The defaults give 1000 / (2 * 50)
// = 10 zones and a damage limit of 100.
struct BoatObject : fixtures::BoatScene {
    void SetUp() override {
        BoatScene::SetUp();
        WriteCarrier();
        boatFile.length = 1000.0f;
        boatFile.damageLimit = 100.0f;
        boatFile.zoneHalfSize[0] = boatFile.zoneHalfSize[1] = boatFile.zoneHalfSize[2] = 50.0f;
        boatFile.scoreValue = 300;
        mission.flights[3].Side = 1;
        mission.flights[3].PositionNorth = 1000.0;
        mission.flights[3].PositionEast = 2000.0;
        mission.flights[3].PositionDown = 0.0;
    }
    // One munition step from `from` to `to` (world feet).
    static int Shoot(CBoatObject& boat, Vector3 from, Vector3 to, int32_t damage = 10, int32_t shooter = 0,
                     float radius = 5.0f, float* hit = nullptr) {
        // CheckHit takes the end of the step before its start, the reverse of this helper's
        // arguments.
        const float end[3] = {to.x, to.y, to.z}, start[3] = {from.x, from.y, from.z};
        return boat.CheckHit(end, radius, shooter, start, damage, hit);
    }
    // A shot across the boat (heading north at the record's place) at `ahead` feet forward of it.
    static int Across(CBoatObject& boat, float ahead, int32_t damage = 10, int32_t shooter = 0) {
        // The step starts 200 ft to the west and ends 20 ft beyond the centre line, so it crosses
        // a zone that reaches 50 ft to either side. It works from the boat's current position,
        // placed or not.
        const Vector3& p = boat.position;
        return Shoot(boat, {p.x + ahead, p.y - 200, p.z}, {p.x + ahead, p.y + 20, p.z}, damage, shooter);
    }

    // A boat of the type set up from record `index` of the mission.
    CBoatObject* Placed(uint32_t visualType = 29, int32_t index = 3) {
        CBoatObject* boat = Make(visualType);
        boat->InitFromMission(&mission, index);
        return boat;
    }

    // The scene's explosions and smoke effects, in creation order.
    template <class Effect>
    std::vector<Effect*> Effects(uint32_t category) const {
        std::vector<Effect*> out;
        // The list nodes belong to the caller and must be freed; the objects stay in the scene, so
        // the returned pointers outlive the list. An object of the category that is not an Effect
        // would come out as null.
        ObjectNode* list = scene->CollectObjectsByMask(category);
        for (ObjectNode* n = list; n; n = n->next) out.push_back(dynamic_cast<Effect*>(n->object));
        FreePtrNodeList(&list);
        return out;
    }

    KitBoatData boatFile;
    CMissionData mission;
};

// The count is the length over twice the half length, rounded down and held to twenty, and the
// first centre lies at length / 2 - halfLength. For 350 ft that is 3 zones: 175 - 50 = 125, then
// 25, then -75, with the last 50 ft of the stern uncovered.
TEST_F(BoatObject, ZonesAreLaidOutFromTheBowAStepOfTwoHalfLengthsApart) {
    struct Case {
        float length, halfLength;
        int32_t count;
        float first, last;
    };
    // In the last case the quotient is far beyond an int, so the limit must apply before the
    // conversion, which would otherwise be undefined. The half length vanishes beside 1.5e38,
    // which makes every offset the same.
    const Case cases[] = {
        {1000, 50, 10, 450, -450},              // the whole hull
        {99, 50, 0, 0, 0},                      // shorter than one zone
        {5000, 50, 20, 2450, 550},              // at most twenty, the first from the bow
        {350, 50, 3, 125, -75},                 // what is left over lies at the stern, without a zone
        {3e38f, 1e-44f, 20, 1.5e38f, 1.5e38f},  // a count past every integer is still twenty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CBoatObject* boat = Make();
        boat->Length = c.length;
        boat->hitBoxHalfExtent[0] = c.halfLength;
        boat->ComputeZones();
        ASSERT_EQ(boat->ZoneCount, c.count);
        if (c.count == 0) continue;
        EXPECT_FLOAT_EQ(boat->ZoneOffsets[0], c.first);
        EXPECT_FLOAT_EQ(boat->ZoneOffsets[c.count - 1], c.last);
    }
}

// No archive is needed for these: they are what a boat has before placement. The objectId stays -1
// until a mission record is taken.
TEST_F(BoatObject, ConstructionGivesTenZonesOfAHundredFeetAndTheEnvironmentsViewDistance) {
    CBoatObject* boat = Make();
    EXPECT_EQ(boat->ZoneCount, 10);
    EXPECT_FLOAT_EQ(boat->ZoneOffsets[0], 450.0f);
    EXPECT_FLOAT_EQ(boat->DamageLimit, 100.0f);
    EXPECT_FLOAT_EQ(boat->viewDistance, 90.0f);
    EXPECT_EQ(boat->categoryFlags, kCategoryBoat);
    EXPECT_EQ(boat->objectId, -1);
}

TEST_F(BoatObject, TheBoatFileGivesDimensionsStrengthAndScore) {
    boatFile.length = 300.0f;
    boatFile.damageLimit = 400.0f;
    boatFile.zoneHalfSize[0] = 15.0f;
    boatFile.zoneHalfSize[1] = 20.0f;
    boatFile.zoneHalfSize[2] = 16.0f;
    WriteBoats(boatFile);
    CBoatObject* boat = Placed();
    EXPECT_TRUE(Reports().empty());
    EXPECT_FLOAT_EQ(boat->Length, 300.0f);
    EXPECT_FLOAT_EQ(boat->DamageLimit, 400.0f);
    // 300 / (2 * 15) = 10 is also the constructor's count, so the first offset, 150 - 15 = 135, is
    // what proves that the zones were laid out anew.
    EXPECT_EQ(boat->ZoneCount, 10);
    EXPECT_FLOAT_EQ(boat->ZoneOffsets[0], 135.0f);
    EXPECT_FLOAT_EQ(boat->hitBoxHalfExtent[1], 20.0f);
    EXPECT_EQ(boat->scoreValue, 300);
    EXPECT_NE(boat->control, nullptr);
    EXPECT_NE(boat->force, nullptr);
    // The boat model's member replaces the file's mass, which the model then weighs.
    EXPECT_FLOAT_EQ(boat->Mass, carrier.emptyMass);
    EXPECT_FLOAT_EQ(boat->ForceMass, boat->Mass);
}

// Only the template is in the archive, so the score of 300 can have come from nowhere else. The
// bad type is reported once and placement carries on.
TEST_F(BoatObject, AnUnknownVisualTypeIsReportedAndReadsTheTemplate) {
    WriteArchive("SkyrendData/BoatsData.hrk", {{"BoatTemplate.txt", BoatText(boatFile)}});
    CBoatObject* boat = Placed(33);
    EXPECT_EQ(Reports(), std::vector<std::string>{"CBoatObject:  Invalid visual type!  Value = 33"});
    EXPECT_EQ(boat->scoreValue, 300);
}

TEST_F(BoatObject, AMissingArchiveOrMemberLeavesTheBoatUnplacedAndItsRunAndHitsWorkWithoutThem) {
    for (bool archive : {false, true}) {
        SCOPED_TRACE(archive);
        if (archive) WriteArchive("SkyrendData/BoatsData.hrk", {{"Other.txt", BoatText(boatFile)}});
        reports.Clear();
        CBoatObject* boat = Placed();
        // The stream reports a missing member in its own words, and names the archive's file.
        ASSERT_EQ(Reports().size(), archive ? 2u : 1u);
        EXPECT_EQ(Reports()[0], archive ? "CHarrikIFStream:  Failed to locate file "
                                          "SkyrendData\\BoatsData\\DaduzAttack.txt within HarrikFile\n  File: " +
                                              dir.File("SkyrendData/BoatsData.hrk")
                                        : "CBoatObject:  Cannot find file BoatsData.hrk");
        // Placement stops before the record is applied: there is no control or force object, and
        // the position stays at the origin instead of 1000, 2000.
        EXPECT_EQ(boat->control, nullptr);
        EXPECT_EQ(boat->force, nullptr);
        EXPECT_EQ(boat->objectId, -1);
        EXPECT_FLOAT_EQ(boat->position.x, 0.0f);
        EXPECT_EQ(boat->Run(), 1);
        // Its own zones, at the origin, still take hits.
        EXPECT_EQ(Across(*boat, 0.0f, 200), 1);
        EXPECT_EQ(boat->Run(), 1);
        EXPECT_EQ(boat->Sunk, 1u);
        // Drain takes over the heap records that came with the messages and frees them as its
        // result is dropped.
        Drain(*director);
        Drain(*guns);
    }
}

TEST_F(BoatObject, AZoneHalfLengthOfZeroOrBelowGivesNoZonesWithAReportNamingTheMember) {
    // The one zero in this text is the zone half length. It would be the divisor of the zone
    // count, so the boat drops the constructor's ten zones and the shot below finds nothing to
    // hit.
    WriteArchive("SkyrendData/BoatsData.hrk", {{"DaduzAttack.txt",
                                                "T\r\nM\r\n1\r\nI\r\n1\r\nI\r\n1\r\nI\r\n1\r\nL\r\n300\r\nD\r\n100\r\n"
                                                "H\r\n0\r\nW\r\n20\r\nH\r\n16\r\nS\r\n5\r\n"}});
    CBoatObject* boat = Placed();
    EXPECT_EQ(boat->ZoneCount, 0);
    EXPECT_EQ(Reports(), std::vector<std::string>{"CBoatObject:  SkyrendData\\BoatsData\\DaduzAttack.txt gives a "
                                                  "ZoneHalfLength of 0 or below; the boat has no zones of its own"});
    EXPECT_EQ(Across(*boat, 0.0f), 0);
}

TEST_F(BoatObject, TheRecordsAttitudeIsLimitedAndItsSpeedBecomesTheVelocityAlongForward) {
    WriteBoats(boatFile);
    struct Case {
        float roll, pitch, heading;
        float wantRoll, wantPitch, wantHeading;  // degrees
    };
    // A roll or pitch out of range becomes 0, not the nearest limit, while the limits themselves
    // are kept. A heading of -90 wraps to 270, but 400 becomes 0, not 40, and 360 stays 360.
    const Case cases[] = {
        {200, 0, 0, 0, 0, 0}, {-180, 90, 0, -180, 90, 0}, {0, -91, -90, 0, 0, 270},
        {0, 0, 400, 0, 0, 0}, {0, 0, 360, 0, 0, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        mission.flights[3].Roll = c.roll;
        mission.flights[3].Pitch = c.pitch;
        mission.flights[3].Heading = c.heading;
        CBoatObject* boat = Placed();
        EXPECT_NEAR(boat->roll, c.wantRoll * 0.01745329f, 1e-6);
        EXPECT_NEAR(boat->pitch, c.wantPitch * 0.01745329f, 1e-6);
        EXPECT_NEAR(boat->heading, c.wantHeading * 0.01745329f, 1e-6);
    }

    mission.flights[3].Heading = 90.0f;
    mission.flights[3].Roll = mission.flights[3].Pitch = 0.0f;
    mission.flights[3].InitialSpeed = 30.0f;
    // Too fine for a float, whose steps near 1000 are about 0.00006, so the check below passes
    // only if the double is carried through.
    mission.flights[3].PositionNorth = 1000.123456789;
    CBoatObject* boat = Placed();
    EXPECT_EQ(boat->objectId, 3);
    EXPECT_EQ(boat->Side, 1);
    EXPECT_DOUBLE_EQ(boat->positionDouble[0], 1000.123456789);
    EXPECT_NEAR(boat->forward.y, 1.0f, 1e-6);
    // Heading 90 turns forward to the east, so the speed falls on y: 30 * 1.4667 = 44.001.
    EXPECT_NEAR(boat->Velocity.y, 44.001f, 1e-3);
    EXPECT_NEAR(boat->Velocity.x, 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(boat->BodyVelocity.x, 30.0f * 1.4667f);
    EXPECT_FLOAT_EQ(boat->BodyVelocity.y, 0.01f);
    // Run does not move the boat by its velocity: after ten frames place and heading are as they
    // were.
    const Vector3 before = boat->position;
    for (int frame = 0; frame < 10; ++frame) boat->Run();
    EXPECT_FLOAT_EQ(boat->position.x, before.x);
    EXPECT_FLOAT_EQ(boat->position.y, before.y);
    EXPECT_NEAR(boat->heading, 90.0f * 0.01745329f, 1e-5);
}

TEST_F(BoatObject, OwnZonesTakeSegmentsThatCrossThemAndGiveTheZoneCentre) {
    WriteBoats(boatFile);
    CBoatObject* boat = Placed();
    float hit[3] = {};
    const Vector3& p = boat->position;
    // Across the third zone from the bow (centre 250 ft ahead), a little off its centre line.
    EXPECT_EQ(Shoot(*boat, {p.x + 240, p.y - 300, p.z}, {p.x + 240, p.y + 10, p.z}, 10, 0, 5.0f, hit), 1);
    // The third centre is 450 - 2 * 100 = 250, its zone reaching from 200 to 300. The hit point is
    // the zone's centre and not the place 240 ft ahead where the round crossed.
    EXPECT_FLOAT_EQ(hit[0], p.x + 250.0f);
    EXPECT_FLOAT_EQ(hit[1], p.y);
    EXPECT_FLOAT_EQ(boat->Damage, 10.0f);
    // Wide of the hull, ahead of the bow, short of it and past it: no hit.
    EXPECT_EQ(Shoot(*boat, {p.x, p.y - 300, p.z - 120}, {p.x, p.y + 10, p.z - 120}), 0);
    EXPECT_EQ(Shoot(*boat, {p.x + 520, p.y - 300, p.z}, {p.x + 520, p.y + 10, p.z}), 0);
    EXPECT_EQ(Shoot(*boat, {p.x, p.y - 300, p.z}, {p.x, p.y - 100, p.z}), 0);
    // This step starts within the 50 ft half width but beyond the centre line, so overlapping the
    // box is not enough for a hit.
    EXPECT_EQ(Shoot(*boat, {p.x, p.y + 5, p.z}, {p.x, p.y + 200, p.z}), 0);
    // The radius widens the zones.
    EXPECT_EQ(Shoot(*boat, {p.x, p.y - 300, p.z - 60}, {p.x, p.y + 10, p.z - 60}, 1, 0, 20.0f), 1);
    // The boat's own rounds pass through it.
    EXPECT_EQ(Across(*boat, 0.0f, 10, 3), 0);
    // 10 from the first hit and 1 from the widened one, where 60 ft lies within 50 + 20 but
    // outside 50 + 5. Shooter 3 is the boat's own objectId, so its 10 were not added.
    EXPECT_FLOAT_EQ(boat->Damage, 11.0f);
}

TEST_F(BoatObject, ReachingTheLimitReportsOnceAndOnlyDamageAboveItSinksTheBoat) {
    WriteBoats(boatFile);
    CBoatObject* boat = Placed();
    ASSERT_EQ(Across(*boat, 0.0f, 60, 7), 1);
    EXPECT_TRUE(Drain(*director).empty());
    ASSERT_EQ(Across(*boat, 0.0f, 40, 7), 1);  // exactly the limit

    // The report is posted by the hit itself, before any Run, as the damage goes from 60 to 100.
    const std::vector<fixtures::Heard> events = Drain(*director);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message.id, kDirectorDestroyed);
    EXPECT_EQ(events[0].message.p1, 7u);
    EXPECT_FLOAT_EQ(WordFloat(events[0].message.p2), 3.0f);
    const auto* event = static_cast<const MissionEvent*>(events[0].record.get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->vehicleKind, 15);
    EXPECT_EQ(event->side, 1);
    EXPECT_EQ(event->value, 300);
    EXPECT_EQ(event->shooter, 7);

    const std::vector<fixtures::Heard> blasts = Drain(*guns);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0].message.id, kBlastArea);
    const auto* blast = static_cast<const BlastReport*>(blasts[0].record.get());
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->kind, 100);
    EXPECT_EQ(blast->groupType, 0);
    EXPECT_FLOAT_EQ(blast->x, 1000.0f);
    EXPECT_FLOAT_EQ(blast->y, 2000.0f);

    // 100 is past half the limit, which starts the smoke, but not above the limit, so the boat
    // floats until one more point makes it 101.
    boat->Run();
    EXPECT_EQ(boat->Sunk, 0u);
    EXPECT_EQ(boat->SmokeStarted, 1u);
    ASSERT_EQ(Across(*boat, 0.0f, 1, 7), 1);
    boat->Run();
    EXPECT_EQ(boat->Sunk, 1u);
    // A sunk boat still takes hits, but reports nothing more.
    EXPECT_EQ(Across(*boat, 0.0f, 50, 7), 1);
    // The total is 60 + 40 + 1 + 50; neither of the two later hits posted a report again.
    EXPECT_FLOAT_EQ(boat->Damage, 151.0f);
    EXPECT_TRUE(Drain(*director).empty());
    EXPECT_TRUE(Drain(*guns).empty());
}

TEST_F(BoatObject, PastHalfItsLimitTheBoatBurnsOnceAtTheLastHitAndPastTheLimitItSinksWithItsOwnEffects) {
    WriteBoats(boatFile);
    CBoatObject* burning = Placed();
    float hit[3];
    ASSERT_EQ(Across(*burning, 250.0f, 51), 1);
    burning->Run();
    burning->Run();
    ASSERT_EQ(Effects<CExplosionObject>(kCategoryMunitions).size(), 1u);
    CExplosionObject* explosion = Effects<CExplosionObject>(kCategoryMunitions)[0];
    EXPECT_EQ(explosion->kind, 999);
    EXPECT_FLOAT_EQ(explosion->position.x, burning->HitPoint.x - 40.0f);
    // z points down, so this is 50 ft above the hit.
    EXPECT_FLOAT_EQ(explosion->position.z, burning->HitPoint.z - 50.0f);
    ASSERT_EQ(Effects<CSmokeEffectObject>(kCategorySmoke).size(), 1u);
    const CSmokeEffectObject* smoke = Effects<CSmokeEffectObject>(kCategorySmoke)[0];
    EXPECT_EQ(smoke->kind, 4);
    EXPECT_FLOAT_EQ(smoke->position.z, burning->HitPoint.z - 20.0f);
    EXPECT_FLOAT_EQ(smoke->delay, 3.0f);
    EXPECT_FLOAT_EQ(smoke->scale, 0.5f);
    const std::vector<PostedMessage> heard = sounds->Drain();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, 33u);
    EXPECT_EQ(burning->Sunk, 0u);

    // One hit past the limit: the burning and the sinking effects in the same frame.
    CBoatObject* sinking = Placed();
    ASSERT_EQ(Shoot(*sinking, {1000, 1800, 0}, {1000, 2020, 0}, 150, 0, 5.0f, hit), 1);
    sinking->Run();
    EXPECT_EQ(sinking->SmokeStarted, 1u);
    EXPECT_EQ(sinking->Sunk, 1u);
    const std::vector<CExplosionObject*> explosions = Effects<CExplosionObject>(kCategoryMunitions);
    // One explosion comes from the burning boat and two from this one, its burning first and its
    // sinking last. Index 2 is therefore the sinking one, placed above the boat's own position
    // instead of the hit point.
    ASSERT_EQ(explosions.size(), 3u);
    EXPECT_FLOAT_EQ(explosions[2]->position.x, sinking->position.x);
    EXPECT_FLOAT_EQ(explosions[2]->position.z, sinking->position.z - 40.0f);
    const std::vector<CSmokeEffectObject*> columns = Effects<CSmokeEffectObject>(kCategorySmoke);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_FLOAT_EQ(columns[2]->scale, 1.0f);
    // A sunk boat's step does nothing more.
    sinking->Run();
    EXPECT_EQ(Effects<CExplosionObject>(kCategoryMunitions).size(), 3u);
    Drain(*director);
    Drain(*guns);
}

TEST_F(BoatObject, RunDoesNothingWhileTheViewIsOff) {
    WriteBoats(boatFile);
    CBoatObject* boat = Placed();
    Across(*boat, 0.0f, 200);
    // The hit was taken with the view on, so damage of 200 is waiting when Run is called and is
    // left without effect.
    k.world.view3DOn = 0;
    EXPECT_EQ(boat->Run(), 1);
    EXPECT_EQ(boat->SmokeStarted, 0u);
    EXPECT_EQ(boat->Sunk, 0u);
    Drain(*director);
    Drain(*guns);
}

}  // namespace
