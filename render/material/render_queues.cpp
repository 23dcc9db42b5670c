/*
 * Collects what a frame is to draw in separate queues and keeps the materials' links into them
 * consistent. A material holds its own entry in the material queue and its land group, so removal
 * has to reset those links as well as the lists. The current queues are reached through one
 * file-level pointer, which each new CRenderQueues takes over and its destructor hands back.
 */
#include "render/material/render_queues.h"

#include <algorithm>
#include <new>

#include "render/material/material.h"
#include "render/material/render_batch.h"

LightColorBytes AmbientColorBytes;
LightColorBytes SunColorBytes;

namespace {

CRenderQueues* current = nullptr;

}  // namespace

// Remembers the queues it replaces as a plain pointer, so queues should be destroyed in the
// reverse order of their making.
CRenderQueues::CRenderQueues() : previous_(current) { current = this; }

CRenderQueues::~CRenderQueues() {
    Clear();
    if (current == this) current = previous_;
}

PtrNode<CMaterial>* CRenderQueues::QueueMaterial(CMaterial* material) { return materialQueue.AddTail(material); }

void CRenderQueues::InsertSorted(CRenderBatch* batch) {
    // With keys 90, 50, 20 queued, a new 50 stops at 20 and lands after the older 50.
    const auto at = std::find_if(sortedBatches.begin(), sortedBatches.end(),
                                 [batch](const CRenderBatch* b) { return b->sortKey < batch->sortKey; });
    sortedBatches.insert(at, batch);
}

void CRenderQueues::AddToDrawList(uint32_t flag, CRenderBatch* batch) {
    (flag ? overlayBatches : lateBatches).push_back(batch);
}

int CRenderQueues::QueueLandPart(CMaterial* material, CLandInstance* instance, HATRecord* part) {
    if (!material->landGroup) {
        auto* group = new (std::nothrow) LandDrawGroup;
        if (!group) return 0;
        group->material = material;
        material->landGroup = landGroups.AddTail(group);
        if (!material->landGroup) {
            // Without a list node nothing would own the group.
            delete group;
            return 0;
        }
    }
    material->landGroup->data->parts.push_back(LandPartRef{instance, part});
    return 1;
}

void CRenderQueues::ForgetMaterial(CMaterial* material) {
    if (material->sceneQueueEntry) {
        // The entry is searched for first, so Remove gets only a node that is in this list.
        for (PtrNode<CMaterial>* n = materialQueue.head; n; n = n->next)
            if (n == material->sceneQueueEntry) {
                materialQueue.Remove(n);
                break;
            }
        material->sceneQueueEntry = nullptr;
    }
    if (material->landGroup) {
        for (PtrNode<LandDrawGroup>* n = landGroups.head; n; n = n->next)
            if (n == material->landGroup) {
                // The list does not own its data, so the group is deleted while its node can still
                // be read.
                delete n->data;
                landGroups.Remove(n);
                break;
            }
        material->landGroup = nullptr;
    }
}

void CRenderQueues::Clear() {
    // The materials are reset before the list goes, or they would take themselves for queued and
    // never enter it again. They must therefore still be alive.
    for (CMaterial* m : materialQueue) {
        m->pendingBatches.clear();
        m->sceneQueueEntry = nullptr;
    }
    materialQueue.Clear();
    while (PtrNode<LandDrawGroup>* n = landGroups.head) {
        // The material's link is cut before its group is deleted.
        n->data->material->landGroup = nullptr;
        delete n->data;
        landGroups.Remove(n);
    }
    sortedBatches.clear();
    lateBatches.clear();
    overlayBatches.clear();
    secondCameraInstances.clear();
}

CRenderQueues* CurrentRenderQueues() { return current; }

PtrNode<CMaterial>* SceneQueueMaterial(CMaterial* material) {
    return current ? current->QueueMaterial(material) : nullptr;
}

void SceneQueueSortedBatch(CRenderBatch* batch) {
    if (current) current->InsertSorted(batch);
}
