/*
 * Sets up the camera and device state for each 3-D frame, then lets the scene draw it. Run opens
 * the device scene, turns the scene's camera into a view matrix, clears the cached batch state and
 * calls the scene's render pass. The three matrices live in this object, so Restore can load them
 * into a newly created device, and ReleaseD3D drops what depends on the old one. The scene is
 * optional throughout and is linked in from outside.
 */
#include "render/viewport/viewport_object.h"

#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/viewport.h"
#include "render/pipeline/transform_pipeline.h"

using platform::device3d::Matrix;
using platform::device3d::Result;
using platform::device3d::TransformState;

namespace {

// A 60-degree field of view, the near plane 1 ft and the far plane about 121,600 ft away.
constexpr float kFocal = 1.7322016f;
constexpr float kDepthScale = 1.0000082f;

// Row-vector projection: a point at view depth z ends up with depth kDepthScale * (z - 1) / z,
// which is 0 at 1 ft, about 0.5 at 2 ft and close to 1 far away.
Matrix InitialProjection() {
    Matrix m{};
    m.m[0][0] = m.m[1][1] = kFocal;
    m.m[2][2] = kDepthScale;
    // Copies the view depth into w, which the perspective division divides by.
    m.m[2][3] = 1.0f;
    m.m[3][2] = -kDepthScale;
    return m;
}

// Puts the world origin 60 ft in front of the eye until the first camera arrives.
Matrix InitialView() {
    Matrix m = Matrix::Identity();
    m.m[3][2] = 60.0f;
    return m;
}

// World axes (x north, y east, z down) as the device's (x right, y up, z forward).
Vector3 ToDevice(const Vector3& w) { return {w.y, -w.z, w.x}; }

}  // namespace

CViewportObject::CViewportObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                 AppState* appState)
    : CProcess(world, executeList, postOffice, kTypeViewport, 0, 0),
      appState_(appState),
      projection_(InitialProjection()),
      view_(InitialView()),
      world_(Matrix::Identity()) {}

// The scene holds its own link back to the viewport, so it has to be told before this object is
// gone.
CViewportObject::~CViewportObject() {
    World()->view3DOn = 0;
    if (scene_) scene_->ClearViewport();
}

// Returns 1 when the frame was drawn or the view is off, and 0 when the device is missing, a
// set-up step fails or the scene's render pass returns 0.
int CViewportObject::Run() {
    // The mission code turns the 3-D view on only once the scene exists; without one there
    // is nothing to draw.
    if (!World()->view3DOn || !scene_) return 1;
    platform::device3d::Device* device = appState_ ? appState_->appDevice : nullptr;
    if (!device || device->BeginScene() != Result::Ok) return 0;
    if (!SetViewTransform(scene_->Camera1())) return 0;
    // The first batch of the frame sets the world matrix, texture and material again.
    appState_->cacheWorldMatrix = nullptr;
    appState_->cacheTextureHandle = -1;
    appState_->cacheMaterialHandle = -1;
    return scene_->Render() ? 1 : 0;
}

int CViewportObject::SetViewTransform(const CameraFrame& camera) {
    const Vector3 e = ToDevice(camera.eye);
    // The camera's up axis, R x F in world axes.
    Vector3 up;
    // With right east (0,1,0) and forward north (1,0,0) this gives (0,0,-1), which is up because z
    // points down.
    VecCross(up, camera.right, camera.forward);

    // The view matrix is the inverse of the camera's placement: its axes go in the columns and the
    // eye, projected on each axis, is subtracted in the last row. This holds only for
    // perpendicular unit axes. An eye 100 ft north looking north gets -100 in m[3][2], so a point
    // 150 ft north has depth 50.
    const Vector3 axes[3] = {ToDevice(camera.right), ToDevice(up), ToDevice(camera.forward)};
    for (int c = 0; c < 3; ++c) {
        view_.m[0][c] = axes[c].x;
        view_.m[1][c] = axes[c].y;
        view_.m[2][c] = axes[c].z;
        view_.m[3][c] = -VecDot(e, axes[c]);
    }
    view_.m[0][3] = view_.m[1][3] = view_.m[2][3] = 0.0f;
    view_.m[3][3] = 1.0f;

    // The software pipeline gets the matrix first, so it follows the camera even when the device
    // call fails.
    TransformPipeline().SetViewMatrix(view_);
    platform::device3d::Device* device = appState_ ? appState_->appDevice : nullptr;
    if (!device || device->SetTransform(TransformState::View, view_) != Result::Ok) {
        MessageReport("Could not set the VIEW transform");
        return 0;
    }
    return 1;
}

int CViewportObject::Restore() {
    if (!appState_ || !appState_->appDevice || !appState_->appDirect3D || !appState_->appViewport) return 0;
    platform::device3d::Device* device = appState_->appDevice;

    auto material = appState_->appDirect3D->CreateMaterial();
    if (!material) return 0;
    platform::device3d::MaterialDesc desc;
    desc.diffuse = {0.04f, 0.05f, 0.46f, 1.0f};
    desc.rampSize = 1;
    uint32_t handle = 0;
    if (material->SetMaterial(desc) != Result::Ok || material->GetHandle(*device, &handle) != Result::Ok ||
        appState_->appViewport->SetBackground(handle) != Result::Ok)
        return 0;
    // Replaces the old background only once the viewport has accepted the new handle; a failure
    // above leaves the old one in place.
    background_ = std::move(material);

    // The state block keeps the address, so later changes to world_ are seen through it and this
    // object must outlive its use.
    appState_->viewportWorldMatrix = &world_;
    TransformPipeline().SetThirdMatrix(projection_);
    TransformPipeline().SetWorldMatrix(world_);
    if (device->SetTransform(TransformState::World, world_) != Result::Ok) {
        MessageReport("Could not set the world transform to identity");
        return 0;
    }
    // Loads the last camera's view, or the initial one if no frame has run yet.
    if (device->SetTransform(TransformState::View, view_) != Result::Ok) {
        MessageReport("Could not set the VIEW transform");
        return 0;
    }
    if (device->SetTransform(TransformState::Projection, projection_) != Result::Ok) {
        MessageReport("Could not set the PROJECTION transform");
        return 0;
    }
    if (scene_ && !scene_->CreateSunLight()) {
        MessageReport("Executebuffers Restore Failed!\n");
        return 0;
    }
    return 1;
}

// The sun and the instances go before the background material, and the models go last. Restore
// brings back only the material, transforms and sun.
void CViewportObject::ReleaseD3D() {
    if (scene_) {
        scene_->DeleteSunLight();
        scene_->ReleaseInstances();
    }
    background_.reset();
    if (scene_) scene_->ReleaseModels();
}
