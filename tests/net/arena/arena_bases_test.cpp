// The online arena's ten fields in the sample tree: the online mission offers each as an airbase
// and a target area, and the ground object the session asks for as a field's state is that
// field's control tower, at its launch site.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/material/texture_list.h"
#include "render/scene/scene_object.h"
#include "render/target/target_manager.h"
#include "sim/mission/mission_data.h"
#include "sim/mission/mission_doc_builders.h"
#include "sim/setup/setup_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/mission_fixture.h"

namespace {

constexpr float kFeetPerMile = 5280.0f;
constexpr double kFieldRadius = 9500.0;  // the plain of a field's island
constexpr float kOutOfReachZ = 20000.0f;

std::unique_ptr<CMissionData> OnlineMission() {
    std::ifstream in(platform::ResolveGamePath(".\\Missions\\OnlinePlayer.ssv"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return fixtures::ReadMission(bytes.str());
}

TEST(ArenaBases, EachFieldHasItsRunwayAndItsTowerAtTheObjectNumberOfItsBase) {
    // Launch site and the object number the session asks for (its base index 4 to 13).
    const struct {
        int site;
        int object;
    } bases[] = {{4, 54},  {5, 552}, {6, 572}, {7, 630}, {8, 868},
                 {9, 135}, {10, 288}, {11, 436}, {12, 662}, {13, 656}};
    const auto doc = OnlineMission();
    ASSERT_EQ(doc->settings.TargetAreaCount, 10);

    Kernel k;
    k.world.onlineActive = 1;
    k.world.BuildAirbases(doc->BaseData());
    // The mission's target areas as the mission loading sets them, the eyepoint's far away:
    // what stands on the ground stands there for the fields' sake.
    MissionAreas& areas = k.world.missionAreas;
    areas.count = 1;
    areas.centres[0][0] = areas.centres[0][1] = -1.0e6f;
    for (int i = 0; i < doc->settings.TargetAreaCount; ++i, ++areas.count) {
        const CMissionTargetArea& a = doc->settings.TargetArea[i];
        areas.centres[i + 1][0] = a.north;
        areas.centres[i + 1][1] = a.east;
        areas.radii[i + 1] = a.radius * kFeetPerMile;
    }
    MessageReportCapture quiet;
    auto* scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);  // the world deletes it
    {
        CSetupObject setup(&k.world, &k.executeList, &k.postOffice);
        setup.targetDatabaseName = "Models\\SkyrendOnLineTargets.tdb";
        ASSERT_EQ(setup.LoadTargetDatabase(scene), 1);
    }
    TargetManager* targets = nullptr;
    for (CProcess* p : k.world.objectList)
        if (auto* t = dynamic_cast<TargetManager*>(p)) targets = t;
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->onlineIndex.size(), 869u) << "the online numbers reach 868";

    for (const auto& b : bases) {
        SCOPED_TRACE("site " + std::to_string(b.site));
        CMissionData launched;
        k.world.netChoice.launchSite = b.site;
        BuildOnlineMissionDoc(k.world, launched);
        const double north = launched.flights[0].PositionNorth, east = launched.flights[0].PositionEast;

        int32_t baseId = 0, runway = 0;
        float height = 0.0f;
        Vector3 taxiPoint;
        scene->FindAirbaseAt({float(north), float(east), -100.0f}, baseId, runway, height, taxiPoint);
        EXPECT_EQ(baseId, 100 + b.site);
        EXPECT_NE(runway, 0) << "the launch point lies over the field's runway";

        ASSERT_LT(size_t(b.object), targets->onlineIndex.size());
        const OnlineIndexEntry& entry = targets->onlineIndex[size_t(b.object)];
        ASSERT_NE(entry.group, nullptr);
        EXPECT_EQ(entry.group->elements.size(), 1u) << "a control tower stands alone";
        EXPECT_LT(std::hypot(entry.group->position.x - north, entry.group->position.y - east), kFieldRadius);
        EXPECT_LT(entry.group->position.z, kOutOfReachZ) << "placed on the ground";
    }
    k.world.DeleteAllObjects();
    FreeTextureList();
}

}  // namespace
