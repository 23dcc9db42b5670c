#pragma once
// The panel's radar scope: in air-to-air mode the aircraft the player's aircraft tracks, in boat
// mode the tracked boats, each a coloured symbol turned to its heading, on a round scope whose
// range follows the aircraft's situation-display scale. The scope background goes onto the
// overlay surface (drawn by the blit manager's list 1), the symbols are screen polygons drawn
// after it, and the scope's frame is queued on list 2 over them, hiding what lies outside the
// round window.
#include <cstdint>
#include <memory>
#include <string>

#include "cockpit/overlay/overlay_device.h"
#include "render/material/material.h"
#include "render/screen/screen_poly.h"

class CBltManager;

class CRadarDevice : public COverlayDevice {
public:
    static constexpr int32_t kShapes = 32;  // per kind; entries past them are not drawn
    enum ShapeKind { kChevron, kBar };

    CRadarDevice(CGameWorld* world, int32_t placementFlag, int32_t cockpitType);
    ~CRadarDevice() override;

    void SetPlane(CPlaneObject* plane) override { plane_ = plane; }
    bool LoadArtwork() override;
    void ReleaseArtwork() override;
    bool UpdateDevice(platform::Surface* overlay) override;

    const CScreenPoly& Shape(ShapeKind shape, int32_t k) const { return shapes_[shape][k]; }
    const std::string& MaskName() const { return maskName_; }
    platform::Point Centre() const { return centre_; }
    platform::Point PictureAt() const { return picture_; }

private:
    void BuildShapes();
    // Places, turns and draws shape k of kind `shape` for one contact.
    void DrawContact(ShapeKind shape, int32_t k, const float* position, float heading, int32_t side, bool selected);

    CGameWorld* world_;
    CPlaneObject* plane_ = nullptr;
    std::string maskName_;
    std::shared_ptr<platform::Surface> mask_;
    CScreenPoly shapes_[2][kShapes];
    CMaterial blue_, yellow_, red_;
    CBltManager* blits_ = nullptr;
    platform::Point picture_{}, centre_{};
    int32_t symbolTop_ = 0, symbolBottom_ = 0;
    bool shapesBuilt_ = false;
    bool contactsShown_ = false;
    int32_t lastMasterMode_ = -1;
};
