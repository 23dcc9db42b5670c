/*
 * Checks how a screen polygon turns its whole-number points into device vertices and hands its
 * batch to the render queues. The setters fill the points and indices, and Draw rebuilds the
 * vertices when something has changed and then queues the batch. Since the queues hold a pointer
 * to the polygon's own batch, tests can compare addresses.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "render/material/material.h"
#include "render/material/render_queues.h"
#include "render/screen/screen_poly.h"

namespace {

class ScreenPolyTest : public ::testing::Test {
protected:
    // The colour is chosen to be easy to read when packed: 200, 100 and 50 are C8, 64 and 32 in
    // hex. The batch points at the fixture's material, so later changes to it reach the polygon.
    ScreenPolyTest() {
        material.diffuseColor[0] = 200;
        material.diffuseColor[1] = 100;
        material.diffuseColor[2] = 50;
        material.desc.diffuse.a = 0.5f;
        poly.batch.material = &material;
    }

    // A one-triangle polygon of the given points at (100, 100).
    void Triangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // The counts come before the values, because a point or index outside the current arrays
        // is ignored.
        poly.SetVertexCount(3);
        poly.SetVertex(0, x0, y0);
        poly.SetVertex(1, x1, y1);
        poly.SetVertex(2, x2, y2);
        poly.SetTriangleCount(1);
        poly.SetTriangle(0, 0, 1, 2);
        poly.SetPosition(100, 100);
    }

    // No test passes this to the polygon, yet its draws arrive here, so it has to exist before
    // Draw is called.
    CRenderQueues queues;
    CMaterial material;
    CScreenPoly poly;
};

TEST_F(ScreenPolyTest, StartsAsAFlatScreenBatch) {
    EXPECT_EQ(poly.batch.vertexType, uint32_t(platform::device3d::VertexType::TLVertex));
    EXPECT_EQ(poly.batch.primitiveType, uint32_t(platform::device3d::PrimitiveType::TriangleList));
    EXPECT_EQ(poly.batch.shadeMode, platform::device3d::kShadeFlat);
    EXPECT_EQ(poly.batch.zWriteEnable, 1u);
    EXPECT_EQ(poly.batch.fogEnable, 0u);
    EXPECT_EQ(poly.depth, 0.2f);
    EXPECT_EQ(poly.aspect, 1.0f);
    EXPECT_EQ(poly.scaleX, 1.0f);
    EXPECT_EQ(poly.scaleY, 1.0f);
    EXPECT_EQ(poly.batch.vertices, nullptr);
    EXPECT_EQ(poly.batch.indices, nullptr);
}

TEST_F(ScreenPolyTest, RotatedAndAspectScaledPointsLandWhereWorkedByHand) {
    Triangle(10, 0, 0, 12, 0, 0);
    poly.angle = float(std::numbers::pi / 2);
    ASSERT_EQ(poly.Draw(), 1);
    // A quarter turn takes (10, 0) straight down the screen: clockwise with y down.
    EXPECT_NEAR(poly.vertices[0].sx, 100.0f, 1e-4f);
    EXPECT_NEAR(poly.vertices[0].sy, 110.0f, 1e-4f);
    // The same quarter turn takes (0, 12) to (-12, 0), which is 100 - 12 = 88 across.
    EXPECT_NEAR(poly.vertices[1].sx, 88.0f, 1e-4f);
    EXPECT_NEAR(poly.vertices[1].sy, 100.0f, 1e-4f);

    poly.angle = 0.0f;
    poly.aspect = 5.0f / 6.0f;
    // Fields written directly do not mark the polygon as changed, so the test does it by hand.
    // With aspect 5/6 the 12 becomes 10, giving 110.
    poly.dirty = 1;
    poly.Draw();
    EXPECT_FLOAT_EQ(poly.vertices[1].sx, 100.0f);
    EXPECT_FLOAT_EQ(poly.vertices[1].sy, 110.0f);

    poly.aspect = 1.0f;
    poly.scaleX = 2.0f;
    poly.scaleY = 3.0f;
    poly.dirty = 1;
    poly.Draw();
    // The scales apply before the position is added: 10 * 2 + 100 = 120 and 12 * 3 + 100 = 136.
    EXPECT_FLOAT_EQ(poly.vertices[0].sx, 120.0f);
    EXPECT_FLOAT_EQ(poly.vertices[1].sy, 136.0f);
    for (const auto& v : poly.vertices) {
        EXPECT_FLOAT_EQ(v.sz, 0.2f);
        EXPECT_FLOAT_EQ(v.rhw, 0.8f);
        // Alpha 0.5 x 255 truncates to 127.
        EXPECT_EQ(v.color, 0x7FC86432u);
        EXPECT_EQ(v.specular, 0u);
    }
}

TEST_F(ScreenPolyTest, RebuildsOnlyWhenSomethingChanged) {
    Triangle(10, 0, 0, 10, 0, 0);
    poly.Draw();
    EXPECT_EQ(poly.dirty, 0u);
    // A mark in the vertices shows whether a draw rebuilt them.
    poly.vertices[0].sx = -1.0f;
    poly.Draw();
    // Setting the position it already has does not count as a change, so the mark survives.
    poly.SetPosition(100, 100);
    poly.SetVertexCount(3);  // the same count keeps the points
    poly.Draw();
    EXPECT_EQ(poly.vertices[0].sx, -1.0f);
    EXPECT_EQ(poly.points[0].x, 10);
    // All three draws queue the batch, although only the first built the vertices.
    EXPECT_EQ(queues.lateBatches.size(), 3u);
    for (CRenderBatch* b : queues.lateBatches) EXPECT_EQ(b, &poly.batch);

    struct Change {
        const char* what;
        void (*apply)(CScreenPoly&, CMaterial&);
    };
    // The point and depth are set to the values they already have and still cause a rebuild,
    // unlike the position. The material changes bypass the polygon's setters, so Draw has to
    // notice them itself.
    const Change changes[] = {
        {"position", [](CScreenPoly& p, CMaterial&) { p.SetPosition(101, 100); }},
        {"point", [](CScreenPoly& p, CMaterial&) { p.SetVertex(0, 10, 0); }},
        {"depth", [](CScreenPoly& p, CMaterial&) { p.SetDepth(0.2f); }},
        {"material colour", [](CScreenPoly&, CMaterial& m) { m.diffuseColor[2] = 51; }},
        {"material alpha", [](CScreenPoly&, CMaterial& m) { m.desc.diffuse.a = 1.0f; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        poly.vertices[0].sx = -1.0f;
        c.apply(poly, material);
        poly.Draw();
        EXPECT_NE(poly.vertices[0].sx, -1.0f);
    }
    // The changes add up over the loop: alpha 1.0 gives FF and blue 51 gives 33.
    EXPECT_EQ(poly.vertices[0].color, 0xFFC86433u);
}

TEST_F(ScreenPolyTest, TheOverlayFlagQueuesAfterTheBlits) {
    Triangle(0, 0, 5, 0, 0, 5);
    poly.overlay = 1;
    poly.Draw();
    EXPECT_TRUE(queues.lateBatches.empty());
    ASSERT_EQ(queues.overlayBatches.size(), 1u);
    EXPECT_EQ(queues.overlayBatches[0], &poly.batch);
    EXPECT_EQ(poly.scene, &queues);
}

TEST_F(ScreenPolyTest, IndicesOutsideTheArraysAreIgnoredAndAnIndexPastThePointsIsNotDrawn) {
    Triangle(0, 0, 5, 0, 0, 5);
    poly.SetVertex(3, 99, 99);
    poly.SetVertex(-1, 99, 99);
    poly.SetTriangle(1, 0, 0, 0);
    poly.SetIndex(3, 0);
    EXPECT_EQ(poly.points.size(), 3u);
    EXPECT_EQ(poly.indices.size(), 3u);

    // Slot 2 exists, so the value is stored even though the points end at 2. Draw finds it, still
    // returns 1 and queues nothing.
    poly.SetIndex(2, 3);
    EXPECT_EQ(poly.Draw(), 1);
    EXPECT_TRUE(queues.lateBatches.empty());
    poly.SetIndex(2, 2);
    poly.Draw();
    EXPECT_EQ(queues.lateBatches.size(), 1u);

    // A new vertex count zeroes the points; the indices stay.
    poly.SetVertexCount(4);
    EXPECT_EQ(poly.points[1].x, 0);
    EXPECT_EQ(poly.batch.vertexCount, 4u);
    // The new count may move the vertex array, so the batch's pointer has to be set again along
    // with its count.
    EXPECT_EQ(poly.batch.vertices, poly.vertices.data());
    EXPECT_EQ(poly.indices[2], 2);
    EXPECT_EQ(poly.batch.indexCount, 3u);
}

}  // namespace
