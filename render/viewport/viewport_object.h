#pragma once
#include <memory>

#include "app/kernel/process.h"
#include "platform/device3d/types.h"
#include "render/viewport/viewport_scene.h"

struct AppState;
namespace platform::device3d {
class Material;
}

// The 3-D view's transforms (world, view, projection), its background material and the link to
// the scene. One exists for the whole run; its Run opens each 3-D frame and hands over to the
// scene's render pass.
class CViewportObject : public CProcess {
public:
    // The application state block holds the device the view draws with.
    CViewportObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, AppState* appState);
    ~CViewportObject() override;

    int Run() override;

    // Builds the view transform from a camera and sets it on the pipeline and the device.
    int SetViewTransform(const CameraFrame& camera);
    // After the device was (re)created: background material, transforms, the scene's sun.
    int Restore();
    // Before the device goes away.
    void ReleaseD3D();

    // The scene links itself in when made and out when deleted.
    void SetScene(ViewportScene* scene) { scene_ = scene; }
    ViewportScene* Scene() const { return scene_; }

    const platform::device3d::Matrix& Projection() const { return projection_; }
    const platform::device3d::Matrix& View() const { return view_; }
    const platform::device3d::Matrix& WorldMatrix() const { return world_; }
    platform::device3d::Material* Background() const { return background_.get(); }

private:
    AppState* appState_;
    std::shared_ptr<platform::device3d::Material> background_;
    platform::device3d::Matrix projection_;
    platform::device3d::Matrix view_;
    platform::device3d::Matrix world_;
    ViewportScene* scene_ = nullptr;
};
