/*
 * Gives one tile a fixed place in the world and picks, frame by frame, how finely to show it. The
 * constructor copies the tile's grid into model space once and builds a flat version of eight
 * triangles. Draw goes from cheap tests to dear ones: view cone, box corners, distance, then the
 * whole grid for a near tile. The later land passes read the gridScreen, clipping and visible it
 * leaves, so it must run before them.
 */
#include "render/terrain/land_instance.h"

#include "app/kernel/app_state.h"
#include "render/material/material.h"
#include "render/material/render_queues.h"
#include "render/pipeline/view_cone.h"
#include "render/texture/texture_surfaces.h"

namespace d3d = platform::device3d;

namespace {

constexpr float kCoarseStep = 13200.0f;  // feet between the coarse grid's points
// Two triangles to each of the four squares, all wound clockwise seen from above, over points
// numbered eastward first, then north.
constexpr uint16_t kCoarseTriangles[CLandInstance::kCoarseIndices] = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5,
                                                                      3, 6, 4, 4, 6, 7, 4, 7, 5, 5, 7, 8};

}  // namespace

CRenderBatch LandRenderBatch(d3d::VertexType type, const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                             uint32_t indexCount, CMaterial* material) {
    CRenderBatch batch;
    batch.vertexCount = vertexCount;
    batch.indexCount = indexCount;
    batch.primitiveType = uint32_t(d3d::PrimitiveType::TriangleList);
    batch.vertices = vertices;
    batch.vertexType = uint32_t(type);
    batch.indices = indices;
    batch.shadeMode = d3d::kShadeGouraud;
    batch.setting = 3;
    batch.fogEnable = 1;
    batch.zWriteEnable = 1;
    batch.material = material;
    return batch;
}

CLandInstance::CLandInstance(CLandTile* landTile, const Vector3& p)
    : CTransformNode(kNodeLandInstance), tile(landTile) {
    localPosition = worldPosition = p;
    boundingRadius = tile->radius;
    visible = 0;
    const float x0 = p.y, z0 = p.x;
    for (int k = 0; k < kBoxCorners; ++k) {
        box[k] = PipelineVertex{};
        // Bit 0 of k steps east, bit 1 north, and k from 4 up takes the top: corner 5 is (x0 +
        // 26400, maxHeight, z0).
        box[k].position = {x0 + (k % 2) * kLandTileSide, k < 4 ? tile->minHeight : tile->maxHeight,
                           z0 + (k / 2 % 2) * kLandTileSide};
    }
    for (int k = 0; k < kTileGridPoints; ++k) {
        const PipelineVertex& t = tile->grid[k];
        PipelineVertex& g = grid[k];
        g = PipelineVertex{};
        // World (north, east, down) becomes (east, up, north): with p = (26400, 52800, 0), tile
        // point (100, 50, 200) lands at (52900, 50, 26600).
        g.position = {t.position.x + p.y, t.position.y - p.z, t.position.z + p.x};
        g.color = t.color;
        g.specular = t.specular;
        g.outcode = t.outcode;
        gridScreen[k] = d3d::TLVertex{};
    }
    for (d3d::TLVertex& v : boxScreen) v = d3d::TLVertex{};
    detailCount = tile->detailCount;
    groundCount = tile->groundCount;
    for (int k = 0; k < kCoarseVertices; ++k)
        coarseVertices[k] = {x0 + kCoarseStep * float(k % 3), -p.z, z0 + kCoarseStep * float(k / 3), 0, 1, 0, 0, 0};
    for (int k = 0; k < kCoarseIndices; ++k) coarseIndices[k] = kCoarseTriangles[k];
    coarseBatch = LandRenderBatch(d3d::VertexType::Vertex, coarseVertices, kCoarseVertices, coarseIndices,
                                  kCoarseIndices, tile->material);
    modelPosition = {p.y, -p.z, p.x};
    VecAdd(centre, tile->position, p);
}

void CLandInstance::GetCorner(Vector3& out) const {
    out = {centre.x - 0.5f * kLandTileSide, centre.y - 0.5f * kLandTileSide, 0.0f};
}

int CLandInstance::Draw(const Vector3& eye, const Vector3& forward, const Vector3& right) {
    // Cleared first so that an early return, a failed queueing included, keeps the detail pass off
    // this tile.
    visible = 0;
    if (!IsInViewCone(tile->radius, centre, eye, forward, right)) return 1;
    CTransformPipeline& pipeline = TransformPipeline();
    TransformRequest boxRequest{box, boxScreen, kOutcodeAllPlanes, 0, 0};
    pipeline.TransformVertices(kBoxCorners, &boxRequest);
    // Non-zero only when all eight corners lie beyond one same plane; corners outside different
    // planes give 0 and the tile goes on.
    if (boxRequest.clipIntersection) return 1;

    const AppState* state = RenderAppState();
    Vector3 offset;
    const float distance = VecLength(VecSub(offset, centre, eye));
    if (distance > float(state ? state->detailDistance : 0)) {
        // The identity matrix is the viewport's, which may have been made again since.
        coarseBatch.worldMatrix = state ? state->viewportWorldMatrix : nullptr;
        tile->material->QueueBatch(&coarseBatch);
        return 1;
    }
    // The union holds each plane that some corner lies outside, so the grid is tested against
    // those alone; 0 sends the detail pass down its unclipped route.
    clipping = boxRequest.clipUnion;
    TransformRequest gridRequest{grid, gridScreen, clipping, 0, 0};
    pipeline.TransformVertices(kTileGridPoints, &gridRequest);
    if (CRenderQueues* queues = CurrentRenderQueues()) {
        for (HATRecord& part : tile->groundParts)
            if (!queues->QueueLandPart(part.texturedMaterial, this, &part)) return 0;
    }
    visible = 1;
    return 1;
}
