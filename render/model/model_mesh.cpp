/*
 * Turns one mesh record of a model file into vertices, triangle indices and a material pointer.
 * Each count is checked against the bytes left before its array is sized, and each index against
 * the vertex count before it is stored. The material comes last, by the mesh's name, from a list
 * the model has already read. A failure can leave the mesh partly filled, so its contents count
 * only after a 1.
 */
#include "render/model/model_mesh.h"

#include <cmath>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "platform/base/byte_reader.h"
#include "render/material/material.h"
#include "render/model/model.h"
#include "render/model/model_stream.h"

namespace {

// Eight 32-bit floats.
constexpr uint64_t kVertexBytes = 32;
// Three 16-bit indices.
constexpr uint64_t kTriangleBytes = 6;

}  // namespace

bool WithinModelReach(float v) { return std::isfinite(v) && std::fabs(v) <= kFarthestModelCoordinate; }

int ReadModelMesh(CModelMesh* mesh, std::istream& in, const PtrList<CMaterial>& materials) {
    mesh->name = StreamReadUpperName(in);
    const char* name = mesh->name.c_str();

    const auto vertexCount = uint32_t(StreamReadLong(in));
    // Tested before the zero check, so that a file ending here is left to the loader's report and
    // not called a mesh without vertices.
    if (!in) return 0;
    if (vertexCount == 0) {
        MessageReport("No Vertices for this object!");
        return 0;
    }
    std::vector<uint8_t> span;
    if (!StreamHolds(in, vertexCount, kVertexBytes)) {
        MessageReport("Model Loading Error:\n  Mesh %s has %u vertices, more than the file holds.\n", name,
                      vertexCount);
        return 0;
    }
    if (!StreamReadSpan(in, span, vertexCount * kVertexBytes)) return 0;
    platform::ByteReader vertices(span.data(), span.size());
    mesh->vertices.resize(vertexCount);
    for (platform::device3d::Vertex& v : mesh->vertices) {
        // A braced list is evaluated left to right, so the eight reads take the floats in file
        // order; plain function arguments would not promise that.
        v = {vertices.F32(), vertices.F32(), vertices.F32(), vertices.F32(),
             vertices.F32(), vertices.F32(), vertices.F32(), vertices.F32()};
    }
    mesh->vertexCount = vertexCount;

    const auto triangleCount = uint32_t(StreamReadLong(in));
    if (!in) return 0;
    if (triangleCount == 0) {
        MessageReport("No Faces for this object!");
        return 0;
    }
    if (!StreamHolds(in, triangleCount, kTriangleBytes)) {
        MessageReport("Model Loading Error:\n  Mesh %s has %u faces, more than the file holds.\n", name, triangleCount);
        return 0;
    }
    if (!StreamReadSpan(in, span, triangleCount * kTriangleBytes)) return 0;
    platform::ByteReader triangles(span.data(), span.size());
    mesh->triangles.resize(size_t(triangleCount) * 3);
    for (size_t i = 0; i < mesh->triangles.size(); ++i) {
        const uint16_t index = triangles.U16();
        // An index past the vertices would make the device read outside them.
        if (index >= vertexCount) {
            MessageReport("Model Loading Error:\n  Face %u of mesh %s uses vertex %u of %u.\n", uint32_t(i / 3), name,
                          uint32_t(index), vertexCount);
            return 0;
        }
        mesh->triangles[i] = index;
    }
    mesh->triangleCount = triangleCount;

    // The match is exact, which is why the name was made upper case when it was read.
    mesh->material = FindMaterialNamed(materials, name);
    if (!mesh->material) {
        MessageReport("Could not find material needed to render this model!");
        return 0;
    }
    mesh->material->UpdateColor(16);
    return 1;
}
