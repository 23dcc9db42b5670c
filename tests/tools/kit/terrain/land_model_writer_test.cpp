/*
 * Writes a two-tile land model, loads it through the game's loader and compares the tiles, their
 * parts and the height grid the loader derives. A second test breaks the same model one way at a
 * time and looks for the matching message, and a third checks the tile builder that supplies the
 * meshes. A tile is 8 x 8 cells with two triangles each over 9 x 9 grid points. The kit and the
 * game order their axes differently, so positions and origins are compared crosswise.
 */
#include "tools/kit/terrain/land_model_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "app/report/message_report.h"
#include "render/material/material.h"
#include "tests/render/terrain/terrain_fixture.h"
#include "tools/kit/terrain/land_tile_builder.h"

namespace {

using namespace terrain_test;

// Tile 0 has height c x r and gives the cells where c + r divides by 3 to part 1, the others to
// part 0. Tile 1 slopes down by column and uses part -1, which means no cell, from column 4 on.
KitLandModel TwoTiles() {
    KitLandModel m = LandModel(
        {Tile(Surface([](int c, int r) { return float(c * r); }, [](int c, int r) { return (c + r) % 3 == 0 ? 1 : 0; }),
              {SeaPart(), LandPart(true)}),
         Tile(Surface([](int c, int) { return float(-c); }, [](int c, int) { return c < 4 ? 0 : -1; }), {LandPart()},
              "LAND")},
        "Sample Land");
    m.version = 7;
    m.originEast = -80;
    m.originNorth = 15;
    m.words[0] = 0xA1B2C3D4;
    m.words[1] = 3;
    // Three different values, so that a swapped axis or a lost sign shows: the game must read them
    // as (3, 1, -2).
    m.tiles[1].position = {1, 2, 3};
    return m;
}

TEST(LandModelWriter, AModelReadsBackFieldForField) {
    TerrainFiles files;
    const KitLandModel written = TwoTiles();
    MessageReportCapture capture;
    auto land = files.LoadLand("Written", LandBytes(written));
    ASSERT_NE(land, nullptr);
    EXPECT_TRUE(capture.Texts().empty());
    EXPECT_EQ(land->version, 7u);
    EXPECT_EQ(land->name, "Sample Land");
    // The game stores north first: 15 x 5280 = 79200, then -80 x 5280 = -422400 for east.
    EXPECT_EQ(land->origin[0], 15 * 5280.0f);
    EXPECT_EQ(land->origin[1], -80 * 5280.0f);
    EXPECT_EQ(land->fileWords[0], 0xA1B2C3D4u);
    EXPECT_EQ(land->fileWords[1], 3u);
    ASSERT_EQ(land->tileCount, 2);
    for (size_t t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        const KitLandTile& k = written.tiles[t];
        const CLandTile& tile = land->tiles[t];
        EXPECT_EQ(tile.position.x, k.position.z);
        EXPECT_EQ(tile.position.y, k.position.x);
        EXPECT_EQ(tile.position.z, -k.position.y);
        EXPECT_EQ(tile.radius, k.radius);
        EXPECT_EQ(std::string(tile.material->GetName()), k.material);
        ASSERT_EQ(tile.groundParts.size(), k.groundParts.size());
        ASSERT_EQ(tile.detailParts.size(), k.detailParts.size());
        // An ASSERT in here leaves only this lambda, not the test. It still keeps the loops below
        // it from indexing past a part whose counts differ.
        auto same = [](const HATRecord& read, const KitHatRecord& w) {
            EXPECT_EQ(std::string(read.texturedMaterial->GetName()), w.texturedMaterial);
            EXPECT_EQ(std::string(read.flatMaterial->GetName()), w.flatMaterial);
            ASSERT_EQ(read.vertexCount, w.mesh.mesh.vertices.size());
            ASSERT_EQ(read.triangleCount, w.mesh.mesh.triangles.size());
            ASSERT_EQ(read.polygonCount, w.cells.size());
            for (size_t v = 0; v < w.mesh.mesh.vertices.size(); ++v) {
                EXPECT_EQ(read.vertices[v].position.y, w.mesh.mesh.vertices[v].y);
                EXPECT_EQ(read.vertices[v].tu, w.mesh.mesh.vertices[v].tu);
            }
            for (size_t p = 0; p < w.cells.size(); ++p) {
                EXPECT_EQ(read.secondVectors[p].y, w.secondVectors[p].y);
                EXPECT_EQ(read.firstVectors[p].x, w.firstVectors[p].x);
            }
        };
        for (size_t p = 0; p < k.groundParts.size(); ++p) same(tile.groundParts[p], k.groundParts[p]);
        for (size_t p = 0; p < k.detailParts.size(); ++p) same(tile.detailParts[p], k.detailParts[p]);
    }
    // The grid of tile 0 holds the heights c x r, tile 1's the columns' -c where it has cells.
    EXPECT_EQ(land->tiles[0].grid[9 * 5 + 7].position.y, 35.0f);
    // Row 8, column 4 is the right edge of the last cells in use, so it still has a height. Column
    // 6 touches no cell and stays at 0.
    EXPECT_EQ(land->tiles[1].grid[9 * 8 + 4].position.y, -4.0f);
    EXPECT_EQ(land->tiles[1].grid[9 * 8 + 6].position.y, 0.0f) << "no cell of its own";
    // Of the 64 cells, 21 have c + r divisible by 3 (9 + 6 + 6 by remainder), and each brings two
    // polygons.
    EXPECT_EQ(land->tiles[0].listedCount, 2 * 21);
}

TEST(LandModelWriter, ACheckingWriterRefusesWhatTheGameWouldRefuseOrMisread) {
    // The text in why must appear in the writer's message. In the two-heights case, vertex 2 of
    // the detail part is grid point 10, row 1 and column 1, where c x r gives 1. Moving it to 5
    // contradicts the ground part, which shares that point.
    struct Case {
        const char* why;
        std::function<void(KitLandModel&)> change;
    } cases[] = {
        {"1 to 64 tiles, not 0", [](KitLandModel& m) { m.tiles.clear(); }},
        {"1 to 64 tiles, not 65", [](KitLandModel& m) { m.tiles.resize(65, m.tiles[0]); }},
        {"material \"sea\" is not in the table in upper case", [](KitLandModel& m) { m.tiles[0].material = "sea"; }},
        {"material \"ROCK\" is not in the table", [](KitLandModel& m) { m.tiles[1].material = "ROCK"; }},
        {"not finite", [](KitLandModel& m) { m.tiles[0].radius = NAN; }},
        {"cell 9 holds more than two polygons",
         [](KitLandModel& m) {
             // Cell 9 is row 1, column 1 and already has its two triangles, so giving it triangle
             // 0 as well makes three.
             m.tiles[1].groundParts[0].cells[0] = 9, m.tiles[1].groundParts.push_back(m.tiles[1].groundParts[0]);
         }},
        {"grid point 10 has two heights",
         [](KitLandModel& m) { m.tiles[0].detailParts[0].mesh.mesh.vertices[2].y = 5; }},
        {"not in the model's table", [](KitLandModel& m) { m.tiles[0].detailParts[0].flatMaterial = "Rock_Flat"; }},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, since the change damages it for good.
        KitLandModel m = TwoTiles();
        c.change(m);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(BuildLandModelFile(m, bytes, error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(bytes.empty());
        EXPECT_TRUE(BuildLandModelFile(m, bytes, error, false)) << c.why << ": written as it stands";
    }
}

// The 9 x 9 points give 81 vertices and the 8 x 8 cells 128 triangles, stored in pairs: triangles
// 0 and 1 belong to cell 0, 2 and 3 to cell 1.
TEST(LandTileBuilder, FacesRunClockwiseFromAboveWithUpwardNormalsTwoACell) {
    KitLandTile tile =
        Tile(Surface([](int c, int r) { return float(c * c + 3 * r); }, [](int, int) { return 0; }), {SeaPart()});
    ASSERT_EQ(tile.groundParts.size(), 1u);
    const KitHatRecord& r = tile.groundParts[0];
    EXPECT_EQ(r.mesh.mesh.vertices.size(), 81u);
    ASSERT_EQ(r.mesh.mesh.triangles.size(), 128u);
    for (size_t f = 0; f < 128; ++f) {
        EXPECT_EQ(r.cells[f], f / 2);
        const auto& t = r.mesh.mesh.triangles[f];
        const auto &a = r.mesh.mesh.vertices[t[0]], &b = r.mesh.mesh.vertices[t[1]], &c = r.mesh.mesh.vertices[t[2]];
        // Seen from above with x east and z north, clockwise is a negative turn.
        EXPECT_LT((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x), 0) << f;
        const Vector3& n = r.secondVectors[f];
        EXPECT_NEAR(VecLength(n), 1.0f, 1e-6f);
        EXPECT_GT(n.y, 0.0f);
    }
    // Half the diagonal of a 26400 wide tile plus its greatest height, 8 x 8 + 3 x 8 = 88, rounded
    // up: 18667.6 + 88 gives 18756.
    EXPECT_EQ(tile.radius, std::ceil(13200 * std::sqrt(2.0f) + 64 + 24));
    EXPECT_EQ(tile.position.x, 13200.0f);
    EXPECT_EQ(tile.position.z, 13200.0f);

    // Two parts are given, so 0 and 1 are the valid indexes and 2 is the first one past them.
    KitTileSurface bad = Surface([](int, int) { return 0.0f; }, [](int, int) { return 2; });
    std::string error;
    EXPECT_FALSE(BuildGridTile(bad, {SeaPart(), LandPart()}, "SEA", tile, error));
    EXPECT_NE(error.find("names part 2 of 2"), std::string::npos) << error;
}

}  // namespace
