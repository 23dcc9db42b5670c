#pragma once
// The tactical situation display's moving map: a window around the player's aircraft cut from
// the map tile under it at the scale the aircraft's display scale selects, or during a landing
// approach from the landing map around the airfield; the designated ground target ringed, the
// display's frame over it. Redrawn once a second (or on a rebuild, a scale change or a new
// target), so the map steps once a second. In air-to-air mode it draws nothing: the radar shows
// in its place.
#include <cstdint>
#include <memory>
#include <string>

#include "cockpit/devices/copy_report.h"
#include "cockpit/layout/scope_layout.h"
#include "cockpit/overlay/overlay_device.h"

class CCockpitDevice;
class CExecuteList;
class COverlayObject;

class CTSDMap : public COverlayDevice {
public:
    CTSDMap(CGameWorld* world, CExecuteList* executeList, int32_t placementFlag);
    ~CTSDMap() override;

    void SetPlane(CPlaneObject* plane) override { plane_ = plane; }
    bool LoadArtwork() override;
    void ReleaseArtwork() override;
    bool UpdateDevice(platform::Surface* overlay) override;

    // What the last redraw showed: the tile (or landing map 4 or 5), the bitmap and the window.
    int32_t MapNumber() const { return mapNumber_; }
    const std::string& MapName() const { return mapName_; }
    const platform::Rect& Window() const { return window_; }
    bool Landing() const { return landing_; }
    platform::Point MapAt() const { return mapAt_; }
    platform::Point FrameAt() const { return frameAt_; }

private:
    // Loads tile `number` of the current slot, or landing map 4 or 5; false after a report.
    bool LoadMap(int32_t number);
    bool NormalMap(platform::Surface* overlay, bool slotChanged);
    bool LandingMap(platform::Surface* overlay);

    CGameWorld* world_;
    CExecuteList* executeList_;
    CPlaneObject* plane_ = nullptr;
    COverlayObject* overlayObject_ = nullptr;
    const CCockpitDevice* cockpit_ = nullptr;
    bool cockpitSought_ = false;
    std::shared_ptr<platform::Surface> map_;
    std::string mapName_;
    int32_t mapNumber_ = 5;
    TsdTile tiles_[kTsdSlots][kMaxTsdTiles]{};
    int32_t tileCount_[kTsdSlots]{};
    int32_t slot_ = 0, lastSlot_ = -1;
    bool landing_ = false;
    platform::Rect window_{};
    platform::Point mapAt_{}, frameAt_{};
    CopyReport mapCopy_, circleCopy_, frameCopy_;
};
