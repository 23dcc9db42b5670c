#include "render/model/hat_record.h"

#include <cmath>
#include <limits>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "platform/base/byte_reader.h"
#include "platform/base/float_convert.h"
#include "render/model/model.h"
#include "render/model/model_mesh.h"
#include "render/model/model_stream.h"

namespace {

// Two vectors and a cell index a polygon.
constexpr uint64_t kPolygonBytes = 12 + 12 + 4;
// A vertex up to this many feet short of a grid line counts as on it.
constexpr int32_t kSnapRemainder = kTileGridSpacing - 10;

// The material a name field names; null when there is none or the field is cut short.
CMaterial* ReadNamedMaterial(std::istream& in, const PtrList<CMaterial>& materials) {
    const std::string name = StreamReadUpperName(in);
    return in ? FindMaterialNamed(materials, name.c_str()) : nullptr;
}

// The grid line at or just beyond a coordinate; a value that is not a finite 32-bit number lands
// far outside the grid.
int32_t GridLine(float v) {
    const int32_t feet = platform::TruncateOr<int32_t>(v, std::numeric_limits<int32_t>::min());
    return feet / kTileGridSpacing + (feet % kTileGridSpacing > kSnapRemainder ? 1 : 0);
}

uint8_t GreyFromFixedLight(const platform::device3d::Vertex& v) {
    // A damaged normal, not finite or too long for its squared length to be a float, lights
    // nothing, as its normalised form would; it is caught before the float sums overflow.
    if (!std::isfinite(v.nx) || !std::isfinite(v.ny) || !std::isfinite(v.nz)) return 0;
    const double squared = double(v.nx) * v.nx + double(v.ny) * v.ny + double(v.nz) * v.nz;
    if (squared > double(std::numeric_limits<float>::max())) return 0;
    Vector3 light, n;
    VecNormalize(light, Vector3{1, 1, 0});
    VecNormalize(n, Vector3{v.nx, v.ny, v.nz});
    const float lit = VecDot(n, light);
    return platform::TruncateClamped<uint8_t>(lit > 0 ? lit * 255.0f : 0.0f, 0, 255, 0);
}

Vector3 ReadVector(platform::ByteReader& r) { return {r.F32(), r.F32(), r.F32()}; }

}  // namespace

int HATModelRead(HATRecord* hat, std::istream& in, const PtrList<CMaterial>& materials, LandCell cells[kTileCells],
                 PipelineVertex gridPoints[kTileGridPoints], uint32_t listed) {
    hat->texturedMaterial = ReadNamedMaterial(in, materials);
    if (!in) return 0;
    if (!hat->texturedMaterial) {
        MessageReport("Could not find textured material needed to render this model!");
        return 0;
    }
    hat->flatMaterial = ReadNamedMaterial(in, materials);
    if (!in) return 0;
    if (!hat->flatMaterial) {
        MessageReport("Could not find the flat shaded material needed to render this model!");
        return 0;
    }

    CModelMesh mesh;
    if (!ReadModelMesh(&mesh, in, materials)) return 0;

    hat->vertices.assign(mesh.vertexCount, PipelineVertex{});
    hat->gridPoints.assign(mesh.vertexCount, 0);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
        const platform::device3d::Vertex& m = mesh.vertices[i];
        PipelineVertex& v = hat->vertices[i];
        v.position = {m.x, m.y, m.z};
        v.tu = m.tu;
        v.tv = m.tv;
        const uint32_t c = GreyFromFixedLight(m);
        v.color = 0xFF000000u | c << 16 | c << 8 | c;
        v.specular = 0;

        const int32_t column = GridLine(m.x), row = GridLine(m.z);
        if (column < 0 || column >= kTileGridSide || row < 0 || row >= kTileGridSide) {
            MessageReport("Model Loading Error:\n  HAT vertex %u lies off the tile's grid.\n", i);
            return 0;
        }
        // The ground's planes are built from the heights and texture coordinates.
        if (!WithinModelReach(m.y) || !WithinModelReach(m.tu) || !WithinModelReach(m.tv)) {
            MessageReport(
                "Model Loading Error:\n  HAT vertex %u has a height or texture coordinate beyond a billion or no "
                "number.\n",
                i);
            return 0;
        }
        const int point = column + kTileGridSide * row;
        gridPoints[point].position.y = m.y;
        gridPoints[point].color = v.color;
        gridPoints[point].specular = v.specular;
        hat->gridPoints[i] = uint16_t(point);
    }
    hat->vertexCount = mesh.vertexCount;
    hat->triangles = mesh.triangles;
    hat->triangleCount = mesh.triangleCount;

    const auto polygons = uint32_t(StreamReadLong(in));
    if (!in) return 0;
    // Polygon i is drawn as triangle i.
    if (polygons > hat->triangleCount) {
        MessageReport("Model Loading Error:\n  %u HAT polygons for %u faces.\n", polygons, hat->triangleCount);
        return 0;
    }
    if (!StreamHolds(in, polygons, kPolygonBytes)) {
        MessageReport("Model Loading Error:\n  %u HAT polygons do not fit in what is left of the file.\n", polygons);
        return 0;
    }
    std::vector<uint8_t> span;
    if (!StreamReadSpan(in, span, polygons * kPolygonBytes)) return 0;
    platform::ByteReader r(span.data(), span.size());
    hat->firstVectors.resize(polygons);
    hat->secondVectors.resize(polygons);
    for (Vector3& v : hat->firstVectors) v = ReadVector(r);
    for (Vector3& v : hat->secondVectors) v = ReadVector(r);
    hat->polygonCount = polygons;

    for (uint32_t i = 0; i < polygons; ++i) {
        const uint32_t index = r.U32();
        if (index >= uint32_t(kTileCells)) {
            MessageReport("Invalid serialized HAT Index range, outta here!");
            return 0;
        }
        LandCell& cell = cells[index];
        if (!cell.polygonA.record) {
            cell.polygonA = {hat, i};
            cell.listedA = listed;
        } else if (!cell.polygonB.record) {
            cell.polygonB = {hat, i};
            cell.listedB = listed;
        } else {
            MessageReport("Too many HAT Polys in one location! Bailin...");
            return 0;
        }
    }
    return 1;
}
