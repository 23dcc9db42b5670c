/*
 * Loads small generated land models, places their tiles as CLandInstance objects and checks both
 * the moved geometry and what gets drawn. The usual order is LoadLand, Place, LookAt, then the
 * tile's Draw, which decides between near parts and the coarse batch and sets `visible` and
 * `clipping`; the DrawLand functions rely on that state. Drawing is measured by the device's count
 * of triangles. Positions in world axes are x north, y east and z down, while models use x east, y
 * up and z north, hence the reordering in the LookAt calls.
 */
#include "render/terrain/land_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/report/message_report.h"
#include "render/material/material.h"
#include "render/material/render_queues.h"
#include "render/terrain/land_drawing.h"
#include "tests/render/material/material_fixture.h"
#include "tests/render/terrain/terrain_fixture.h"

namespace d3d = platform::device3d;

namespace {

using namespace terrain_test;

// Column 0 is land, the rest sea; heights rise 10 ft a grid step east and 1 ft north.
KitLandModel SlopedModel(bool landIsDetail = false) {
    // With landIsDetail the land column goes to the tile's detail faces, drawn by DrawLandTiles;
    // the sea stays a ground part either way.
    return LandModel(
        {Tile(Surface([](int c, int r) { return float(10 * c + r); }, [](int c, int) { return c == 0 ? 1 : 0; }),
              {SeaPart(), LandPart(landIsDetail)})});
}

class LandInstances : public fixtures::MaterialDevice {
protected:
    void SetUp() override {
        UseDriver(false, 64, 48);
        app.viewportWorldMatrix = &identity;
    }
    // The order follows who points to whom: the queues refer to batches and parts, the instances
    // to the model's tiles, and the device goes last because materials still belong to it.
    void TearDown() override {
        queues.Clear();
        instances.clear();
        land.reset();
        fixtures::MaterialDevice::TearDown();
    }
    // Takes north before east. The pointer stays valid when the vector grows, since only the
    // owning pointers move, and it lasts until TearDown().
    CLandInstance* Place(float north, float east) {
        instances.emplace_back(land->CreateInstanceAt({north, east, 0}));
        return instances.back().get();
    }
    // The device's count runs on from scene to scene, so DrawnBy() takes the difference of two
    // readings.
    uint32_t Triangles() {
        d3d::Stats stats;
        device->GetStats(&stats);
        return stats.trianglesDrawn;
    }
    // Runs `draw` inside one scene; the triangles it drew.
    template <class Draw>
    uint32_t DrawnBy(Draw draw) {
        const uint32_t before = Triangles();
        EXPECT_EQ(device->BeginScene(), d3d::Result::Ok);
        // The draw functions return 1 for success, also when they draw nothing.
        EXPECT_EQ(draw(), 1);
        EXPECT_EQ(device->EndScene(), d3d::Result::Ok);
        return Triangles() - before;
    }

    TerrainFiles files;
    std::unique_ptr<CLandModel> land;
    std::vector<std::unique_ptr<CLandInstance>> instances;
    CRenderQueues queues;
};

TEST_F(LandInstances, AnInstanceMovesItsTileToItsCorner) {
    land = files.LoadLand("Sloped", LandBytes(SlopedModel()));
    ASSERT_NE(land, nullptr);
    // The tile's corner is 52800 ft north and 26400 ft west of the origin. In model axes that is x
    // -26400 and z 52800, and the height stays y.
    const CLandInstance& i = *Place(52800, -26400);
    EXPECT_EQ(i.kind, uint32_t(kNodeLandInstance));
    EXPECT_EQ(i.tile, &land->tiles[0]);
    const Vector3 low = i.box[0].position, high = i.box[7].position, second = i.box[1].position,
                  third = i.box[2].position;
    EXPECT_EQ(low.x, -26400.0f);
    EXPECT_EQ(low.y, 0.0f);
    EXPECT_EQ(low.z, 52800.0f);
    EXPECT_EQ(high.x, 0.0f);
    // The far corner has column 8 and row 8: 10 * 8 + 8 = 88 ft.
    EXPECT_EQ(high.y, 88.0f);
    EXPECT_EQ(high.z, 79200.0f);
    EXPECT_EQ(second.x, 0.0f) << "the second corner lies east of the first";
    EXPECT_EQ(third.z, 79200.0f) << "the third north of it";
    // The grid has nine points a row, 3300 ft apart. Column 3 of row 2 lies 9900 ft east and 6600
    // ft north of the corner, at a height of 10 * 3 + 2 = 32.
    EXPECT_EQ(i.grid[9 * 2 + 3].position.x, -26400.0f + 9900);
    EXPECT_EQ(i.grid[9 * 2 + 3].position.y, 32.0f);
    EXPECT_EQ(i.grid[9 * 2 + 3].position.z, 52800.0f + 6600);
    EXPECT_EQ(i.grid[9 * 2 + 3].color, land->tiles[0].grid[9 * 2 + 3].color);
    // The coarse mesh has three points a row, 13200 ft apart, so index 5 is column 2 of row 1.
    EXPECT_EQ(i.coarseVertices[5].x, -26400.0f + 26400);
    EXPECT_EQ(i.coarseVertices[5].z, 52800.0f + 13200);
    EXPECT_EQ(i.coarseVertices[5].ny, 1.0f);
    EXPECT_EQ(i.coarseBatch.material, land->tiles[0].material);
    // Unlike the vertices, the centre is in world axes: x is north and y is east.
    EXPECT_EQ(i.centre.x, 52800.0f + 13200);
    EXPECT_EQ(i.centre.y, -26400.0f + 13200);
    Vector3 corner;
    i.GetCorner(corner);
    EXPECT_EQ(corner.x, 52800.0f);
    EXPECT_EQ(corner.y, -26400.0f);
    EXPECT_EQ(corner.z, 0.0f);
    EXPECT_EQ(i.modelPosition.x, -26400.0f);
    EXPECT_EQ(i.modelPosition.z, 52800.0f);
    EXPECT_EQ(i.visible, 0u);
}

TEST_F(LandInstances, ATileAtTheDetailDistanceIsDrawnNearAndOneFootBeyondCoarse) {
    land = files.LoadLand("Sloped", LandBytes(SlopedModel()));
    ASSERT_NE(land, nullptr);
    CLandInstance* tile = Place(0, 0);
    // The eye 30000 ft south of the tile's centre and 40000 ft above it: 50000 ft away.
    const Vector3 eye{13200 - 30000, 13200, -40000}, forward{0.6f, 0, 0.8f}, right{0, 1, 0};
    LookAt({eye.y, -eye.z, eye.x}, {13200, 0, 13200});
    CMaterial* material = land->tiles[0].material;

    // The distance is sqrt(30000^2 + 40000^2) = 50000, so the limit itself still counts as near.
    app.detailDistance = 50000;
    ASSERT_EQ(tile->Draw(eye, forward, right), 1);
    EXPECT_EQ(tile->visible, 1u);
    EXPECT_TRUE(material->pendingBatches.empty());
    ASSERT_FALSE(queues.landGroups.Empty());
    // Emptied so that the second Draw is judged by what it queues alone.
    queues.Clear();

    app.detailDistance = 49999;
    ASSERT_EQ(tile->Draw(eye, forward, right), 1);
    // `visible` stands for the near drawing: it is 0 here although the coarse batch is queued.
    EXPECT_EQ(tile->visible, 0u);
    EXPECT_TRUE(queues.landGroups.Empty());
    ASSERT_EQ(material->pendingBatches.size(), 1u);
    EXPECT_EQ(material->pendingBatches[0], &tile->coarseBatch);
    EXPECT_EQ(tile->coarseBatch.worldMatrix, &identity);
    ASSERT_NE(queues.materialQueue.head, nullptr);
    EXPECT_EQ(queues.materialQueue.head->data, material);
    const CRenderBatch& coarse = tile->coarseBatch;
    // Nine vertices are three by three points; 24 indices are eight triangles, two for each of the
    // four coarse cells.
    EXPECT_EQ(coarse.vertexCount, 9u);
    EXPECT_EQ(coarse.indexCount, 24u);
    EXPECT_EQ(coarse.vertexType, uint32_t(d3d::VertexType::Vertex));
    EXPECT_EQ(coarse.fogEnable, 1u);
    EXPECT_EQ(coarse.zWriteEnable, 1u);
}

TEST_F(LandInstances, TilesOutsideTheConeOrBeyondAPlaneQueueNothing) {
    land = files.LoadLand("Sloped", LandBytes(SlopedModel()));
    ASSERT_NE(land, nullptr);
    CLandInstance* tile = Place(0, 0);
    // Far more than the 50000 ft to the tile, so a tile wrongly kept would show up in landGroups.
    app.detailDistance = 200000;
    const Vector3 eye{13200 - 30000, 13200, -40000}, right{0, 1, 0};
    // Looking away.
    LookAt({eye.y, -eye.z, eye.x}, {13200, 40000, -60000});
    // A tile that is out of view is not an error: the result is still 1.
    EXPECT_EQ(tile->Draw(eye, {-0.6f, 0, -0.8f}, right), 1);
    // Looking at it, with the far plane short of it.
    LookAt({eye.y, -eye.z, eye.x}, {13200, 0, 13200}, 10.0f, 20000.0f);
    EXPECT_EQ(tile->Draw(eye, {0.6f, 0, 0.8f}, right), 1);
    // The eye is about 40000 ft above the ground, so the whole tile lies beyond the far plane at
    // 20000.
    EXPECT_EQ(tile->visible, 0u);
    EXPECT_TRUE(queues.landGroups.Empty());
    EXPECT_TRUE(queues.materialQueue.Empty());
}

TEST_F(LandInstances, GroundPartsAreGroupedByMaterialInTheOrderOfFirstUse) {
    KitLandModel model = SlopedModel();
    // A second tile of land only.
    model.tiles.push_back(
        Tile(Surface([](int, int) { return 0.0f; }, [](int, int) { return 0; }), {LandPart()}, "LAND"));
    // The origin is 20 miles, or 105600 ft, east, so `west` comes to 0. Tiles are 26400 ft wide,
    // which puts tile 1 that far east of tile 0.
    model.originEast = 20;
    land = files.LoadLand("Two", LandBytes(model));
    ASSERT_NE(land, nullptr);
    const float west = 20 * 5280.0f - 105600;
    CLandInstance* first = Place(-105600, west + 26400);  // tile 1: land
    CLandInstance* second = Place(-105600, west);         // tile 0: sea and land
    ASSERT_EQ(first->tile, &land->tiles[1]);
    ASSERT_EQ(second->tile, &land->tiles[0]);
    app.detailDistance = 500000;
    const Vector3 eye{-105600 - 20000, west + 26400, -30000}, forward{0.74196f, 0, 0.67044f}, right{0, 1, 0};
    LookAt({eye.y, -eye.z, eye.x}, {west + 26400, 0, -105600 + 13200});
    // The land-only tile is drawn first, so the LAND group is opened before SEA. The second tile
    // has its sea part first in its list, but its land part still joins the group that exists.
    ASSERT_EQ(first->Draw(eye, forward, right), 1);
    ASSERT_EQ(second->Draw(eye, forward, right), 1);
    ASSERT_EQ(first->visible + second->visible, 2u);

    // Copied into plain names and instances, so that groups and their parts can be compared
    // together with their order.
    std::vector<std::pair<std::string, std::vector<CLandInstance*>>> groups;
    for (LandDrawGroup* g : queues.landGroups) {
        groups.push_back({g->material->GetName(), {}});
        for (const LandPartRef& p : g->parts) {
            groups.back().second.push_back(p.instance);
            EXPECT_EQ(p.part->texturedMaterial, g->material);
        }
    }
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, "LAND");
    EXPECT_EQ(groups[0].second, (std::vector<CLandInstance*>{first, second}));
    EXPECT_EQ(groups[1].first, "SEA");
    EXPECT_EQ(groups[1].second, (std::vector<CLandInstance*>{second}));
}

TEST_F(LandInstances, AGroundPartInsideTheViewIsDrawnWholeAndAClippedOneKeepsItsWinding) {
    land = files.LoadLand("Sloped", LandBytes(SlopedModel()));
    ASSERT_NE(land, nullptr);
    CLandInstance* tile = Place(0, 0);
    app.detailDistance = 500000;
    // Part 0 is the sea, as SlopedModel() lists it before the land; the name is asserted in case
    // loading reorders them.
    HATRecord* sea = &land->tiles[0].groundParts[0];
    ASSERT_EQ(std::string(sea->texturedMaterial->GetName()), "SEA");

    // High above, the whole tile in view.
    const Vector3 above{-60000, 13200, -60000};
    LookAt({above.y, -above.z, above.x}, {13200, 0, 13200});
    ASSERT_EQ(tile->Draw(above, {0.773392f, 0, 0.633928f}, {0, 1, 0}), 1);
    // DrawLandList is for tiles wholly inside the view. With no clipping flagged and the eye
    // above, no triangle is lost and the count equals the part's own.
    ASSERT_EQ(tile->clipping, 0u);
    EXPECT_EQ(DrawnBy([&] { return DrawLandList(tile, sea); }), sea->triangleCount);

    // Low over its south-west corner looking north-east: the tile crosses the view's edges.
    const Vector3 low{2000, 2000, -300};
    LookAt({low.y, -low.z, low.x}, {9000, 0, 9000});
    ASSERT_EQ(tile->Draw(low, {0.7071f, 0.7071f, 0}, {-0.7071f, 0.7071f, 0}), 1);
    // Makes sure the view really cuts the tile; otherwise the clipped path would be measured on
    // faces it need not cut.
    ASSERT_NE(tile->clipping, 0u);
    const uint32_t kept = DrawnBy([&] { return DrawLandListClipped(tile, sea); });
    EXPECT_GT(kept, 0u);
    // With culling off every clipped triangle is drawn: none was turned the other way.
    ASSERT_EQ(device->SetRenderState(d3d::RenderState::CullMode, d3d::kCullNone), d3d::Result::Ok);
    EXPECT_EQ(DrawnBy([&] { return DrawLandListClipped(tile, sea); }), kept);
}

TEST_F(LandInstances, AFullBatchIsDrawnBeforeTheNextFace) {
    // A part whose two polygons in cell 0 are drawn as 300 copies each: far more vertices and
    // indices than a batch holds, clipped or not.
    KitHatRecord many{"SEA", "SEA_FLAT", {"SEA", {}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {0, 1, 0}}, {0, 0}};
    // The four corners of one 3300 ft cell, flat at sea level. The two triangles below share the
    // diagonal from corner 0 to corner 2.
    many.mesh.mesh.vertices = {{0, 0, 0, 0, 1, 0, 0, 0},
                               {0, 0, 3300, 0, 1, 0, 0, 1},
                               {3300, 0, 3300, 0, 1, 0, 1, 1},
                               {3300, 0, 0, 0, 1, 0, 1, 0}};
    for (int k = 0; k < 300; ++k) {
        many.mesh.mesh.triangles.push_back({0, 1, 2});
        many.mesh.mesh.triangles.push_back({0, 2, 3});
    }
    KitLandTile tile = SeaTile();
    tile.groundParts = {many};
    land = files.LoadLand("Many", LandBytes(LandModel({tile})));
    ASSERT_NE(land, nullptr);
    CLandInstance* instance = Place(0, 0);
    HATRecord* part = &land->tiles[0].groundParts[0];
    app.detailDistance = 500000;
    // Culling is off so that the count depends on the batching alone and not on which way a face
    // turns.
    ASSERT_EQ(device->SetRenderState(d3d::RenderState::CullMode, d3d::kCullNone), d3d::Result::Ok);

    const Vector3 above{-60000, 13200, -60000};
    LookAt({above.y, -above.z, above.x}, {13200, 0, 13200});
    ASSERT_EQ(instance->Draw(above, {0.773392f, 0, 0.633928f}, {0, 1, 0}), 1);
    ASSERT_EQ(instance->clipping, 0u);
    // Two triangles 300 times over. A batch thrown away when full, or a last one left undrawn,
    // would give fewer.
    EXPECT_EQ(DrawnBy([&] { return DrawLandList(instance, part); }), 600u);

    // Low over the cell looking north: both faces cross the near plane.
    const Vector3 low{1650, 1650, -100};
    LookAt({low.y, -low.z, low.x}, {1650, 100, 1650 + 1000});
    // Draw also transforms the tile's grid for this view, and the loop below reads outcodes and
    // positions from it.
    ASSERT_EQ(instance->Draw(low, {1, 0, 0}, {0, 1, 0}), 1);
    ASSERT_NE(instance->clipping, 0u);
    // The clipper's own pieces of the two faces, less those without area on the screen.
    uint32_t vertices = 0, pieces = 0;
    for (const uint16_t* t = part->triangles.data(); t < part->triangles.data() + 6; t += 3) {
        PipelineVertex v[3];
        // gridPoints leads from the part's own vertex number to the point in the tile's grid.
        for (int k = 0; k < 3; ++k) v[k] = instance->grid[part->gridPoints[t[k]]];
        // At least one corner lies outside the view, so the face does need the clipper.
        ASSERT_NE(v[0].outcode | v[1].outcode | v[2].outcode, 0u);
        d3d::TLVertex out[kClipMaxVertices];
        uint32_t n = 0;
        TransformPipeline().ClipTriangles(&v[0], &v[1], &v[2], out, &n);
        vertices += n;
        // The clipper's output is read as separate triangles, three vertices each. The comparison
        // is the cross product of two edges on the screen: equal sides mean no area, and such a
        // piece is not counted as drawn.
        for (const d3d::TLVertex* p = out; p < out + n; p += 3)
            if ((p[1].sx - p[0].sx) * (p[2].sy - p[0].sy) != (p[2].sx - p[0].sx) * (p[1].sy - p[0].sy)) ++pieces;
    }
    // Proves that the clipped copies overflow one batch; without this the test could pass without
    // a flush.
    ASSERT_GT(300 * vertices, kLandBatchVertices);
    EXPECT_EQ(DrawnBy([&] { return DrawLandListClipped(instance, part); }), 300 * pieces);
}

TEST_F(LandInstances, TheDetailOrderStartsAtTheFarthestCornerAhead) {
    land = files.LoadLand("Detail", LandBytes(SlopedModel(true)));
    ASSERT_NE(land, nullptr);
    const CLandInstance& tile = *Place(0, 0);
    // World axes: x north, y east; the model heading is (forward.y, 0, forward.x).
    const Vector3 southWest{-1000, -1000, -500}, middle{13200, 13200, -500};
    struct Case {
        Vector3 eye, forward;
        // Corners are numbered from 1: south-west, south-east, north-west, north-east. Adding 4
        // means rows run fastest. For the last case the heading (0.6, -0.8) is north-west, so
        // corner 3 is farthest ahead, and as it is closer to west than to north the result is 3 +
        // 4 = 7.
        int order;
    } cases[] = {
        // Looking north-north-east from the south-west: corner 4 (26400, 26400) is the farthest
        // ahead, and the heading is closer to north than 45 degrees: columns fastest.
        {southWest, {0.8f, 0.6f, 0}, 4},
        // At h.x = 0.7071 columns still run fastest.
        {southWest, {0.70711356f, 0.7071f, 0}, 4},
        // Heading exactly east (model x 1): rows fastest.
        {southWest, {0, 1, 0}, 4 + 4},
        // Two corners ahead as far: the first of them.
        {middle, {0, 1, 0}, 2 + 4},
        {middle, {-0.7072f, -0.7071f, 0}, 1},
        // Looking away from the whole tile: corner 1, or 5 along x.
        {southWest, {-0.8f, -0.6f, 0}, 1},
        {southWest, {0, -1, 0}, 5},
        // The eye on a corner at sea level: that corner is no direction at all.
        {{0, 0, 0}, {0.8f, 0.6f, 0}, 4},
        {{26400, 26400, 0}, {-0.8f, -0.6f, 0}, 1},
        {{0, 26400, 0}, {0.6f, -0.8f, 0}, 3 + 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LandDetailOrder(tile, c.eye, c.forward), c.order) << c.forward.x << ", " << c.forward.y;
}

TEST_F(LandInstances, DetailFacesAreDrawnOnlyFacingTheEyeAndWithinReach) {
    land = files.LoadLand("Detail", LandBytes(SlopedModel(true)));
    ASSERT_NE(land, nullptr);
    CLandInstance* tile = Place(0, 0);
    app.detailDistance = 500000;
    const CLandTile& t = land->tiles[0];
    // The land column has eight cells of two triangles each.
    ASSERT_EQ(t.listedCount, 16);
    // Nothing before a near Draw.
    EXPECT_EQ(DrawnBy([&] { return DrawLandTiles(tile, {0, 0, -1000}, {1, 0, 0}); }), 0u);

    const Vector3 above{-60000, 13200, -60000}, forward{0.773392f, 0, 0.633928f};
    LookAt({above.y, -above.z, above.x}, {13200, 0, 13200});
    ASSERT_EQ(tile->Draw(above, forward, {0, 1, 0}), 1);
    // Seen from above all 16 faces turn towards the eye, so nothing is culled.
    EXPECT_EQ(DrawnBy([&] { return DrawLandTiles(tile, above, forward); }), 16u);
    // From below the ground every face turns away.
    const Vector3 eyeBelow{above.y, -5000, above.x};
    EXPECT_EQ(DrawnBy([&] { return DrawLandDetail(tile, eyeBelow, 1); }), 0u);
    // Beyond 105600 ft horizontally nothing is drawn.
    EXPECT_EQ(DrawnBy([&] { return DrawLandDetail(tile, {13200, 60000, -106000}, 1); }), 0u);
    // The farthest corner of the tile is about 87400 ft away horizontally, within reach. The
    // height of 60000 ft does not enter into it.
    EXPECT_EQ(DrawnBy([&] { return DrawLandDetail(tile, {13200, 60000, -60000}, 1); }), 16u);

    // Low over the land column, looking north along it: its faces cross the view's edges and
    // are clipped, none turned the other way.
    const Vector3 low{500, 1650, -300}, north{1, 0, 0};
    LookAt({low.y, -low.z, low.x}, {1650, 0, 8000});
    ASSERT_EQ(tile->Draw(low, north, {0, 1, 0}), 1);
    ASSERT_NE(tile->clipping, 0u);
    const uint32_t kept = DrawnBy([&] { return DrawLandTiles(tile, low, north); });
    EXPECT_GT(kept, 0u);
    ASSERT_EQ(device->SetRenderState(d3d::RenderState::CullMode, d3d::kCullNone), d3d::Result::Ok);
    // The same count without culling means that clipping left the winding of the faces alone.
    EXPECT_EQ(DrawnBy([&] { return DrawLandTiles(tile, low, north); }), kept);
}

TEST_F(LandInstances, AFailingBatchFailsTheDraw) {
    // The sea is a ground part and the land is detail, so both draw functions have something to
    // send.
    land = files.LoadLand("Sloped", LandBytes(SlopedModel(true)));
    ASSERT_NE(land, nullptr);
    CLandInstance* tile = Place(0, 0);
    app.detailDistance = 500000;
    const Vector3 above{-60000, 13200, -60000}, forward{0.773392f, 0, 0.633928f};
    LookAt({above.y, -above.z, above.x}, {13200, 0, 13200});
    // Must succeed before the surfaces are lost: without a near Draw, DrawLandTiles would have
    // nothing to draw and would return 1.
    ASSERT_EQ(tile->Draw(above, forward, {0, 1, 0}), 1);
    device->SetSurfacesLost(true);
    MessageReportCapture capture;
    EXPECT_EQ(DrawLandList(tile, &land->tiles[0].groundParts[0]), 0);
    EXPECT_EQ(DrawLandTiles(tile, above, forward), 0);
    EXPECT_FALSE(capture.Texts().empty());
    // Restored so that the fixture's teardown finds a working device.
    device->SetSurfacesLost(false);
}

}  // namespace
