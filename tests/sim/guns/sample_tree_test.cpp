// The gun data of the sample data tree: the member the missions name loads without a report,
// with guns and missile sites of both sides that can fire.
#include <gtest/gtest.h>

#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "sim/guns/gun_data_loader.h"
#include "sim/guns/stationary_gun_mgr.h"
#include "sim/mission/mission_data.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

TEST(SampleGuns, TheMissionsGunDataLoadsWithoutAReport) {
    ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("SkyrendData\\TargetData.hrk")))
        << "no gun data in " << platform::DataRoot() << ": build the sampledata target";
    Kernel k;
    MessageReportCapture reports;
    auto* manager = new StationaryGunMgr(&k.world, &k.executeList, &k.postOffice, nullptr);
    ASSERT_EQ(LoadStationaryGunData(*manager, CMissionSettings().GunDataName), 1);
    EXPECT_TRUE(reports.Texts().empty());
    int sides[2] = {}, missileSites = 0, unlimited = 0;
    for (const auto& gun : manager->guns) {
        ++sides[gun->side];
        missileSites += gun->kind == kGunKindMissileSite;
        unlimited += gun->unlimited;
        EXPECT_GT(gun->firingRange, 0.0f);
        EXPECT_GE(gun->trackingRange, gun->firingRange);
        EXPECT_LT(gun->arcStart, gun->arcEnd);
    }
    EXPECT_GT(sides[0], 0);
    EXPECT_GT(sides[1], 0);
    EXPECT_GT(missileSites, 1);
    EXPECT_GT(unlimited, 0);
}

}  // namespace
