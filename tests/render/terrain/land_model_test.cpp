/*
 * Builds land models as kit structures, turns them into file bytes with LandBytes, loads them
 * through TerrainFiles and checks what the loaded model answers. A query runs from a model point
 * (x east, y up, z north) through LocalPoint, which picks a tile and a point within it, to a cell
 * of that tile and its polygon A or B. Tiles are 26400 ft wide and hold 8 x 8 cells of 3300 ft,
 * numbered row * 8 + column from the south-west. HeightAt returns the point's height above the
 * ground, not the ground's own height. Some tests alter the loaded tables directly to reach states
 * that the fixture tiles do not have.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_state.h"
#include "app/report/message_report.h"
#include "render/material/material.h"
#include "render/texture/texture_object.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/render/terrain/terrain_fixture.h"

namespace {

using namespace terrain_test;

// Cells in column 0 are land, the rest sea; the ground rises 10 ft per grid step east and 1 ft
// per step north.
KitLandTile SlopedTile() {
    // The first function gives a height for each grid corner, the second picks a part for each
    // cell by its index in the list that follows: 0 is SeaPart, 1 is LandPart. The highest corner
    // is (8, 8), at 10 * 8 + 8 = 88 ft.
    return Tile(Surface([](int c, int r) { return float(10 * c + r); }, [](int c, int) { return c == 0 ? 1 : 0; }),
                {SeaPart(), LandPart()});
}

// A model of `tiles` tiles at the origin (east 5, north -10 miles), tile k rising k ft higher.
KitLandModel Block(int tiles) {
    // Since tile k is flat at k ft, a height query also reveals which tile answered it.
    std::vector<KitLandTile> list;
    for (int k = 0; k < tiles; ++k)
        list.push_back(Tile(Surface([k](int, int) { return float(k); }, [](int, int) { return 0; }), {SeaPart()}));
    KitLandModel m = LandModel(list);
    m.originEast = 5;
    m.originNorth = -10;
    return m;
}

// With one tile the ground has no edge: x and z wrap modulo 26400, negative values included, so x
// = -1000 becomes 25400. The local coordinate stops at 26399.9, which keeps local / 3300 below 8
// and the cell index inside the row.
TEST(LandModel, ASingleTileRepeatsEveryTileLength) {
    TerrainFiles files;
    auto land = files.LoadLand("Single", LandBytes(LandModel({SeaTile()})));
    ASSERT_NE(land, nullptr);
    struct Case {
        Vector3 point;
        Vector3 local;
    } cases[] = {
        {{1000, 5, 2000}, {1000, 5, 2000}},
        {{1000 + 26400, 5, 2000 - 26400}, {1000, 5, 2000}},
        {{1000 - 5 * 26400, 5, 2000 + 3 * 26400}, {1000, 5, 2000}},
        {{-1000, 0, -25000}, {25400, 0, 1400}},
        // A point on a tile's west or south edge lies in that tile, as the map counts cells.
        {{-26400, 0, -52800}, {0, 0, 0}},
        {{26400, 0, 0}, {0, 0, 0}},
        {{26399.95f, 0, 0}, {26399.9f, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starts at an impossible index, so a call that leaves the tile unset fails the check.
        int32_t tile = -1;
        Vector3 local;
        land->LocalPoint(c.point.x, c.point.y, c.point.z, &tile, &local);
        EXPECT_EQ(tile, 0);
        EXPECT_FLOAT_EQ(local.x, c.local.x) << c.point.x;
        EXPECT_EQ(local.y, c.local.y);
        EXPECT_FLOAT_EQ(local.z, c.local.z) << c.point.z;
    }
}

// Tiles are numbered row * 8 + column from the south-west corner, so column 3 of row 5 is 5 * 8 +
// 3 = 43. Unlike the single tile, a block does not repeat: each axis is limited on its own, and a
// NaN coordinate goes to the low edge.
TEST(LandModel, AMultiTileBlockCoversEightTilesAroundItsOriginAndLimitsPointsToIt) {
    TerrainFiles files;
    auto land = files.LoadLand("Block", LandBytes(Block(64)));
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->tileCount, 64);
    EXPECT_EQ(land->origin[1], 5 * 5280.0f) << "the first word pairs with model x";
    EXPECT_EQ(land->origin[0], -10 * 5280.0f);
    // The origin is the middle of the block, so its south-west corner lies four tiles, 4 * 26400 =
    // 105600 ft, west and south of it. The cases below are offsets from that corner.
    const float west = 5 * 5280.0f - 105600, south = -10 * 5280.0f - 105600;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float dx, dz;
        int32_t tile;
        float localX, localZ;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {100, 26400 + 50, 8, 100, 50},
        {3 * 26400 + 7, 5 * 26400 + 9, 43, 7, 9},
        // The far edge of the block is its last tile's far edge.
        {211200, 211200, 63, 26399.9f, 26399.9f},
        {211199, 0, 7, 26399, 0},
        // Outside the block: on its nearest edge.
        {-5000, -1, 0, 0, 0},
        {500000, 1000, 7, 26399.9f, 1000},
        {nan, 1000, 0, 0, 1000},
    };
    for (const Case& c : cases) {
        int32_t tile = -1;
        Vector3 local;
        land->LocalPoint(west + c.dx, 3, south + c.dz, &tile, &local);
        EXPECT_EQ(tile, c.tile) << c.dx << ", " << c.dz;
        EXPECT_NEAR(local.x, c.localX, 0.01f) << c.dx;
        EXPECT_NEAR(local.z, c.localZ, 0.01f) << c.dz;
    }
    Vector3 n{7, 7, 7};
    // The point is in tile 43, whose ground is at 43 ft, so a point at 100 ft stands 57 ft above
    // it.
    EXPECT_FLOAT_EQ(land->HeightAt({west + 3 * 26400 + 1000, 100, south + 5 * 26400 + 1000}, n), 100.0f - 43.0f);
}

// The 8 x 8 numbering holds even when the file has fewer tiles, so an index can pass the end of
// the table. Column 3 of row 2 gives 19, which is limited to 4, the last of the five tiles.
// Heights and instances follow the same rule.
TEST(LandModel, ATileIndexPastAShortBlockTakesItsLastTile) {
    TerrainFiles files;
    auto land = files.LoadLand("Short", LandBytes(Block(5)));
    ASSERT_NE(land, nullptr);
    const Vector3 corner{5 * 5280.0f - 105600, 0, -10 * 5280.0f - 105600};
    int32_t tile = -1;
    Vector3 local;
    land->LocalPoint(corner.x + 3 * 26400 + 10, 0, corner.z + 2 * 26400 + 10, &tile, &local);
    EXPECT_EQ(tile, 4);
    Vector3 n;
    // Column 6 of row 0 is index 6, limited to tile 4 at 4 ft: 50 - 4 = 46.
    EXPECT_FLOAT_EQ(land->HeightAt({corner.x + 6 * 26400, 50, corner.z}, n), 46.0f);
    std::unique_ptr<CLandInstance> instance(
        land->CreateInstanceAt(World({corner.x + 7 * 26400, 0, corner.z + 7 * 26400})));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->tile, &land->tiles[4]);
    // Index 2 exists in the short table, so it is used unchanged.
    instance.reset(land->CreateInstanceAt(World({corner.x + 2 * 26400, 0, corner.z})));
    EXPECT_EQ(instance->tile, &land->tiles[2]);
}

TEST(LandTile, HeightsComeFromPolygonAThenBAndOutsideBothFromThePointItself) {
    TerrainFiles files;
    // Cell 9 (column 1, row 1) holds only polygon A, the north-west half of the cell.
    KitLandTile tile = SlopedTile();
    // Faces come in pairs for each cell, A at even and B at odd indices, so the odd face of cell 9
    // is its polygon B. The cell list and both vector lists run parallel and must lose the same
    // entry, or the later faces would take a neighbour's data.
    KitHatRecord& sea = tile.groundParts[0];
    for (size_t f = 0; f < sea.cells.size(); ++f)
        if (sea.cells[f] == 9 && f % 2 == 1) {
            sea.cells.erase(sea.cells.begin() + std::ptrdiff_t(f));
            sea.firstVectors.erase(sea.firstVectors.begin() + std::ptrdiff_t(f));
            sea.secondVectors.erase(sea.secondVectors.begin() + std::ptrdiff_t(f));
            // Polygon i is triangle i: the triangle goes to the end, past the polygons.
            auto& triangles = sea.mesh.mesh.triangles;
            const auto removed = triangles[f];
            triangles.erase(triangles.begin() + std::ptrdiff_t(f));
            triangles.push_back(removed);
            break;
        }
    auto land = files.LoadLand("Sloped", LandBytes(LandModel({tile})));
    ASSERT_NE(land, nullptr);
    const CLandTile& t = land->tiles[0];
    ASSERT_NE(t.cells[9].polygonA.record, nullptr);
    EXPECT_EQ(t.cells[9].polygonB.record, nullptr);

    // Ground height 10 ft per 3300 east and 1 ft per 3300 north.
    auto ground = [](float x, float z) { return 10 * x / 3300 + z / 3300; };
    // Marker values no unit normal can have, to show whether HeightAt wrote the normal. The first
    // point is 500 east and 2000 north within its cell, hence north-west of the diagonal; the
    // ground there is 38000 / 3300 + 5300 / 3300, about 13.1 ft, which leaves 86.9.
    Vector3 n{7, 8, 9};
    // Polygon A of cell 9 (north-west of its diagonal).
    EXPECT_NEAR(t.HeightAt({3300 + 500, 100, 3300 + 2000}, n), 100 - ground(3800, 5300), 1e-3);
    // The ground plane rises 10 ft east and 1 ft north over 3300 ft, so its upward normal is (-10,
    // 3300, -1) divided by this length.
    const float length = std::sqrt(10.0f * 10 + 1 + 3300.0f * 3300);
    EXPECT_NEAR(n.x, -10 / length, 1e-6);
    EXPECT_NEAR(n.y, 3300 / length, 1e-6);
    EXPECT_NEAR(n.z, -1 / length, 1e-6);
    // Polygon B of cell 10, south-east of its diagonal.
    n = {7, 8, 9};
    // A point below the ground gives a negative result: the ground is about 27.2 ft here, so -40
    // becomes -67.2.
    EXPECT_NEAR(t.HeightAt({6600 + 2000, -40, 3300 + 500}, n), -40 - ground(8600, 3800), 1e-3);
    EXPECT_NEAR(n.y, 3300 / length, 1e-6);
    // Outside both (cell 9 has no polygon B): the point's own height, the normal untouched.
    n = {7, 8, 9};
    EXPECT_EQ(t.HeightAt({3300 + 2000, 55, 3300 + 500}, n), 55.0f);
    EXPECT_EQ(n.x, 7.0f);
    EXPECT_EQ(n.y, 8.0f);
    EXPECT_EQ(n.z, 9.0f);
}

TEST(LandTile, AFaceStandingOnItsEdgeCountsAsAbsent) {
    TerrainFiles files;
    auto model = files.LoadLand("Edge", LandBytes(LandModel({SlopedTile()})));
    ASSERT_NE(model, nullptr);
    CLandTile& t = model->tiles[0];
    const Vector3 q{3300 + 100, 42, 3000};
    EXPECT_EQ(t.IsLandAt(q), 0u) << "cell 1 is sea";
    // Polygon A of cell 1 squeezed onto the cell's west edge: in the x-z plane it has no area.
    HATRecord& sea = *t.cells[1].polygonA.record;
    // The triangle's third corner moves to x = 3300, in line with the other two. Polygon B is
    // cleared as well, so that it cannot supply the height in place of A. The query must then
    // treat the cell as empty: the point's own height comes back and the land answer turns from 0
    // to 1.
    sea.vertices[sea.triangles[3 * t.cells[1].polygonA.polygon + 2]].position.x = 3300;
    t.cells[1].polygonB = {};
    Vector3 n{7, 8, 9};
    EXPECT_EQ(t.HeightAt(q, n), 42.0f);
    EXPECT_EQ(n.x, 7.0f);
    EXPECT_EQ(t.IsLandAt(q), 1u) << "a cell without polygon A";
}

// Water needs all three channels at once: red below 64, green no higher than 64 and blue at least
// 48. The middle three colours each break one limit by the smallest step, and the last sits on all
// three limits and is still water.
TEST(LandTile, TheGroundColourTellsWaterFromLand) {
    const struct {
        uint8_t red, green, blue;
        uint32_t land;
    } colours[] = {{30, 60, 100, 0}, {64, 60, 100, 1}, {30, 65, 100, 1}, {30, 60, 47, 1}, {63, 64, 48, 0}};
    for (const auto& c : colours) {
        TerrainFiles files;
        KitLandModel model = LandModel({SeaTile()});
        model.materials[0].diffuse = {c.red, c.green, c.blue};
        auto land = files.LoadLand("Colour", LandBytes(model));
        ASSERT_NE(land, nullptr);
        EXPECT_EQ(land->IsLandAt({1000, 0, 2000}), c.land) << int(c.red) << " " << int(c.green) << " " << int(c.blue);
    }
}

TEST(LandTile, OnlyPolygonAOfTheCellIsAskedWhetherItIsLand) {
    TerrainFiles files;
    auto land = files.LoadLand("Sloped", LandBytes(LandModel({SlopedTile()})));
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->IsLandAt({1000, 0, 2000}), 1u);
    EXPECT_EQ(land->IsLandAt({5000, 0, 2000}), 0u);
    // A cell without polygon A answers land.
    land->tiles[0].cells[3].polygonA = {};
    // Cell 3 is sea and keeps its polygon B, so the answer 1 shows that B is not consulted when A
    // is absent.
    EXPECT_EQ(land->IsLandAt({3 * 3300 + 100, 0, 200}), 1u);
}

TEST(LandTile, DrawOrdersListDetailPolygonsFromEachCornerRowsOrColumnsFastest) {
    TerrainFiles files;
    // Detail cells (0, 0), (1, 0) and (0, 1); the others are ground.
    auto detail = [](int c, int r) { return c + r <= 1 ? 1 : 0; };
    auto land = files.LoadLand(
        "Detail",
        LandBytes(LandModel({Tile(Surface([](int, int) { return 0.0f; }, detail), {SeaPart(), LandPart(true)})})));
    ASSERT_NE(land, nullptr);
    const CLandTile& t = land->tiles[0];
    // Three detail cells with two polygons each; the ground cells are not listed.
    EXPECT_EQ(t.listedCount, 6);
    EXPECT_EQ(t.groundCount, 1);
    EXPECT_EQ(t.detailCount, 1);
    // Turns a draw order back into cell numbers by finding the cell that holds each listed
    // polygon. A cell drawn with both polygons therefore appears twice.
    auto cellsOf = [&](int order) {
        std::vector<uint32_t> cells;
        for (const LandPolygonRef& p : t.drawOrders[order]) {
            for (uint32_t c = 0; c < 64; ++c) {
                if (t.cells[c].polygonA.record == p.record && t.cells[c].polygonA.polygon == p.polygon)
                    cells.push_back(c);
                if (t.cells[c].polygonB.record == p.record && t.cells[c].polygonB.polygon == p.polygon)
                    cells.push_back(c);
            }
        }
        return cells;
    };
    // The first four orders go along a row before changing rows, the last four along a column
    // before changing columns. Within each four the starting corners are south-west, south-east,
    // north-west and north-east. Order 8 starts north-east by columns: column 1 has only cell 1,
    // then column 0 gives 8 and 0.
    const std::vector<uint32_t> expected[8] = {
        {0, 0, 1, 1, 8, 8}, {1, 1, 0, 0, 8, 8}, {8, 8, 0, 0, 1, 1}, {8, 8, 1, 1, 0, 0},
        {0, 0, 8, 8, 1, 1}, {1, 1, 0, 0, 8, 8}, {8, 8, 0, 0, 1, 1}, {1, 1, 8, 8, 0, 0},
    };
    for (int k = 0; k < 8; ++k) EXPECT_EQ(cellsOf(k), expected[k]) << "order " << k + 1;
    // Polygon A comes before polygon B in each cell.
    EXPECT_EQ(t.drawOrders[0][0].polygon, t.cells[0].polygonA.polygon);
    EXPECT_EQ(t.drawOrders[0][1].polygon, t.cells[0].polygonB.polygon);
}

TEST(LandTile, ATileOfGroundRecordsOnlyHasEmptyDrawOrders) {
    TerrainFiles files;
    auto land = files.LoadLand("Ground", LandBytes(LandModel({SlopedTile()})));
    ASSERT_NE(land, nullptr);
    const CLandTile& t = land->tiles[0];
    EXPECT_EQ(t.listedCount, 0);
    for (const auto& order : t.drawOrders) EXPECT_TRUE(order.empty());
    EXPECT_EQ(t.minHeight, 0.0f);
    EXPECT_EQ(t.maxHeight, 88.0f);
    EXPECT_EQ(t.position.x, 13200.0f) << "file z is world x";
    EXPECT_EQ(t.position.y, 13200.0f);
    EXPECT_EQ(t.position.z, 0.0f);
    // Half the tile's diagonal, about 18667.6 ft, plus the greatest height of 88 ft, rounded up to
    // 18756.
    EXPECT_EQ(t.radius, std::ceil(13200 * std::sqrt(2.0f) + 88));
    EXPECT_EQ(std::string(t.material->GetName()), "SEA");
    // The grid has 9 x 9 corners, so index 80 is the last one, at the north-east.
    EXPECT_EQ(t.grid[9 * 8 + 8].position.y, 88.0f);
    EXPECT_EQ(t.grid[9 * 8 + 8].position.x, 26400.0f);
}

TEST(LandModel, LoadingMarksTerrainTexturesAndWithARampDriverSetsEveryRamp) {
    AppState app;
    app.rampDriver = 1;
    // The load reads the ramp setting through this shared pointer, so it must be set before
    // LoadLand. It is cleared before the first assertion, because a failed ASSERT returns at once
    // and would leave it pointing at a dead local.
    D3DAppUseAppState(&app);
    TerrainFiles files;
    KitLandModel model = LandModel({SeaTile()});
    model.materials[0].texturePath = "TextureMaps\\sea.bmp";
    model.materials[1].emissive = 0.5f;  // SEA_FLAT, no mesh's material
    auto land = files.LoadLand("Marks", LandBytes(model));
    D3DAppUseAppState(nullptr);
    ASSERT_NE(land, nullptr);
    // The material list keeps the order of the file, so the head is material 0 and the next is
    // material 1.
    CMaterial* sea = land->materials.head->data;
    CMaterial* flat = land->materials.head->next->data;
    ASSERT_NE(sea->texture, nullptr);
    EXPECT_EQ(sea->texture->terrainTexture, 1u);
    // The emissive material's diffuse colour is its colour times the factor after UpdateColor.
    EXPECT_FLOAT_EQ(flat->desc.diffuse.r, 30 / 255.0f * 0.5f);
}

TEST(LandModel, RefusesTileCountsOutsideOneToSixtyFourAndAnyTileThatFails) {
    struct Case {
        const char* name;
        KitLandModel model;
        const char* report;
    };
    KitLandModel none = LandModel({});
    KitLandModel many = Block(64);
    many.tiles.push_back(SeaTile());
    KitLandModel unknown = LandModel({SeaTile(), SeaTile()});
    unknown.tiles[1].material = "ROCK";
    KitLandModel secondFails = LandModel({SeaTile(), SeaTile()});
    // A tile has cells 0 to 63, so 200 is out of range. The damage is in the second tile, which
    // shows that one good tile does not save the model.
    secondFails.tiles[1].groundParts[0].cells[5] = 200;
    Case cases[] = {
        {"None", none, "1 to 64 tiles, not 0"},
        {"Many", many, "1 to 64 tiles, not 65"},
        {"Unknown", unknown, "Could not find material needed to render this model!"},
        {"SecondFails", secondFails, "Invalid serialized HAT Index range, outta here!"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainFiles files;
        MessageReportCapture capture;
        EXPECT_EQ(files.LoadLand(c.name, LandBytes(c.model, false)), nullptr);
        // Must stop the test here when nothing was reported, since the next line reads the first
        // text.
        ASSERT_FALSE(capture.Texts().empty());
        EXPECT_NE(capture.Texts()[0].find(c.report), std::string::npos) << capture.Texts()[0];
    }
}

// The sweep's suite is named for the fuzz seeds it leaves (scripts/fuzz).
TEST(DamagedLandModel, CutAndCorruptedFilesAreRefusedOrReadWithinTheirTables) {
    TerrainFiles files;
    // Two tiles of three cells each: land, sea and a detail cell.
    auto part = [](int c, int r) { return r > 0 ? -1 : c < 3 ? c % 3 : -1; };
    const KitLandTile small = Tile(Surface([](int c, int r) { return float(c * 7 + r); }, part),
                                   {LandPart(), SeaPart(), LandPart(true)}, "LAND");
    const std::vector<uint8_t> bytes = LandBytes(LandModel({small, small}));
    fixtures::SweepDamagedCopies(bytes, 18, 300, [&](const std::vector<uint8_t>& copy) {
        MessageReportCapture capture;
        files.Write("Damaged", copy);
        std::unique_ptr<CModel> m(files.Load("Damaged"));
        auto* land = dynamic_cast<CLandModel*>(m.get());
        // Null covers both a refused file and a copy whose damage made it load as another kind of
        // model; neither has land to query.
        if (!land) return;
        // Whatever was read answers every query inside its tables.
        Vector3 n;
        // Points below, inside, near the far edge of and beyond the tiles, so that limiting and
        // wrapping both run on whatever counts the damaged file holds.
        for (float x : {-30000.0f, 0.0f, 13000.0f, 26399.0f, 90000.0f}) {
            land->HeightAt({x, 0, x * 0.5f}, n);
            land->IsLandAt({x, 0, -x});
        }
        // However far away the point is, it resolves to some tile, so an instance is always
        // expected.
        std::unique_ptr<CLandInstance> instance(land->CreateInstanceAt({-1e9f, 1e9f, 0}));
        EXPECT_NE(instance, nullptr);
    });
}

}  // namespace
