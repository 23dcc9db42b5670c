#pragma once
// The software transform path of the land: its own copies of the world, view and projection
// matrices and of the viewport, vertices transformed, projected and fogged on the CPU, and
// triangles clipped against the view volume before they go to the device as screen vertices.
#include <cstddef>
#include <cstdint>

#include "app/math/vector_math.h"
#include "platform/device3d/types.h"

// Outcode bits, one per clip plane, in clip coordinates.
enum : uint32_t {
    kOutcodeFar = 1,     // hz > hw
    kOutcodeBelow = 2,   // hy < -hw
    kOutcodeAbove = 4,   // hy > hw
    kOutcodeLeft = 8,    // hx < -hw
    kOutcodeRight = 16,  // hx > hw
    kOutcodeNear = 32,   // hz < 0
    kOutcodeAllPlanes = 63,
    // Not a plane: a vertex the clipper made, whose screen values are still to be computed.
    kOutcodeClipperMade = 0x8000,
};

// The land's working vertex. The tail from sx to tv is a device screen vertex, so that one
// copy yields the vertex to draw.
struct PipelineVertex {
    Vector3 position;       // in the space the world matrix expects (Direct3D axes for the land)
    float hx, hy, hz, hw;   // clip coordinates
    float sx, sy, sz, rhw;  // screen coordinates
    uint32_t color;         // ARGB
    uint32_t specular;      // ARGB; the top byte is the fog factor
    float tu, tv;
    uint32_t outcode;
};
static_assert(offsetof(PipelineVertex, sy) - offsetof(PipelineVertex, sx) ==
              offsetof(platform::device3d::TLVertex, sy));
static_assert(offsetof(PipelineVertex, sz) - offsetof(PipelineVertex, sx) ==
              offsetof(platform::device3d::TLVertex, sz));
static_assert(offsetof(PipelineVertex, rhw) - offsetof(PipelineVertex, sx) ==
              offsetof(platform::device3d::TLVertex, rhw));
static_assert(offsetof(PipelineVertex, color) - offsetof(PipelineVertex, sx) ==
              offsetof(platform::device3d::TLVertex, color));
static_assert(offsetof(PipelineVertex, specular) - offsetof(PipelineVertex, sx) ==
              offsetof(platform::device3d::TLVertex, specular));
static_assert(offsetof(PipelineVertex, tu) - offsetof(PipelineVertex, sx) ==
              offsetof(platform::device3d::TLVertex, tu));
static_assert(offsetof(PipelineVertex, tv) - offsetof(PipelineVertex, sx) ==
              offsetof(platform::device3d::TLVertex, tv));
static_assert(offsetof(PipelineVertex, outcode) - offsetof(PipelineVertex, sx) == sizeof(platform::device3d::TLVertex));

// The screen vertex held in a working vertex's tail.
platform::device3d::TLVertex ScreenVertexOf(const PipelineVertex& v);

struct TransformRequest {
    PipelineVertex* input;
    platform::device3d::TLVertex* output;  // one entry per input vertex
    uint32_t clipFlags;                    // the outcode planes to test; 0 tests none
    uint32_t clipIntersection;             // out: AND of the outcodes
    uint32_t clipUnion;                    // out: OR of the outcodes
};

// The most vertices ClipTriangles writes for one input triangle: each of the six planes can
// split every triangle that reaches it in two, so 64 triangles of 3 vertices. The caller's
// output array must hold this many.
inline constexpr uint32_t kClipMaxVertices = 192;

class CTransformPipeline {
public:
    constexpr CTransformPipeline() = default;

    void SetWorldMatrix(const platform::device3d::Matrix& m);
    void SetViewMatrix(const platform::device3d::Matrix& m);
    void SetThirdMatrix(const platform::device3d::Matrix& m);
    // Takes the device viewport record: the clip matrix that maps its clip volume onto -1..1
    // (x, y) and 0..1 (z), and the screen mapping.
    void SetProjection(const platform::device3d::ViewportDesc& viewport);
    // The fog range in depth units (feet): full fog factor up to start, none beyond end.
    void SetFogRange(float start, float end);

    // Transforms `count` vertices of request->input into request->output; with clip flags,
    // only vertices inside every tested plane are written.
    void TransformVertices(uint32_t count, TransformRequest* request);
    // Clips the triangle (a, b, c), whose outcodes TransformVertices set, against the planes
    // 32 down to 1 and appends the visible part to `output` as screen triangles of the input's
    // winding: at most kClipMaxVertices vertices, not checked. `outCount` gets the number written.
    void ClipTriangles(const PipelineVertex* a, const PipelineVertex* b, const PipelineVertex* c,
                       platform::device3d::TLVertex* output, uint32_t* outCount);

    static void Multiply4x4(platform::device3d::Matrix* out, const platform::device3d::Matrix& a,
                            const platform::device3d::Matrix& b);

    uint32_t dirty = 0;  // the combined matrix is rebuilt before the next transform
    uint32_t clipOutputCount = 0;
    platform::device3d::TLVertex* clipOutput = nullptr;
    platform::device3d::Matrix worldMatrix{};
    platform::device3d::Matrix viewMatrix{};
    platform::device3d::Matrix projectionMatrix{};
    platform::device3d::Matrix clipMatrix{};
    platform::device3d::Matrix combinedMatrix{};  // world x view x projection x clip
    platform::device3d::ViewportDesc viewportRecord{};
    float screenX = 0.0f, screenY = 0.0f;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    float fogStart = 0.0f, fogEnd = 1.0f;
    float fogScale = 0.0f;  // 255 / (fogEnd - fogStart)

private:
    void Clip(const PipelineVertex& a, const PipelineVertex& b, const PipelineVertex& c, uint32_t plane);
    void Emit(const PipelineVertex& a, const PipelineVertex& b, const PipelineVertex& c);
    PipelineVertex Intersect(const PipelineVertex& in, const PipelineVertex& out, uint32_t plane) const;
    uint32_t FogFactor(float hz) const;
};

// The one pipeline, made at program start; the viewport, the frame and the land use it.
CTransformPipeline& TransformPipeline();
