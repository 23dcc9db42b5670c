/*
 * Turns integer model points into ready-made screen vertices and hands the scene's render queues a
 * batch that points at them. Most setters only store a value and raise the dirty flag; Draw
 * compares the material's colour, rebuilds the vertices if the flag is up and then queues. The
 * batch holds raw pointers into the vertex and index vectors, so counts must be set before points
 * and triangles are filled in.
 */
#include "render/screen/screen_poly.h"

#include <cmath>

#include "app/kernel/app_state.h"
#include "platform/base/float_convert.h"
#include "render/material/material.h"
#include "render/material/render_queues.h"
#include "render/texture/texture_surfaces.h"

namespace d3d = platform::device3d;

CScreenPoly::CScreenPoly() {
    batch.primitiveType = uint32_t(d3d::PrimitiveType::TriangleList);
    batch.vertexType = uint32_t(d3d::VertexType::TLVertex);
    const AppState* state = RenderAppState();
    batch.worldMatrix = state ? state->viewportWorldMatrix : nullptr;
    batch.shadeMode = d3d::kShadeFlat;
    batch.setting = 3;
    batch.fogEnable = 0;
    batch.zWriteEnable = 1;
}

void CScreenPoly::SetPosition(int32_t newX, int32_t newY) {
    if (newX == x && newY == y) return;
    x = newX;
    y = newY;
    dirty = 1;
}

void CScreenPoly::SetVertexCount(int32_t n) {
    if (n < 0 || n == pointCount) return;
    points.assign(size_t(n), Point{});
    vertices.assign(size_t(n), d3d::TLVertex{});
    // The assign may have moved the storage, so the batch's pointer has to be taken again here.
    batch.vertices = vertices.data();
    batch.vertexCount = uint32_t(n);
    pointCount = n;
    dirty = 1;
}

void CScreenPoly::SetVertex(int32_t i, int32_t px, int32_t py) {
    if (i < 0 || i >= pointCount) return;
    points[size_t(i)] = Point{px, py};
    dirty = 1;
}

void CScreenPoly::SetTriangleCount(int32_t n) {
    // The upper bound keeps 3 * n within 32 bits.
    if (n >= 0 && n <= INT32_MAX / 3) SetIndexCount(3 * n);
}

void CScreenPoly::SetIndexCount(int32_t n) {
    if (n < 0 || n == indexCapacity) return;
    indices.assign(size_t(n), 0);
    batch.indices = indices.data();
    batch.indexCount = uint32_t(n);
    indexCapacity = n;
}

void CScreenPoly::SetTriangle(int32_t i, uint16_t a, uint16_t b, uint16_t c) {
    // Only whole triangles count: with 7 indices, triangles 0 and 1 are accepted and index 6 is
    // reached through SetIndex alone.
    if (i < 0 || i >= indexCapacity / 3) return;
    indices[size_t(3 * i)] = a;
    indices[size_t(3 * i + 1)] = b;
    indices[size_t(3 * i + 2)] = c;
}

void CScreenPoly::SetIndex(int32_t i, uint16_t v) {
    if (i < 0 || i >= indexCapacity) return;
    indices[size_t(i)] = v;
}

void CScreenPoly::SetDepth(float z) {
    depth = z;
    dirty = 1;
}

int CScreenPoly::Draw() {
    if (!scene) scene = CurrentRenderQueues();
    if (CMaterial* m = batch.material) {
        const uint8_t now[4] = {m->diffuseColor[0], m->diffuseColor[1], m->diffuseColor[2],
                                platform::TruncateClamped<uint8_t>(m->desc.diffuse.a * 255.0, 0, 255, 0)};
        for (int c = 0; c < 4; ++c) {
            if (now[c] == color[c]) continue;
            color[c] = now[c];
            dirty = 1;
        }
    }
    if (dirty) Rebuild();
    // The device refuses an index past the vertices too; here such a polygon is simply not drawn.
    if (scene && batch.material && IndicesInRange()) scene->AddToDrawList(overlay, &batch);
    return 1;
}

void CScreenPoly::Rebuild() {
    // At angle 0 and scales 2, point (10, 5) placed at (100, 50) lands on (120, 60); after a
    // quarter turn it lands on (90, 70).
    const float s = std::sin(angle), c = std::cos(angle);
    // Alpha goes in the top byte, so opaque red packs to 0xFFFF0000.
    const uint32_t packed = uint32_t(color[3]) << 24 | uint32_t(color[0]) << 16 | uint32_t(color[1]) << 8 | color[2];
    for (size_t i = 0; i < points.size(); ++i) {
        const float px = float(points[i].x), py = float(points[i].y);
        d3d::TLVertex& v = vertices[i];
        v.sx = px * c * scaleX - py * s * aspect * scaleY + float(x);
        v.sy = py * c * aspect * scaleY + px * s * scaleX + float(y);
        v.sz = depth;
        v.rhw = 1.0f - depth;
        v.color = packed;
        v.specular = 0;
    }
    dirty = 0;
}

bool CScreenPoly::IndicesInRange() const {
    // With 4 points, index 4 is refused; an empty index list passes.
    for (uint16_t i : indices)
        if (int32_t(i) >= pointCount) return false;
    return true;
}
