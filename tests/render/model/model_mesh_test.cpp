/*
 * Feeds single mesh records to ReadModelMesh and checks the mesh, the report and the effect on the
 * material. The read looks the material up by name in the list it is given, stores a pointer to it
 * in the mesh and adjusts the material's ramp or marks it dirty, so the materials must outlive the
 * meshes. Broken records come from bad arguments to Triangles, from patched counts or from cutting
 * the bytes.
 */
#include "render/model/model_mesh.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/report/message_report.h"
#include "render/material/material.h"
#include "tools/kit/model/model_writer.h"

namespace {

// The model's materials: HULL without and GLOW with an emissive factor.
struct MeshRecord : ::testing::Test {
    PtrList<CMaterial> materials;
    CMaterial* hull = new CMaterial;
    CMaterial* glow = new CMaterial;
    MessageReportCapture capture;

    void SetUp() override {
        hull->name = "HULL";
        glow->name = "GLOW";
        // Any material with an emissive factor takes the other path in the read: its rampSize
        // stays as it was and dirty is set, while HULL's ramp becomes 16.
        glow->emissiveFactor = 0.5f;
        materials.AddTail(hull);
        materials.AddTail(glow);
    }
    void TearDown() override {
        for (CMaterial* m : materials) delete m;
    }

    static KitMeshRecord Triangles(const std::string& name, size_t vertices,
                                   std::vector<std::array<uint16_t, 3>> faces) {
        KitMeshRecord r{name, {}};
        // Values follow the vertex number: vertex 3 has x 3 and tu 0.25 * 3 = 0.75. These are
        // exact in binary, so they can be compared for equality.
        for (size_t i = 0; i < vertices; ++i)
            r.mesh.vertices.push_back({float(i), 2.5f, -1, 0, 1, 0, 0.25f * float(i), 1});
        r.mesh.triangles = std::move(faces);
        return r;
    }
    static std::vector<uint8_t> Bytes(const KitMeshRecord& r) {
        ModelWriter w(false);
        std::string error;
        // Must succeed for records with no vertices, no faces or indices out of range as well,
        // since the reader is to refuse them.
        EXPECT_TRUE(w.Mesh(r, error));
        return w.Bytes();
    }
    int Read(const std::vector<uint8_t>& bytes, CModelMesh* mesh) {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        return ReadModelMesh(mesh, in, materials);
    }
};

TEST_F(MeshRecord, ALowerCaseNameFindsItsMaterialAndTheMeshIsReadWhole) {
    const KitMeshRecord r = Triangles("hull", 4, {{0, 1, 2}, {0, 2, 3}});
    CModelMesh mesh;
    ASSERT_EQ(Read(Bytes(r), &mesh), 1);
    EXPECT_TRUE(capture.Texts().empty());
    EXPECT_EQ(mesh.name, "HULL");
    EXPECT_EQ(mesh.material, hull);
    EXPECT_EQ(hull->rampSize, 16u);
    ASSERT_EQ(mesh.vertexCount, 4u);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.vertices[3].x, 3.0f);
    EXPECT_EQ(mesh.vertices[3].tu, 0.75f);
    EXPECT_EQ(mesh.vertices[3].ny, 1.0f);
    EXPECT_EQ(mesh.triangleCount, 2u);
    EXPECT_EQ(mesh.triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    // An emissive material keeps its ramp and has its diffuse colour brought up to date.
    CModelMesh glowing;
    ASSERT_EQ(Read(Bytes(Triangles("Glow", 3, {{0, 1, 2}})), &glowing), 1);
    EXPECT_EQ(glow->rampSize, 1u);
    EXPECT_EQ(glow->dirty, 1u);
}

TEST_F(MeshRecord, RefusedRecordsSayWhy) {
    std::vector<uint8_t> manyVertices = Bytes(Triangles("HULL", 3, {{0, 1, 2}}));
    // 0x10000000 vertices of 32 bytes make 2^33 bytes, which wraps to 0 in 32 bits. The size check
    // has to work in a wider type or divide, or this count would seem to fit.
    kit::ByteWriter(manyVertices).PatchU32(5, 0x10000000);  // after "HULL" and its NUL
    std::vector<uint8_t> manyFaces = Bytes(Triangles("HULL", 3, {{0, 1, 2}}));
    // The face count follows the name (5 bytes), the vertex count (4) and three vertices of 32
    // bytes, at offset 105.
    kit::ByteWriter(manyFaces).PatchU32(5 + 4 + 3 * 32, 0xFFFFFFFF);
    // The bad faces try both ends of the range: index 3 is the first one past three vertices,
    // 65535 the largest that 16 bits hold. Each sits in the second face, so the report must say
    // face 1.
    struct Case {
        std::vector<uint8_t> bytes;
        std::string report;
    } cases[] = {
        {Bytes(Triangles("HULL", 0, {{0, 1, 2}})), "No Vertices for this object!\r\n"},
        {Bytes(Triangles("HULL", 3, {})), "No Faces for this object!\r\n"},
        {Bytes(Triangles("HULL", 3, {{0, 1, 2}, {2, 1, 3}})),
         "Model Loading Error:\n  Face 1 of mesh HULL uses vertex 3 of 3.\n\r\n"},
        {Bytes(Triangles("HULL", 3, {{0, 1, 2}, {65535, 0, 1}})),
         "Model Loading Error:\n  Face 1 of mesh HULL uses vertex 65535 of 3.\n\r\n"},
        {Bytes(Triangles("Wing", 3, {{0, 1, 2}})), "Could not find material needed to render this model!\r\n"},
        {manyVertices, "Model Loading Error:\n  Mesh HULL has 268435456 vertices, more than the file holds.\n\r\n"},
        {manyFaces, "Model Loading Error:\n  Mesh HULL has 4294967295 faces, more than the file holds.\n\r\n"},
    };
    for (const Case& c : cases) {
        capture.Clear();
        CModelMesh mesh;
        EXPECT_EQ(Read(c.bytes, &mesh), 0) << c.report;
        EXPECT_EQ(capture.Texts(), std::vector<std::string>{c.report});
    }
}

TEST_F(MeshRecord, ARecordCutShortFails) {
    const std::vector<uint8_t> whole = Bytes(Triangles("HULL", 3, {{0, 1, 2}}));
    // The record is 115 bytes long: 109 up to the end of the face count and 6 for one face. The
    // loop stops at 114, so the last cut lacks a single byte.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        capture.Clear();
        CModelMesh mesh;
        EXPECT_EQ(Read(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)), &mesh), 0) << cut;
        // Once a count is read, the vertices or faces it promises are more than the file holds;
        // cut in a field, the file's loader reports it. "HULL" and its NUL take 5 bytes, the
        // vertex count 4, the vertices 96, the face count 4.
        const bool countRead = (cut >= 9 && cut < 9 + 96) || cut >= 9 + 96 + 4;
        EXPECT_EQ(capture.Texts().size(), countRead ? 1u : 0u) << cut;
    }
}

}  // namespace
