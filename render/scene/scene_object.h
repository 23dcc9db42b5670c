#pragma once
// The one 3-D scene of a mission: every loaded model and the instances made from them in four
// render lists, the per-frame queues the instances' Draw fills, the sun light, the two view
// cameras and the terrain map. The simulation asks it spatial questions: the height above the
// ground, the airbase under a point, the world objects of given categories. Its Run moves the
// cameras; the viewport starts its render pass, and the execute list its 2-D overlay pass.
#include <cstdint>
#include <memory>

#include "app/kernel/frame_passes.h"
#include "app/kernel/pointer_list.h"
#include "app/kernel/process.h"
#include "app/math/vector_math.h"
#include "render/material/render_queues.h"
#include "render/viewport/viewport_scene.h"

class CModel;
class CTerrainMapModel;
class CTransformNode;
class CViewCamera;
class CViewportObject;
class CWorldObject;
class HarrikFile;
struct ObjectNode;
namespace platform::device3d {
class Light;
}

// Render lists, the `list` argument of AddInstance and RemoveInstance.
enum : uint32_t {
    kListWorldObjects = 1,  // aircraft, boats, munitions, effects, the cloud layer
    kListLand = 2,          // land tiles, drawn first and far to near
    kListTargets = 3,       // ground targets, drawn before list 1
    kListSky = 4,           // the sky, drawn in the background by draw order
};

class CSceneObject : public CProcess, public ViewportScene, public EndFrameDrawer {
public:
    // Links itself to the viewport, becomes the current scene, creates the sun light (a failure
    // is reported and the scene still made) and both cameras.
    CSceneObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CViewportObject* viewport);
    // Deletes every instance, model and texture and the model archive; world objects still
    // listed are detached, not deleted (the mission launcher deletes them).
    ~CSceneObject() override;

    // Models and instances.
    // The archive later models read their textures from; the scene owns it from now on.
    void SetModelArchive(HarrikFile* archive);
    // Loads "<path>.mdl" under `id`; a model of the terrain-map kind becomes the terrain. Null
    // when loading failed (the loader said why).
    CModel* LoadModel(const char* path, uint32_t id);
    // A new instance of the first model loaded under `modelId` (a target instance from the
    // first target id on), appended to the render list. Null when no model has the id. A list
    // number other than 1 to 4 is reported and the instance returned unlisted: the caller
    // then owns it.
    CTransformNode* AddInstance(uint32_t modelId, uint32_t list);
    // Looks the instance up by pointer in the list (it is never dereferenced before it is
    // found); found: unlinked and deleted, non-zero. Else 0 and nothing deleted.
    uint32_t RemoveInstance(CTransformNode* instance, uint32_t list);
    // Deletes every instance (lists 2, 3, 1, 4), then every model, empties the queues and
    // deletes every texture. The listed world objects lose their instances.
    void DeleteAllInstances();

    // Queries of the simulation (world axes: x north, y east, z down; feet).
    // The point's height above the ground under it (negative below it) and the ground's
    // normal; at or above `altitudeLimit`, or without terrain, the altitude and the flat
    // ground's normal (0, 0, -1).
    void GetTerrainHeight(const Vector3& position, float& height, Vector3& normal, float altitudeLimit) const;
    // 1 without terrain; else whether the terrain under the point is water.
    uint32_t IsAboveTerrain(const Vector3& position) const;
    // The base or deck under the point: baseId of the first area that strictly contains it,
    // with the point's height above that surface; when that base has no approach, the first
    // containing record with one gives the approach, the height and the taxi point. The height
    // is written only when a record contains the point.
    void FindAirbaseAt(const Vector3& position, int32_t& baseId, int32_t& approach, float& height,
                       Vector3& taxiPoint) const;
    // A new list of the world objects whose category flags share a bit with the mask, in
    // listing order; null when none matches or a node cannot be made. Free it with
    // FreePtrNodeList.
    ObjectNode* CollectObjectsByMask(uint32_t mask) const;
    // Posts a delete request for every matching world object; deletes nothing itself.
    void RemoveObjectsByMask(uint32_t mask);
    // The object is being deleted: the cameras forget it.
    void ForgetWorldObject(const CWorldObject* object);

    // Lights, fog and background; 1, or 0 when the device refused (reported where said).
    int SetAmbientLight(int32_t red, int32_t green, int32_t blue);
    // Direction in world axes, colour 0 to 255 each; 0 without a message when there is no light.
    int SetSunLight(float x, float y, float z, int32_t red, int32_t green, int32_t blue);
    int SetFogColor();
    int SetFog();
    int SetBackgroundColor(int32_t red, int32_t green, int32_t blue);

    // Device passes.
    int RestoreSurfaces() override;
    int CreateSunLight() override;
    void DeleteSunLight() override;
    void ReleaseInstances() override;
    void ReleaseModels() override;
    void ClearViewport() override;

    // Per frame.
    // Moves camera 1 by its owner's view and gives camera 2 the same owner (3-D view only).
    int Run() override;
    const CameraFrame& Camera1() const override;
    // The 3-D pass: the two sorts, then the full pass or, on a ramp driver, the reduced one.
    int Render() override;
    int RenderFull();
    int RenderReduced();
    // The overlay batches after the 2-D blits, and the end of the frame's 3-D scene.
    int EndFrameDraw(int flag) override;

    // The render list of a number 1 to 4, else null.
    PtrList<CTransformNode>* RenderList(uint32_t list);

    CViewportObject* viewport;
    PtrList<CWorldObject> worldObjects;  // in construction order; each object keeps its node
    PtrList<CModel> models;              // owned, in load order
    PtrList<CTransformNode> renderList1, renderList2, renderList3, renderList4;  // instances, owned
    CRenderQueues queues;                                                        // the per-frame queues
    CTerrainMapModel* terrain = nullptr;                                         // one of models, or null
    int32_t lightColor[3] = {255, 255, 255};
    Vector3 lightDirection{0, -1, 0};  // Direct3D axes
    std::shared_ptr<platform::device3d::Light> light;
    std::unique_ptr<HarrikFile> modelArchive;
    std::unique_ptr<CViewCamera> camera1, camera2;

private:
    int RenderPass(bool full);
    int DrawList(const PtrList<CTransformNode>& list, const CameraFrame& camera);
    int DrawLandGroups();
    int DrawLandDetails();
    int FlushMaterials();
    void DrawBatches(std::vector<CRenderBatch*>& batches);
    void SortSky();
    void SortLand();
};

// The current scene: the last one made, null once it is deleted.
CSceneObject* GetScene();
