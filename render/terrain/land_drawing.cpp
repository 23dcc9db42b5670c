#include "render/terrain/land_drawing.h"

#include <cmath>

#include "app/kernel/app_state.h"
#include "render/material/material.h"
#include "render/material/render_batch.h"
#include "render/terrain/land_instance.h"
#include "render/texture/texture_surfaces.h"

namespace d3d = platform::device3d;

namespace {

constexpr float kDetailReach = 105600.0f;  // feet, horizontally from the eye
constexpr float kHalfTurnLimit = 0.7071f;  // the heading's x beyond which rows run fastest

// The screen vertex of a part's vertex: its grid point's, with its own texture coordinates.
d3d::TLVertex ScreenOf(const CLandInstance& instance, const HATRecord& part, uint16_t v) {
    d3d::TLVertex t = instance.gridScreen[part.gridPoints[v]];
    t.tu = part.vertices[v].tu;
    t.tv = part.vertices[v].tv;
    return t;
}

// The working vertex of a part's vertex for the clipper, likewise.
PipelineVertex WorkingOf(const CLandInstance& instance, const HATRecord& part, uint16_t v) {
    PipelineVertex w = instance.grid[part.gridPoints[v]];
    w.tu = part.vertices[v].tu;
    w.tv = part.vertices[v].tv;
    return w;
}

// Screen vertices and their indices for one material, drawn when full and at the end.
class LandBatch {
public:
    explicit LandBatch(CMaterial* material) : material_(material) {}

    void SetMaterial(CMaterial* material) { material_ = material; }
    // Draws what the batch holds first when `count` more vertices and indices would not fit;
    // 0 when that draw failed.
    int MakeRoom(uint32_t count) {
        if (vertexCount_ + count <= kLandBatchVertices && indexCount_ + count <= kLandBatchIndices) return 1;
        return Draw();
    }
    // Appends a vertex, indexed by its own place; MakeRoom made room for it.
    void Add(const d3d::TLVertex& v) {
        indices_[indexCount_++] = uint16_t(vertexCount_);
        vertices_[vertexCount_++] = v;
    }
    // Where the clipper writes; Take then indexes the `count` vertices it wrote.
    d3d::TLVertex* Tail() { return vertices_ + vertexCount_; }
    void Take(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) indices_[indexCount_++] = uint16_t(vertexCount_++);
    }
    // The part's vertices in their order with its faces as indices, when the empty batch holds
    // them all; false (nothing added) when it cannot.
    bool AddShared(const CLandInstance& instance, const HATRecord& part) {
        if (vertexCount_ || part.vertexCount > kLandBatchVertices || part.triangleCount * 3 > kLandBatchIndices)
            return false;
        for (uint32_t v = 0; v < part.vertexCount; ++v) vertices_[v] = ScreenOf(instance, part, uint16_t(v));
        for (uint32_t i = 0; i < part.triangleCount * 3; ++i) indices_[i] = part.triangles[i];
        vertexCount_ = part.vertexCount;
        indexCount_ = part.triangleCount * 3;
        return true;
    }
    // Draws the batch when it holds a triangle and empties it; 1 when there was none.
    int Draw() {
        if (indexCount_ < 3) {
            vertexCount_ = indexCount_ = 0;
            return 1;
        }
        const AppState* state = RenderAppState();
        CRenderBatch batch =
            LandRenderBatch(d3d::VertexType::TLVertex, vertices_, vertexCount_, indices_, indexCount_, material_);
        batch.worldMatrix = state ? state->viewportWorldMatrix : nullptr;
        vertexCount_ = indexCount_ = 0;
        return material_->RenderBatch(&batch);
    }

private:
    d3d::TLVertex vertices_[kLandBatchVertices];
    uint16_t indices_[kLandBatchIndices];
    uint32_t vertexCount_ = 0, indexCount_ = 0;
    CMaterial* material_;
};

// Adds one face of the part. With clipping, a face outside one plane is dropped and one that
// crosses a plane is clipped, keeping its winding.
int AddFace(LandBatch& batch, const CLandInstance& instance, const HATRecord& part, uint32_t face, bool clipped) {
    const uint16_t* t = &part.triangles[3 * size_t(face)];
    if (clipped) {
        const uint32_t a = instance.grid[part.gridPoints[t[0]]].outcode,
                       b = instance.grid[part.gridPoints[t[1]]].outcode,
                       c = instance.grid[part.gridPoints[t[2]]].outcode;
        if (a & b & c) return 1;
        if (a | b | c) {
            if (!batch.MakeRoom(kClipMaxVertices)) return 0;
            const PipelineVertex va = WorkingOf(instance, part, t[0]), vb = WorkingOf(instance, part, t[1]),
                                 vc = WorkingOf(instance, part, t[2]);
            uint32_t written = 0;
            TransformPipeline().ClipTriangles(&va, &vb, &vc, batch.Tail(), &written);
            batch.Take(written);
            return 1;
        }
    }
    if (!batch.MakeRoom(3)) return 0;
    for (int k = 0; k < 3; ++k) batch.Add(ScreenOf(instance, part, t[k]));
    return 1;
}

int DrawPart(CLandInstance* instance, HATRecord* part, bool clipped) {
    LandBatch batch(part->texturedMaterial);
    if (clipped || !batch.AddShared(*instance, *part)) {
        for (uint32_t face = 0; face < part->triangleCount; ++face)
            if (!AddFace(batch, *instance, *part, face, clipped)) return 0;
    }
    return batch.Draw();
}

// A detail face is drawn when it lies within reach of the eye and faces it.
bool FacesEye(const CLandInstance& instance, const LandPolygonRef& entry, const Vector3& eye) {
    const HATRecord& r = *entry.record;
    const Vector3& p = instance.grid[r.gridPoints[r.triangles[3 * size_t(entry.polygon)]]].position;
    Vector3 d;
    VecSub(d, eye, p);
    const float distance = std::fmax(VecLength(d), kNormalizeFloor);
    const float across = std::sqrt(d.x * d.x + d.z * d.z);
    return across < kDetailReach && VecDot(d, r.secondVectors[entry.polygon]) / distance > 0.0f;
}

int DrawDetail(CLandInstance* instance, const Vector3& eye, int order, bool clipped) {
    if (order < 1 || order > kDrawOrderCount) return 1;
    LandBatch batch(nullptr);
    const HATRecord* previous = nullptr;
    for (const LandPolygonRef& entry : instance->tile->drawOrders[order - 1]) {
        if (entry.record != previous) {
            if (!batch.Draw()) return 0;
            batch.SetMaterial(entry.record->texturedMaterial);
            previous = entry.record;
        }
        if (FacesEye(*instance, entry, eye) && !AddFace(batch, *instance, *entry.record, entry.polygon, clipped))
            return 0;
    }
    return batch.Draw();
}

}  // namespace

int DrawLandList(CLandInstance* instance, HATRecord* part) { return DrawPart(instance, part, false); }

int DrawLandListClipped(CLandInstance* instance, HATRecord* part) { return DrawPart(instance, part, true); }

int DrawLandDetail(CLandInstance* instance, const Vector3& eye, int order) {
    return DrawDetail(instance, eye, order, false);
}

int DrawLandDetailClipped(CLandInstance* instance, const Vector3& eye, int order) {
    return DrawDetail(instance, eye, order, true);
}

int LandDetailOrder(const CLandInstance& instance, const Vector3& eye, const Vector3& forward) {
    const Vector3 eyeModel{eye.y, -eye.z, eye.x};
    Vector3 heading;
    VecNormalize(heading, Vector3{forward.y, 0.0f, forward.x});
    // The corners at height 0, from box corner 1 (the coarse grid's origin).
    const float x0 = instance.box[0].position.x, z0 = instance.box[0].position.z;
    const float corners[4][2] = {
        {x0, z0}, {x0 + kLandTileSide, z0}, {x0, z0 + kLandTileSide}, {x0 + kLandTileSide, z0 + kLandTileSide}};
    int chosen = 1;
    float best = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const Vector3 v{corners[k][0] - eyeModel.x, -eyeModel.y, corners[k][1] - eyeModel.z};
        const float length = VecLength(v);
        // The sign of the dot product is the unit vector's, without dividing by a length that
        // is 0 when the eye stands on the corner.
        if (length > best && VecDot(v, heading) > 0.0f) {
            chosen = k + 1;
            best = length;
        }
    }
    return heading.x >= -kHalfTurnLimit && heading.x <= kHalfTurnLimit ? chosen : chosen + 4;
}

int DrawLandTiles(CLandInstance* instance, const Vector3& eye, const Vector3& forward) {
    if (instance->tile->listedCount == 0 || !instance->visible) return 1;
    const Vector3 eyeModel{eye.y, -eye.z, eye.x};
    const int order = LandDetailOrder(*instance, eye, forward);
    return instance->clipping ? DrawLandDetailClipped(instance, eyeModel, order)
                              : DrawLandDetail(instance, eyeModel, order);
}
