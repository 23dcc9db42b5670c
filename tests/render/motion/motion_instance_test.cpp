/*
 * Drives one placed instance of a loaded model through choosing a variant, choosing a level by eye
 * distance, drawing and segment tests. Drawing puts opaque batches on their materials and
 * translucent ones in a depth-sorted list, and the tests count both to see what a frame has
 * queued. Moving parts are drawn through records that the caller adds by element id and then
 * poses. The fixture holds the model, the queues and the instance, which must be let go in the
 * right order.
 */
#include "render/motion/motion_instance.h"

#include <gtest/gtest.h>

#include "app/report/message_report.h"
#include "render/material/material.h"
#include "render/material/render_queues.h"
#include "render/motion/motion_model.h"
#include "tests/fixtures/motion_fixture.h"

namespace {

using fixtures::BoxPart;
using fixtures::Level;
using fixtures::OneVariant;

// The camera 100 ft south of the origin looking north.
const Vector3 kEye{-100, 0, 0};
// World x is north, y is east and z points down, so a height above the ground is a negative z.
const Vector3 kNorth{1, 0, 0};
const Vector3 kEast{0, 1, 0};

// The instance points into the model, so the model is declared first and destroyed last. The
// instance is declared last for the same reason.
struct MotionInstance : ::testing::Test, fixtures::MotionFiles {
    MessageReportCapture reports;
    std::unique_ptr<CMotionModel> model;
    CRenderQueues queues;  // made after the model, so it lets go of the materials first

    // Call this once in a test: a second call would free the first model while the instance made
    // from it still exists.
    CMotionInstance& Make(const KitMotionModel& kit) {
        model = Load("Thing", kit);
        EXPECT_NE(model, nullptr);
        instance.reset(static_cast<CMotionInstance*>(model->CreateVisualInstance()));
        return *instance;
    }
    // Counts the opaque batches waiting on the model's materials. Translucent ones wait in the
    // queues' sorted list and are not in this sum.
    size_t PendingBatches() const {
        size_t n = 0;
        for (CMaterial* m : model->materials) n += m->pendingBatches.size();
        return n;
    }
    // The queues let go of their batches while the instance and the model are still alive.
    void TearDown() override {
        queues.Clear();
        instance.reset();
    }
    std::unique_ptr<CMotionInstance> instance;
};

TEST_F(MotionInstance, VariantsAreTakenLastBySelectingAndFirstByFinding) {
    KitMotionModel kit = OneVariant({Level(0, {BoxPart("A", 1, {-1, -1, -1}, {1, 1, 1})})}, 5);
    // The ids are now 5, 5, 7 at indices 0, 1, 2. Selecting 5 gives index 1, while finding 5 gives
    // index 0.
    for (int32_t id : {5, 7}) {
        kit.variants.push_back(kit.variants[0]);
        kit.variants.back().id = id;
    }
    CMotionInstance& i = Make(kit);
    EXPECT_EQ(i.CurrentVariant(), -1) << "no variant 0: hidden";
    EXPECT_TRUE(i.Hidden());
    // Drawing a hidden instance succeeds and queues nothing; 0 is kept for a frame that fails.
    EXPECT_EQ(i.Draw(kEye, kNorth, kEast), 1);
    EXPECT_EQ(PendingBatches(), 0u);
    i.SelectVariant(5);
    EXPECT_EQ(i.CurrentVariant(), 1);
    EXPECT_FALSE(i.Hidden());
    EXPECT_EQ(i.MotionFindIndex(5), 0);
    EXPECT_EQ(i.MotionFindIndex(7), 2);
    // An id that is not found gives the number of variants, here 3, and not -1 as CurrentVariant
    // does.
    EXPECT_EQ(i.MotionFindIndex(9), 3);
    EXPECT_EQ(i.Draw(kEye, kNorth, kEast), 1);
    EXPECT_EQ(PendingBatches(), 1u);
    EXPECT_EQ(queues.materialQueue.head->data, model->materials.head->data);
    i.SelectVariant(9);
    EXPECT_TRUE(i.Hidden());
    // Selecting an id that no variant has hides the instance and also empties its bounding sphere.
    EXPECT_EQ(i.boundingRadius, 0.0f);
}

TEST_F(MotionInstance, LevelsAreChosenByTheLargestSwitchDistanceNotAboveTheDistance) {
    CMotionInstance& i = Make(OneVariant({Level(0, {BoxPart("First", 1, {-1, -1, -1}, {1, 1, 1})}),
                                          Level(0, {BoxPart("Second", 1, {-1, -1, -1}, {1, 1, 1})}),
                                          Level(150, {BoxPart("Far", 1, {-1, -1, -1}, {1, 1, 1})})}));
    const MotionVariant& v = model->variants[0];
    EXPECT_EQ(i.SelectLodByDistance(0.0f), &v.lods[1]) << "the later of equal distances";
    EXPECT_EQ(i.SelectLodByDistance(149.9f), &v.lods[1]);
    EXPECT_EQ(i.SelectLodByDistance(150.0f), &v.lods[2]);
    // The call above chose the far level, yet this is still the second one, so SelectLodByDistance
    // does not set the level for hit tests.
    EXPECT_EQ(i.HitTestLod(), &v.lods[1]);
    // The eye is 100 ft away, which is short of the 150 of the far level.
    ASSERT_EQ(i.Draw(kEye, kNorth, kEast), 1);
    EXPECT_EQ(i.DrawnLod(), &v.lods[1]);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(MotionInstance, ADistanceBelowEveryLevelFailsTheFrame) {
    CMotionInstance& i = Make(OneVariant({Level(500, {BoxPart("Far", 1, {-1, -1, -1}, {1, 1, 1})}),
                                          Level(200, {BoxPart("Near", 1, {-1, -1, -1}, {1, 1, 1})})}));
    // Drops whatever loading has reported, so that only the frame's own message is compared.
    reports.Clear();
    EXPECT_EQ(i.Draw(kEye, kNorth, kEast), 0);
    EXPECT_EQ(reports.Texts(), (std::vector<std::string>{"No LOD found for this distance!\r\n"}));
    EXPECT_EQ(PendingBatches(), 0u);
    // At 300 ft the level for 200 fits and the one for 500 does not. It stands second in the file,
    // so levels need not be in order of distance.
    EXPECT_EQ(i.Draw(Vector3{-300, 0, 0}, kNorth, kEast), 1);
    EXPECT_EQ(i.DrawnLod(), &model->variants[0].lods[1]);
}

TEST_F(MotionInstance, AScaleWithDistanceLevelKeepsItsApparentSize) {
    KitMotionLod lod = Level(0, {BoxPart("Puff", 1, {-1, -1, -1}, {1, 1, 1})});
    lod.scaleWithDistance = 1;
    lod.scaleFactor = 0.01f;
    CMotionInstance& i = Make(OneVariant({lod}));
    // The drawn scale is the node's scale times distance times factor: 2 * 100 * 0.01 = 2 at 100
    // ft, and 2 * 300 * 0.01 = 6 at 300 ft.
    NodeSetScale(&i, 2, 2, 2);
    ASSERT_EQ(i.Draw(kEye, kNorth, kEast), 1);
    EXPECT_FLOAT_EQ(i.drawScale[0], 2.0f);
    EXPECT_FLOAT_EQ(i.boundingRadius, 2 * 10 * 100 * 0.01f);
    ASSERT_EQ(i.Draw(Vector3{-300, 0, 0}, kNorth, kEast), 1);
    EXPECT_FLOAT_EQ(i.drawScale[2], 6.0f);
    EXPECT_FLOAT_EQ(i.worldMatrix.m[0][0], 6.0f);
}

TEST_F(MotionInstance, RecordsDrawTheirMovingPartTurnedAndMovedAtTheLevelsThatCarryIt) {
    KitMotionPart blade = BoxPart("Blade", 96, {0, 0, 0}, {1, 1, 1});
    // One vertex at file (1, 0, 0) to follow: a box corner.
    CMotionInstance& i = Make(OneVariant({Level(0, {BoxPart("Hub", 1, {-1, -1, -1}, {1, 1, 1})}, {blade}),
                                          Level(1000, {BoxPart("Hub", 1, {-1, -1, -1}, {1, 1, 1})})}));
    // Adding an element twice keeps one record, so three calls leave two records. An id without a
    // part still gets its record.
    i.MotionAddElement(96);
    i.MotionAddElement(96);
    i.MotionAddElement(40);  // no part carries it
    ASSERT_EQ(i.Records().size(), 2u);
    // A quarter turn from north to east, and 2 ft up.
    i.MotionSetElementPose(96, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    i.MotionSetElementPosition(96, {0, 0, -2});
    ASSERT_EQ(i.Draw(kEye, kNorth, kEast), 1);
    EXPECT_EQ(i.MatchedRecords(), 1u);
    // One batch comes from the fixed hub and one from the blade's record.
    EXPECT_EQ(PendingBatches(), 2u);
    const MotionRecord& record = i.Records().front();
    ASSERT_EQ(record.built, 1u);
    // Drawing has rebuilt the posed vertices and so cleared the mark that the pose calls left.
    EXPECT_EQ(record.dirty, 0u);
    const CModelMesh& mesh = *model->variants[0].lods[0].movingParts[0]->meshes[0];
    bool seen = false;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const auto& in = mesh.vertices[v];
        // The corner is given in whole numbers, so an exact comparison finds it. Each vertex lying
        // there is checked.
        if (in.x != 1 || in.y != 0 || in.z != 0) continue;
        // File (1, 0, 0) is world (0, 1, 0); the turn takes east to south, (-1, 0, 0); up 2 ft
        // is (-1, 0, -2); in render axes (world y, -z, x) that is (0, 2, -1).
        const auto& out = record.batches[0].vertices[v];
        EXPECT_NEAR(out.x, 0.0f, 1e-6f);
        EXPECT_NEAR(out.y, 2.0f, 1e-6f);
        EXPECT_NEAR(out.z, -1.0f, 1e-6f);
        seen = true;
    }
    // Without this the test would pass even if no vertex matched the corner.
    EXPECT_TRUE(seen);
    queues.Clear();
    // The far level has no blade: the record stays and draws nothing there.
    ASSERT_EQ(i.Draw(Vector3{-2000, 0, 0}, kNorth, kEast), 1);
    EXPECT_EQ(i.MatchedRecords(), 0u);
    EXPECT_EQ(PendingBatches(), 1u);
    EXPECT_EQ(i.Records().size(), 2u);
    // Removing one element leaves the others, even one that never matched a part.
    i.MotionRemoveElement(96);
    EXPECT_EQ(i.MotionHasElement(96), 0);
    EXPECT_EQ(i.MotionHasElement(40), 1);
}

TEST_F(MotionInstance, TranslucentBatchesGoToTheDepthSortedList) {
    KitMotionModel kit = OneVariant(
        {Level(0, {BoxPart("Hull", 1, {-1, -1, -1}, {1, 1, 1}), BoxPart("Canopy", 2, {-1, 1, 9}, {1, 3, 11})})});
    kit.materials.push_back(fixtures::PlainMaterial("GLASS", 0.5f));
    // Only the second part gets the half-transparent material, so one part goes to each kind of
    // queue.
    kit.variants[0].lods[0].fixedParts[1].meshes[0].material = "GLASS";
    CMotionInstance& i = Make(kit);
    NodeSetPosition(&i, {0, 0, -50});
    ASSERT_EQ(i.Draw(kEye, kNorth, kEast), 1);
    // Only the hull is here; the canopy is in the sorted list, keyed by its distance from the eye,
    // about 121.7 ft.
    EXPECT_EQ(PendingBatches(), 1u);
    ASSERT_EQ(queues.sortedBatches.size(), 1u);
    // The canopy's reference point (0, 2, 10) is world (10, 0, -2), here (10, 0, -52).
    EXPECT_NEAR(queues.sortedBatches[0]->sortKey, std::sqrt(110.0f * 110.0f + 52.0f * 52.0f), 1e-3f);
    EXPECT_EQ(queues.sortedBatches[0]->material->name, "GLASS");
    // Out of the view cone nothing is queued.
    queues.Clear();
    // Looking south from 100 ft south of the origin, the model is behind the camera. The frame
    // still counts as drawn.
    ASSERT_EQ(i.Draw(kEye, Vector3{-1, 0, 0}, Vector3{0, -1, 0}), 1);
    EXPECT_EQ(PendingBatches() + queues.sortedBatches.size(), 0u);
}

TEST_F(MotionInstance, SegmentsHitTheNearestZoneInTheInstancesFrame) {
    // The profile must be on disk before the model is loaded, because the zones are made during
    // loading.
    WriteProfile("Thing", "[Bounding Boxes]\nZoneList = 1, 2\nZone_1 = Front\nZone_2 = Back\n");
    CMotionInstance& i = Make(
        OneVariant({Level(0, {BoxPart("Hull", 1, {-1, -1, -1}, {1, 1, 1}), BoxPart("Front", 2, {-1, -1, 2}, {1, 1, 4}),
                              BoxPart("Back", 3, {-1, -1, -4}, {1, 1, -2})})}));
    ASSERT_EQ(model->variants[0].lods[0].zones.size(), 2u);
    // Heading east and twice the size: file z (forward) is world east.
    NodeSetPosition(&i, {1000, 0, 0});
    NodeSetOrientation(&i, {0, 1, 0}, {-1, 0, 0});
    NodeSetScale(&i, 2, 2, 2);
    Vector3 hit;
    // From the east along the axis: the front box (file z 2 to 4, world east 4 to 8) first.
    EXPECT_EQ(i.IntersectSegment({1000, 50, 0}, {1000, -50, 0}, hit), 1);
    EXPECT_NEAR(hit.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(hit.y, 8.0f, 1e-3f);
    EXPECT_NEAR(hit.z, 0.0f, 1e-3f);
    // From the other side the back box is met first: file z -4 doubled is world east -8.
    EXPECT_EQ(i.IntersectSegment({1000, -50, 0}, {1000, 50, 0}, hit), 2);
    EXPECT_NEAR(hit.y, -8.0f, 1e-3f);
    // Through the sphere between the boxes (the hull is no zone), and outside the sphere.
    EXPECT_EQ(i.IntersectSegment({950, 0, 0}, {1050, 0, 0}, hit), -1);
    EXPECT_EQ(i.IntersectSegment({950, 0, -30}, {1050, 0, -30}, hit), -1);
}

}  // namespace
