/*
 * Sets up and moves the scenery that surrounds the main camera. Construction aligns the dome to
 * north and adds the cloud layer; from then on Run moves both after the eye, and calls ApplyPreset
 * when the preset that fits the texture option differs from the one last applied. ApplyPreset
 * writes the fog values into the world and then has the scene apply them together with the lights.
 * Outside the 3-D view, or without a scene, Run changes nothing.
 */
#include "render/scene/environment_object.h"

#include "app/kernel/game_world.h"
#include "platform/base/float_convert.h"
#include "render/model/model.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"

namespace {

constexpr uint32_t kCategoryEnvironment = 8;
constexpr int32_t kCloudLayerVariant = 1;
constexpr float kTileSide = 26400.0f;  // the cloud layer moves in whole land tiles
const Vector3 kNorth{1.0f, 0.0f, 0.0f};
const Vector3 kEast{0.0f, 1.0f, 0.0f};

void ShowVariant(CTransformNode* instance, int32_t variant) {
    if (auto* motion = dynamic_cast<CMotionInstance*>(instance)) motion->SelectVariant(variant);
}

// Whole tiles toward zero.
float TileStep(float v) { return float(platform::TruncateOr<int32_t>(v, 0) / int32_t(kTileSide)) * kTileSide; }

}  // namespace

CEnvironmentObject::CEnvironmentObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                       CSceneObject* sceneObject, uint32_t mask)
    : CWorldObject(world, executeList, postOffice, sceneObject, kCategoryEnvironment, kModelSky, kListSky, mask),
      skyInstance(instance) {
    if (skyInstance) {
        skyInstance->drawOrder = 1;
        skyInstance->shadeMode = platform::device3d::kShadeFlat;
    }
    position = Vector3{};
    forward = kNorth;
    right = kEast;
    viewMode = 0;
    viewKind = 1;
    WorldObjectSetTwo(90.0f);
    if (skyInstance) NodeSetOrientation(skyInstance, forward, right);
    if (world->clouds && scene) {
        cloudInstance = scene->AddInstance(kModelSky, kListWorldObjects);
        if (cloudInstance) {
            ShowVariant(cloudInstance, kCloudLayerVariant);
            NodeSetPosition(cloudInstance, Vector3{0.0f, 0.0f, -cloudAltitude});
            NodeSetOrientation(cloudInstance, forward, right);
        }
    }
}

CEnvironmentObject::~CEnvironmentObject() {
    // A scene torn down first has deleted the cloud layer with its lists.
    if (cloudInstance && scene) scene->RemoveInstance(cloudInstance, kListWorldObjects);
}

int CEnvironmentObject::Run() {
    if (ErrorFlag()) return 0;
    CGameWorld* world = World();
    if (!world->view3DOn || !scene) return 1;
    const Vector3& eye = scene->Camera1().eye;
    position = Vector3{eye.x, eye.y, 0.0f};
    const int32_t preset = world->skyTextures ? kPresetTextured : kPresetPlain;
    // currentPreset starts at -1, which matches neither preset, so the first Run in the 3-D view
    // applies one. ApplyPreset records the preset only after the background colour was accepted,
    // so a failed preset is still due on the next Run.
    if (preset != currentPreset && !ApplyPreset(preset)) return 0;
    if (skyInstance) {
        NodeSetPosition(skyInstance, position);
        skyInstance->fogEnable = 0;  // the dome is drawn without fog
    }
    // An eye at x = 30000 puts the layer at 26400 and one at -30000 puts it at -26400; within one
    // tile of the origin it stays at 0. The altitude is negated because z points down.
    if (world->clouds && cloudInstance)
        NodeSetPosition(cloudInstance, Vector3{TileStep(position.x), TileStep(position.y), -cloudAltitude});
    return 1;
}

int CEnvironmentObject::ApplyPreset(int32_t preset) {
    CGameWorld* world = World();
    world->clearBackBuffer = 0;
    // SetFogColor and SetFog below read these world fields, so they have to be filled in first.
    world->fogStart = 13200.0f;
    world->fogEnd = 92400.0f;
    world->fogColor = 0x00AFB0C0;
    if (preset == kPresetPlain) {
        world->clearBackBuffer = 1;
        if (!scene->SetBackgroundColor(155, 179, 255)) return 0;
    }
    currentPreset = preset;
    // A sky model without the variant leaves the dome hidden.
    ShowVariant(skyInstance, 0);
    if (preset == kPresetPlain) ShowVariant(skyInstance, kPresetPlain);
    scene->SetAmbientLight(140, 140, 140);
    scene->SetSunLight(0.0f, -1.0f, 3.0f, 255, 255, 255);
    scene->SetFogColor();
    scene->SetFog();
    return 1;
}
