#pragma once
// One land tile placed in the world at a corner of the 26400-ft lattice. Each frame its Draw
// decides whether the tile is seen, and queues it either as one coarse flat batch (beyond the
// detail distance) or, near, transforms its grid through the software pipeline and queues its
// ground parts by material; the render pass then draws those parts and the detail polygons
// (render/terrain/land_drawing.h).
#include <cstdint>

#include "app/math/vector_math.h"
#include "platform/device3d/types.h"
#include "render/material/render_batch.h"
#include "render/model/transform_node.h"
#include "render/pipeline/transform_pipeline.h"
#include "render/terrain/land_tile.h"

class CMaterial;

// What every batch of the land holds: an indexed triangle list drawn Gouraud-shaded, fogged and
// writing depth; the world matrix is set where it is queued or drawn.
CRenderBatch LandRenderBatch(platform::device3d::VertexType type, const void* vertices, uint32_t vertexCount,
                             const uint16_t* indices, uint32_t indexCount, CMaterial* material);

class CLandInstance : public CTransformNode {
public:
    static constexpr int kBoxCorners = 8;
    static constexpr int kCoarseVertices = 9;
    static constexpr int kCoarseIndices = 24;

    // The tile (owned by its land model, which outlives the instance) at the world position of
    // its corner (x north, y east, z 0).
    CLandInstance(CLandTile* tile, const Vector3& worldPosition);
    CLandInstance(const CLandInstance&) = delete;
    CLandInstance& operator=(const CLandInstance&) = delete;

    // Camera position and axes in world axes. Queues into the current render queues; 0 only
    // when memory for a queue entry ran out.
    int Draw(const Vector3& eye, const Vector3& forward, const Vector3& right) override;
    // The tile's corner: its centre less half a tile in x and y, at z 0.
    void GetCorner(Vector3& out) const;

    CLandTile* tile;
    // Model space (x east, y up, z north). The box: the four corners at the tile's lowest
    // height, then the same four at its highest.
    PipelineVertex box[kBoxCorners];
    platform::device3d::TLVertex boxScreen[kBoxCorners];
    PipelineVertex grid[kTileGridPoints];
    platform::device3d::TLVertex gridScreen[kTileGridPoints];
    uint32_t clipping = 0;  // the clip planes the box crosses: non-zero draws with software clipping
    int32_t detailCount, groundCount;
    // `visible` (the node's) is 1 after a near Draw in this frame, else 0.
    platform::device3d::Vertex coarseVertices[kCoarseVertices];
    uint16_t coarseIndices[kCoarseIndices];
    CRenderBatch coarseBatch;
    Vector3 modelPosition;  // the position in model space
    Vector3 centre;         // world axes: where the view and distance tests look, and the land list's sort key
};
