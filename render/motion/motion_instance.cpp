/*
 * Places, draws and hit-tests one object of a motion model. Choosing a variant fixes the level
 * used for hit tests; Draw then picks a level by camera distance, copies the variant's part poses
 * into the motion records, matches the records to that level's moving parts and queues the
 * batches. Fixed parts are drawn straight from the model's vertices, while moving parts get vertex
 * copies that are computed again only when their record is dirty. The instance points into the
 * model's variants and meshes, so the model must outlive it and keep them in place.
 */
#include "render/motion/motion_instance.h"

#include <cmath>

#include "app/report/message_report.h"
#include "render/material/material.h"
#include "render/material/render_queues.h"
#include "render/model/model_mesh.h"
#include "render/motion/motion_axes.h"
#include "render/motion/motion_model.h"
#include "render/pipeline/view_cone.h"
#include "render/texture/texture_object.h"

namespace {

// Zone hits farther than this from the segment's start do not count.
constexpr float kFarthestHit = 1000000.0f;

// Exact on purpose of change detection: the smallest difference in a component counts as a move,
// and a NaN is never equal even to itself.
bool SameVector(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A material is drawn blended when it is translucent or its texture has an alpha map.
bool Translucent(const CMaterial& material) {
    return material.translucency > 0.0f || (material.hasTexture && material.texture && material.texture->hasAlpha);
}

}  // namespace

CMotionInstance::CMotionInstance(CMotionModel* model)
    : CTransformNode(kNodeMotionInstance),
      variantCount_(static_cast<int>(model->variants.size())),
      model_(model),
      elementCount_(model->partIds.size()) {
    // The 0 is a variant id, not an index: if no variant has id 0, the instance stays hidden until
    // SelectVariant is given an id that exists.
    SelectVariant(0);
    if (elementCount_ != 0) {
        // Sized only here, so a pointer handed out by PartTable stays good for the life of the
        // instance.
        partTables_.resize(static_cast<size_t>(variantCount_));
        for (CPartTable& table : partTables_) table.Build(model->partIds);
    }
}

CMotionInstance::~CMotionInstance() = default;

const CMotionElement* CMotionInstance::GetMotion(int motionKind) const { return model_->GetMotion(motionKind); }

// Null for an index out of range, which includes the -1 of a hidden instance, and for each index
// when the model has no motion elements.
CPartTable* CMotionInstance::PartTable(int variant) {
    if (variant < 0 || static_cast<size_t>(variant) >= partTables_.size()) return nullptr;
    return &partTables_[static_cast<size_t>(variant)];
}

// The loop runs to the end, so the last match wins, whereas MotionFindIndex stops at the first:
// with ids 3, 5, 3, id 3 selects index 2 here and gives index 0 there.
void CMotionInstance::SelectVariant(int32_t id) {
    int found = -1;
    for (int v = 0; v < variantCount_; ++v)
        if (model_->variants[static_cast<size_t>(v)].id == id) found = v;
    if (found < 0) {
        hidden_ = 1;
        boundingRadius = 0.0f;
        // With -1 stored, choosing the former variant again does not take the early return below,
        // and so shows the instance again.
        currentVariant_ = -1;
        variant_ = nullptr;
        return;
    }
    if (found == currentVariant_) return;
    currentVariant_ = found;
    variant_ = &model_->variants[static_cast<size_t>(found)];
    // The next Draw finds a new level and frees the batches of the old one.
    drawnLod_ = nullptr;
    // Switch distances are whole numbers, so 1.0 admits levels at 0 or 1. ReadLod gives collision
    // zones only to levels at 0.
    hitTestLod_ = SelectLodByDistance(1.0f);
    hidden_ = 0;
}

// The order of the levels does not matter: with switch distances 0, 200 and 800 and a distance of
// 500, 200 replaces 0 and 800 is passed over. Without a current variant the result is null and
// nothing is reported.
const MotionLod* CMotionInstance::SelectLodByDistance(float distance) {
    if (!variant_) return nullptr;
    const MotionLod* best = nullptr;
    for (const MotionLod& lod : variant_->lods)
        if (static_cast<float>(lod.switchDistance) <= distance && (!best || lod.switchDistance >= best->switchDistance))
            best = &lod;
    if (!best) MessageReport("No LOD found for this distance!");
    return best;
}

// The count returned for an unknown id is one past the last index; PartTable answers null for it.
int CMotionInstance::MotionFindIndex(int32_t id) const {
    for (int v = 0; v < variantCount_; ++v)
        if (model_->variants[static_cast<size_t>(v)].id == id) return v;
    return variantCount_;
}

// Ids are unique because MotionAddElement refuses a second record. The list keeps records at fixed
// addresses, so the pointer holds until that record is removed.
MotionRecord* CMotionInstance::FindRecord(int32_t id) {
    for (MotionRecord& record : records_)
        if (record.id == id) return &record;
    return nullptr;
}

int CMotionInstance::MotionHasElement(int32_t id) const {
    for (const MotionRecord& record : records_)
        if (record.id == id) return 1;
    return 0;
}

// Adding an id again keeps its present pose. A new record starts unturned, unmoved and dirty, and
// gets its batches when a Draw matches it to a part.
void CMotionInstance::MotionAddElement(int32_t id) {
    if (FindRecord(id)) return;
    records_.emplace_back();
    records_.back().id = id;
}

void CMotionInstance::MotionRemoveElement(int32_t id) {
    records_.remove_if([id](const MotionRecord& record) { return record.id == id; });
}

// An unknown id is ignored. An equal value leaves the dirty flag alone, so a part at rest costs no
// vertex work.
void CMotionInstance::MotionSetElementPosition(int32_t id, const Vector3& translation) {
    MotionRecord* record = FindRecord(id);
    if (!record || SameVector(record->translation, translation)) return;
    record->translation = translation;
    record->dirty = 1;
}

void CMotionInstance::MotionSetElementPose(int32_t id, const Vector3& row0, const Vector3& row1, const Vector3& row2) {
    MotionRecord* record = FindRecord(id);
    if (!record) return;
    const Vector3 rows[3] = {row0, row1, row2};
    bool same = true;
    for (int i = 0; i < 3; ++i) same = same && SameVector(record->rotation[i], rows[i]);
    if (same) return;
    for (int i = 0; i < 3; ++i) record->rotation[i] = rows[i];
    record->dirty = 1;
}

// A pose is copied when its table entry is dirty or when the variant differs from the one last
// applied, since the records then still hold poses from another table. The setters compare values,
// so copying an equal pose causes no rebuild.
void CMotionInstance::MotionApplyElements() {
    CPartTable* table = PartTable(currentVariant_);
    if (!table) return;
    for (MotionRecord& record : records_) {
        PartPose* pose = table->Find(record.id);
        if (!pose || (!pose->dirty && currentVariant_ == appliedVariant_)) continue;
        MotionSetElementPosition(record.id, pose->position);
        MotionSetElementPose(record.id, pose->rotation[0], pose->rotation[1], pose->rotation[2]);
        pose->dirty = 0;
    }
    appliedVariant_ = currentVariant_;
}

// The matrix goes in by address, so a later NodeBuildMatrix reaches existing batches; the shade,
// fog and z-write settings are copied as they stand at this call. The vertex and index arrays must
// not be reallocated while the batch is in use.
void CMotionInstance::FillBatch(CRenderBatch& batch, const CModelMesh& mesh, const void* vertices) const {
    batch.vertexCount = mesh.vertexCount;
    batch.indexCount = mesh.triangleCount * 3;
    batch.vertices = vertices;
    batch.indices = mesh.triangles.data();
    batch.worldMatrix = &worldMatrix;
    batch.shadeMode = shadeMode;
    batch.fogEnable = fogEnable;
    batch.zWriteEnable = zWriteEnable;
    batch.material = mesh.material;
}

// The vector may move its batches as it grows, so Draw takes their addresses only after this list
// is complete.
void CMotionInstance::BuildStaticBatches() {
    staticBatches_.clear();
    for (const auto& part : drawnLod_->fixedParts) {
        for (const auto& mesh : part->meshes) {
            staticBatches_.push_back(StaticBatch{CRenderBatch{}, part.get()});
            FillBatch(staticBatches_.back().batch, *mesh, mesh->vertices.data());
        }
    }
    staticBuilt_ = true;
}

// The batches are set up once for a level's part; later calls only overwrite the vertices, always
// starting from the mesh's originals so that rounding errors do not build up.
void CMotionInstance::RebuildRecord(MotionRecord& record) const {
    if (!record.built) {
        record.batches.clear();
        record.batches.resize(record.part->meshes.size());
        for (size_t m = 0; m < record.part->meshes.size(); ++m) {
            const CModelMesh& mesh = *record.part->meshes[m];
            RecordBatch& copy = record.batches[m];
            // Must come before FillBatch, which stores the address of this array; resizing it
            // later would leave the batch pointing at freed memory.
            copy.vertices.resize(mesh.vertices.size());
            FillBatch(copy.batch, mesh, copy.vertices.data());
        }
        record.built = 1;
    }
    // File point -> world axes, turned by the rows and moved, then back into render axes.
    auto turn = [&record](float x, float y, float z, bool move) {
        // With unit rows, file point (1, 2, 3) becomes world (3, 1, -2) and returns as (1, 2, 3);
        // a translation of 10 north makes it (1, 2, 13). Row i is where world axis i ends up.
        const Vector3 w{z, x, -y};
        Vector3 r{w.x * record.rotation[0].x + w.y * record.rotation[1].x + w.z * record.rotation[2].x,
                  w.x * record.rotation[0].y + w.y * record.rotation[1].y + w.z * record.rotation[2].y,
                  w.x * record.rotation[0].z + w.y * record.rotation[1].z + w.z * record.rotation[2].z};
        if (move) VecAdd(r, r, record.translation);
        return Vector3{r.y, -r.z, r.x};
    };
    for (size_t m = 0; m < record.part->meshes.size(); ++m) {
        const CModelMesh& mesh = *record.part->meshes[m];
        std::vector<platform::device3d::Vertex>& out = record.batches[m].vertices;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const platform::device3d::Vertex& v = mesh.vertices[i];
            const Vector3 p = turn(v.x, v.y, v.z, true);
            // A normal is a direction, so it is turned but not moved.
            const Vector3 n = turn(v.nx, v.ny, v.nz, false);
            out[i] = platform::device3d::Vertex{p.x, p.y, p.z, n.x, n.y, n.z, v.tu, v.tv};
        }
    }
    record.dirty = 0;
}

// A record whose id has no moving part in this level loses its batches but keeps its pose, so it
// can be drawn again in a level that has the part.
void CMotionInstance::MatchRecords() {
    matchedCount_ = 0;
    for (MotionRecord& record : records_) {
        const MotionPart* part = nullptr;
        for (const auto& moving : drawnLod_->movingParts)
            if (moving->id == record.id) {
                part = moving.get();
                break;
            }
        if (!part) {
            record.built = 0;
            record.batches.clear();
            continue;
        }
        // Draw clears built whenever the level changes, so a built record already points at a part
        // of this level; an unbuilt one is made dirty to force the rebuild below.
        if (!record.built) {
            record.dirty = 1;
            record.part = part;
        }
        ++matchedCount_;
        if (record.dirty) RebuildRecord(record);
    }
}

void CMotionInstance::QueueBatch(CRenderBatch& batch, const MotionPart& part, const MotionRecord* record,
                                 const Vector3& camera) const {
    // A mesh without a material is not drawn.
    if (!batch.material) return;
    if (!Translucent(*batch.material)) {
        batch.material->QueueBatch(&batch);
        return;
    }
    // The sort key is the camera's distance to the part's reference point, shifted by the record's
    // translation and the node's position; no rotation enters it.
    Vector3 at = FileToWorld(part.referencePoint);
    if (record) VecAdd(at, at, record->translation);
    VecAdd(at, at, worldPosition);
    batch.sortKey = PointDistance(camera, at);
    SceneQueueSortedBatch(&batch);
}

// Returns 1 for a hidden or culled instance too; 0 means only that no level fits the distance.
int CMotionInstance::Draw(const Vector3& cameraPosition, const Vector3& cameraForward, const Vector3& cameraRight) {
    if (hidden_) return 1;
    // Called to refresh the node's cached position and axes; the local vectors are just the
    // outputs the call requires. The distance below needs the fresh position.
    if (positionDirty || axesDirty) {
        NodeGetWorldPosition(this);
        Vector3 forward, right, down;
        NodeGetWorldAxes(this, forward, right, down);
    }
    const float d = PointDistance(cameraPosition, worldPosition);
    const MotionLod* level = SelectLodByDistance(d);
    if (!level) return 0;
    // Batches and record parts belong to the previous level, so they are dropped before anything
    // can be queued from them.
    if (level != drawnLod_) {
        drawnLod_ = level;
        staticBatches_.clear();
        staticBuilt_ = false;
        for (MotionRecord& record : records_) {
            record.batches.clear();
            record.built = 0;
        }
        boundingRadius = maxScale * level->radius;
    }
    if (level->scaleWithDistance && d != lastDistance_) {
        // The object keeps its apparent size as it recedes.
        for (int i = 0; i < 3; ++i) drawScale[i] = scale[i] * level->scaleFactor * d;
        matrixDirty = 1;
        boundingRadius = maxScale * level->radius * d * level->scaleFactor;
    } else if (!level->scaleWithDistance &&
               (drawScale[0] != scale[0] || drawScale[1] != scale[1] || drawScale[2] != scale[2])) {
        for (int i = 0; i < 3; ++i) drawScale[i] = scale[i];
        matrixDirty = 1;
        boundingRadius = maxScale * level->radius;
    }
    if (!visible || !IsInViewCone(boundingRadius, worldPosition, cameraPosition, cameraForward, cameraRight)) return 1;
    if (!staticBuilt_) BuildStaticBatches();
    lastDistance_ = d;
    if (matrixDirty) NodeBuildMatrix(this);
    // Poses go in before matching, so records made dirty here are rebuilt in the same frame.
    if (elementCount_ != 0) MotionApplyElements();
    MatchRecords();
    for (StaticBatch& s : staticBatches_) QueueBatch(s.batch, *s.part, nullptr, cameraPosition);
    for (MotionRecord& record : records_) {
        // Unbuilt records have no part in this level, and their part pointer may belong to another
        // one.
        if (!record.built) continue;
        for (RecordBatch& b : record.batches) QueueBatch(b.batch, *record.part, &record, cameraPosition);
    }
    return 1;
}

// Leaves hitPoint untouched when it returns -1.
int CMotionInstance::IntersectSegment(const Vector3& start, const Vector3& end, Vector3& hitPoint) {
    if (!hitTestLod_ || hitTestLod_->zones.empty()) return -1;
    if (positionDirty || axesDirty) {
        NodeGetWorldPosition(this);
        Vector3 forward, right, down;
        NodeGetWorldAxes(this, forward, right, down);
    }
    const SegmentQuery world = MakeSegmentQuery(start, end);
    const Vector3 nearestToNode = NearestPointOnSegment(start, end, world.unitDirection, world.length, worldPosition);
    // A cheap rejection before the zones: with radius 50 and a largest scale of 2, a segment that
    // stays 100 or more from the node cannot hit.
    if (PointDistance(nearestToNode, worldPosition) >= maxScale * hitTestLod_->radius) return -1;
    // Into the model's frame: along the world axes, ordered as file axes (right, up, forward).
    auto toModel = [this](const Vector3& p) {
        Vector3 rel;
        VecSub(rel, p, worldPosition);
        Vector3 m{VecDot(rel, worldRight), -VecDot(rel, worldDown), VecDot(rel, worldForward)};
        // For an unturned node at the origin, 5 north, 2 east, 3 down becomes (2, -3, 5), and at
        // scale 2 (1, -1.5, 2.5).
        if (!unitScale) m = Vector3{m.x / scale[0], m.y / scale[1], m.z / scale[2]};
        return m;
    };
    // Both ends are converted and the query built anew, because scaling changes the direction and
    // length.
    SegmentQuery query = MakeSegmentQuery(toModel(start), toModel(end));
    float best = kFarthestHit;
    int zone = -1;
    Vector3 nearest;
    for (const auto& list : hitTestLod_->zones) {
        // One query serves all the lists, so a hit from an earlier list must not count for this
        // one.
        query.hit = 0;
        list->NearestHit(query);
        if (!query.hit) continue;
        const float distance = PointDistance(query.start, query.hitPoint);
        // Hits lie on one line, so scaling does not change their order; on a tie the earlier list
        // wins.
        if (distance < best) {
            best = distance;
            nearest = query.hitPoint;
            zone = static_cast<int>(list->ZoneId());
        }
    }
    if (zone < 0) return -1;
    // Reverses toModel: the scale is restored while the point is still in file axes, then each
    // component is laid along its world axis, with up negated to go along down.
    if (!unitScale) nearest = Vector3{nearest.x * scale[0], nearest.y * scale[1], nearest.z * scale[2]};
    Vector3 along;
    hitPoint = worldPosition;
    VecAdd(hitPoint, hitPoint, VecScaleLeft(along, nearest.z, worldForward));
    VecAdd(hitPoint, hitPoint, VecScaleLeft(along, nearest.x, worldRight));
    VecAdd(hitPoint, hitPoint, VecScaleLeft(along, -nearest.y, worldDown));
    return zone;
}
