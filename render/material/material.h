#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel/pointer_list.h"
#include "platform/device3d/types.h"

class CTextureObject;
class HarrikFile;
struct CRenderBatch;
struct LandDrawGroup;
namespace platform {
class Surface;
}
namespace platform::device3d {
class Material;
}

// A named surface description: three colours, an emissive factor, a translucency and an
// optional texture, with the device material made from them at first use. Every batch the
// engine draws belongs to one: the instances queue their batches here, the scene queues the
// material, and the render pass flushes it, drawing its batches one after the other and setting
// only the device states that differ from the last batch drawn.
class CMaterial {
public:
    CMaterial();
    ~CMaterial();
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;

    // Reads one material record of a model file with the binary stream readers; textures it
    // names are read from `textureArchive`. 1, or 0 when the record was cut short.
    int Load(std::istream& in, HarrikFile* textureArchive);
    // Names the texture by the part of `path` after its last backslash; returns it.
    CTextureObject* SetTexture(HarrikFile* archive, const char* path);
    const char* GetName() const { return name.c_str(); }
    // Loads the texture's image into system memory; its surface, or null (also without one).
    platform::Surface* LoadTexture();
    int CreateD3D();
    // Before the device is re-created.
    void ReleaseD3D();
    void UpdateColor(uint32_t newRampSize);
    int SetAlpha(float alpha);
    // Queues an opaque batch for this frame.
    void QueueBatch(CRenderBatch* batch);
    // Makes the material current for one batch; 1 or 0.
    int Apply();
    void EndUse();
    int RenderBatch(CRenderBatch* batch);
    // Draws every pending batch in queue order and empties the queue; 0 at the first failure,
    // leaving the queue as it was.
    int FlushBatches();

    std::string name;                   // upper case
    CTextureObject* texture = nullptr;  // shared, owned by the texture list
    uint8_t ambientColor[3] = {};       // red, green, blue, 0..255
    uint8_t specularColor[3] = {};
    uint8_t diffuseColor[3] = {};
    uint32_t rampSize = 1;
    uint32_t hasTexture = 0;
    float emissiveFactor = 0.0f;  // emissive colour = diffuse colour x this
    float translucency = 0.0f;    // above 0: drawn blended, diffuse alpha 1 - translucency
    uint32_t created = 0;         // the device material exists
    uint32_t globalLit = 0;       // the diffuse colour follows the scene's ambient and sun colours
    uint32_t useCount = 0;        // batches being drawn with this material
    uint8_t lightCache[6] = {};   // ambient and sun bytes the diffuse colour was computed from
    std::shared_ptr<platform::device3d::Material> d3dMaterial;
    uint32_t handle = 0;
    platform::device3d::MaterialDesc desc;
    HarrikFile* textureSource = nullptr;        // where textures made for this material are read from
    uint32_t dirty = 0;                         // desc is to be sent again before the next draw
    std::vector<CRenderBatch*> pendingBatches;  // not owned
    PtrNode<CMaterial>* sceneQueueEntry = nullptr;
    PtrNode<LandDrawGroup>* landGroup = nullptr;
};
