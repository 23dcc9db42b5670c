// The boats of the sample data tree: every visual type's boat file reads without a report with
// zones along its hull, and the carrier member gives the aircraft reader and the boats' reader
// their values without a report.
#include <gtest/gtest.h>

#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "sim/boat/boat_object.h"
#include "sim/boat/boat_physics.h"
#include "render/scene/scene_object.h"
#include "sim/mission/mission_data.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/scene_fixture.h"
#include "tests/sim/test_force.h"

namespace {

struct SampleBoats : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("SkyrendData\\BoatsData.hrk")))
            << "no boats archive in " << platform::DataRoot() << ": build the sampledata target";
        scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
        reports.Clear();
    }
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
        ASSERT_NE(boat->force, nullptr);
        EXPECT_EQ(boat->force->errorFlag, 0u);
        EXPECT_EQ(boat->ZoneCount, 10);
        EXPECT_LE(boat->ZoneCount * 2.0f * boat->hitBoxHalfExtent[0], boat->Length + 0.01f);
        EXPECT_GT(boat->DamageLimit, 100.0f);
        EXPECT_GT(boat->scoreValue, 0);
    }
    auto* other = new CBoatObject(&k.world, &k.executeList, &k.postOffice, scene, 40);
    other->InitFromMission(&mission, 0);
    EXPECT_EQ(reports.Texts().size(), 1u) << "the invalid type, then the template";
    EXPECT_GT(other->ZoneCount, 0);
}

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
