#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "app/kernel/pointer_list.h"

class CLandInstance;
class CMaterial;
class CTransformNode;
struct CRenderBatch;
struct HATRecord;

// One land part to draw: the land instance and its ground part.
struct LandPartRef {
    CLandInstance* instance = nullptr;
    HATRecord* part = nullptr;
};

// The land parts of one material queued in this frame, in queue order.
struct LandDrawGroup {
    CMaterial* material = nullptr;
    std::deque<LandPartRef> parts;
};

// The scene's per-frame queues. The instances' Draw calls only append references to records
// their callers own; the render pass draws and empties every queue once per frame. The scene
// owns one; the last one made is the current one that the free functions below reach.
class CRenderQueues {
public:
    CRenderQueues();
    ~CRenderQueues();
    CRenderQueues(const CRenderQueues&) = delete;
    CRenderQueues& operator=(const CRenderQueues&) = delete;

    // Appends a material that holds its first pending batch of the frame; its entry, or null
    // when memory runs out.
    PtrNode<CMaterial>* QueueMaterial(CMaterial* material);
    // Keeps sortedBatches in descending sort key: before the first entry with a strictly
    // smaller key, so equal keys keep their order and the farthest batch comes first.
    void InsertSorted(CRenderBatch* batch);
    // A non-zero flag queues the batch after the 2-D blits, 0 at the end of the 3-D pass.
    void AddToDrawList(uint32_t flag, CRenderBatch* batch);
    // Appends the part to its material's land group, made at the material's first part; 0 when
    // memory runs out.
    int QueueLandPart(CMaterial* material, CLandInstance* instance, HATRecord* part);
    // A material that goes away leaves every queue it is in.
    void ForgetMaterial(CMaterial* material);
    // Empties every queue; the queued materials drop their pending batches and entries.
    void Clear();

    PtrList<CMaterial> materialQueue;                    // in order of their first batch
    std::vector<CRenderBatch*> sortedBatches;            // translucent, farthest first
    std::vector<CRenderBatch*> lateBatches;              // screen space, end of the 3-D pass
    std::vector<CRenderBatch*> overlayBatches;           // screen space, after the blits
    PtrList<LandDrawGroup> landGroups;                   // owned; one per material
    std::vector<CTransformNode*> secondCameraInstances;  // filled by the render pass

private:
    CRenderQueues* previous_;
};

// The current queues, or null while no scene has any.
CRenderQueues* CurrentRenderQueues();
// Queue the batch into the current queues; without any, nothing is queued (null entry).
PtrNode<CMaterial>* SceneQueueMaterial(CMaterial* material);
void SceneQueueSortedBatch(CRenderBatch* batch);

// The last ambient and sun colours the scene set, as bytes; the globally lit materials compare
// them with the colours they were last computed from. Both start black.
struct LightColorBytes {
    uint8_t red = 0, green = 0, blue = 0;
};
extern LightColorBytes AmbientColorBytes;
extern LightColorBytes SunColorBytes;
