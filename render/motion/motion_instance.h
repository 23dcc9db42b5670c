#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "platform/device3d/types.h"
#include "render/material/render_batch.h"
#include "render/model/transform_node.h"
#include "render/motion/part_motion_target.h"
#include "render/motion/part_table.h"

class CModelMesh;
class CMotionModel;
struct MotionLod;
struct MotionPart;
struct MotionVariant;

// A batch with its own copy of a mesh's vertices, turned and moved by a motion record.
struct RecordBatch {
    CRenderBatch batch;
    std::vector<platform::device3d::Vertex> vertices;
};

// The current placement of one moving part of an instance, relative to the instance, in world
// axes. A record draws the moving part of its id in the drawn level of detail.
struct MotionRecord {
    uint32_t built = 0;  // batches exist for the drawn level's part
    uint32_t dirty = 1;  // the vertex copies must be computed again
    int32_t id = 0;
    Vector3 translation;
    Vector3 rotation[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};  // rows
    std::vector<RecordBatch> batches;                                                    // one per mesh of the part
    const MotionPart* part = nullptr;
};

// The visual instance of one object drawn from a motion model: a variant chosen by id, a level
// of detail chosen by distance each frame, and motion records that place its moving parts.
class CMotionInstance : public CTransformNode, public PartMotionTarget {
public:
    explicit CMotionInstance(CMotionModel* model);
    ~CMotionInstance() override;

    // Queues the batches of the level for the camera's distance; 0 when no level fits it.
    int Draw(const Vector3& cameraPosition, const Vector3& cameraForward, const Vector3& cameraRight) override;

    // Shows the last variant with this id; an id no variant has hides the instance.
    void SelectVariant(int32_t id);
    // The level of the current variant with the largest switch distance not above the
    // distance (the later of equal ones); null, reported, when there is none.
    const MotionLod* SelectLodByDistance(float distance);
    // The index of the first variant with this id, or the variant count.
    int MotionFindIndex(int32_t id) const;

    int MotionHasElement(int32_t id) const override;
    void MotionAddElement(int32_t id) override;
    void MotionRemoveElement(int32_t id) override;
    void MotionSetElementPosition(int32_t id, const Vector3& translation);
    void MotionSetElementPose(int32_t id, const Vector3& row0, const Vector3& row1, const Vector3& row2);
    // Copies the current variant's part table into the records.
    void MotionApplyElements();

    // The zone number of the nearest collision zone the segment (world feet) hits, with the
    // hit point in world coordinates; -1 when none.
    int IntersectSegment(const Vector3& start, const Vector3& end, Vector3& hitPoint);

    const CMotionElement* GetMotion(int kind) const override;
    int VariantCount() const override { return variantCount_; }
    CPartTable* PartTable(int variant) override;

    CMotionModel* Model() const { return model_; }
    int CurrentVariant() const { return currentVariant_; }
    bool Hidden() const { return hidden_ != 0; }
    const MotionLod* DrawnLod() const { return drawnLod_; }
    const MotionLod* HitTestLod() const { return hitTestLod_; }
    const std::list<MotionRecord>& Records() const { return records_; }
    uint32_t MatchedRecords() const { return matchedCount_; }

private:
    struct StaticBatch {
        CRenderBatch batch;
        const MotionPart* part;
    };
    MotionRecord* FindRecord(int32_t id);
    void FillBatch(CRenderBatch& batch, const CModelMesh& mesh, const void* vertices) const;
    void BuildStaticBatches();
    void MatchRecords();
    void RebuildRecord(MotionRecord& record) const;
    void QueueBatch(CRenderBatch& batch, const MotionPart& part, const MotionRecord* record,
                    const Vector3& camera) const;

    std::list<MotionRecord> records_;
    int currentVariant_ = -1;
    int appliedVariant_ = -1;
    uint32_t hidden_ = 1;
    int variantCount_;
    float lastDistance_ = 0.0f;
    uint32_t matchedCount_ = 0;
    CMotionModel* model_;
    const MotionVariant* variant_ = nullptr;
    const MotionLod* hitTestLod_ = nullptr;
    std::vector<CPartTable> partTables_;  // one per variant, when the model has motion elements
    size_t elementCount_;
    std::vector<StaticBatch> staticBatches_;
    bool staticBuilt_ = false;
    const MotionLod* drawnLod_ = nullptr;
};
