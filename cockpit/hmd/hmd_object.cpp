/*
 * Runs the helmet display as one process: Run drains the posted view messages into mode, page and
 * the targets-only switch, finds the aircraft, then has the elements draw from one shared artwork
 * surface. The elements hold plain pointers to the aircraft, so CurrentPlane has to run before
 * they update; it hands them null once the aircraft is gone. An element that returns false ends
 * the pass and makes Run return 0. The aircraft may hold the address of tsdScale's record, so
 * teardown has to reach the aircraft as well.
 */
#include "cockpit/hmd/hmd_object.h"

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "app/surfaces/surface_drawing.h"
#include "platform/video/surface.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"

namespace {

// The forward cockpit view looks 0.09 of the body's down axis below the nose, so the nose lies
// 554.26 x 0.09 = 50 rows above the picture's axis on row 200: the flight-path marker is
// measured from there and the boresight marks it, both over what the 3-D picture shows.
constexpr int32_t kMarkerX = CHMDObject::kRefX, kMarkerY = 200 - 50;
// Works out to (20, 20), near the top left corner of the screen.
constexpr int32_t kLegendX = CHMDObject::kRefX - 300, kLegendY = CHMDObject::kRefY - 100;

}  // namespace

CHMDObject::CHMDObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeHelmetDisplay, 0, kGroupCockpit),
      bankIndicator(world),
      gunMarks(world),
      flightPathMarker(world),
      heading(world),
      airspeed(world),
      altitude(world),
      aoa(world),
      verticalSpeed(world),
      boresight(world),
      viewLegend(world),
      rangeCue(world),
      targetArrow(world),
      statusPanel(world, executeList),
      targetInfo(world),
      tsdScale(world, executeList) {
    // Looked up once. If it is null, CurrentPlane has no camera to take an aircraft from and the
    // elements keep a null plane.
    scene = dynamic_cast<CSceneObject*>(world->FindObjectByType(kTypeScene));
    material.diffuseColor[0] = 0;
    material.diffuseColor[1] = 255;
    material.diffuseColor[2] = 255;
    // The result is ignored on purpose of layout: a failed load leaves a null surface and the
    // positions below are still set.
    InitDeviceObjects();
    bankIndicator.SetPosition(kRefX, kRefY);
    gunMarks.SetPosition(kRefX, kRefY);
    heading.SetPosition(kRefX, kRefY);
    airspeed.SetPosition(kRefX, kRefY);
    altitude.SetPosition(kRefX, kRefY);
    aoa.SetPosition(kRefX, kRefY);
    verticalSpeed.SetPosition(kRefX, kRefY);
    // The marker receives the address of a member declared ahead of it. Members are destroyed in
    // reverse order, so the material outlasts the marker.
    flightPathMarker.SetPosition(kMarkerX, kMarkerY, &material);
    boresight.SetPosition(kMarkerX, kMarkerY);
    // The range cue and the target arrow get no position here, because they project one from the
    // target at each update.
    viewLegend.SetPosition(kLegendX, kLegendY);
}

CHMDObject::~CHMDObject() {
    ReleaseDeviceObjects();
    // Cleared only while it still points at this display's record, so a pointer to another record
    // survives. This has to happen in the destructor's body, before tsdScale is destroyed.
    if (auto* plane = dynamic_cast<CPlaneObject*>(aircraft.Resolve(*World())); plane && plane->ttwRecord == &tsdScale.record)
        plane->ttwRecord = nullptr;
}

namespace {

// One of the display's artworks, black transparent; null after the report.
std::shared_ptr<platform::Surface> LoadArtwork(CGameWorld* world, const char* name, const char* report) {
    std::shared_ptr<platform::Surface> surface = LoadBitmapSurface(world->ddraw, name, 0, 0, world->artworkArchive);
    if (!surface) {
        MessageReport(report, name);
        return nullptr;
    }
    SetSurfaceColorKey(surface.get(), 0);
    return surface;
}

}  // namespace

int CHMDObject::InitDeviceObjects() {
    // The pictures are tried only after the artwork has loaded, so a missing artwork file gives
    // one report, and 1 means that both surfaces are there.
    artwork = LoadArtwork(World(), kArtworkName, "ERROR 90 - CHMDObject: Was unable to load HMD artwork..filepath: %s");
    if (!artwork) return 0;
    pictures = LoadArtwork(World(), kPicturesName,
                           "ERROR 90 - CHMDObject: Was unable to load Target Pics artwork..filepath: %s");
    return pictures ? 1 : 0;
}

void CHMDObject::ReleaseDeviceObjects() {
    bankIndicator.ReleaseMaterial();
    tsdContacts.ReleaseMaterials();
    artwork.reset();
    pictures.reset();
    material.ReleaseD3D();
}

// An element that keeps its own aircraft pointer must be listed here, or it would go on reading
// the aircraft after CurrentPlane has passed null.
void CHMDObject::SetPlane(CPlaneObject* plane) {
    bankIndicator.SetPlane(plane);
    gunMarks.SetPlane(plane);
    flightPathMarker.SetPlane(plane);
    heading.SetPlane(plane);
    airspeed.SetPlane(plane);
    altitude.SetPlane(plane);
    aoa.SetPlane(plane);
    verticalSpeed.SetPlane(plane);
    boresight.SetPlane(plane);
    viewLegend.SetPlane(plane);
    rangeCue.SetPlane(plane);
    targetArrow.SetPlane(plane);
    statusPanel.SetPlane(plane);
    targetInfo.SetPlane(plane);
    tsdContacts.SetPlane(plane);
    tsdScale.SetPlane(plane);
}

void CHMDObject::HandleViewMessage(uint32_t id) {
    // Ids 0 to 15 are view numbers: 0 gives mode 1 with page 0, while 7 gives mode 2 with page 7.
    // Id 16 is a further mode 2 view that shares page 0.
    if (id == 0) {
        mode = 1;
        page = 0;
    } else if (id <= 15) {
        mode = 2;
        page = int32_t(id);
    } else if (id == 16) {
        mode = 2;
        page = 0;
    } else if (id == 17 || id == 22) {
        mode = 0;
        page = 0;
    } else if (id == kCockpitPanelHidden) {
        // Unlike ids 17 and 22, this also ends the targets-only display, and it leaves page as it
        // was.
        mode = 0;
        targetsOnly = 0;
    } else if (id == kCockpitHeadUpToggle) {
        toggle = !toggle;
        if (toggle) mode = 2;
    } else if (id == kCockpitTargetsOnlyToggle) {
        // Mode is set along with the switch, so leaving targets-only brings back the full display
        // in mode 2.
        mode = 2;
        targetsOnly = !targetsOnly;
    }
}

CPlaneObject* CHMDObject::CurrentPlane() {
    if (aircraftGone_) return nullptr;
    if (aircraft.Empty()) {
        // Until the camera follows an aircraft, this search is repeated at each call and the
        // elements are given null.
        CWorldObject* followed = scene && scene->camera1 ? scene->camera1->owner : nullptr;
        auto* plane = dynamic_cast<CPlaneObject*>(followed);
        SetPlane(plane);
        if (plane) aircraft = WorldObjectRef(plane);
        return plane;
    }
    // The static cast holds because the reference is only ever filled from a CPlaneObject above.
    if (CWorldObject* held = aircraft.Resolve(*World())) return static_cast<CPlaneObject*>(held);
    // Gone: the elements must not read it again, and the mission's one aircraft is not replaced.
    aircraftGone_ = true;
    SetPlane(nullptr);
    return nullptr;
}

bool CHMDObject::UpdateAll() {
    platform::Surface* art = artwork.get();
    // The chain stops at the first element that fails, so the ones after it queue nothing in that
    // run.
    return tsdScale.UpdateDevice(page) && flightPathMarker.UpdateDevice(art, mode) &&
           rangeCue.UpdateDevice(art, mode) && bankIndicator.UpdateDevice(art, mode) &&
           gunMarks.UpdateDevice(art, mode) && heading.UpdateDevice(art, mode) && airspeed.UpdateDevice(art, mode) &&
           altitude.UpdateDevice(art, mode) && aoa.UpdateDevice(art, mode) && verticalSpeed.UpdateDevice(art, mode) &&
           boresight.UpdateDevice(art, mode) && viewLegend.UpdateDevice(art, page, mode) &&
           targetArrow.UpdateDevice(art, mode) && statusPanel.UpdateDevice(art, mode) &&
           targetInfo.UpdateDevice(art, pictures.get(), mode) && tsdContacts.UpdateDevice(art, mode);
}

bool CHMDObject::UpdateTargetsOnly() {
    platform::Surface* art = artwork.get();
    return boresight.UpdateDevice(art, mode) && targetArrow.UpdateDevice(art, mode) && tsdScale.UpdateDevice(page);
}

int CHMDObject::Run() {
    if (ErrorFlag()) return 0;
    // View messages are not read while the 3-D view is off.
    if (!World()->view3DOn) return 1;
    // A message of group 0 marks the empty queue. Pending messages are handled in turn before
    // drawing, so the last one to set the mode decides it.
    for (PostedMessage m; GetMessage(m), m.group != 0;) HandleViewMessage(m.id);
    CPlaneObject* plane = CurrentPlane();
    // An aircraft without internal fuel loses the full display. The targets-only form below asks
    // for neither fuel nor an aircraft.
    if (mode != 0 && !targetsOnly && plane && plane->internalFuel > 0.0f) return UpdateAll() ? 1 : 0;
    if (targetsOnly) return UpdateTargetsOnly() ? 1 : 0;
    return 1;
}

CProcess* MakeHelmetDisplay(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) {
    return new CHMDObject(world, executeList, postOffice);
}
