/*
 * Owns the models, their instances and the textures of the 3-D view and draws them each frame.
 * Loaded models are found by id; instances made from them go into four render lists, which
 * RenderPass draws in two passes, background then world. Drawing an instance may only queue work,
 * so the pass drains the shared queues at fixed points, and their order decides what covers what.
 * EndFrameDraw finishes the frame with the overlay. Light, fog and background setters pass their
 * values on to the device, and the terrain queries convert between world and model axes.
 */
#include "render/scene/scene_object.h"

#include <algorithm>
#include <new>

#include "app/archive/harrik_file.h"
#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/viewport.h"
#include "platform/video/video_types.h"
#include "render/material/material.h"
#include "render/material/texture_list.h"
#include "render/model/model.h"
#include "render/model/model_file.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_model.h"
#include "render/motion/target_instance.h"
#include "render/pipeline/transform_pipeline.h"
#include "render/scene/object_node_list.h"
#include "render/scene/view_camera.h"
#include "render/scene/world_object.h"
#include "render/terrain/land_drawing.h"
#include "render/terrain/land_instance.h"
#include "render/terrain/terrain_kinds.h"
#include "render/terrain/terrain_map_model.h"
#include "render/texture/texture_surfaces.h"
#include "render/viewport/viewport_object.h"

namespace d3d = platform::device3d;

namespace {

// The scene built last. The destructor clears it only when it still names the scene being
// destroyed, so a newer scene stays reachable through GetScene.
CSceneObject* currentScene = nullptr;

d3d::Device* SceneDevice() {
    AppState* s = RenderAppState();
    return s ? s->appDevice : nullptr;
}

// World axes (x north, y east, z down) as the models' and the device's (x east, y up, z north).
Vector3 ToModelSpace(const Vector3& w) { return {w.y, -w.z, w.x}; }

// The state set on the device, or the failure reported: 1 or 0.
int SetRenderState(d3d::RenderState state, uint32_t value, const char* failure) {
    d3d::Device* device = SceneDevice();
    if (device && device->SetRenderState(state, value) == d3d::Result::Ok) return 1;
    MessageReport(failure);
    return 0;
}

int SetLightState(d3d::LightState state, uint32_t value, const char* failure) {
    d3d::Device* device = SceneDevice();
    if (device && device->SetLightState(state, value) == d3d::Result::Ok) return 1;
    MessageReport(failure);
    return 0;
}

uint8_t ClampByte(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

// A directional light of the colour (0 to 255 each) along the direction (Direct3D axes).
d3d::LightDesc SunDesc(const int32_t color[3], const Vector3& direction) {
    d3d::LightDesc desc;
    desc.type = d3d::LightDesc::Directional;
    desc.color = {float(color[0]) / 255.0f, float(color[1]) / 255.0f, float(color[2]) / 255.0f, 1.0f};
    desc.dx = direction.x;
    desc.dy = direction.y;
    desc.dz = direction.z;
    return desc;
}

}  // namespace

CSceneObject* GetScene() { return currentScene; }

CSceneObject::CSceneObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                           CViewportObject* inViewport)
    : CProcess(world, executeList, postOffice, kTypeScene, 0, 0), viewport(inViewport) {
    // The engine's own model kinds load wherever a scene exists.
    RegisterMotionModelKind();
    RegisterTerrainModelKinds(world->dataRoot);
    if (viewport) viewport->SetScene(this);
    currentScene = this;
    // A light that cannot be made does not stop construction; light then stays null and
    // SetSunLight gives 0 until a later CreateSunLight succeeds.
    CreateSunLight();
    camera1 = std::make_unique<CViewCamera>(this);
    camera2 = std::make_unique<CViewCamera>(this);
}

CSceneObject::~CSceneObject() {
    if (viewport) viewport->SetScene(nullptr);
    // Runs while worldObjects is still filled, since it has to clear the instance pointer of each
    // object before the list is emptied.
    DeleteAllInstances();
    modelArchive.reset();
    camera1.reset();
    camera2.reset();
    DeleteSunLight();
    // The objects themselves belong to the mission launcher, which deletes them later.
    for (CWorldObject* object : worldObjects) object->DetachFromScene();
    worldObjects.Clear();
    if (currentScene == this) currentScene = nullptr;
}

void CSceneObject::SetModelArchive(HarrikFile* archive) { modelArchive.reset(archive); }

CModel* CSceneObject::LoadModel(const char* path, uint32_t id) {
    CModel* model = LoadModelFile(World()->dataRoot, path, id, modelArchive.get());
    if (!model) return nullptr;
    model->sceneEntry = models.AddTail(model);
    if (!model->sceneEntry) {
        delete model;
        return nullptr;
    }
    // A later terrain map replaces an earlier one here, while both stay in models.
    if (auto* map = dynamic_cast<CTerrainMapModel*>(model)) terrain = map;
    return model;
}

PtrList<CTransformNode>* CSceneObject::RenderList(uint32_t list) {
    switch (list) {
        case kListWorldObjects: return &renderList1;
        case kListLand: return &renderList2;
        case kListTargets: return &renderList3;
        case kListSky: return &renderList4;
        default: return nullptr;
    }
}

CTransformNode* CSceneObject::AddInstance(uint32_t modelId, uint32_t list) {
    CModel* model = nullptr;
    for (CModel* m : models)
        if (m->id == modelId) {
            model = m;
            break;
        }
    if (!model) return nullptr;
    CTransformNode* instance = nullptr;
    // Ids from kModelFirstTarget up give target instances and need a motion model; another kind of
    // model leaves instance null and nothing is listed.
    if (modelId < kModelFirstTarget) {
        instance = model->CreateVisualInstance();
    } else if (auto* targets = dynamic_cast<CMotionModel*>(model)) {
        instance = new (std::nothrow) CTargetInstance(targets, kNodeTargetInstance);
    }
    // A model that makes no instance lists nothing: the render pass draws every listed node.
    if (!instance) return nullptr;
    if (PtrList<CTransformNode>* target = RenderList(list))
        target->AddTail(instance);
    else
        MessageReport("Unknown List.");
    return instance;
}

// Unlists and deletes in one step, so the caller's pointer is dead after a 1. With an unknown
// list, or an instance that is not in the given one, nothing is deleted and the result is 0.
uint32_t CSceneObject::RemoveInstance(CTransformNode* instance, uint32_t list) {
    PtrList<CTransformNode>* target = RenderList(list);
    if (!target) return 0;
    for (PtrNode<CTransformNode>* node = target->head; node; node = node->next)
        if (node->data == instance) {
            target->Remove(node);
            delete instance;
            return 1;
        }
    return 0;
}

void CSceneObject::DeleteAllInstances() {
    // A frame that failed half-way leaves the models' materials queued: the queues go first.
    queues.Clear();
    // Instances go before the models they were made from. The world objects outlive both, so their
    // instance pointers are cleared to keep them from pointing at freed memory.
    for (PtrList<CTransformNode>* list : {&renderList2, &renderList3, &renderList1, &renderList4}) {
        for (CTransformNode* instance : *list) delete instance;
        list->Clear();
    }
    for (CWorldObject* object : worldObjects) object->instance = nullptr;
    for (CModel* model : models) delete model;
    models.Clear();
    terrain = nullptr;
    DestroyAllTextures();
    FreeTextureList();
}

// Asks the terrain map only below altitudeLimit. At or above it, or with no terrain, height is the
// point's own altitude (a z of -5000 gives 5000) and the normal points straight up, (0, 0, -1) in
// world axes.
void CSceneObject::GetTerrainHeight(const Vector3& position, float& height, Vector3& normal,
                                    float altitudeLimit) const {
    const float altitude = -position.z;
    height = altitude;
    Vector3 n{0, 1, 0};  // Direct3D up
    if (altitude < altitudeLimit && terrain) height = terrain->TerrainHeightAt(ToModelSpace(position), n);
    // The inverse of ToModelSpace: model z is north, model x is east and model y is up, so its
    // negative is world z.
    normal = {n.z, n.x, -n.y};
}

uint32_t CSceneObject::IsAboveTerrain(const Vector3& position) const {
    return terrain ? terrain->TerrainQueryAt(ToModelSpace(position)) : 1;
}

// The first record whose rectangle strictly contains the point decides the base; a point on an
// edge is outside. With no such record baseId is 0 and height keeps the value the caller passed
// in.
void CSceneObject::FindAirbaseAt(const Vector3& position, int32_t& baseId, int32_t& approach, float& height,
                                 Vector3& taxiPoint) const {
    baseId = 0;
    approach = 0;
    taxiPoint = {};
    auto contains = [&position](const AirbaseRecord& r) {
        return r.xMin < position.x && position.x < r.xMax && r.yMin < position.y && position.y < r.yMax;
    };
    const PtrList<AirbaseRecord>& bases = World()->airbases;
    for (const AirbaseRecord* base : bases) {
        if (!contains(*base)) continue;
        baseId = base->baseId;
        // With z down, the difference is positive above the reference point: -100 - (-600) is 500
        // ft.
        height = base->refPoint[2] - position.z;
        if (base->hasApproach) return;
        // A carrier deck or a base with an approach over this one gives the approach.
        for (const AirbaseRecord* over : bases)
            if (over->hasApproach && contains(*over)) {
                approach = over->hasApproach;
                height = over->refPoint[2] - position.z;
                taxiPoint = {over->taxiPoint[0], over->taxiPoint[1], over->taxiPoint[2]};
                return;
            }
        return;
    }
}

// Keeps the order of worldObjects by appending through tail, the address of the last next pointer.
// Null means that nothing matched or that a node could not be allocated, in which case the partial
// list is freed first. The caller frees the nodes with FreePtrNodeList.
ObjectNode* CSceneObject::CollectObjectsByMask(uint32_t mask) const {
    ObjectNode* head = nullptr;
    ObjectNode** tail = &head;
    for (CWorldObject* object : worldObjects) {
        if (!(object->categoryFlags & mask)) continue;
        *tail = new (std::nothrow) ObjectNode{object, nullptr};
        if (!*tail) {
            FreePtrNodeList(&head);
            return nullptr;
        }
        tail = &(*tail)->next;
    }
    return head;
}

void CSceneObject::RemoveObjectsByMask(uint32_t mask) {
    for (CWorldObject* object : worldObjects)
        if (object->categoryFlags & mask)
            SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(static_cast<CProcess*>(object)));
}

// Run reads the position of the camera's owner, so a camera must drop an object that is going
// away. The cameras can be null here because the destructor resets them before it detaches the
// objects.
void CSceneObject::ForgetWorldObject(const CWorldObject* object) {
    for (CViewCamera* camera : {camera1.get(), camera2.get()}) {
        if (!camera) continue;
        if (camera->owner == object) camera->owner = nullptr;
        if (camera->lastViewed == object) camera->lastViewed = nullptr;
    }
}

// Components are clamped, so 300 counts as 255, and packed with red in bits 16 to 23: 140, 140,
// 140 becomes 0x008C8C8C. The bytes are kept even when the device refuses the state.
int CSceneObject::SetAmbientLight(int32_t red, int32_t green, int32_t blue) {
    AmbientColorBytes = {ClampByte(red), ClampByte(green), ClampByte(blue)};
    const uint32_t color = uint32_t(AmbientColorBytes.red) << 16 | uint32_t(AmbientColorBytes.green) << 8 |
                           uint32_t(AmbientColorBytes.blue);
    return SetLightState(d3d::LightState::Ambient, color, "Could not set the ambient light level.");
}

// Takes the direction in world axes and stores it as (y, -z, x), so (0, -1, 3) becomes (-1, -3,
// 0), shining down and to the west. Colour and direction are stored before the light is tested:
// with no light the result is 0, but CreateSunLight uses them when it makes one.
int CSceneObject::SetSunLight(float x, float y, float z, int32_t red, int32_t green, int32_t blue) {
    lightColor[0] = red;
    lightColor[1] = green;
    lightColor[2] = blue;
    lightDirection = {y, -z, x};
    if (!light || light->SetLight(SunDesc(lightColor, lightDirection)) != d3d::Result::Ok) return 0;
    SunColorBytes = {uint8_t(red), uint8_t(green), uint8_t(blue)};
    return 1;
}

int CSceneObject::CreateSunLight() {
    // An existing light is kept and only has its description set again, so repeated calls do not
    // add a second light to the viewport.
    if (!light) {
        AppState* s = RenderAppState();
        std::shared_ptr<d3d::Light> made = s && s->appDirect3D ? s->appDirect3D->CreateLight() : nullptr;
        if (!made) {
            MessageReport("Could not create a lightsource for the sun/moon");
            return 0;
        }
        // A light the viewport did not take is dropped, so the next restore makes it again.
        if (!s->appViewport || s->appViewport->AddLight(made) != d3d::Result::Ok) return 0;
        light = std::move(made);
    }
    return light->SetLight(SunDesc(lightColor, lightDirection)) == d3d::Result::Ok ? 1 : 0;
}

void CSceneObject::DeleteSunLight() {
    if (!light) return;
    AppState* s = RenderAppState();
    if (s && s->appViewport) s->appViewport->DeleteLight(light.get());
    light.reset();
}

int CSceneObject::SetFogColor() {
    return SetRenderState(d3d::RenderState::FogColor, World()->fogColor, "Could not set the FOG color");
}

int CSceneObject::SetFog() {
    const CGameWorld& w = *World();
    // The transform pipeline gets the range even with fog off. The device states follow as a chain
    // that stops at the first failure, leaving the later ones as they were. Start and end travel
    // as the bit patterns of the floats, because a light state takes a 32-bit integer.
    TransformPipeline().SetFogRange(w.fogStart, w.fogEnd);
    // A mono (ramp) driver draws no fog.
    const bool on = w.fogOn && !w.rampDriver;
    return SetRenderState(d3d::RenderState::FogEnable, on ? 1 : 0, "Could not set D3DRENDERSTATE_FOGENABLE") &&
                   SetLightState(d3d::LightState::FogMode, on ? d3d::kFogLinear : d3d::kFogNone,
                                 "Could not set the FOG Mode") &&
                   SetLightState(d3d::LightState::FogStart, d3d::FloatBits(w.fogStart),
                                 "Could not set the FOG start distance") &&
                   SetLightState(d3d::LightState::FogEnd, d3d::FloatBits(w.fogEnd),
                                 "Could not set the FOG end distance")
               ? 1
               : 0;
}

int CSceneObject::SetBackgroundColor(int32_t red, int32_t green, int32_t blue) {
    d3d::Material* background = viewport ? viewport->Background() : nullptr;
    if (!background) return 0;
    // Only the low byte of each component counts, so 256 gives 0, unlike the clamping in
    // SetAmbientLight. 155 becomes about 0.608.
    const d3d::ColorValue color{float(red & 0xFF) / 255.0f, float(green & 0xFF) / 255.0f, float(blue & 0xFF) / 255.0f,
                                0.0f};
    d3d::MaterialDesc desc;
    desc.diffuse = color;
    desc.diffuse.a = 1.0f;
    desc.ambient = color;
    desc.specular = color;
    return background->SetMaterial(desc) == d3d::Result::Ok ? 1 : 0;
}

int CSceneObject::RestoreSurfaces() { return RestoreAllTextures(); }

void CSceneObject::ReleaseModels() {
    for (CModel* model : models) model->ReleaseMaterials();
    DestroyAllTextures();
}

void CSceneObject::ReleaseInstances() {
    for (const PtrList<CTransformNode>* list : {&renderList2, &renderList3, &renderList1})
        for (CTransformNode* instance : *list) instance->ReleaseDeviceObjects();
}

void CSceneObject::ClearViewport() { viewport = nullptr; }

int CSceneObject::Run() {
    // Without an owner the camera has nothing to follow and keeps its last frame. camera2 gets the
    // same owner but is not updated here.
    if (!World()->view3DOn || !camera1->owner) return 1;
    camera1->Update(camera1->owner->position);
    camera2->owner = camera1->owner;
    return 1;
}

const CameraFrame& CSceneObject::Camera1() const { return *camera1; }

namespace {

// Bubble sort of a render list by a key of its instances, exchanging the held pointers: passes
// repeat until none exchanges, and neighbours are exchanged only when strictly out of order, so
// equal keys keep their order.
template <class Key, class OutOfOrder>
void SortList(PtrList<CTransformNode>& list, Key key, OutOfOrder outOfOrder) {
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (PtrNode<CTransformNode>* node = list.head; node && node->next; node = node->next)
            if (outOfOrder(key(node->data), key(node->next->data))) {
                std::swap(node->data, node->next->data);
                exchanged = true;
            }
    }
}

// The depth test, depth bias and texture addressing of one of the two passes, with the texts
// of their failures. The reduced pass sets only the depth test.
struct PassStates {
    uint32_t zFunc;
    const char* zFuncFailure;
    uint32_t zBias;
    uint32_t textureAddress;
    const char* addressFailure;
};
// Depth always passes here, so later drawing covers earlier drawing. kWorldStates compares depth,
// adds a bias of 1 and lets textures repeat.
constexpr PassStates kBackgroundStates{d3d::kCmpAlways,
                                       "Could not set the zbuffer to always accept the value passed into it!", 0,
                                       d3d::kAddressClamp, "Could not set the texture addressing mode to clamp!"};
constexpr PassStates kWorldStates{d3d::kCmpLessEqual, "Could not set the zbuffer to Lessequal zfunc value", 1,
                                  d3d::kAddressWrap, "Could not set the texture addressing mode to wrap!"};

int SetPassStates(const PassStates& states, bool full) {
    if (!SetRenderState(d3d::RenderState::ZFunc, states.zFunc, states.zFuncFailure)) return 0;
    return !full || (SetRenderState(d3d::RenderState::ZBias, states.zBias, "Could not set the zbuffer bias!") &&
                     SetRenderState(d3d::RenderState::TextureAddress, states.textureAddress, states.addressFailure));
}

}  // namespace

// Puts the farthest tile first, because the background pass has no depth rejection and nearer land
// has to paint over farther land: distances 30000 and 90000 in that order are exchanged. A
// distance that does not fit an unsigned integer counts as UINT32_MAX and goes to the front.
void CSceneObject::SortLand() {
    const Vector3 eye = camera1->eye;
    auto key = [&eye](CTransformNode* n) {
        Vector3 d;
        VecSub(d, static_cast<const CLandInstance*>(n)->centre, eye);
        return platform::TruncateOr<uint32_t>(VecLength(d), UINT32_MAX);
    };
    SortList(renderList2, key, [](uint32_t a, uint32_t b) { return a < b; });
}

// Ascending drawOrder, so an instance with 1 is painted over one with 0.
void CSceneObject::SortSky() {
    SortList(
        renderList4, [](const CTransformNode* n) { return n->drawOrder; }, [](int32_t a, int32_t b) { return a > b; });
}

int CSceneObject::Render() {
    AppState* s = RenderAppState();
    if (s) s->cacheWorldMatrix = nullptr;
    SortSky();
    SortLand();
    return s && s->rampDriver ? RenderReduced() : RenderFull();
}

int CSceneObject::RenderFull() { return RenderPass(true); }

int CSceneObject::RenderReduced() { return RenderPass(false); }

int CSceneObject::DrawList(const PtrList<CTransformNode>& list, const CameraFrame& camera) {
    for (CTransformNode* instance : list)
        if (!instance->Draw(camera.eye, camera.forward, camera.right)) return 0;
    return 1;
}

int CSceneObject::DrawLandGroups() {
    // Groups come out in the order of their materials' first use this frame, each material's
    // parts in queue order; a failed draw leaves the rest queued.
    while (PtrNode<LandDrawGroup>* node = queues.landGroups.head) {
        LandDrawGroup* group = node->data;
        while (!group->parts.empty()) {
            const LandPartRef& ref = group->parts.front();
            const int drawn = ref.instance->clipping ? DrawLandListClipped(ref.instance, ref.part)
                                                     : DrawLandList(ref.instance, ref.part);
            if (!drawn) return 0;
            group->parts.pop_front();
        }
        // The material's pointer has to go before the group is deleted, or the next land part with
        // this material would reach freed memory.
        group->material->landGroup = nullptr;
        queues.landGroups.Remove(node);
        delete group;
    }
    return 1;
}

int CSceneObject::DrawLandDetails() {
    for (CTransformNode* instance : renderList2)
        if (!DrawLandTiles(static_cast<CLandInstance*>(instance), camera1->eye, camera1->forward)) return 0;
    return 1;
}

// Stops at the first material that fails and leaves the queue uncleared; RenderPass then gives up
// the frame.
int CSceneObject::FlushMaterials() {
    for (CMaterial* material : queues.materialQueue)
        if (!material->FlushBatches()) return 0;
    queues.materialQueue.Clear();
    return 1;
}

void CSceneObject::DrawBatches(std::vector<CRenderBatch*>& batches) {
    // A batch that fails is reported by its material; the pass goes on.
    for (CRenderBatch* batch : batches)
        if (batch->material) batch->material->RenderBatch(batch);
    // Only the pointers are dropped, which leaves the list empty for its next use within the
    // frame.
    batches.clear();
}

int CSceneObject::RenderPass(bool full) {
    const CameraFrame& eye1 = *camera1;
    // The background pass: land, land detail and sky pass the depth test everywhere.
    if (!SetPassStates(kBackgroundStates, full)) return 0;
    // The order of the calls is the order of painting: land, its grouped parts, sky, whatever the
    // materials have queued, then land detail. The first failure ends the frame.
    if (!DrawList(renderList2, eye1) || !DrawLandGroups() || !DrawList(renderList4, eye1) || !FlushMaterials() ||
        !DrawLandDetails())
        return 0;

    // The world pass.
    if (!SetPassStates(kWorldStates, full)) return 0;
    if (!DrawList(renderList3, eye1)) return 0;
    for (CTransformNode* instance : renderList1) {
        // The cockpit model is drawn last, seen by the second camera.
        if (full && instance->cameraSelect)
            queues.secondCameraInstances.push_back(instance);
        else if (!instance->Draw(eye1.eye, eye1.forward, eye1.right))
            return 0;
    }
    // Everything queued under the first camera is drawn before the view transform changes below.
    if (!FlushMaterials()) return 0;
    DrawBatches(queues.sortedBatches);

    if (!queues.secondCameraInstances.empty()) {
        // The second camera's view must be set before its instances are drawn, and their own flush
        // and sorted batches follow while it is still in force.
        if (!viewport || !viewport->SetViewTransform(*camera2)) return 0;
        for (CTransformNode* instance : queues.secondCameraInstances)
            if (!instance->Draw(camera2->eye, camera2->forward, camera2->right)) return 0;
        queues.secondCameraInstances.clear();
        if (!FlushMaterials()) return 0;
        DrawBatches(queues.sortedBatches);
    }

    // The first late batch is clipped by the device.
    if (AppState* s = RenderAppState()) s->clipOnce = 1;
    DrawBatches(queues.lateBatches);
    // A hardware device ends its scene here; with any other the scene stays open until
    // EndFrameDraw closes it.
    if (World()->hardwareDevice) {
        d3d::Device* device = SceneDevice();
        if (!device || device->EndScene() != d3d::Result::Ok) return 0;
    }
    if (auto* dirty = static_cast<platform::Rect*>(World()->dirtyExtents)) *dirty = platform::Rect{0, 0, 640, 400};
    return 1;
}

// There are three cases. Without hardware the scene is still open, so the overlay is drawn and the
// scene closed; with hardware and overlay batches a new scene is begun and ended around them; with
// hardware and no batches neither call is made. If BeginScene fails, the batches stay queued.
int CSceneObject::EndFrameDraw(int) {
    if (!World()->view3DOn) return 1;
    const bool hardware = World()->hardwareDevice != 0;
    d3d::Device* device = SceneDevice();
    // A hardware driver closed the 3-D scene before the blits: the overlay gets its own.
    bool began = false;
    if (hardware && !queues.overlayBatches.empty()) {
        if (!device || device->BeginScene() != d3d::Result::Ok) return 0;
        began = true;
    }
    DrawBatches(queues.overlayBatches);
    if ((!hardware || began) && (!device || device->EndScene() != d3d::Result::Ok)) return 0;
    return 1;
}
