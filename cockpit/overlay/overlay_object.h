#pragma once
// The cockpit overlay: the panel of the pilot's current cockpit view drawn over the 3-D scene,
// with the devices that show the aircraft's state on it. The panel picture is copied onto one
// off-screen surface when the view is entered; each frame the devices draw what changed onto
// that surface and the surface is queued once with the blit manager, black transparent.
//
// Screen geometry: the 640 x 480 screen with the flight picture's axis on row 200 of the upper
// 640 x 400, whatever height the 3-D picture of the view has. Below a panel shorter than the
// screen a black band is queued, because nothing else clears those rows.
//
// The pilot's view arrives as the group-0x100 messages that the player's aircraft posts; ids 0
// to 15, 17 and 22 name the view (the labels of the overlay file), 18 leaves the cockpit, 20
// toggles the panel off and on.
#include <cstdint>
#include <memory>

#include "app/kernel/pointer_list.h"
#include "app/kernel/process.h"
#include "cockpit/overlay/overlay_device.h"
#include "platform/device3d/types.h"
#include "render/scene/world_object_ref.h"

class CBltManager;
class CHarrikIFStream;
class CSceneObject;

// One cockpit view as its overlay file entry gives it.
struct COverlayView {
    COverlayView() = default;
    COverlayView(const COverlayView&) = delete;
    COverlayView& operator=(const COverlayView&) = delete;

    char artworkName[256] = {};  // the panel picture below "RealTimeArtWork\"
    std::shared_ptr<platform::Surface> artwork;
    int32_t x = 0, y = 0;           // screen pixels of the panel's top left
    int32_t width = 0, height = 0;  // pixels, copied from the picture's top left
    int32_t deviceCount = 0;        // as the file says
    uint32_t hasArtwork = 0;
    // The file's four viewport values; only the last is used: the height in pixels of the 3-D
    // picture while the view is shown.
    int32_t viewport[4] = {};
    PtrList<COverlayDevice> devices;  // owned, in file order
};

class COverlayObject : public CProcess {
public:
    static constexpr int32_t kViews = 23;

    // Finds the player's aircraft, reads its type's overlay file and loads the panels; a failure
    // sets the error flag. Without a human-controlled aircraft the overlay shows nothing.
    COverlayObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    // Releases the panels and deletes the devices; the frame's full-screen viewport returns.
    ~COverlayObject() override;

    void ReleaseDeviceObjects() override;
    int InitDeviceObjects() override;
    int RestoreSurfaces() override;
    int Run() override;

    // The first device of that kind in the current view, or null.
    COverlayDevice* FindDevice(int32_t kind) const;

    // Reads the member named by overlayFileName into the views and makes their devices; 1, or
    // 0 when the archive or the member does not open or a label matches no table (the program
    // is then asked to quit with an error).
    int ReadOverlayData();

    uint32_t hidden = 0;
    char overlayFileName[81] = {};
    COverlayView views[kViews];
    std::shared_ptr<platform::Surface> overlaySurface;
    int32_t currentView = 0;
    uint32_t surfaceReady = 0;  // the overlay surface and the 3-D viewport match the current view
    uint32_t visible = 0;
    CBltManager* blitManager = nullptr;
    CSceneObject* scene = nullptr;
    WorldObjectRef aircraft;  // the aircraft the devices were given; empty until the first one

private:
    int CreateOverlaySurface();
    // A surface of the view's size where the world's overlay-memory word puts it, or else
    // wherever there is room; the display's result.
    int32_t MakeSurface(int32_t width, int32_t height, std::shared_ptr<platform::Surface>* out);
    // The 3-D picture `height` rows tall, its axis on row 200; 1, or 0 after a report.
    int SetViewport(int32_t height);
    // The black band under a panel shorter than the screen; 1, or 0 after a report.
    int MakeBand(int32_t top);
    int QueueBlits(const COverlayView& view);
    void HandOverAircraft();
    void MarkViewDirty();
    void ForEachDevice(void (*action)(COverlayDevice*, void*), void* context);
    bool ReadViewBlock(CHarrikIFStream& in, int32_t cockpitType, int32_t& lastInteger);
    bool ReadDevice(CHarrikIFStream& in, COverlayView& view, int32_t cockpitType, int32_t& lastInteger);

    bool aircraftGone_ = false;
    std::shared_ptr<platform::Surface> band_;
    int32_t bandTop_ = 0;
    platform::device3d::ViewportDesc frameViewport_{};
    bool frameViewportKept_ = false;
};

// The overlay file member of an aircraft's visual type.
const char* OverlayFileForVisualType(uint32_t visualType);
// Label tables of the overlay file: the value of a label, or -1 when none matches.
int32_t MapLabelToCockpit(const char* label);
int32_t MapLabelToView(const char* label);
int32_t MapLabelToDevice(const char* label);
