#pragma once
// The helmet-mounted display: the pilot's head-up symbols over the 3-D view. One process in the
// main list, before the scene's cameras, so it shows what the aircraft's last step left. Its
// elements are plain members that read the player's aircraft and queue copies of the HMD
// artwork (black transparent) with the blit manager, or small screen polygons with the scene.
//
// Screen geometry: pixels of the 640 x 480 screen; the symbols are laid out from the reference
// point (320, 120) over the upper 640 x 400, whose centre (320, 200) is the 3-D picture's axis.
//
// The pilot's view arrives as the group-0x100 messages that the player's aircraft posts: the
// forward cockpit view shows the display in mode 1 (its copies go under the cockpit panel),
// any other cockpit view in mode 2 (over everything), the map and com-panel views and the
// outside views switch it off.
#include <cstdint>
#include <memory>

#include "app/kernel/process.h"
#include "cockpit/hmd/hmd_attitude.h"
#include "cockpit/hmd/hmd_marks.h"
#include "cockpit/hmd/hmd_readouts.h"
#include "cockpit/hmd/hmd_targets.h"
#include "cockpit/hmd/target_info.h"
#include "cockpit/hmd/tsd_contacts.h"
#include "cockpit/hmd/tsd_scale.h"
#include "render/material/material.h"
#include "render/scene/world_object_ref.h"

class CSceneObject;

class CHMDObject : public CProcess {
public:
    static constexpr int32_t kRefX = 320, kRefY = 120;
    static constexpr const char* kArtworkName = "RealTimeArtWork\\CockpitViews\\AllCockpits\\Ovr_HMD.BMP";
    static constexpr const char* kPicturesName =
        "RealTimeArtWork\\CockpitViews\\AllCockpits\\Ovr_HMDOnlyTargets.BMP";

    // Loads the artwork (a failure is reported and leaves the display blank) and lays out the
    // elements; the display starts off.
    CHMDObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    // Takes the target record's address back from the aircraft, which may outlive the display.
    ~CHMDObject() override;

    void ReleaseDeviceObjects() override;
    int InitDeviceObjects() override;
    int Run() override;

    // Hands the aircraft to every element that reads one; null draws nothing.
    void SetPlane(CPlaneObject* plane);

    CMaterial material;
    CHMDBankIndicator bankIndicator;
    CHMDGunMarks gunMarks;
    CHMDFlightPathMarker flightPathMarker;
    CHMDHeading heading;
    CHMDAirspeed airspeed;
    CHMDAltitude altitude;
    CHMDAoAReadout aoa;
    CHMDVerticalSpeed verticalSpeed;
    CHMDFixedMark boresight;
    CViewLegend viewLegend;
    CHMDRange rangeCue;
    CHMDTargetArrow targetArrow;
    CHMDStatusPanel statusPanel;
    CTgtInfo targetInfo;
    CHMDTSDContacts tsdContacts;
    CTSDScale tsdScale;

    std::shared_ptr<platform::Surface> artwork;   // null while not loaded
    std::shared_ptr<platform::Surface> pictures;  // the target pictures; null while not loaded
    CSceneObject* scene = nullptr;
    WorldObjectRef aircraft;  // taken once from the camera, kept for the mission
    int32_t mode = 0;         // 0 off, 1 the forward cockpit view, 2 any other
    uint32_t targetsOnly = 0;
    uint32_t toggle = 0;
    int32_t page = 0;  // the view number 0 to 15

private:
    void HandleViewMessage(uint32_t id);
    // The aircraft while it lives; null before the camera follows one and once it is gone.
    CPlaneObject* CurrentPlane();
    bool UpdateAll();
    bool UpdateTargetsOnly();

    bool aircraftGone_ = false;
};

// Makes the flight's helmet display; the mission loading's hook.
CProcess* MakeHelmetDisplay(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
