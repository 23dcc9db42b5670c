#include "render/terrain/land_tile.h"

#include <cmath>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "render/material/material.h"
#include "render/model/model.h"
#include "render/model/model_stream.h"
#include "render/texture/texture_object.h"

namespace {

// The shortest HAT record: two empty names, a mesh of one vertex and one face, no polygons.
constexpr uint64_t kLeastHatBytes = 1 + 1 + (1 + 4 + 32 + 4 + 6) + 4;
// Below this the face stands on its edge and has no height over the x-z plane.
constexpr float kLeastUpward = 1e-6f;

struct Face {
    Vector3 a, b, c;
};

Face FaceOf(const LandPolygonRef& p) {
    const HATRecord& r = *p.record;
    const uint16_t* t = &r.triangles[3 * size_t(p.polygon)];
    return {r.vertices[t[0]].position, r.vertices[t[1]].position, r.vertices[t[2]].position};
}

// The unit normal of the plane through three points, as (b - a) x (c - b).
Vector3 PlaneNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 ab, bc, n;
    VecSub(ab, b, a);
    VecSub(bc, c, b);
    return VecNormalize(n, VecCross(n, ab, bc));
}

// The value at (x, z) of the plane through three points whose y is the value, and the plane's
// unit normal; false when the points do not span the x-z plane.
bool PlaneValueAt(const Vector3& a, const Vector3& b, const Vector3& c, float x, float z, float& value, Vector3& n) {
    n = PlaneNormal(a, b, c);
    if (!(std::fabs(n.y) >= kLeastUpward)) return false;
    value = a.y - (n.x * (x - a.x) + n.z * (z - a.z)) / n.y;
    return true;
}

bool Water(uint8_t red, uint8_t green, uint8_t blue) { return red < 64 && green <= 64 && blue >= 48; }

int ReadParts(std::istream& in, const PtrList<CMaterial>& materials, std::vector<HATRecord>& parts, int32_t& count,
              LandCell* cells, PipelineVertex* grid, uint32_t listed) {
    const auto n = uint32_t(StreamReadLong(in));
    if (!in) return 0;
    if (!StreamHolds(in, n, kLeastHatBytes)) {
        MessageReport("Model Loading Error:\n  %u land polygon records do not fit in what is left of the file.\n", n);
        return 0;
    }
    // Sized once: the cells point into the records.
    parts.resize(n);
    count = int32_t(n);
    for (HATRecord& part : parts)
        if (!HATModelRead(&part, in, materials, cells, grid, listed)) return 0;
    return 1;
}

}  // namespace

int LandCellIndex(const Vector3& q) {
    // Negative, non-finite and huge coordinates lie outside alike.
    const int32_t x = platform::TruncateOr<int32_t>(q.x, -1), z = platform::TruncateOr<int32_t>(q.z, -1);
    if (x < 0 || z < 0) return -1;
    const int32_t c = x / kTileGridSpacing, r = z / kTileGridSpacing;
    if (c >= kTileCellsSide || r >= kTileCellsSide) return -1;
    return r * kTileCellsSide + c;
}

CLandTile::CLandTile() {
    for (int r = 0; r < kTileGridSide; ++r)
        for (int c = 0; c < kTileGridSide; ++c) {
            PipelineVertex& p = grid[r * kTileGridSide + c];
            p = PipelineVertex{};
            p.position = {float(c * kTileGridSpacing), 0.0f, float(r * kTileGridSpacing)};
        }
}

int CLandTile::Read(std::istream& in, const PtrList<CMaterial>& materials) {
    const float fx = StreamReadFloat(in), fy = StreamReadFloat(in), fz = StreamReadFloat(in);
    position = {fz, fx, -fy};
    radius = StreamReadFloat(in);
    char name[256];
    StreamReadString(in, name);
    if (!in) return 0;
    material = FindMaterialNamed(materials, name);
    if (!material) {
        MessageReport("Could not find material needed to render this model!");
        return 0;
    }
    if (!ReadParts(in, materials, groundParts, groundCount, cells, grid, 0) ||
        !ReadParts(in, materials, detailParts, detailCount, cells, grid, 1))
        return 0;
    for (const PipelineVertex& p : grid) {
        if (p.position.y < minHeight) minHeight = p.position.y;
        if (p.position.y > maxHeight) maxHeight = p.position.y;
    }
    BuildDrawOrders();
    return 1;
}

void CLandTile::BuildDrawOrders() {
    listedCount = 0;
    for (const LandCell& cell : cells) listedCount += int32_t(cell.listedA + cell.listedB);
    constexpr int last = kTileCellsSide - 1;
    for (int k = 0; k < kDrawOrderCount; ++k) {
        // Orders 1 to 4 start at the corners (0, 0), (26400, 0), (0, 26400), (26400, 26400)
        // with columns fastest, orders 5 to 8 at the same corners with rows fastest.
        const bool columnFalling = k % 2 == 1, rowFalling = k % 4 >= 2, rowsFastest = k >= 4;
        std::vector<LandPolygonRef>& order = drawOrders[k];
        order.clear();
        order.reserve(size_t(listedCount));
        for (int outer = 0; outer < kTileCellsSide; ++outer)
            for (int inner = 0; inner < kTileCellsSide; ++inner) {
                int c = rowsFastest ? outer : inner, r = rowsFastest ? inner : outer;
                if (columnFalling) c = last - c;
                if (rowFalling) r = last - r;
                const LandCell& cell = cells[r * kTileCellsSide + c];
                if (cell.listedA) order.push_back(cell.polygonA);
                if (cell.listedB) order.push_back(cell.polygonB);
            }
    }
}

bool CLandTile::ContainsPoint(const LandPolygonRef& polygon, const Vector3& q) {
    if (!polygon.record) return false;
    const Face f = FaceOf(polygon);
    const Vector3 &a = f.a, &b = f.b, &c = f.c;
    return (q.x - a.x) * (a.z - c.z) - (q.z - a.z) * (a.x - c.x) >= 0 &&
           (q.x - c.x) * (c.z - b.z) - (q.z - c.z) * (c.x - b.x) >= 0 &&
           (q.x - b.x) * (b.z - a.z) - (q.z - b.z) * (b.x - a.x) >= 0;
}

bool CLandTile::PolygonHeight(const LandPolygonRef& polygon, const Vector3& q, Vector3& n, float& height) {
    if (!polygon.record) return false;
    const Face f = FaceOf(polygon);
    Vector3 normal;
    float ground = 0;
    if (!PlaneValueAt(f.a, f.b, f.c, q.x, q.z, ground, normal)) return false;
    n = normal;
    height = q.y - ground;
    return true;
}

float CLandTile::HeightAt(const Vector3& q, Vector3& n) const {
    const int index = LandCellIndex(q);
    if (index < 0) return q.y;
    const LandCell& cell = cells[index];
    float height = q.y;
    for (const LandPolygonRef* p : {&cell.polygonA, &cell.polygonB})
        if (ContainsPoint(*p, q) && PolygonHeight(*p, q, n, height)) return height;
    return q.y;
}

uint32_t CLandTile::IsLandAt(const Vector3& q) const {
    const int index = LandCellIndex(q);
    if (index < 0) return 1;
    const LandPolygonRef& a = cells[index].polygonA;
    if (!a.record) return 1;
    const HATRecord& r = *a.record;
    const uint16_t* t = &r.triangles[3 * size_t(a.polygon)];
    const PipelineVertex *va = &r.vertices[t[0]], *vb = &r.vertices[t[1]], *vc = &r.vertices[t[2]];
    // The texture coordinates as the heights of two planes over the face.
    auto withValue = [](const PipelineVertex* v, float value) { return Vector3{v->position.x, value, v->position.z}; };
    float tu = 0, tv = 0;
    Vector3 unused;
    if (!PlaneValueAt(withValue(va, va->tu), withValue(vb, vb->tu), withValue(vc, vc->tu), q.x, q.z, tu, unused) ||
        !PlaneValueAt(withValue(va, va->tv), withValue(vb, vb->tv), withValue(vc, vc->tv), q.x, q.z, tv, unused))
        return 1;
    const CMaterial* m = r.texturedMaterial;
    uint8_t red = m->diffuseColor[0], green = m->diffuseColor[1], blue = m->diffuseColor[2];
    // A texel that cannot be read (reported) leaves the answer land.
    if (m->hasTexture && !m->texture->GetTexelColor(tu, tv, &red, &green, &blue)) return 1;
    return Water(red, green, blue) ? 0 : 1;
}
