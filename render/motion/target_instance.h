#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "platform/device3d/types.h"
#include "render/material/render_batch.h"
#include "render/model/transform_node.h"

class CCollisionBoxList;
class CMotionModel;
struct MotionLod;
struct MotionPart;
struct MotionVariant;

// One element of a ground-target group: one part of the model (by id) in one variant, with
// its own copy of that part's vertices placed at the group position.
struct TargetEntry {
    int32_t id = 0;                          // the part id, also the number of its collision zone
    Vector3 groundPoint;                     // world: below the part's reference point, at the bottom of its box
    Vector3 referencePoint;                  // world
    const MotionVariant* variant = nullptr;  // null: the entry shows nothing
    const MotionLod* drawnLod = nullptr;
    const MotionPart* part = nullptr;
    struct Batch {
        CRenderBatch batch;
        std::vector<platform::device3d::Vertex> vertices;
    };
    std::vector<Batch> batches;
    const CCollisionBoxList* zone = nullptr;
};

// The visual instance of a ground-target group. Nothing of it turns: its parts are drawn in
// the model's axes, moved only by the group position.
class CTargetInstance : public CTransformNode {
public:
    // Targets are not drawn beyond this distance (10 miles), whatever their size.
    static constexpr float kFarthestDrawn = 52800.0f;

    CTargetInstance(CMotionModel* model, uint32_t nodeKind);
    ~CTargetInstance() override;

    int Draw(const Vector3& cameraPosition, const Vector3& cameraForward, const Vector3& cameraRight) override;

    // 0, reported, when an entry has the id already; the new entry shows variant 0.
    int AddEntry(int32_t id);
    // Shows the first variant with `variantId` in the entry of `id`; an unknown variant shows
    // nothing and has no zone.
    void SetEntryVariant(int32_t id, int32_t variantId);
    bool HasEntry(int32_t id) const;
    bool HasZone(int32_t id) const;
    Vector3 GetGroundPoint(int32_t id) const;
    Vector3 GetReferencePoint(int32_t id) const;
    // The id of the entry whose zone the segment (world feet) hits nearest to its start, with
    // the hit point; -1 when none. Without `noReject` a segment that stays outside the group's
    // bounding sphere sets `outside` and misses; a filter other than -1 tests only that entry.
    int IntersectSegment(const Vector3& start, const Vector3& end, Vector3& hitPoint, int& outside, int noReject,
                         int32_t filter);

    const std::list<TargetEntry>& Entries() const { return entries_; }

private:
    TargetEntry* FindEntry(int32_t id);
    const TargetEntry* FindEntry(int32_t id) const;
    void RebuildBatches(TargetEntry& entry);

    std::list<TargetEntry> entries_;
    CMotionModel* model_;
};

// The level of the entry's variant with the largest switch distance not above the distance
// (the later of equal ones); null, reported, when there is none.
const MotionLod* SelectTargetLod(const TargetEntry& entry, float distance);
