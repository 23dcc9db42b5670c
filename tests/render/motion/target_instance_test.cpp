#include "render/motion/target_instance.h"

#include <gtest/gtest.h>

#include "app/report/message_report.h"
#include "render/material/material.h"
#include "render/material/render_queues.h"
#include "render/motion/motion_model.h"
#include "tests/fixtures/motion_fixture.h"

namespace {

using fixtures::BoxPart;
using fixtures::Level;

const Vector3 kNorth{1, 0, 0};
const Vector3 kEast{0, 1, 0};

// A group of two buildings 40 ft apart and a small mast far out, each its own zone, with a
// wreck variant 1 whose level starts at 10 ft and a variant 2 of the near level only.
struct TargetInstance : ::testing::Test, fixtures::MotionFiles {
    MessageReportCapture reports;
    std::unique_ptr<CMotionModel> model;
    CRenderQueues queues;
    std::unique_ptr<CTargetInstance> group;

    void SetUp() override {
        WriteProfile("Base",
                     "[Bounding Boxes]\nZoneList = 201, 202, 203\n"
                     "Zone_201 = Hangar\nZone_202 = Tower\nZone_203 = Mast\n");
        auto parts = [] {
            return std::vector<KitMotionPart>{BoxPart("Hangar", 201, {-25, 0, -5}, {-15, 8, 5}),
                                              BoxPart("Tower", 202, {15, 0, -5}, {25, 20, 5}),
                                              BoxPart("Mast", 203, {0, 0, 295}, {1, 5, 296}),
                                              // The drawn copies: zone parts leave the drawn model.
                                              BoxPart("HangarDrawn", 201, {-25, 0, -5}, {-15, 8, 5}),
                                              BoxPart("TowerDrawn", 202, {15, 0, -5}, {25, 20, 5}),
                                              BoxPart("MastDrawn", 203, {0, 0, 295}, {1, 5, 296})};
        };
        KitMotionModel kit = fixtures::OneVariant({Level(0, parts()), Level(3000, parts())});
        kit.variants.push_back({"wreck", 1, {Level(10, parts())}});
        kit.variants.push_back({"near", 2, {Level(0, parts())}});
        model = Load("Base", kit);
        ASSERT_NE(model, nullptr);
        group = std::make_unique<CTargetInstance>(model.get(), kNodeTargetInstance);
        NodeSetPosition(group.get(), {5000, 1000, -100});
        for (int32_t id : {201, 202, 203}) ASSERT_EQ(group->AddEntry(id), 1);
    }
    void TearDown() override {
        queues.Clear();
        group.reset();
    }
    size_t PendingBatches() const {
        size_t n = 0;
        for (CMaterial* m : model->materials) n += m->pendingBatches.size();
        return n;
    }
};

TEST_F(TargetInstance, EntriesTakeTheirPartsPointsAndZonesFromTheNearestLevel) {
    EXPECT_EQ(group->AddEntry(202), 0);
    EXPECT_EQ(reports.Texts(),
              (std::vector<std::string>{"Duplicate Target Entry Mesh ID 202 created.  Bad news!\r\n"}));
    EXPECT_TRUE(group->HasEntry(201));
    EXPECT_FALSE(group->HasEntry(204));
    EXPECT_TRUE(group->HasZone(202));
    // The tower's reference point (20, 10, 0) is world (0, 20, -10) from the group.
    Vector3 ref = group->GetReferencePoint(202);
    EXPECT_EQ(ref.x, 5000.0f);
    EXPECT_EQ(ref.y, 1020.0f);
    EXPECT_EQ(ref.z, -110.0f);
    EXPECT_EQ(group->GetGroundPoint(202).z, -100.0f) << "the bottom of the part's box";
    EXPECT_EQ(group->GetGroundPoint(204).x, 0.0f);
    // The largest part radius: the tower's half diagonal.
    EXPECT_NEAR(group->boundingRadius, std::sqrt(25.0f + 100.0f + 25.0f), 1e-4f);
}

TEST_F(TargetInstance, AnEntryWithoutItsVariantIsNeitherDrawnNorHit) {
    group->SetEntryVariant(202, 9);
    EXPECT_FALSE(group->HasZone(202));
    const Vector3 eye{4800, 1000, -100};
    ASSERT_EQ(group->Draw(eye, kNorth, kEast), 1);
    EXPECT_EQ(PendingBatches(), 2u) << "the hangar and the mast";
    Vector3 hit;
    int outside = -1;
    EXPECT_EQ(group->IntersectSegment({5000, 1050, -104}, {5000, 950, -104}, hit, outside, 0, -1), 201);
    EXPECT_EQ(outside, 0);
    // The wreck has no level at distance 0: no zone and no part, but it is drawn from 10 ft.
    reports.Clear();
    group->SetEntryVariant(201, 1);
    EXPECT_EQ(reports.Texts(), (std::vector<std::string>{"No LOD found for this distance!\r\n"}));
    EXPECT_FALSE(group->HasZone(201));
    EXPECT_EQ(group->IntersectSegment({5000, 1050, -104}, {5000, 950, -104}, hit, outside, 0, -1), -1);
    queues.Clear();
    ASSERT_EQ(group->Draw(eye, kNorth, kEast), 1);
    EXPECT_EQ(PendingBatches(), 2u);
}

TEST_F(TargetInstance, GroupsBeyondTenMilesAreNotDrawnAndLevelsFollowTheDistance) {
    ASSERT_EQ(group->Draw(Vector3{5000 - 52801, 1000, -100}, kNorth, kEast), 1);
    EXPECT_EQ(PendingBatches(), 0u);
    ASSERT_EQ(group->Draw(Vector3{5000 - 52800, 1000, -100}, kNorth, kEast), 1);
    EXPECT_EQ(PendingBatches(), 3u);
    EXPECT_EQ(group->Entries().front().drawnLod, &model->variants[0].lods[1]);
    // The copies sit at the group position in render axes (world y, -z, x).
    const TargetEntry& hangar = group->Entries().front();
    EXPECT_EQ(hangar.batches[0].vertices[0].x, hangar.part->meshes[0]->vertices[0].x + 1000.0f);
    EXPECT_EQ(hangar.batches[0].vertices[0].y, hangar.part->meshes[0]->vertices[0].y + 100.0f);
    EXPECT_EQ(hangar.batches[0].vertices[0].z, hangar.part->meshes[0]->vertices[0].z + 5000.0f);
    queues.Clear();
    // Variant 2 has only a near level: at 3000 ft its entry still draws that one.
    group->SetEntryVariant(203, 2);
    reports.Clear();
    ASSERT_EQ(group->Draw(Vector3{5000 - 100, 1000, -100}, kNorth, kEast), 1);
    EXPECT_EQ(group->Entries().back().drawnLod, &model->variants[2].lods[0]);
}

TEST_F(TargetInstance, TheSphereRejectAndTheFilterDecideWhatCanBeHit) {
    Vector3 hit;
    int outside = 0;
    // The mast stands 295 ft out, beyond the group's bounding sphere.
    const Vector3 from{5295.5f, 1050, -102}, to{5295.5f, 950, -102};
    EXPECT_EQ(group->IntersectSegment(from, to, hit, outside, 0, -1), -1);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(group->IntersectSegment(from, to, hit, outside, 1, -1), 203);
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(hit.y, 1001.0f, 1e-3f);
    // Through both buildings: the nearer one, unless the filter names the other.
    const Vector3 west{5000, 900, -104}, east{5000, 1100, -104};
    EXPECT_EQ(group->IntersectSegment(west, east, hit, outside, 0, -1), 201);
    EXPECT_NEAR(hit.y, 975.0f, 1e-3f);
    EXPECT_EQ(group->IntersectSegment(west, east, hit, outside, 0, 202), 202);
    EXPECT_NEAR(hit.y, 1015.0f, 1e-3f);
    EXPECT_EQ(group->IntersectSegment(west, east, hit, outside, 0, 204), -1);
}

}  // namespace
