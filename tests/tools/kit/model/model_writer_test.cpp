/*
 * Writes models with ModelWriter and checks them from two sides. The first test builds meshes and
 * a tile, writes them to bytes, loads those bytes through the game's own loader and compares the
 * loaded model with the kit's records. The second hands a begun writer one bad record at a time
 * and looks for a refusal, a telling message and an unchanged byte count. In both, Begin comes
 * first because it lays down the frame and the material table that later records are checked
 * against.
 */
#include "tools/kit/model/model_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "app/report/message_report.h"
#include "render/texture/texture_object.h"
#include "tests/fixtures/model_fixture.h"

namespace {

using fixtures::FakeModel;
using fixtures::Material;

// Compares raw bytes, so the reader's vertex and the kit's vertex must share one layout, and even
// 0 and -0 count as different. The size is asserted first because memcmp would otherwise run past
// the shorter array.
void ExpectSameVertices(const std::vector<platform::device3d::Vertex>& read, const KitMesh& written) {
    ASSERT_EQ(read.size(), written.vertices.size());
    EXPECT_EQ(std::memcmp(read.data(), written.vertices.data(), read.size() * sizeof read[0]), 0);
}

// The reader keeps a flat index list, three to a triangle, while the kit keeps triples: corner 1
// of triangle 4 is read[13]. A failed size check leaves only this helper, not the test that called
// it.
void ExpectSameTriangles(const std::vector<uint16_t>& read, const KitMesh& written) {
    ASSERT_EQ(read.size(), written.triangles.size() * 3);
    for (size_t t = 0; t < written.triangles.size(); ++t)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(read[3 * t + size_t(i)], written.triangles[t][size_t(i)]) << t;
}

TEST(ModelWriter, AModelOfBuiltShapesReadsBackFieldForField) {
    fixtures::ModelFiles files;
    std::string error;
    // The glass differs from the other materials in texture, glow and translucency, so the loop
    // over the materials below meets both sides of its texture and specular checks.
    KitMaterial glass = Material("glass", 80);
    glass.texturePath = "Textures\\Aircraft\\Canopy.BMP";
    glass.emissive = 0.25f;
    glass.translucency = 0.4f;
    // The order matters: the glass is looked up further down as the second node of the loaded
    // list.
    const std::vector<KitMaterial> materials = {Material("Hull", 200), glass, Material("Sea", 30),
                                                Material("Sea_Flat", 40)};

    // These names differ from the material table in case only, so the round trip also shows that
    // materials are matched without regard to case.
    KitMeshRecord hull{"HULL", {}}, canopy{"Glass", {}}, sea{"sea", {}};
    ASSERT_TRUE(BuildBox({-2, 0, -10}, {2, 3, 12}, hull.mesh, error)) << error;
    ASSERT_TRUE(
        BuildLoftedFuselage({{0, 0, 3, 1, 0.5f}, {4, 0, 3.5f, 0.8f, 0.7f}, {6, 0, 3, 0, 0}}, 8, canopy.mesh, error))
        << error;
    // Eight by eight cells of 3300 give 9 * 9 = 81 vertices and 8 * 8 * 2 = 128 triangles, the
    // counts expected of the loaded tile.
    ASSERT_TRUE(BuildFlatGrid(26400, 26400, 8, 8, 0, sea.mesh, error)) << error;
    // The grid's faces come two a cell, row by row.
    KitHatRecord tile{"SEA", "sea_flat", sea, {}, {}, {}};
    for (size_t t = 0; t < sea.mesh.triangles.size(); ++t) {
        // Triangles 10 and 11 both go to cell 5, so each of the 64 cells gets exactly two
        // polygons, as many as a cell may hold.
        tile.cells.push_back(uint32_t(t / 2));
        // The x of the first vector carries the triangle's number, so a vector that lands on the
        // wrong polygon is noticed after loading.
        tile.firstVectors.push_back({float(t), -1, 0.5f});
        tile.secondVectors.push_back({0, 1, 0});
    }

    ModelWriter w;
    ASSERT_TRUE(w.Begin(0x0102, fixtures::kFakeModelKind, materials, error)) << error;
    ASSERT_TRUE(fixtures::PutFakeBody(w, {hull, canopy}, {tile}, error)) << error;
    // The capture has to exist before the load, so that whatever the loader reports ends up in it
    // and can explain a null model.
    MessageReportCapture capture;
    std::unique_ptr<CModel> model(files.WriteAndLoad("RoundTrip", w.Bytes(), 123));
    ASSERT_NE(model, nullptr) << (capture.Texts().empty() ? "" : capture.Texts()[0]);
    EXPECT_TRUE(capture.Texts().empty());
    EXPECT_EQ(model->version, 0x0102u);
    EXPECT_EQ(model->id, 123u);

    // Walks the loaded list and the written table in step. The assertion inside stops an overlong
    // list from indexing past the table, and the count after the loop catches a list that is too
    // short.
    size_t i = 0;
    for (CMaterial* m : model->materials) {
        ASSERT_LT(i, materials.size());
        const KitMaterial& k = materials[i++];
        std::string upper = k.name;
        // Names come back in upper case. The cast to unsigned char is needed because toupper is
        // undefined for negative values other than EOF.
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(m->name, upper);
        // Only the three colour bytes are compared; the floats below must match exactly, since
        // they are stored and read without arithmetic.
        EXPECT_EQ(std::memcmp(m->ambientColor, k.ambient.data(), 3), 0) << upper;
        EXPECT_EQ(std::memcmp(m->diffuseColor, k.diffuse.data(), 3), 0) << upper;
        EXPECT_EQ(m->emissiveFactor, k.emissive) << upper;
        EXPECT_EQ(m->translucency, k.translucency) << upper;
        EXPECT_EQ(m->hasTexture, k.texturePath.empty() ? 0u : 1u) << upper;
        // A translucent material drops its specular colour.
        const uint8_t none[3] = {0, 0, 0};
        EXPECT_EQ(std::memcmp(m->specularColor, k.translucency > 0 ? none : k.specular.data(), 3), 0) << upper;
    }
    EXPECT_EQ(i, materials.size());
    // Second node of the list, the glass. The pointer is kept to show later that the canopy mesh
    // refers to this very object.
    CMaterial* glassRead = model->materials.head->next->data;
    ASSERT_NE(glassRead->texture, nullptr);
    EXPECT_EQ(glassRead->texture->fileName, "Canopy.BMP") << "named by the part after the last backslash";

    // The cast gives null if the loader built some other class for the kind passed to Begin, and
    // the assertion then ends the test before the pointer is used.
    auto* fake = dynamic_cast<FakeModel*>(model.get());
    ASSERT_NE(fake, nullptr);
    ASSERT_EQ(fake->meshes.size(), 2u);
    const KitMeshRecord* written[2] = {&hull, &canopy};
    for (size_t m = 0; m < 2; ++m) {
        // Adds the material's name to failures raised inside the helpers, which otherwise would
        // not tell which of the two meshes differed.
        SCOPED_TRACE(written[m]->material);
        ExpectSameVertices(fake->meshes[m]->vertices, written[m]->mesh);
        ExpectSameTriangles(fake->meshes[m]->triangles, written[m]->mesh);
        EXPECT_EQ(fake->meshes[m]->triangleCount, written[m]->mesh.triangles.size());
    }
    // Compares addresses, not contents: the mesh must point into the model's own material list
    // rather than at an equal copy.
    EXPECT_EQ(fake->meshes[1]->material, glassRead);

    ASSERT_EQ(fake->hats.size(), 1u);
    const HATRecord& hat = *fake->hats[0];
    EXPECT_EQ(hat.texturedMaterial->name, "SEA");
    EXPECT_EQ(hat.flatMaterial->name, "SEA_FLAT");
    ASSERT_EQ(hat.vertexCount, 81u);
    ExpectSameTriangles(hat.triangles, sea.mesh);
    // The assertion on 81 vertices before this loop keeps v within the kit's vertices as well,
    // since the grid has as many.
    for (uint32_t v = 0; v < hat.vertexCount; ++v) {
        const auto& k = sea.mesh.vertices[v];
        EXPECT_EQ(hat.vertices[v].position.x, k.x);
        EXPECT_EQ(hat.vertices[v].position.z, k.z);
        EXPECT_EQ(hat.vertices[v].tu, k.tu);
        EXPECT_EQ(hat.vertices[v].tv, k.tv);
        EXPECT_EQ(hat.gridPoints[v], v) << "the grid's vertices are the tile's grid points in order";
    }
    ASSERT_EQ(hat.polygonCount, 128u);
    for (uint32_t p = 0; p < hat.polygonCount; ++p) {
        EXPECT_EQ(hat.firstVectors[p].x, float(p));
        EXPECT_EQ(hat.secondVectors[p].y, 1.0f);
    }
    // Each cell must hold its two polygons in the order they were written: cell 5 has polygon 10
    // as A and polygon 11 as B.
    for (uint32_t c = 0; c < 64; ++c) {
        EXPECT_EQ(fake->cells[c].polygonA.record, &hat);
        EXPECT_EQ(fake->cells[c].polygonA.polygon, 2 * c);
        EXPECT_EQ(fake->cells[c].polygonB.polygon, 2 * c + 1);
    }
}

// Starts from a valid box and a valid tile and breaks one rule in each case, so that the message
// can be tied to that rule.
TEST(ModelWriter, ACheckingWriterRefusesWhatTheGameWouldRefuseOrMisread) {
    const std::vector<KitMaterial> table = {Material("Hull"), Material("Sea"), Material("Sea_Flat")};
    KitMeshRecord box{"hull", {}};
    std::string error;
    ASSERT_TRUE(BuildBox({0, 0, 0}, {1, 1, 1}, box.mesh, error));
    KitHatRecord tile{"Sea", "Sea_Flat", {"Sea", {}}, {}, {}, {}};
    // A single cell gives two triangles, so the tile needs two cells and two vectors of each sort;
    // the cases below upset these counts one at a time.
    ASSERT_TRUE(BuildFlatGrid(3300, 3300, 1, 1, 0, tile.mesh.mesh, error));
    tile.cells = {0, 0};
    tile.firstVectors = tile.secondVectors = {{0, 1, 0}, {0, 1, 0}};

    // Takes the record by value and returns the changed copy, so the shared box and tile stay
    // valid for the cases that follow.
    auto with = [](auto record, auto change) {
        change(record);
        return record;
    };
    // Pairs a write that must fail with a piece of the message it must give. The closures refer to
    // the test's locals and run while those still exist.
    struct Case {
        std::function<bool(ModelWriter&, std::string&)> write;
        const char* why;
    } cases[] = {
        {[&](ModelWriter& w, std::string& e) { return w.Mesh(with(box, [](auto& r) { r.material = "Wing"; }), e); },
         "not in the model's table"},
        {[&](ModelWriter& w, std::string& e) {
             // The box has 24 vertices, four for each of its six sides, so the highest valid index
             // is 23 and 24 is the first one past the end.
             return w.Mesh(with(box, [](auto& r) { r.mesh.triangles[3][1] = 24; }), e);
         },
         "face 3 uses vertex 24 of 24"},
        {[&](ModelWriter& w, std::string& e) {
             return w.Mesh(with(box, [](auto& r) { r.mesh.triangles.clear(); }), e);
         },
         "needs vertices and faces"},
        {[&](ModelWriter& w, std::string& e) {
             // A single NaN in a normal is enough to have the whole mesh refused.
             return w.Mesh(with(box, [](auto& r) { r.mesh.vertices[0].nx = NAN; }), e);
         },
         "not finite"},
        {[&](ModelWriter& w, std::string& e) { return w.Hat(with(tile, [](auto& r) { r.cells[1] = 64; }), e); },
         "has cell 64"},
        {[&](ModelWriter& w, std::string& e) {
             // Adds a third polygon to cell 0. The faces, cells and vectors all grow together, so
             // their counts still agree and only the limit per cell is broken.
             return w.Hat(with(tile,
                               [](auto& r) {
                                   r.mesh.mesh.triangles.push_back({0, 1, 2});
                                   r.cells.push_back(0);
                                   r.firstVectors.push_back({});
                                   r.secondVectors.push_back({});
                               }),
                          e);
         },
         "more than two polygons"},
        {[&](ModelWriter& w, std::string& e) {
             // Here the cells and vectors grow to three while the mesh keeps two faces, so the
             // third polygon has no face to belong to.
             return w.Hat(with(tile,
                               [](auto& r) {
                                   r.cells.push_back(1);
                                   r.firstVectors.push_back({});
                                   r.secondVectors.push_back({});
                               }),
                          e);
         },
         "more polygons than faces"},
        {[&](ModelWriter& w, std::string& e) { return w.Hat(with(tile, [](auto& r) { r.cells.pop_back(); }), e); },
         "two vectors and a cell for each polygon"},
        {[&](ModelWriter& w, std::string& e) {
             // One unit beyond the tile's side of 26400, to test the edge itself.
             return w.Hat(with(tile, [](auto& r) { r.mesh.mesh.vertices[1].x = 26401; }), e);
         },
         "outside the tile"},
        {[&](ModelWriter& w, std::string& e) { return w.Hat(with(tile, [](auto& r) { r.flatMaterial = "Land"; }), e); },
         "\"Land\" is not in the model's table"},
        {[&](ModelWriter& w, std::string& e) { return w.String(std::string(256, 'x'), e); }, "longer than 255"},
        {[&](ModelWriter& w, std::string& e) { return w.Begin(1, 1, table, e); }, "the frame must come first"},
    };
    // Every case gets a fresh writer, and the size is taken after Begin, so the comparison covers
    // just the refused call.
    for (const Case& c : cases) {
        ModelWriter w;
        std::string e;
        ASSERT_TRUE(w.Begin(1, 1, table, e)) << e;
        const size_t before = w.Bytes().size();
        EXPECT_FALSE(c.write(w, e)) << c.why;
        EXPECT_NE(e.find(c.why), std::string::npos) << e;
        EXPECT_EQ(w.Bytes().size(), before) << "a refused record writes nothing";
    }
    // The length is given explicitly because a string made from the bare literal would end at the
    // NUL and hold only "A".
    ModelWriter w;
    EXPECT_FALSE(w.Begin(1, 1, {Material(std::string("A\0B", 3))}, error));
    EXPECT_NE(error.find("holds a NUL"), std::string::npos) << error;
}

}  // namespace
