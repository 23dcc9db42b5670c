/*
 * Keeps a list of target entries, each tied by part id to a variant of the shared model. Choosing
 * a variant fixes the entry's zone, part and anchor points; Draw then picks a detail level by
 * distance and rebuilds the entry's placed vertex copies only when that level changes. Segment
 * tests bypass the drawn levels and use the zones of the nearest level, working in file axes
 * relative to the group and turning the hit back into world axes.
 */
#include "render/motion/target_instance.h"

#include "app/kernel/app_state.h"
#include "app/report/message_report.h"
#include "render/material/material.h"
#include "render/model/model_mesh.h"
#include "render/motion/collision_box.h"
#include "render/motion/motion_axes.h"
#include "render/motion/motion_model.h"
#include "render/pipeline/view_cone.h"
#include "render/texture/texture_surfaces.h"

namespace {

// Starting value of the nearest-hit search; a hit at this distance or farther is ignored.
constexpr float kFarthestHit = 1000000.0f;

const MotionPart* FixedPart(const MotionLod& lod, int32_t id) {
    for (const auto& part : lod.fixedParts)
        if (part->id == id) return part.get();
    return nullptr;
}

}  // namespace

// With switch distances 0, 500 and 2000, a distance of 700 selects the 500 level. The levels may
// stand in any order, since each candidate is compared with the best so far.
const MotionLod* SelectTargetLod(const TargetEntry& entry, float distance) {
    const MotionLod* best = nullptr;
    if (entry.variant)
        for (const MotionLod& lod : entry.variant->lods)
            if (static_cast<float>(lod.switchDistance) <= distance &&
                (!best || lod.switchDistance >= best->switchDistance))
                best = &lod;
    if (!best) MessageReport("No LOD found for this distance!");
    return best;
}

CTargetInstance::CTargetInstance(CMotionModel* model, uint32_t nodeKind) : CTransformNode(nodeKind), model_(model) {}

CTargetInstance::~CTargetInstance() = default;

TargetEntry* CTargetInstance::FindEntry(int32_t id) {
    for (TargetEntry& entry : entries_)
        if (entry.id == id) return &entry;
    return nullptr;
}

const TargetEntry* CTargetInstance::FindEntry(int32_t id) const {
    for (const TargetEntry& entry : entries_)
        if (entry.id == id) return &entry;
    return nullptr;
}

int CTargetInstance::AddEntry(int32_t id) {
    if (FindEntry(id)) {
        MessageReport("Duplicate Target Entry Mesh ID %d created.  Bad news!", id);
        return 0;
    }
    // A list keeps its nodes in place as it grows, so pointers to existing entries and to their
    // batches survive an addition.
    entries_.emplace_back();
    entries_.back().id = id;
    SetEntryVariant(id, 0);
    return 1;
}

void CTargetInstance::SetEntryVariant(int32_t id, int32_t variantId) {
    TargetEntry* entry = FindEntry(id);
    if (!entry) return;
    // Everything tied to the old variant is cleared before the search, so an unknown id leaves the
    // entry blank. A null drawnLod also makes the next Draw see a level change and rebuild the
    // batches.
    entry->zone = nullptr;
    entry->variant = nullptr;
    entry->drawnLod = nullptr;
    entry->part = nullptr;
    for (const MotionVariant& variant : model_->variants)
        if (variant.id == variantId) {
            entry->variant = &variant;
            break;
        }
    if (!entry->variant) return;
    // Without a level at distance 0 the entry keeps no zone and no part.
    const MotionLod* nearest = SelectTargetLod(*entry, 0.0f);
    if (!nearest) return;
    // The loop has no early exit: if several zones carry the id, the last one is kept.
    for (const auto& zone : nearest->zones)
        if (zone->ZoneId() == static_cast<uint32_t>(id)) entry->zone = zone.get();
    entry->part = FixedPart(*nearest, id);
    if (!entry->part) return;
    // The group's radius only grows here, so it covers the largest part radius set so far. Both
    // the view test in Draw and the early rejection in IntersectSegment depend on it.
    if (entry->part->radius > boundingRadius) boundingRadius = entry->part->radius;
    const Vector3 position = NodeGetWorldPosition(this);
    const Vector3& ref = entry->part->referencePoint;
    VecAdd(entry->referencePoint, position, FileToWorld(ref));
    entry->groundPoint = entry->referencePoint;
    entry->groundPoint.z = position.z - entry->part->boxMin.y;
}

bool CTargetInstance::HasEntry(int32_t id) const { return FindEntry(id) != nullptr; }

bool CTargetInstance::HasZone(int32_t id) const {
    const TargetEntry* entry = FindEntry(id);
    return entry && entry->zone;
}

Vector3 CTargetInstance::GetGroundPoint(int32_t id) const {
    const TargetEntry* entry = FindEntry(id);
    return entry ? entry->groundPoint : Vector3{};
}

Vector3 CTargetInstance::GetReferencePoint(int32_t id) const {
    const TargetEntry* entry = FindEntry(id);
    return entry ? entry->referencePoint : Vector3{};
}

// Needs a non-null drawnLod, which Draw sets just before the call. If that level has no part with
// the entry's id, the batches stay empty and the entry queues nothing.
void CTargetInstance::RebuildBatches(TargetEntry& entry) {
    entry.batches.clear();
    entry.part = FixedPart(*entry.drawnLod, entry.id);
    if (!entry.part) return;
    const AppState* state = RenderAppState();
    // Sized once before filling, because Draw hands out the addresses of these elements and growth
    // would move them.
    entry.batches.resize(entry.part->meshes.size());
    for (size_t m = 0; m < entry.part->meshes.size(); ++m) {
        const CModelMesh& mesh = *entry.part->meshes[m];
        TargetEntry::Batch& b = entry.batches[m];
        b.vertices = mesh.vertices;
        // The group position, added in render axes (world y, -z, x).
        for (platform::device3d::Vertex& v : b.vertices) {
            // A group at world (10, 20, 5) shifts each vertex by (20, -5, 10).
            v.x += worldPosition.y;
            v.y -= worldPosition.z;
            v.z += worldPosition.x;
        }
        b.batch.vertexCount = mesh.vertexCount;
        b.batch.indexCount = mesh.triangleCount * 3;
        // Taken after the vertices are copied and shifted, since the copy may reallocate the
        // buffer. The indices below are not copied: they stay in the model's mesh, which must
        // outlive the batch.
        b.batch.vertices = b.vertices.data();
        b.batch.indices = mesh.triangles.data();
        b.batch.worldMatrix = state ? state->viewportWorldMatrix : nullptr;
        b.batch.shadeMode = platform::device3d::kShadeGouraud;
        b.batch.fogEnable = 1;
        b.batch.zWriteEnable = 1;
        b.batch.material = mesh.material;
    }
}

int CTargetInstance::Draw(const Vector3& cameraPosition, const Vector3& cameraForward, const Vector3& cameraRight) {
    // The position must be current for the distance and view tests, and also for RebuildBatches,
    // which writes it into the vertices.
    if (positionDirty) NodeGetWorldPosition(this);
    const float d = PointDistance(cameraPosition, worldPosition);
    // A culled group counts as success. The result is 0 only when an entry with a variant has no
    // level for this distance, and the entries after it are then not queued.
    if (d > kFarthestDrawn || !IsInViewCone(boundingRadius, worldPosition, cameraPosition, cameraForward, cameraRight))
        return 1;
    for (TargetEntry& entry : entries_) {
        if (!entry.variant) continue;
        const MotionLod* level = SelectTargetLod(entry, d);
        if (!level) return 0;
        if (level != entry.drawnLod) {
            entry.drawnLod = level;
            RebuildBatches(entry);
        }
        // Target batches are queued with their materials, translucent or not.
        for (TargetEntry::Batch& b : entry.batches)
            if (b.batch.material) b.batch.material->QueueBatch(&b.batch);
    }
    return 1;
}

int CTargetInstance::IntersectSegment(const Vector3& start, const Vector3& end, Vector3& hitPoint, int& outside,
                                      int noReject, int32_t filter) {
    outside = 0;
    const Vector3 position = NodeGetWorldPosition(this);
    // Relative to the group and into file axes (world y, -z, x); nothing turns or scales.
    auto toModel = [&position](const Vector3& p) {
        // With the group at (100, 200, 0), the world point (110, 205, 30) becomes (5, -30, 10).
        return Vector3{p.y - position.y, -(p.z - position.z), p.x - position.x};
    };
    SegmentQuery query = MakeSegmentQuery(toModel(start), toModel(end));
    if (!noReject) {
        const Vector3 nearest =
            NearestPointOnSegment(query.start, query.end, query.unitDirection, query.length, Vector3{});
        // The sphere is centred on the group's origin, and a segment that merely touches it counts
        // as outside.
        if (VecLength(nearest) >= boundingRadius) {
            outside = 1;
            return -1;
        }
    }
    float best = kFarthestHit;
    int result = -1;
    Vector3 nearestHit;
    for (const TargetEntry& entry : entries_) {
        if ((filter != -1 && entry.id != filter) || !entry.zone) continue;
        // The query is reused for every entry, so a hit left from the previous zone would
        // otherwise be counted again.
        query.hit = 0;
        entry.zone->NearestHit(query);
        if (!query.hit) continue;
        const float distance = PointDistance(query.start, query.hitPoint);
        // The strict comparison lets the earlier entry win when two hits are equally far.
        if (distance < best) {
            best = distance;
            nearestHit = query.hitPoint;
            // Zone ids must not be negative as an int, because a negative result means no hit
            // below.
            result = static_cast<int>(entry.zone->ZoneId());
        }
    }
    // On a miss hitPoint keeps the caller's value.
    if (result < 0) return -1;
    VecAdd(hitPoint, position, FileToWorld(nearestHit));
    return result;
}
