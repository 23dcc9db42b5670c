/*
 * Checks the order and membership of the scene's queues without a device. Constructing a
 * CRenderQueues makes it the current one, which SceneQueueSortedBatch and CMaterial::QueueBatch
 * reach without being handed it. Materials point back at their queue entries, so the last two
 * tests destroy first the queues and then a material, to see that the survivor holds no stale
 * link.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/material/material.h"
#include "render/material/render_batch.h"
#include "render/material/render_queues.h"

namespace {

std::vector<float> Keys(const CRenderQueues& q) {
    std::vector<float> keys;
    for (const CRenderBatch* b : q.sortedBatches) keys.push_back(b->sortKey);
    return keys;
}

TEST(RenderQueues, SortedBatchesKeepTheFarthestFirstAndEqualKeysInOrder) {
    CRenderQueues queues;
    CRenderBatch b10, b30a, b20, b30b;
    b10.sortKey = 10;
    b30a.sortKey = 30;
    b20.sortKey = 20;
    b30b.sortKey = 30;
    // Queued as 10, 30a, 20, 30b, they must end as 30a, 30b, 20, 10: a new batch goes behind those
    // with an equal key.
    for (CRenderBatch* b : {&b10, &b30a, &b20, &b30b}) SceneQueueSortedBatch(b);
    EXPECT_EQ(Keys(queues), (std::vector<float>{30, 30, 20, 10}));
    // The keys alone cannot tell the two batches at 30 apart, so their addresses are compared.
    EXPECT_EQ(queues.sortedBatches[0], &b30a);
    EXPECT_EQ(queues.sortedBatches[1], &b30b);
}

TEST(RenderQueues, ScreenBatchesGoToTheLateOrTheOverlayList) {
    CRenderQueues queues;
    CRenderBatch late, overlay;
    queues.AddToDrawList(0, &late);
    queues.AddToDrawList(1, &overlay);
    EXPECT_EQ(queues.lateBatches, (std::vector<CRenderBatch*>{&late}));
    EXPECT_EQ(queues.overlayBatches, (std::vector<CRenderBatch*>{&overlay}));
}

TEST(RenderQueues, AMaterialIsQueuedOnceAtItsFirstBatch) {
    CRenderQueues queues;
    CMaterial a, b;
    CRenderBatch b1, b2, b3;
    a.QueueBatch(&b1);
    b.QueueBatch(&b2);
    // This batch comes after the other material's, yet its material keeps the first place and just
    // gains a second pending batch.
    a.QueueBatch(&b3);
    std::vector<CMaterial*> order;
    for (CMaterial* m : queues.materialQueue) order.push_back(m);
    EXPECT_EQ(order, (std::vector<CMaterial*>{&a, &b}));
    EXPECT_EQ(a.pendingBatches, (std::vector<CRenderBatch*>{&b1, &b3}));
    EXPECT_EQ(a.sceneQueueEntry, queues.materialQueue.head);
}

TEST(RenderQueues, LandPartsAreGroupedByMaterialInOrderOfFirstUse) {
    CRenderQueues queues;
    CMaterial sand, sea;
    // These made-up addresses are only stored and compared; reading through them would crash.
    auto* tile1 = reinterpret_cast<CLandInstance*>(0x10);
    auto* tile2 = reinterpret_cast<CLandInstance*>(0x20);
    auto* part = reinterpret_cast<HATRecord*>(0x30);
    ASSERT_EQ(queues.QueueLandPart(&sand, tile1, part), 1);
    ASSERT_EQ(queues.QueueLandPart(&sea, tile1, part), 1);
    // The sea part comes between the two sand parts, so this one has to join an earlier group and
    // not simply the last.
    ASSERT_EQ(queues.QueueLandPart(&sand, tile2, part), 1);
    ASSERT_NE(queues.landGroups.head, nullptr);
    const LandDrawGroup* first = queues.landGroups.head->data;
    EXPECT_EQ(first->material, &sand);
    ASSERT_EQ(first->parts.size(), 2u);
    EXPECT_EQ(first->parts[0].instance, tile1);
    EXPECT_EQ(first->parts[1].instance, tile2);
    EXPECT_EQ(queues.landGroups.tail->data->material, &sea);
    EXPECT_EQ(sand.landGroup, queues.landGroups.head);
}

TEST(RenderQueues, ClearingEmptiesEveryQueueAndTheMaterialsLeaveIt) {
    CMaterial m;
    CRenderBatch batch;
    {
        CRenderQueues queues;
        m.QueueBatch(&batch);
        // Null parts will do here, because the test needs only the group that the call creates for
        // the material.
        queues.QueueLandPart(&m, nullptr, nullptr);
        SceneQueueSortedBatch(&batch);
        queues.secondCameraInstances.push_back(nullptr);
    }
    // The material outlives the queues, so both of its links must be null by now or they would
    // point at freed nodes.
    EXPECT_EQ(m.sceneQueueEntry, nullptr);
    EXPECT_EQ(m.landGroup, nullptr);
    EXPECT_TRUE(m.pendingBatches.empty());
    EXPECT_EQ(CurrentRenderQueues(), nullptr);
    // Without queues nothing is queued, and the next frame's first batch tries again.
    m.QueueBatch(&batch);
    EXPECT_EQ(m.sceneQueueEntry, nullptr);
}

TEST(RenderQueues, ADeletedMaterialLeavesTheQueues) {
    CRenderQueues queues;
    CMaterial kept;
    // Declared outside the inner block so that the batch outlives the material that queued it.
    CRenderBatch batch;
    {
        CMaterial gone;
        gone.QueueBatch(&batch);
        queues.QueueLandPart(&gone, nullptr, nullptr);
    }
    kept.QueueBatch(&batch);
    // The destroyed material was queued first; had its entry stayed, the head would still refer to
    // it and the list would hold two nodes.
    EXPECT_EQ(queues.materialQueue.head->data, &kept);
    EXPECT_EQ(queues.materialQueue.head, queues.materialQueue.tail);
    EXPECT_TRUE(queues.landGroups.Empty());
}

}  // namespace
