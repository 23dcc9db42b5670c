// The overlay's life and its frame: construction, the panels loaded and released with the 3-D
// device, the view messages, the overlay surface and viewport rebuilt for the current view, the
// devices drawn and the panel queued.
#include "cockpit/overlay/overlay_object.h"

#include <string>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "app/surfaces/surface_drawing.h"
#include "platform/device3d/viewport.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "render/blit/blt_manager.h"
#include "render/material/texture_list.h"
#include "render/pipeline/transform_pipeline.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"

namespace {

// Longest artwork path, folder included, that InitDeviceObjects will try to load.
constexpr uint32_t kOverlaySystemMemory = 0x800;
constexpr int kDirtyRectangleList = 1;
// The flight picture's axis lies on the middle row of the upper 640 x 400 of the screen, where
// the helmet display projects its symbols.
constexpr float kPictureHeight = 400.0f;
constexpr const char* kArtworkFolder = "RealTimeArtWork\\";
constexpr size_t kMaxArtworkPath = 255;
constexpr const char* kBlitRefused = "the blit queue refused the panel";

// The viewport is looked up afresh at each use. It is null when there is no app state, so callers
// test it first.
platform::device3d::Viewport* FrameViewport() {
    AppState* state = D3DAppGetAppState();
    return state ? state->appViewport : nullptr;
}

bool OutOfMemory(int32_t r) { return r == platform::kErrOutOfMemory || r == platform::kErrOutOfVideoMemory; }

}  // namespace

// Construction can end early in two ways. A missing player aircraft does not set the error flag
// and leaves the views without artwork, so Run carries on with a full-height viewport. An overlay
// file that cannot be read sets the flag, and Run then returns 0.
COverlayObject::COverlayObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeCockpitOverlay, 0, kGroupCockpit) {
    blitManager = dynamic_cast<CBltManager*>(world->FindObjectByType(kTypeBltManager));
    scene = dynamic_cast<CSceneObject*>(world->FindObjectByType(kTypeScene));
    if (platform::device3d::Viewport* viewport = FrameViewport())
        frameViewportKept_ = viewport->GetViewport2(&frameViewport_) == platform::device3d::Result::Ok;

    CPlaneObject* player = nullptr;
    ObjectNode* found = scene ? scene->CollectObjectsByMask(kCategoryAircraft) : nullptr;
    for (ObjectNode* node = found; node && !player; node = node->next) {
        auto* plane = dynamic_cast<CPlaneObject*>(node->object);
        if (plane && plane->human) player = plane;
    }
    // The list is released before the early return below, so both paths free it; `player` is a
    // separate pointer and is still read afterwards.
    FreePtrNodeList(&found);
    if (!player) {
        // Everything below depends on the aircraft: the flight goes on with no panels.
        MessageReport("COverlay: could not find human controlled A/C");
        return;
    }
    std::snprintf(overlayFileName, sizeof overlayFileName, "%s", OverlayFileForVisualType(player->modelId));
    if (!ReadOverlayData()) {
        SetErrorFlag();
        return;
    }
    // A window on a software 3-D driver keeps its panels in system memory.
    if (!world->fullscreen && !world->hardwareDevice) world->overlayMemoryCaps = kOverlaySystemMemory;
    // `visible` is still 0 here, so the first CreateOverlaySurface makes no panel and only sets
    // the viewport to the full client height. If it fails, surfaceReady stays 0 and Run tries
    // again.
    currentView = 0;
    if (InitDeviceObjects()) CreateOverlaySurface();
}

COverlayObject::~COverlayObject() {
    for (COverlayView& view : views) {
        view.artwork.reset();
        // The views own their devices: each one lets go of its artwork before it is deleted, and
        // the list is cleared so that no dead pointer stays in it.
        for (COverlayDevice* device : view.devices) {
            device->ReleaseArtwork();
            delete device;
        }
        view.devices.Clear();
    }
    overlaySurface.reset();
    band_.reset();
    // SetViewport changes the viewport and the pipeline's projection together, so both go back
    // together, and only if the constructor managed to read the old values.
    if (platform::device3d::Viewport* viewport = FrameViewport(); viewport && frameViewportKept_) {
        viewport->SetViewport2(frameViewport_);
        TransformPipeline().SetProjection(frameViewport_);
    }
}

// Reaches the devices of all views, not just the current one. The action is a plain function
// pointer, so a lambda passed here cannot capture; what it needs travels through `context`.
void COverlayObject::ForEachDevice(void (*action)(COverlayDevice*, void*), void* context) {
    for (COverlayView& view : views)
        for (COverlayDevice* device : view.devices) action(device, context);
}

// Also reloads after ReleaseDeviceObjects: the views and devices outlive a release, so the overlay
// file is not read again. The first picture that fails to load ends the loop with the error flag
// set.
int COverlayObject::InitDeviceObjects() {
    for (COverlayView& view : views) {
        if (!view.hasArtwork) continue;
        const std::string path = std::string(kArtworkFolder) + view.artworkName;
        // A path over the limit is not tried; the artwork then stays null and takes the same error
        // path as a failed load.
        if (path.size() <= kMaxArtworkPath)
            view.artwork = LoadBitmapSurface(World()->ddraw, path.c_str(), 0, 0, World()->artworkArchive);
        if (!view.artwork) {
            MessageReport("ERROR 5 - Could not load artwork for the realtime view panels...\n%s", path.c_str());
            SetErrorFlag();
            return 0;
        }
        for (COverlayDevice* device : view.devices) {
            device->LoadArtwork();
            // The device gets a bare pointer while the view keeps the ownership, so
            // ReleaseDeviceObjects has to set it back to null.
            device->SetSurface(view.artwork.get());
        }
    }
    // Makes the next Run rebuild the overlay surface from the newly loaded pictures.
    surfaceReady = 0;
    return 1;
}

// Drops the surfaces but keeps the views and their devices. surfaceReady is not touched here, so
// InitDeviceObjects, which clears it, has to come before Run draws again.
void COverlayObject::ReleaseDeviceObjects() {
    for (COverlayView& view : views)
        if (view.hasArtwork) view.artwork.reset();
    overlaySurface.reset();
    band_.reset();
    ForEachDevice(
        [](COverlayDevice* device, void*) {
            device->SetSurface(nullptr);
            device->ReleaseArtwork();
        },
        nullptr);
}

// A lost surface is dropped, not restored, because its pixels would have to be drawn again anyway.
// Clearing surfaceReady makes Run rebuild panel and band together, even if just one was lost.
int COverlayObject::RestoreSurfaces() {
    if (overlaySurface && overlaySurface->IsLost() == platform::kErrSurfaceLost) {
        overlaySurface.reset();
        surfaceReady = 0;
    }
    if (band_ && band_->IsLost() == platform::kErrSurfaceLost) {
        band_.reset();
        surfaceReady = 0;
    }
    return 1;
}

COverlayDevice* COverlayObject::FindDevice(int32_t kind) const {
    for (COverlayDevice* device : views[currentView].devices)
        if (device->kind == kind) return device;
    return nullptr;
}

int COverlayObject::Run() {
    if (ErrorFlag()) return 0;
    if (!World()->view3DOn) return 1;
    // Drains the queue; a message of group 0 marks its end. When several views are posted in one
    // frame, the last one wins.
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        visible = 1;
        // The accepted ids all lie below kViews, so currentView stays a valid index into `views`.
        // Other ids leave the view as it was.
        if (m.id <= 15 || m.id == 17 || m.id == 22) {
            currentView = int32_t(m.id);
        } else if (m.id == kCockpitPanelHidden) {
            visible = 0;
        } else if (m.id == kCockpitHeadUpToggle) {
            hidden = !hidden;
        }
        // Done even for the hide and toggle messages, because the viewport's height depends on
        // whether the panel shows.
        overlaySurface.reset();
        surfaceReady = 0;
    }
    // Applied after the loop, so a view message that arrives while the panel is toggled off still
    // changes currentView without showing the panel. It must precede CreateOverlaySurface, which
    // reads `visible`.
    if (hidden) visible = 0;
    if (!surfaceReady && !CreateOverlaySurface()) return 0;
    // Runs before the devices draw, so that none of them reads an aircraft that has gone since the
    // last frame.
    HandOverAircraft();

    const COverlayView& view = views[currentView];
    if (!visible || !view.hasArtwork) return 1;
    for (COverlayDevice* device : view.devices) device->UpdateDevice(overlaySurface.get());
    return QueueBlits(view);
}

// The band goes in without a colour key and so covers its rows; the panel uses the key set in
// CreateOverlaySurface. A missing blit manager ends in the same report as a refused blit, and a
// refused band keeps the panel from being queued.
int COverlayObject::QueueBlits(const COverlayView& view) {
    const platform::Rect source{0, 0, view.width, view.height};
    bool queued = blitManager != nullptr;
    if (queued && band_)
        queued = blitManager->AddBlt(0, bandTop_, band_.get(), platform::Rect{0, 0, band_->Width(), band_->Height()}, 0,
                                     kDirtyRectangleList);
    if (queued)
        queued = blitManager->AddBlt(view.x, view.y, overlaySurface.get(), source, platform::kFastSrcColorKey,
                                     kDirtyRectangleList);
    if (queued) return 1;
    MessageReport("Software Overlay Blit failed...\n%s", kBlitRefused);
    return 0;
}

void COverlayObject::HandOverAircraft() {
    if (aircraftGone_) return;
    // Once an aircraft has been handed over, the reference is only checked for still resolving; a
    // later change of the camera's owner has no effect.
    if (!aircraft.Empty()) {
        if (aircraft.Resolve(*World())) return;
        // The aircraft is gone: the devices must not draw from it any longer, and the mission's
        // one aircraft is not replaced.
        aircraftGone_ = true;
        ForEachDevice([](COverlayDevice* device, void*) { device->SetPlane(nullptr); }, nullptr);
        return;
    }
    // The camera's owner may be absent or no aircraft. The devices then receive null and
    // `aircraft` stays empty, so the next Run tries again.
    CWorldObject* followed = scene && scene->camera1 ? scene->camera1->owner : nullptr;
    auto* plane = dynamic_cast<CPlaneObject*>(followed);
    ForEachDevice([](COverlayDevice* device, void* p) { device->SetPlane(static_cast<CPlaneObject*>(p)); }, plane);
    if (plane) aircraft = WorldObjectRef(plane);
}

void COverlayObject::MarkViewDirty() {
    for (COverlayDevice* device : views[currentView].devices) device->MarkDirty();
}

// Tries the preferred memory first, then again after each evicted texture on a hardware device,
// and last without any memory preference.
int32_t COverlayObject::MakeSurface(int32_t width, int32_t height, std::shared_ptr<platform::Surface>* out) {
    platform::DisplayDevice* display = World()->ddraw;
    if (!display) return platform::kErrGeneric;
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    desc.caps = platform::kCapsOffscreenPlain | OverlaySurfaceCaps(World()->overlayMemoryCaps);
    desc.width = width;
    desc.height = height;
    int32_t r = display->CreateSurface(desc, out);
    // A hardware driver makes room by evicting textures, as long as any are resident.
    if (World()->hardwareDevice)
        while (OutOfMemory(r) && ReleaseOneTexture()) r = display->CreateSurface(desc, out);
    // Success and errors other than lack of memory return here; only a memory shortage is worth
    // the last attempt.
    if (!OutOfMemory(r)) return r;
    desc.caps = platform::kCapsOffscreenPlain;
    return display->CreateSurface(desc, out);
}

int COverlayObject::SetViewport(int32_t height) {
    const auto width = float(World()->clientWidth);
    platform::device3d::ViewportDesc desc{};
    desc.width = World()->clientWidth;
    desc.height = uint32_t(height > 0 ? height : 0);
    desc.clipX = -1.0f;
    desc.clipY = width > 0.0f ? kPictureHeight / width : 0.0f;
    desc.clipWidth = 2.0f;
    desc.clipHeight = width > 0.0f ? 2.0f * float(height) / width : 0.0f;
    desc.minZ = 0.0f;
    desc.maxZ = 1.0f;
    platform::device3d::Viewport* viewport = FrameViewport();
    const auto r = viewport ? viewport->SetViewport2(desc) : platform::device3d::Result::NoViewport;
    if (r != platform::device3d::Result::Ok) {
        MessageReport("Error Setting Viewport Data, %s", D3DAppErrorToString(D3DResultCode(r)));
        return 0;
    }
    // Follows only an accepted viewport, so the projection does not run ahead of the device.
    TransformPipeline().SetProjection(desc);
    return 1;
}

int COverlayObject::MakeBand(int32_t top) {
    const int32_t rows = int32_t(World()->clientHeight) - top;
    // No rows are left below the panel: this counts as success, and `band_` stays null.
    if (rows <= 0) return 1;
    if (int32_t r = MakeSurface(int32_t(World()->clientWidth), rows, &band_); platform::Failed(r)) {
        MessageReport("ERROR 0 - Could not create the overlay surface.\n%s,", D3DAppErrorToString(r));
        return 0;
    }
    platform::BltFx fill;
    band_->Blt(nullptr, nullptr, nullptr, platform::kBltColorFill | platform::kBltWait, &fill);
    bandTop_ = top;
    return 1;
}

// Both surfaces go first and surfaceReady is set last, so a failure on the way leaves the flag as
// it was, clear when Run calls, and the next Run starts over.
int COverlayObject::CreateOverlaySurface() {
    overlaySurface.reset();
    band_.reset();
    const COverlayView& view = views[currentView];
    const auto screenHeight = int32_t(World()->clientHeight);
    if (visible && view.hasArtwork) {
        if (int32_t r = MakeSurface(view.width, view.height, &overlaySurface); platform::Failed(r)) {
            overlaySurface.reset();
            MessageReport("ERROR 0 - Could not create the overlay surface.\n%s,", D3DAppErrorToString(r));
            return 0;
        }
        SetSurfaceColorKey(overlaySurface.get(), 0);
        const platform::Rect source{0, 0, view.width, view.height};
        if (int32_t r = overlaySurface->BltFast(0, 0, view.artwork.get(), &source, platform::kFastWait);
            platform::Failed(r)) {
            MessageReport("ERROR 2 - Blt to overlay failed...\n%s,", D3DAppErrorToString(r));
            return 0;
        }
        const int32_t pictureHeight = view.viewport[3];
        if (!SetViewport(pictureHeight)) return 0;
        // With a 300-row picture on a 480-row screen, the band starts at row 300 and is 180 rows
        // tall.
        if (pictureHeight < screenHeight && !MakeBand(pictureHeight)) return 0;
    } else if (!SetViewport(screenHeight)) {
        return 0;
    }
    surfaceReady = 1;
    // The new surface holds just the bare panel picture, so every device of the view must draw
    // itself again, changed or not.
    MarkViewDirty();
    return 1;
}
