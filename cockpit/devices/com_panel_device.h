#pragma once
// The com panel: in the com-panel view the radio chat (the channel's lamps, the last lines with
// the one being typed, the addressee of a private message); in the map view the same device shows
// the current campaign mission's brief map instead.
#include <cstdint>
#include <memory>
#include <string>

#include "cockpit/devices/copy_report.h"
#include "cockpit/layout/com_panel_layout.h"
#include "cockpit/overlay/overlay_device.h"

class CComPanelDevice : public COverlayDevice {
public:
    explicit CComPanelDevice(CGameWorld* world) : COverlayDevice(kDeviceComPanel), world_(world) {}
    ~CComPanelDevice() override { ReleaseArtwork(); }

    // Chooses the layout by cockpit type and, for number 1, the map view's brief map; then loads
    // the map. False, with the error flag set, when the map does not load.
    bool Setup(int32_t cockpitType, int32_t number);
    void SetPlane(CPlaneObject* plane) override { plane_ = plane; }
    bool LoadArtwork() override;
    void ReleaseArtwork() override { map_.reset(); }
    bool UpdateDevice(platform::Surface* overlay) override;

    const ComPanelLayout& Layout() const { return layout_; }
    const std::string& MapName() const { return mapName_; }
    bool ShowsMap() const { return mapFlag_; }

    // The lamp a chat channel lights, or -1 for none.
    static int32_t LampOf(int32_t channel);

private:
    bool DrawComPanel(platform::Surface* overlay);
    bool DrawMapPanel(platform::Surface* overlay);
    bool DrawText(platform::Surface* overlay);
    bool DrawName(platform::Surface* overlay);
    // One copy onto `to`; false after the failure's once-report.
    bool Copy(CopyReport& report, platform::Surface* to, platform::Point at, platform::Surface* from,
              const platform::Rect& source, const char* failure);

    CGameWorld* world_;
    CPlaneObject* plane_ = nullptr;
    bool mapFlag_ = false;
    std::string mapName_;
    std::shared_ptr<platform::Surface> map_;
    ComPanelLayout layout_ = ComPanelLayoutFor(false);
    int32_t lampShown_[kLamps] = {-1, -1, -1, -1, -1};
    CopyReport background_, lamps_[kLamps], text_, textBuffer_, cleanName_, nameText_, nameBuffer_, mapPicture_;
};
