// The boats of the sample data tree: every visual type's boat file reads without a report with
// zones along its hull, and the carrier member gives the aircraft reader and the boats' reader
// their values without a report.
#include <gtest/gtest.h>

#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/model/model.h"
#include "render/motion/motion_instance.h"
#include "render/motion/motion_model.h"
#include "render/scene/scene_object.h"
#include "sim/boat/boat_object.h"
#include "sim/boat/boat_physics.h"
#include "sim/mission/mission_data.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/scene_fixture.h"
#include "tests/sim/test_force.h"

namespace {

// Each test gets its own kernel, scene and message capture. A failed assertion in SetUp makes
// gtest skip the test body, so no test runs with a null scene, but TearDown still runs.
struct SampleBoats : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("SkyrendData\\BoatsData.hrk")))
            << "no boats archive in " << platform::DataRoot() << ": build the sampledata target";
        scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
        // Drops anything reported while the scene was set up, so the later checks for an empty
        // list speak of the boats alone.
        reports.Clear();
    }
    // The tests create their boats with new and do not delete them; they are left to the world,
    // which is emptied here while the kernel they were registered with still exists.
    void TearDown() override { k.world.DeleteAllObjects(); }

    Kernel k;
    MessageReportCapture reports;
    CSceneObject* scene = nullptr;
};

TEST_F(SampleBoats, EveryBoatFileReadsWithoutAReportWithItsZonesAlongItsHull) {
    CMissionData mission;
    for (uint32_t type = 26; type <= 32; ++type) {
        SCOPED_TRACE(type);
        auto* boat = new CBoatObject(&k.world, &k.executeList, &k.postOffice, scene, type);
        boat->InitFromMission(&mission, 0);
        EXPECT_TRUE(reports.Texts().empty());
        // An ASSERT, because the next line reads through the pointer; a null here ends the test.
        ASSERT_NE(boat->force, nullptr);
        EXPECT_EQ(boat->force->errorFlag, 0u);
        EXPECT_EQ(boat->ZoneCount, 10);
        // Each zone is twice its half extent long, so ten zones of half extent 15 would need a
        // hull of at least 300. The 0.01 allows for float rounding.
        EXPECT_LE(boat->ZoneCount * 2.0f * boat->hitBoxHalfExtent[0], boat->Length + 0.01f);
        EXPECT_GT(boat->DamageLimit, 100.0f);
        EXPECT_GT(boat->scoreValue, 0);
    }
    // Type 40 lies outside the 26 to 32 read above. The loop expects no reports, so the single one
    // counted here belongs to this boat, which still ends up with zones.
    auto* other = new CBoatObject(&k.world, &k.executeList, &k.postOffice, scene, 40);
    other->InitFromMission(&mission, 0);
    EXPECT_EQ(reports.Texts().size(), 1u) << "the invalid type, then the template";
    EXPECT_GT(other->ZoneCount, 0);
}

TEST_F(SampleBoats, ADaduzAttackShipIsHitInItsHullZoneAndSinksShowingItsWreck) {
    for (auto [path, id] : {std::pair{"Models\\Daduz Attack Ship", 29u},
                            {"Models\\Ordnance", kModelOrdnance},
                            {"Models\\smoke", kModelSmoke}})
        ASSERT_NE(scene->LoadModel(path, id), nullptr) << path;
    k.world.view3DOn = 1;
    CMissionData mission;
    // Flight 2 puts the keel line at north 1000, and heading 90 turns the hull along the east
    // axis. The shots below therefore cross its width from north to south.
    mission.flights[2].PositionNorth = 1000.0;
    mission.flights[2].Heading = 90.0f;
    auto* boat = new CBoatObject(&k.world, &k.executeList, &k.postOffice, scene, 29);
    boat->InitFromMission(&mission, 2);
    ASSERT_NE(boat->motionInstance, nullptr);
    ASSERT_NE(boat->motionInstance->HitTestLod(), nullptr);
    EXPECT_FALSE(boat->motionInstance->HitTestLod()->zones.empty());
    EXPECT_TRUE(reports.Texts().empty());
    boat->Run();
    // The ship lies east-west: a round from the north 100 ft east of its middle, a foot below the
    // waterline, crosses the hull; one 40 ft beside it misses, though its own zones would be hit.
    auto shoot = [&](float east, int32_t damage) {
        // CheckHit takes the end of the path before its start. The round flies from north 1100 to
        // 900 and first meets the side at 1000 + 23.1, which is 0.55 of a 42 ft beam. On a miss
        // hit is not looked at.
        const float from[3] = {1100, east, 1}, to[3] = {900, east, 1};
        float hit[3] = {};
        const int r = boat->CheckHit(to, 1.0f, 5, from, damage, hit);
        if (r) {
            EXPECT_NEAR(hit[0], 1023.1f, 0.1f);  // the zone's side, 0.55 beams from the keel line
        }
        return r;
    };
    EXPECT_EQ(shoot(100.0f, 10), 1);
    EXPECT_EQ(shoot(200.0f, 10), 0);
    // The first hit of 10 stays below the limit, so the intact variant is still shown.
    EXPECT_EQ(boat->motionInstance->CurrentVariant(), boat->motionInstance->MotionFindIndex(0));
    // The cast drops the fraction of the limit, but the 10 points already dealt more than make up
    // for it, so the total passes the limit.
    ASSERT_EQ(shoot(100.0f, int32_t(boat->DamageLimit)), 1);
    boat->Run();
    EXPECT_EQ(boat->Sunk, 1u);
    EXPECT_EQ(boat->motionInstance->CurrentVariant(), boat->motionInstance->MotionFindIndex(1));
}

// Reads the same member through two paths, ReadAeroData of a test force and the constructor of
// CBoatPhysics. Each has its own type 26 boat as owner, so equal view distances mean that both
// readers found the same value, not that they share an object.
TEST_F(SampleBoats, TheCarrierMemberReadsBothWays) {
    auto* owner = new CBoatObject(&k.world, &k.executeList, &k.postOffice, scene, 26);
    fixtures::TestForce aircraftReading(owner);
    EXPECT_EQ(aircraftReading.ReadAeroData(kBoatAeroMember), 1);
    EXPECT_TRUE(reports.Texts().empty());
    auto* boat = new CBoatObject(&k.world, &k.executeList, &k.postOffice, scene, 26);
    CBoatPhysics boatReading(boat);
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_EQ(boatReading.errorFlag, 0u);
    EXPECT_FLOAT_EQ(boat->viewDistance, owner->viewDistance);
    EXPECT_GE(boat->GunStationCount, 0);
    EXPECT_LE(boat->GunStationCount, kBoatGunStations);
    EXPECT_GT(boat->Mass, 0.0f);
    for (float inertia : boat->Inertia) EXPECT_GT(inertia, 0.0f);
}

}  // namespace
