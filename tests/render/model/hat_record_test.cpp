/*
 * Writes HAT records with the kit's ModelWriter, reads them back from a string stream through
 * HATModelRead and checks the results. A read fills three things: the record itself, the tile's
 * cells, which point back at the record's polygons, and the tile's grid points, which take height
 * and colour from the vertices. Refusals are recognised by a return of 0 and the exact text that
 * the capture collected.
 */
#include "render/model/hat_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/report/message_report.h"
#include "render/material/material.h"
#include "tools/kit/model/model_writer.h"

namespace {

// Cells and grid live as long as the test, so a second read in the same test meets the polygons
// that the first one placed. Cells keep pointers to the records, which therefore have to outlive
// any look through them.
struct HatRecordRead : ::testing::Test {
    PtrList<CMaterial> materials;
    LandCell cells[kTileCells] = {};
    PipelineVertex grid[kTileGridPoints] = {};
    MessageReportCapture capture;

    void SetUp() override {
        // TEX becomes the head of the list and FLAT the tail, which the material checks rely on.
        // Records ask for "tex" and "Flat", so finding them also shows that case does not matter.
        for (const char* name : {"TEX", "FLAT"}) {
            auto* m = new CMaterial;
            m->name = name;
            materials.AddTail(m);
        }
    }
    void TearDown() override {
        for (CMaterial* m : materials) delete m;
    }

    // A record over the given vertices (x, height, z, normal) with one triangle a polygon, or
    // `faces` triangles.
    static KitHatRecord Record(const std::vector<std::array<float, 6>>& points, std::vector<uint32_t> cells,
                               size_t faces = 0) {
        KitHatRecord r{"tex", "Flat", {"TEX", {}}, {}, {}, std::move(cells)};
        // The last two values are the texture coordinates, copied from x and z: a vertex at x 6590
        // gets tu 6590.
        for (const auto& p : points) r.mesh.mesh.vertices.push_back({p[0], p[1], p[2], p[3], p[4], p[5], p[0], p[2]});
        // Zero for `faces` means one triangle for each cell entry. The remainders keep the indices
        // valid for short point lists: with one point, 1 % 1 and 2 % 1 both give 0. An empty list
        // would divide by zero.
        for (size_t t = 0; t < (faces ? faces : r.cells.size()); ++t)
            r.mesh.mesh.triangles.push_back({0, uint16_t(1 % points.size()), uint16_t(2 % points.size())});
        // The polygon's number is stored in x of the first vector and z of the second, so polygon
        // 2 can be recognised by a 2 in each.
        for (size_t i = 0; i < r.cells.size(); ++i) {
            r.firstVectors.push_back({float(i), 1, 2});
            r.secondVectors.push_back({0, 1, float(i)});
        }
        return r;
    }
    int Read(const KitHatRecord& r, HATRecord* hat, uint32_t listed = 0) {
        ModelWriter w(false);
        std::string error;
        // The writer has to accept even the broken records of the refusal tests, so that it is the
        // reader that turns them down.
        EXPECT_TRUE(w.Hat(r, error));
        std::istringstream in(std::string(w.Bytes().begin(), w.Bytes().end()));
        return HATModelRead(hat, in, materials, cells, grid, listed);
    }
};

TEST_F(HatRecordRead, VerticesSnapToTheGridWithinTenFeetAndLightTheirGridPoints) {
    // Grid lines are 3300 feet apart, nine points to a row, and a point's index is column + 9 *
    // row. In z, 3295 is 5 short of the first line and gets row 1, while 3290 is exactly 10 short
    // and stays in row 0. The last vertex lands on column 8, row 8: index 80.
    const KitHatRecord r = Record(
        {{6595, 10, 0, 0, 1, 0}, {6590, 20, 3295, -1, 0, 0}, {0, 30, 3290, 0, 0, 0}, {26400, 40, 26399, 0, 2, 0}}, {5});
    HATRecord hat;
    ASSERT_EQ(Read(r, &hat), 1) << (capture.Texts().empty() ? "" : capture.Texts()[0]);
    EXPECT_EQ(hat.texturedMaterial, materials.head->data);
    EXPECT_EQ(hat.flatMaterial, materials.tail->data);
    // 6595 is within ten feet of the line at 6600 (column 2); 6590 is not (column 1).
    EXPECT_EQ(hat.gridPoints, (std::vector<uint16_t>{2, 1 + 9 * 1, 0, 8 + 9 * 8}));
    // The grey of a light 45 degrees up from +x: an upward normal gets 255 cos 45.
    const uint32_t lit = 0xFF000000u | 180u << 16 | 180u << 8 | 180u;
    // An unlit vertex is opaque black, not zero: alpha stays at 255. Lit ones get 255 * 0.7071 =
    // 180.3, stored as 180 in each colour channel.
    const uint32_t dark = 0xFF000000u;
    EXPECT_EQ(hat.vertices[0].color, lit);
    EXPECT_EQ(hat.vertices[1].color, dark) << "facing away from the light";
    EXPECT_EQ(hat.vertices[2].color, dark) << "no normal, no light";
    EXPECT_EQ(hat.vertices[3].color, lit) << "the normal's length does not count";
    EXPECT_EQ(hat.vertices[0].specular, 0u);
    // Snapping picks only the grid index; the vertex keeps its own position and texture
    // coordinates.
    EXPECT_EQ(hat.vertices[1].position.z, 3295.0f);
    EXPECT_EQ(hat.vertices[1].tu, 6590.0f);
    const float heights[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid[hat.gridPoints[size_t(i)]].position.y, heights[i]) << i;
        EXPECT_EQ(grid[hat.gridPoints[size_t(i)]].color, hat.vertices[size_t(i)].color) << i;
    }
}

TEST_F(HatRecordRead, PolygonsFillTheirCellsAAndThenB) {
    HATRecord ground, detail;
    // The polygons ask for cells 0, 63 and 0. Polygon 0 takes side A of cell 0, polygon 1 side A
    // of cell 63, and polygon 2 finds A of cell 0 taken and goes to B.
    ASSERT_EQ(Read(Record({{0, 0, 0, 0, 1, 0}, {3300, 0, 0, 0, 1, 0}, {0, 0, 3300, 0, 1, 0}}, {0, 63, 0}), &ground, 0),
              1);
    EXPECT_EQ(ground.polygonCount, 3u);
    EXPECT_EQ(ground.triangleCount, 3u);
    EXPECT_EQ(ground.triangles.size(), 9u);
    ASSERT_EQ(ground.secondVectors.size(), 3u);
    EXPECT_EQ(ground.firstVectors[2].x, 2.0f);
    EXPECT_EQ(ground.secondVectors[2].z, 2.0f);
    EXPECT_EQ(cells[0].polygonA.record, &ground);
    EXPECT_EQ(cells[0].polygonA.polygon, 0u);
    EXPECT_EQ(cells[0].polygonB.record, &ground);
    EXPECT_EQ(cells[0].polygonB.polygon, 2u);
    EXPECT_EQ(cells[63].polygonA.polygon, 1u);
    EXPECT_EQ(cells[63].listedA, 0u);

    // Side A of cell 63 still belongs to ground, so detail gets side B, with its own listed value
    // of 1 beside it.
    ASSERT_EQ(Read(Record({{0, 0, 0, 0, 1, 0}, {3300, 0, 0, 0, 1, 0}, {0, 0, 3300, 0, 1, 0}}, {63}), &detail, 1), 1);
    EXPECT_EQ(cells[63].polygonB.record, &detail);
    EXPECT_EQ(cells[63].listedB, 1u);

    // A third polygon for one cell.
    HATRecord third;
    // Both sides of cell 0 are held by ground's polygons 0 and 2, so there is no place left.
    EXPECT_EQ(Read(Record({{0, 0, 0, 0, 1, 0}, {3300, 0, 0, 0, 1, 0}, {0, 0, 3300, 0, 1, 0}}, {0}), &third), 0);
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"Too many HAT Polys in one location! Bailin...\r\n"});
}

TEST_F(HatRecordRead, RefusedRecordsSayWhy) {
    // Three points exactly on grid lines, so that a case built on them fails only for the one
    // thing it changes.
    const std::vector<std::array<float, 6>> onGrid = {{0, 0, 0, 0, 1, 0}, {3300, 0, 0, 0, 1, 0}, {0, 0, 3300, 0, 1, 0}};
    KitHatRecord noTexture = Record(onGrid, {0});
    noTexture.texturedMaterial = "Sea";
    KitHatRecord noFlat = Record(onGrid, {0});
    noFlat.flatMaterial = "Sea_Flat";
    KitHatRecord lostTexel = Record(onGrid, {0});
    lostTexel.mesh.mesh.vertices[2].tv = NAN;
    // Several cases sit just past a limit: cell 64 follows the last cell, 63, and x 29700 is 9 *
    // 3300, one column beyond the last, 8. The x of 3e9 is too large for a 32-bit int, so the
    // range has to be checked before a column number is made of it.
    struct Case {
        KitHatRecord record;
        std::string report;
    } cases[] = {
        {noTexture, "Could not find textured material needed to render this model!\r\n"},
        {noFlat, "Could not find the flat shaded material needed to render this model!\r\n"},
        {Record(onGrid, {64}), "Invalid serialized HAT Index range, outta here!\r\n"},
        {Record(onGrid, {0, 1, 2}, 2), "Model Loading Error:\n  3 HAT polygons for 2 faces.\n\r\n"},
        {Record({{0, 0, 0, 0, 1, 0}, {29700, 0, 0, 0, 1, 0}, {0, 0, 3300, 0, 1, 0}}, {0}),
         "Model Loading Error:\n  HAT vertex 1 lies off the tile's grid.\n\r\n"},
        {Record({{0, 0, 0, 0, 1, 0}, {3300, 0, 0, 0, 1, 0}, {0, 0, -3400, 0, 1, 0}}, {0}),
         "Model Loading Error:\n  HAT vertex 2 lies off the tile's grid.\n\r\n"},
        {Record({{NAN, 0, 0, 0, 1, 0}, {3300, 0, 0, 0, 1, 0}, {0, 0, 3300, 0, 1, 0}}, {0}),
         "Model Loading Error:\n  HAT vertex 0 lies off the tile's grid.\n\r\n"},
        {Record({{3e9f, 0, 0, 0, 1, 0}, {3300, 0, 0, 0, 1, 0}, {0, 0, 3300, 0, 1, 0}}, {0}),
         "Model Loading Error:\n  HAT vertex 0 lies off the tile's grid.\n\r\n"},
        // Heights and texture coordinates whose differences' products would overflow in the planes
        // of the ground.
        {Record({{0, 0, 0, 0, 1, 0}, {3300, -2e9f, 0, 0, 1, 0}, {0, 0, 3300, 0, 1, 0}}, {0}),
         "Model Loading Error:\n  HAT vertex 1 has a height or texture coordinate beyond a billion or no "
         "number.\n\r\n"},
        {lostTexel,
         "Model Loading Error:\n  HAT vertex 2 has a height or texture coordinate beyond a billion or no "
         "number.\n\r\n"},
    };
    for (const Case& c : cases) {
        capture.Clear();
        HATRecord hat;
        EXPECT_EQ(Read(c.record, &hat), 0) << c.report;
        // The whole list is compared, so a second report for the same record would fail the case
        // too.
        EXPECT_EQ(capture.Texts(), std::vector<std::string>{c.report});
    }
}

TEST_F(HatRecordRead, APolygonCountBeyondTheFileIsRefusedBeforeAnythingIsMade) {
    ModelWriter w(false);
    std::string error;
    // With no cells the record ends at its polygon count. The 1000 faces let the patched 999 pass
    // the comparison with the face count, which leaves the check against the remaining bytes to
    // refuse it.
    ASSERT_TRUE(w.Hat(Record({{0, 0, 0, 0, 1, 0}, {3300, 0, 0, 0, 1, 0}, {0, 0, 3300, 0, 1, 0}}, {}, 1000), error));
    std::vector<uint8_t> bytes = w.Bytes();
    // The polygon count is the last word; 1000 faces allow up to 1000 polygons.
    kit::ByteWriter(bytes).PatchU32(bytes.size() - 4, 999);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    HATRecord hat;
    EXPECT_EQ(HATModelRead(&hat, in, materials, cells, grid, 0), 0);
    EXPECT_EQ(capture.Texts(),
              std::vector<std::string>{
                  "Model Loading Error:\n  999 HAT polygons do not fit in what is left of the file.\n\r\n"});
    // Still empty, which shows that the count is checked before the vectors are sized from it.
    EXPECT_TRUE(hat.firstVectors.empty());
}

}  // namespace
