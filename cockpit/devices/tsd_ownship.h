#pragma once
// The own aircraft's symbol on the situation display: a white arrow at a fixed point, turned to
// the aircraft's heading.
#include <cstdint>

#include "cockpit/overlay/overlay_device.h"
#include "render/material/material.h"
#include "render/screen/screen_poly.h"

class CTSDOwnship : public COverlayDevice {
public:
    CTSDOwnship() : COverlayDevice(kDeviceTsdOwnship) {}

    // The overlay file's rectangle (kept, not drawn by) and the symbol's point.
    void SetPlacement(const platform::Rect& rect, platform::Point point);
    void SetPlane(CPlaneObject* plane) override { plane_ = plane; }
    void ReleaseArtwork() override { material_.ReleaseD3D(); }
    bool UpdateDevice(platform::Surface* overlay) override;

    const CScreenPoly& Shape() const { return shape_; }
    platform::Point SymbolAt() const { return at_; }

private:
    CPlaneObject* plane_ = nullptr;
    CScreenPoly shape_;
    CMaterial material_;
    platform::Point at_{};
};
