#pragma once
#include <cstdint>

#include "platform/device3d/types.h"

class CMaterial;

// One queued indexed draw. Whoever queues it (an instance, the land code, a screen polygon)
// owns it and keeps it, its vertices and its indices alive until the frame has been drawn.
struct CRenderBatch {
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;  // 16-bit indices
    uint32_t primitiveType = uint32_t(platform::device3d::PrimitiveType::TriangleList);
    const void* vertices = nullptr;
    uint32_t vertexType = uint32_t(platform::device3d::VertexType::Vertex);  // 3: screen vertices
    const uint16_t* indices = nullptr;
    // Set before drawing, compared by address; null leaves the device's world transform alone.
    const platform::device3d::Matrix* worldMatrix = nullptr;
    uint32_t shadeMode = platform::device3d::kShadeGouraud;
    uint32_t setting = 3;  // set by every batch maker, read by nobody
    uint32_t fogEnable = 0;
    uint32_t zWriteEnable = 0;
    float sortKey = 0.0f;  // feet from the camera to the batch's part, for translucent batches
    CMaterial* material = nullptr;
};
