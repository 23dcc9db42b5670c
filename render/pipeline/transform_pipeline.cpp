/*
 * Carries vertices from model space to fogged screen vertices and cuts triangles to the view
 * volume. The setters only store their inputs and mark the combined matrix stale; the next
 * TransformVertices rebuilds it, then writes clip coordinates, outcodes and, for vertices inside
 * the tested planes, screen values. ClipTriangles relies on those outcodes and recurses through
 * one plane at a time until Emit writes what is left. Its output pointer and count live in the
 * pipeline object, so two clips cannot overlap on one instance.
 */
#include "render/pipeline/transform_pipeline.h"

#include <algorithm>
#include <cstring>

#include "platform/base/float_convert.h"

using platform::device3d::Matrix;
using platform::device3d::TLVertex;
using platform::device3d::ViewportDesc;

namespace {

// Constant-initialised, so it exists before any code that could reach it runs.
constinit CTransformPipeline pipeline;

// Signed distance of a vertex from a plane: negative outside.
float PlaneDistance(const PipelineVertex& v, uint32_t plane) {
    // Zero means on the plane, which Outcode treats as inside. Intersect needs the values on both
    // sides of a plane to find the crossing.
    switch (plane) {
        case kOutcodeFar: return v.hw - v.hz;
        case kOutcodeBelow: return v.hy + v.hw;
        case kOutcodeAbove: return v.hw - v.hy;
        case kOutcodeLeft: return v.hx + v.hw;
        case kOutcodeRight: return v.hw - v.hx;
        default: return v.hz;  // near
    }
}

// The bits of `planes` whose plane the vertex lies outside of.
uint32_t Outcode(const PipelineVertex& v, uint32_t planes) {
    // Only the requested planes are tested, and the strict comparisons keep a vertex lying exactly
    // on a plane inside.
    uint32_t code = 0;
    if ((planes & kOutcodeFar) && v.hz > v.hw) code |= kOutcodeFar;
    if ((planes & kOutcodeBelow) && v.hy < -v.hw) code |= kOutcodeBelow;
    if ((planes & kOutcodeAbove) && v.hy > v.hw) code |= kOutcodeAbove;
    if ((planes & kOutcodeLeft) && v.hx < -v.hw) code |= kOutcodeLeft;
    if ((planes & kOutcodeRight) && v.hx > v.hw) code |= kOutcodeRight;
    if ((planes & kOutcodeNear) && v.hz < 0.0f) code |= kOutcodeNear;
    return code;
}

// The lowest `bytes` bytes of two colours, each mixed as a (1 - t) + b t and truncated.
uint32_t MixBytes(uint32_t a, uint32_t b, float t, int bytes) {
    // Bytes above the count stay 0. For example, 0 and 255 mixed at t = 0.25 give 63.75, stored as
    // 63.
    uint32_t out = 0;
    for (int shift = 0; shift < 8 * bytes; shift += 8) {
        const float mixed = float((a >> shift) & 0xFF) * (1.0f - t) + float((b >> shift) & 0xFF) * t;
        out |= platform::TruncateClamped<uint32_t>(mixed, 0, 255, 0) << shift;
    }
    return out;
}

// Replaces the top byte with the fog factor and keeps the three colour bytes.
uint32_t WithFog(uint32_t specular, uint32_t fog) { return (specular & 0x00FFFFFFu) | fog << 24; }

// A vertex in the eye's plane (hw 0) has no place on the screen: rhw 0, which the device
// does not draw, instead of a division by zero.
float ReciprocalW(float hw) { return hw != 0.0f ? 1.0f / hw : 0.0f; }

}  // namespace

CTransformPipeline& TransformPipeline() { return pipeline; }

TLVertex ScreenVertexOf(const PipelineVertex& v) {
    TLVertex out;
    // Works because the fields from sx to tv match the device vertex in order and size, which the
    // header's static_asserts enforce.
    std::memcpy(&out, reinterpret_cast<const unsigned char*>(&v) + offsetof(PipelineVertex, sx), sizeof out);
    return out;
}

void CTransformPipeline::SetWorldMatrix(const Matrix& m) {
    worldMatrix = m;
    // Deferring the product means that several setters in a row cost one rebuild.
    dirty = 1;
}

void CTransformPipeline::SetViewMatrix(const Matrix& m) {
    viewMatrix = m;
    dirty = 1;
}

void CTransformPipeline::SetThirdMatrix(const Matrix& m) {
    projectionMatrix = m;
    dirty = 1;
}

void CTransformPipeline::SetProjection(const ViewportDesc& viewport) {
    viewportRecord = viewport;
    // The depth, clipWidth and clipHeight are divisors, so none of them may be 0.
    const float depth = viewport.maxZ - viewport.minZ;
    clipMatrix = Matrix{};
    clipMatrix.m[0][0] = 2.0f / viewport.clipWidth;
    clipMatrix.m[1][1] = 2.0f / viewport.clipHeight;
    clipMatrix.m[2][2] = 1.0f / depth;
    // The clip rectangle starts at its left and top edges. With clipX 0 and clipWidth 640, x = 0
    // maps to -1 and x = 640 to 1; y = clipY maps to 1 and y = clipY - clipHeight to -1.
    clipMatrix.m[3][0] = -1.0f - 2.0f * viewport.clipX / viewport.clipWidth;
    clipMatrix.m[3][1] = 1.0f - 2.0f * viewport.clipY / viewport.clipHeight;
    clipMatrix.m[3][2] = -viewport.minZ / depth;
    clipMatrix.m[3][3] = 1.0f;
    screenX = float(viewport.x);
    screenY = float(viewport.y);
    // Half sizes turn the range -1..1 into pixels: at width 640 and x offset 0, a projected x of
    // 0.5 lands at (0.5 + 1) * 320 = 480.
    halfWidth = float(viewport.width) / 2.0f;
    halfHeight = float(viewport.height) / 2.0f;
    dirty = 1;
}

// Fog is not part of the combined matrix, so the dirty flag stays as it is.
void CTransformPipeline::SetFogRange(float start, float end) {
    fogStart = start;
    fogEnd = end;
    // An empty range has no depth between full fog and none: the scale is never used then.
    fogScale = end > start ? 255.0f / (end - start) : 0.0f;
}

void CTransformPipeline::Multiply4x4(Matrix* out, const Matrix& a, const Matrix& b) {
    *out = platform::device3d::Multiply(a, b);
}

// Falls linearly from 255 to 0 across the range. With start 1000 and end 5000 the scale is
// 0.06375, so a depth of 3000 gives 255 - 127.5, truncated to 127.
uint32_t CTransformPipeline::FogFactor(float hz) const {
    if (hz <= fogStart) return 255;
    if (hz > fogEnd) return 0;
    return platform::TruncateClamped<uint32_t>(255.0f - (hz - fogStart) * fogScale, 0, 255, 0);
}

void CTransformPipeline::TransformVertices(uint32_t count, TransformRequest* request) {
    if (dirty) {
        Matrix worldView, withProjection;
        // Vertices are row vectors multiplied from the left, so the matrices combine in the order
        // in which they apply.
        Multiply4x4(&worldView, worldMatrix, viewMatrix);
        Multiply4x4(&withProjection, worldView, projectionMatrix);
        Multiply4x4(&combinedMatrix, withProjection, clipMatrix);
        dirty = 0;
    }
    const Matrix& m = combinedMatrix;
    const uint32_t planes = request->clipFlags;
    // The AND starts with all bits set and the OR with none. With clipping on and a count of 0
    // they are returned that way.
    uint32_t intersection = ~0u, unionCode = 0;
    for (uint32_t i = 0; i < count; ++i) {
        PipelineVertex& v = request->input[i];
        const float x = v.position.x, y = v.position.y, z = v.position.z;
        v.hx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
        v.hy = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
        v.hz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
        v.hw = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
        if (planes) {
            v.outcode = Outcode(v, planes);
            intersection &= v.outcode;
            unionCode |= v.outcode;
            // A vertex outside a tested plane keeps its old screen values and specular, and its
            // output entry is not written. Triangles using it must go through ClipTriangles.
            if (v.outcode) continue;
        }
        v.rhw = ReciprocalW(v.hw);
        v.sx = (v.hx * v.rhw + 1.0f) * halfWidth + screenX;
        // Clip y points up and screen y down, hence the subtraction from 1.
        v.sy = (1.0f - v.hy * v.rhw) * halfHeight + screenY;
        v.sz = v.hz * v.rhw;
        v.specular = WithFog(v.specular, FogFactor(v.hz));
        // The land code fills the output's texture coordinates once; they are left alone.
        TLVertex& out = request->output[i];
        out.sx = v.sx;
        out.sy = v.sy;
        out.sz = v.sz;
        out.rhw = v.rhw;
        out.color = v.color;
        out.specular = v.specular;
    }
    // A non-zero intersection means that all the vertices lie outside one common plane; a zero
    // union means that none needs clipping. With no planes tested both are 0, and the vertices'
    // outcodes are left unwritten.
    request->clipIntersection = planes ? intersection : 0;
    request->clipUnion = planes ? unionCode : 0;
}

void CTransformPipeline::ClipTriangles(const PipelineVertex* a, const PipelineVertex* b, const PipelineVertex* c,
                                       TLVertex* output, uint32_t* outCount) {
    // Each call restarts at output[0], overwriting the result of the previous one if the array is
    // the same.
    clipOutput = output;
    clipOutputCount = 0;
    Clip(*a, *b, *c, kOutcodeNear);
    *outCount = clipOutputCount;
}

// Each level keeps its new vertices in its own frame; the output keeps the input's winding.
void CTransformPipeline::Clip(const PipelineVertex& a, const PipelineVertex& b, const PipelineVertex& c,
                              uint32_t plane) {
    // Halving walks the plane bits 32, 16, 8, 4, 2, 1, and the integer division of 1 by 2 gives
    // the 0 that ends the recursion.
    if (plane == 0) {
        Emit(a, b, c);
        return;
    }
    const uint32_t next = plane / 2;
    const bool outA = a.outcode & plane, outB = b.outcode & plane, outC = c.outcode & plane;
    switch (int(outA) + int(outB) + int(outC)) {
        case 0: Clip(a, b, c, next); return;
        case 3: return;
        case 1:
            if (outA) {
                // One corner outside leaves a four-sided shape, split into two triangles. Here it
                // is p, b, c, q, with p on edge ab and q on edge ac.
                const PipelineVertex p = Intersect(b, a, plane), q = Intersect(c, a, plane);
                Clip(p, b, c, next);
                Clip(p, c, q, next);
            } else if (outB) {
                const PipelineVertex p = Intersect(a, b, plane), q = Intersect(c, b, plane);
                Clip(a, p, c, next);
                Clip(p, q, c, next);
            } else {
                const PipelineVertex p = Intersect(a, c, plane), q = Intersect(b, c, plane);
                Clip(p, a, b, next);
                Clip(p, b, q, next);
            }
            return;
        // Two corners outside leave one smaller triangle, made of the inside corner and the two
        // crossing points on its edges.
        default:
            if (!outC) {
                const PipelineVertex p = Intersect(c, a, plane), q = Intersect(c, b, plane);
                Clip(c, p, q, next);
            } else if (!outB) {
                const PipelineVertex p = Intersect(b, a, plane), q = Intersect(b, c, plane);
                Clip(p, b, q, next);
            } else {
                const PipelineVertex p = Intersect(a, b, plane), q = Intersect(a, c, plane);
                Clip(a, p, q, next);
            }
            return;
    }
}

PipelineVertex CTransformPipeline::Intersect(const PipelineVertex& in, const PipelineVertex& out,
                                             uint32_t plane) const {
    // The inside vertex must come first. Then di is at least 0 and dout is negative, so the
    // divisor is positive: di = 3 and dout = -1 give t = 0.75. The fixed order also makes
    // triangles sharing an edge compute the same crossing point.
    const float di = PlaneDistance(in, plane), dout = PlaneDistance(out, plane);
    const float t = di / (di - dout);
    auto mix = [t](float i, float o) { return i * (1.0f - t) + o * t; };
    // The copy brings along the inside vertex's position and screen fields, which are not mixed;
    // the clipper-made bit tells Emit to compute fresh screen values.
    PipelineVertex v = in;
    v.hx = mix(in.hx, out.hx);
    v.hy = mix(in.hy, out.hy);
    v.hz = mix(in.hz, out.hz);
    v.hw = mix(in.hw, out.hw);
    v.tu = mix(in.tu, out.tu);
    v.tv = mix(in.tv, out.tv);
    v.color = MixBytes(in.color, out.color, t, 4);
    // Fog is taken from the new depth instead of being mixed, because an outside vertex never had
    // its fog byte computed.
    v.specular = WithFog(MixBytes(in.specular, out.specular, t, 3), FogFactor(v.hz));
    // The planes still to be tested are those below this one, whatever the caller's flags.
    v.outcode = kOutcodeClipperMade | Outcode(v, plane - 1);
    return v;
}

void CTransformPipeline::Emit(const PipelineVertex& a, const PipelineVertex& b, const PipelineVertex& c) {
    for (const PipelineVertex* v : {&a, &b, &c}) {
        TLVertex out = ScreenVertexOf(*v);
        // An input vertex gets this far only with no plane bit set, so the screen values from
        // TransformVertices are used as they are. New vertices are projected here.
        if (v->outcode & kOutcodeClipperMade) {
            out.rhw = ReciprocalW(v->hw);
            // Rounding can put a crossing point slightly past the edge; the clamp keeps it within
            // the viewport.
            const float x = std::clamp(v->hx * out.rhw, -1.0f, 1.0f);
            const float y = std::clamp(-v->hy * out.rhw, -1.0f, 1.0f);
            out.sx = (x + 1.0f) * halfWidth + screenX;
            out.sy = (y + 1.0f) * halfHeight + screenY;
            out.sz = v->hz * out.rhw;
        }
        clipOutput[clipOutputCount++] = out;
    }
}
